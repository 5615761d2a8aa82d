// Members that wait for the platform pieces they stand on; each answers failure until then.
#include "qbcommon.h"

bool CLCUtil::loadTableFile(const char*, char** text) {
  if (text) *text = nullptr;
  return false;
}
bool CLCUtil::openIE(const WCHAR*) { return false; }
bool CLCUtil::openIE(const WCHAR*, const WCHAR*) { return false; }
bool CLCUtil::openIE(const WCHAR*, const VARIANT*, const VARIANT*, const VARIANT*, const VARIANT*) {
  return false;
}
bool CLCUtil::canUseEdge() { return false; }
bool CLCUtil::openEdge(const WCHAR* page) { return openIE(page); }
bool CLCUtil::HasPrinter() { return false; }
void CLCUtil::MakePrintData(const WCHAR*, CLCWStringList*&) {}
bool CLCUtil::PrintData(const WCHAR*, const CLCWStringList*) { return false; }
void CLCUtil::ClearPrintData(CLCWStringList*& list) { list = nullptr; }
void CLCUtil::SetPrintHook(std::function<bool(const std::u16string&)>) {}
void CLCUtil::SetOpenHook(std::function<bool(const std::string&)>) {}

bool CLCPrintUtil::KVPrintWithKyotsuBango(HWND, HBITMAP, const WCHAR*, int, const WCHAR*, int, const WCHAR*,
                                          int, int, int, int, int, int, int, int) {
  return false;
}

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

bool CLCFileCore::TrimBlank(const WCHAR*, BSTR* trimmed) {
  if (trimmed) *trimmed = nullptr;
  return false;
}
int CLCFileCore::IsValidFilePath(const WCHAR*, const WCHAR*, int* reason) {
  if (reason) *reason = CLCFILE_EMPTY;
  return 0;
}
void CLCFileCore::UnUseBstrPath(BSTR) {}
bool CLCFileCoreInterFace::TrimBlankToIf(const char*, BSTR* trimmed) {
  if (trimmed) *trimmed = nullptr;
  return false;
}
int CLCFileCoreInterFace::IsValidFilePathToIf(const char*, const char*, int* reason) {
  if (reason) *reason = CLCFILE_EMPTY;
  return 0;
}
int CLCFileCoreInterFace::GetValidFileAbsPathToIf(const char*, const char*, BSTR* absolute, int* reason) {
  if (absolute) *absolute = nullptr;
  if (reason) *reason = CLCFILE_EMPTY;
  return 0;
}
void CLCFileCoreInterFace::UnUseBstrPathToIf(BSTR) {}
int CLCFileCoreInterFace::IsWriteFile(const char*, DWORD) { return 0; }
int CLCFileCoreInterFace::IsWriteFile(const WCHAR*, DWORD) { return 0; }
long CLCFileCoreInterFace::MakeTempFile(const char*, const BYTE*, DWORD, BSTR* path) {
  if (path) *path = nullptr;
  return -1;
}
BSTR CLCFileCoreInterFace::GetBackupFilePath(const char*) { return nullptr; }
BSTR CLCFileCoreInterFace::GetBackupFilePath(const WCHAR*) { return nullptr; }
bool CLCFileCoreInterFace::RemoveFolder(const char*) { return false; }
long CLCFileCoreInterFace::ReadFileData(const char*, BYTE** data) {
  if (data) *data = nullptr;
  return 0;
}
long CLCFileCoreInterFace::WriteFileData(const char*, const BYTE*, DWORD, DWORD) { return -1; }
std::u16string CLCFileCoreInterFace::GetFileTimeString(const char*) { return {}; }
int CLCFileCoreInterFace::ConvBase64ToFile(const char*, DWORD, const char*, char* path) {
  if (path) *path = 0;
  return 0;
}
int CLCFileCoreInterFace::ConvFileToBase64(const char*, BSTR* base64) {
  if (base64) *base64 = nullptr;
  return 0;
}

bool CLCPrintUtil::KVPrintWithKyotsuBango(HWND, HBITMAP, const WCHAR*, int, const WCHAR*, int, const WCHAR*,
                                          int, int, int, int, int, int, int, int) {
  return false;
}

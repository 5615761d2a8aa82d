// Members that wait for the platform pieces they stand on; each answers failure until then.
#include "qbcommon.h"

long CLCRegistryKey::GetValueDW(const char* subKey, const char* valueName, DWORD* value) {
  return GetValueDW(nullptr, subKey, valueName, value);
}
long CLCRegistryKey::GetValueDW(HKEY, const char*, const char*, DWORD*) { return -3; }
long CLCRegistryKey::GetValueSZ(const char* subKey, const char* valueName, BSTR* value) {
  return GetValueSZ(nullptr, subKey, valueName, value);
}
long CLCRegistryKey::GetValueSZ(HKEY, const char*, const char*, BSTR* value) {
  if (value) *value = nullptr;
  return -3;
}
long CLCRegistryKey::SetValueDW(const char* subKey, const char* valueName, DWORD value, int create) {
  return SetValueDW(nullptr, subKey, valueName, value, create);
}
long CLCRegistryKey::SetValueDW(HKEY, const char*, const char*, DWORD, int) { return -3; }
long CLCRegistryKey::SetValueSZ(const char* subKey, const char* valueName, LPCWSTR value, int create) {
  return SetValueSZ(nullptr, subKey, valueName, value, create);
}
long CLCRegistryKey::SetValueSZ(HKEY, const char*, const char*, LPCWSTR, int) { return -3; }
long CLCRegistryKey::DeleteValue(const char* subKey, const char* valueName) {
  return DeleteValue(nullptr, subKey, valueName);
}
long CLCRegistryKey::DeleteValue(HKEY, const char*, const char*) { return -3; }
void CLCRegistryKey::UnuseBstr(BSTR) {}

bool CLCUtil::loadTableFile(const char*, char** text) {
  if (text) *text = nullptr;
  return false;
}
bool CLCUtil::GetSoftNMFromRegistry(BSTR* name) {
  if (name) *name = nullptr;
  return false;
}
bool CLCUtil::IsKivoInstall() { return false; }
bool CLCUtil::IsValidateAppliKsmwanFlg() { return true; }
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

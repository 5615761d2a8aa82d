// Script files and log entries of the form script runners.
#include "scriptrun/scriptrun.h"

#include <qbcommon.h>
#include <winapi/shlwapi.h>
#include <winapi/winnls.h>

namespace qebo::scriptrun {

int LastErrorOr(HRESULT hr) {
  DWORD err = GetLastError();
  return err ? static_cast<int>(err) : static_cast<int>(hr);
}

void LogFailure(const char* source, int type, int entryCode, int line, const char* method,
                std::u16string_view message, int code, bool show) {
  if (type) CLCLOG::EntryErrorInfo(type, entryCode);
  std::string text = qebo::wideToAcp(message);
  CLCLOG::AddFileInfo(source, line, method, text.empty() ? nullptr : text.c_str(), code);
  if (show) CLCLOG::OutputErrorMsg(nullptr);
}

ReadStatus ReadScriptFile(const std::u16string& path, std::u16string& text, int& code) {
  code = 0;
  SetLastError(0);
  if (!PathFileExistsW(path.c_str())) {
    code = LastErrorOr(E_INVALIDARG);
    return ReadStatus::NotFound;
  }
  HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    code = LastErrorOr(E_FAIL);
    return ReadStatus::CannotOpen;
  }
  LARGE_INTEGER size{};
  std::string buffer;
  DWORD read = 0;
  bool ok = GetFileSizeEx(file, &size) && size.QuadPart >= 0 && size.QuadPart < 0x7FFFFFFF;
  if (ok) {
    buffer.assign(static_cast<size_t>(size.QuadPart) + 1, '\0');
    ok = ::ReadFile(file, buffer.data(), static_cast<DWORD>(size.QuadPart), &read, nullptr) &&
         read == static_cast<DWORD>(size.QuadPart);
  }
  if (!ok) code = LastErrorOr(E_FAIL);
  CloseHandle(file);
  if (!ok) return ReadStatus::CannotRead;
  // The file's text up to its first zero byte, in the ANSI code page.
  text = qebo::acpToWide(std::string_view(buffer.c_str()));
  return ReadStatus::Ok;
}

}  // namespace qebo::scriptrun

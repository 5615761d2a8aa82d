#pragma once
// How the manager's members log their failures: a check at a member's start (an entry of its
// type with code 0 and the place), the place alone, and the one handler at a member's end that
// turns a raised error into an entry of type 8 (the thread's last system error, else the
// error's HRESULT).
#include <comdef.h>

#include <qbcommon.h>

#include <new>
#include <winapi/diag.h>

namespace qebo::qbreportdom {

inline int LastErrorOr(HRESULT hr) {
  const DWORD last = GetLastError();
  return last ? static_cast<int>(last) : static_cast<int>(hr);
}

inline void LogPlace(const char* fn, const char* detail, int code, diag::Where at = diag::Where::current()) {
  CLCLOG::AddFileInfo(at.file_name(), static_cast<int>(at.line()), fn, detail, code);
}

inline void LogCheck(int type, const char* fn, bool output, diag::Where at = diag::Where::current()) {
  CLCLOG::EntryErrorInfo(type, 0);
  LogPlace(fn, nullptr, 0, at);
  if (output) CLCLOG::OutputErrorMsg(nullptr);
}

// Runs a member's body; a raised error is logged under `fn` and answered with `failure` (or
// with the error's own HRESULT when `failure` is S_OK). `detail` goes with a COM error's place.
template <class Body>
HRESULT Guarded(const char* fn, bool output, Body&& body, HRESULT failure = E_FAIL, const char* detail = " ",
                diag::Where at = diag::Where::current()) {
  try {
    return body();
  } catch (const _com_error& e) {
    const int code = LastErrorOr(e.Error());
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, code);
    LogPlace(fn, detail, detail ? code : 0, at);
    if (output) CLCLOG::OutputErrorMsg(nullptr);
    return failure == S_OK ? e.Error() : failure;
  } catch (...) {
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, static_cast<int>(GetLastError()));
    LogPlace(fn, nullptr, 0, at);
    if (output) CLCLOG::OutputErrorMsg(nullptr);
    return E_FAIL;
  }
}

}  // namespace qebo::qbreportdom

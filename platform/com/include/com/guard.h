#pragma once
// The one guard of a COM member: no exception crosses the member. Whatever the body throws
// becomes the member's HRESULT, the thread's error information (a Japanese description, the
// class as source) and an entry in the error log at the member's place.
//   STDMETHODIMP CFoo::Load(BSTR path) {
//     return qebo::com::Guard(u"pfj.CLCFoo", [&] {
//       ...                                            // may throw
//       qebo::com::ThrowIfFailed(hr, u"ファイルを開けません。");
//       return S_OK;                                   // or no return (void body): S_OK
//     });
//   }
// What becomes what:
//   ComError{hr, description}  hr, its description (or the system's text of hr)
//   _com_error                 its HRESULT, its description (or the system's text)
//   std::bad_alloc             E_OUTOFMEMORY
//   other std::exception       E_FAIL (the exception's text goes to the log only)
//   anything else              E_UNEXPECTED
// Pass the interface's IID as the third argument when the error information should carry it.
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include <comdef.h>
#include <winapi/diag.h>

namespace qebo::com {

// A failed HRESULT carried up to the member that returns it.
struct ComError {
  HRESULT hr;
  std::u16string description;  // shown to the user; empty: the system's text of hr
};

[[noreturn]] inline void ThrowError(HRESULT hr, std::u16string description = {}) {
  throw ComError{hr, std::move(description)};
}
// Throws ComError when hr failed; gives hr (S_OK, S_FALSE ...) otherwise.
inline HRESULT ThrowIfFailed(HRESULT hr, std::u16string_view description = {}) {
  if (FAILED(hr)) throw ComError{hr, std::u16string(description)};
  return hr;
}

// Records a failure: error information (source, description or the text of hr), a log entry at
// `where` (logText: what the log says besides the description). Returns hr.
QEBO_CXX_API HRESULT ReportFailure(HRESULT hr, std::u16string_view description, std::string_view logText,
                                   LPCOLESTR source, const IID& iid,
                                   const ::qebo::diag::Where& where) noexcept;

template <class F>
HRESULT Guard(LPCOLESTR source, F&& body, const IID& iid = GUID_NULL,
              const ::qebo::diag::Where& where = ::qebo::diag::Where::current()) noexcept {
  try {
    if constexpr (std::is_void_v<std::invoke_result_t<F>>) {
      std::forward<F>(body)();
      return S_OK;
    } else {
      return std::forward<F>(body)();
    }
  } catch (const ComError& e) {
    return ReportFailure(e.hr, e.description, {}, source, iid, where);
  } catch (const _com_error& e) {
    BSTR d = nullptr;
    if (IErrorInfo* info = e.ErrorInfo()) {
      info->GetDescription(&d);
      info->Release();
    }
    HRESULT hr = ReportFailure(e.Error(), std::u16string_view(d ? d : u""), {}, source, iid, where);
    SysFreeString(d);
    return hr;
  } catch (const std::bad_alloc&) {
    return ReportFailure(E_OUTOFMEMORY, {}, "out of memory", source, iid, where);
  } catch (const std::exception& e) {
    return ReportFailure(E_FAIL, {}, e.what(), source, iid, where);
  } catch (...) {
    return ReportFailure(E_UNEXPECTED, {}, "unknown exception", source, iid, where);
  }
}

}  // namespace qebo::com

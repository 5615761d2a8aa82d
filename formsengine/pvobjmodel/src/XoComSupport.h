#pragma once
// What the automation classes of the XO model share: the wrappers' messages, the error report
// and the guard every member runs through.
#include <string>
#include <string_view>
#include <utility>

#include <pvcommon/kroException.h>

#include "pvobjmodel.h"

namespace qebo::pvobjmodel {

enum : int {
  kXoMsgNotAttached = 200,
  kXoMsgBadArgument = 204,
  kXoMsgCannotCreate = 205,
  kXoMsgNoInterface = 206,
};

std::u16string_view XoWrapperMessage(int id);

// Sets the thread's error information (source: the ProgID, none for unregistered classes) and
// gives DISP_E_EXCEPTION.
HRESULT XoReport(LPCOLESTR progId, const IID& iid, std::u16string_view text);
inline HRESULT XoReport(LPCOLESTR progId, const IID& iid, int message) {
  return XoReport(progId, iid, XoWrapperMessage(message));
}

// A failure of a member: a wrapper message, reported with the member's interface.
struct XoComFailure {
  int message;
};

template <class F>
HRESULT XoGuard(bool attached, LPCOLESTR progId, const IID& iid, F&& body) noexcept {
  if (!attached) return XoReport(progId, iid, kXoMsgNotAttached);
  try {
    return std::forward<F>(body)();
  } catch (pvcommon::kroExFull& e) {
    return XoReport(progId, iid, e.FullText());
  } catch (const XoComFailure& f) {
    return XoReport(progId, iid, f.message);
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

std::u16string XoBstrText(BSTR text);

}  // namespace qebo::pvobjmodel

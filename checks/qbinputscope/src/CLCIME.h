#pragma once
// Sets the Japanese input mode of the field the user is about to type into: as an input scope on
// the focus window, or (on the one screen that asks for it) through the active window's input
// context. Keeps no state.
#include <com/kit.h>

#include "qbinputscope.h"

namespace qebo::qbinputscope {

class ATL_NO_VTABLE CLCIME : public com::DualClass<CLCIME, CLIIME, &CLSID_CLCIME, &LIBID_QBINPUTSCOPELib> {
 public:
  DECLARE_REGISTRY(CLCIME, u"pfj.CLCIME.1", u"pfj.CLCIME", u"CLCIME Class", THREADFLAGS_APARTMENT)

  STDMETHODIMP put_Mode(CLCIME_MODE newVal) override;
  STDMETHODIMP SetIMEStaus(ULONG dwMode, ULONG dwSentence) override;
  STDMETHODIMP GetIMEStaus(ULONG* dwMode, ULONG* dwSentence) override;

 private:
  HRESULT InvalidMode();
  void SetInputScopeMode(HWND focus, int scope);
};

}  // namespace qebo::qbinputscope

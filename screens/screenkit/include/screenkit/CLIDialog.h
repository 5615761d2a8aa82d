#pragma once
// The two contract interfaces every screen library serves, with the same identifiers in each:
// CLIDialog (dialog launchers) and CLIComponent (screens hosted by the main program's component
// view). Both are dual; their dispatch tables give the DISPIDs callers rely on.
#include <atlcom.h>

struct CLIDialog : IDispatch {
  // The console (as IDispatch); E_POINTER for null.
  STDMETHOD(Initialize)(IDispatch* pConsole) PURE;
  // Runs the dialog over the owner window (a 32-bit handle, or omitted as VT_ERROR) and gives
  // its end code as VT_I4.
  STDMETHOD(DoModal)(VARIANT vtMainWindow, VARIANT* pRetCode) PURE;
};
QEBO_DEFINE_IID(CLIDialog, "2A38415A-2693-474D-BDFF-18C81FC655C6");

struct CLIComponent : IDispatch {
  STDMETHOD(Initialize)(IDispatch* pConsole) PURE;
  STDMETHOD(Notify)(VARIANT vtMessage, VARIANT vtReserved, VARIANT* pRetCode) PURE;
  STDMETHOD(IsEnable)(VARIANT vtMessage, VARIANT* pvtEnable) PURE;
  STDMETHOD(PreInitialize)(IDispatch* pConsole) PURE;
};
QEBO_DEFINE_IID(CLIComponent, "82BEF4EF-E554-48B5-9136-19E926993C52");

// The console's interface; screens keep the console queried for it and call it by name until
// its own header is built.
inline constexpr IID IID_CLIConsole = qebo_guid("F6ED04D5-5EFD-4C7C-A534-5FE1C13D3453");

BEGIN_DISPATCH_TABLE(CLIDialog)
DISP_METHOD_NORETVAL(1, u"Initialize", &CLIDialog::Initialize)
DISP_METHOD(2, u"DoModal", &CLIDialog::DoModal)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLIComponent)
DISP_METHOD_NORETVAL(1, u"Initialize", &CLIComponent::Initialize)
DISP_METHOD(2, u"Notify", &CLIComponent::Notify)
DISP_METHOD(3, u"IsEnable", &CLIComponent::IsEnable)
DISP_METHOD_NORETVAL(4, u"PreInitialize", &CLIComponent::PreInitialize)
END_DISPATCH_TABLE()

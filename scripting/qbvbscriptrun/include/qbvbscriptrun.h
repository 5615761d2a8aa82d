#pragma once
// The check-file runner: runs the procedures of a return's VBScript check files, which see the
// session object as "NET", and shows the errors they collected.
#include <com/dispatch.h>

#define QBVBSCRIPTRUN_PROGID_CLCXFCEXEC u"pfj.CLCXFCExec.1"
#define QBVBSCRIPTRUN_PROGID_CLCXFCEXEC_VI u"pfj.CLCXFCExec"

QEBO_DEFINE_CLSID(CLSID_CLCXFCExec, "B65C922E-7381-48D6-8993-BA304F5DF43B");
QEBO_DEFINE_CLSID(LIBID_qbvbscriptrunLib, "BC0AA39D-8D32-4124-B2D9-3C20A1AEF92F");

struct CLIXFCExec : IDispatch {
  STDMETHOD(AddXfc)(BSTR XftFileName, VARIANT Reserved) PURE;        // 1
  STDMETHOD(Execute)(BSTR MethodName, VARIANT Reserved) PURE;        // 2
  STDMETHOD(get_XTX)(BSTR* pVal) PURE;                               // 3
  STDMETHOD(put_XTX)(BSTR newVal) PURE;                              // 3
  STDMETHOD(Initialize)(IDispatch* pDispatch) PURE;                  // 4
  STDMETHOD(get_ProcId)(BSTR* pVal) PURE;                            // 5
  STDMETHOD(put_ProcId)(BSTR newVal) PURE;                           // 5
  STDMETHOD(IsContinue)(LONG* lpVal) PURE;                           // 6
  STDMETHOD(ShowError)() PURE;                                       // 7
  STDMETHOD(AddError)(BSTR bstrErrorTitle, BSTR bstrErrorMsg) PURE;  // 8
  STDMETHOD(StartXfc)(LONG lStatus) PURE;                            // 9
  STDMETHOD(get_ProcName)(BSTR* pVal) PURE;                          // 10
  STDMETHOD(put_ProcName)(BSTR newVal) PURE;                         // 10
  STDMETHOD(ShowError2)() PURE;                                      // 11
};
QEBO_DEFINE_IID(CLIXFCExec, "1AE01EA3-1B26-480F-871C-9842FAAFB977");

BEGIN_DISPATCH_TABLE(CLIXFCExec)
DISP_METHOD(1, u"AddXfc", &CLIXFCExec::AddXfc)
DISP_METHOD(2, u"Execute", &CLIXFCExec::Execute)
DISP_PROPERTY(3, u"XTX", &CLIXFCExec::get_XTX, &CLIXFCExec::put_XTX)
DISP_METHOD(4, u"Initialize", &CLIXFCExec::Initialize)
DISP_PROPERTY(5, u"ProcId", &CLIXFCExec::get_ProcId, &CLIXFCExec::put_ProcId)
DISP_METHOD(6, u"IsContinue", &CLIXFCExec::IsContinue)
DISP_METHOD(7, u"ShowError", &CLIXFCExec::ShowError)
DISP_METHOD(8, u"AddError", &CLIXFCExec::AddError)
DISP_METHOD(9, u"StartXfc", &CLIXFCExec::StartXfc)
DISP_PROPERTY(10, u"ProcName", &CLIXFCExec::get_ProcName, &CLIXFCExec::put_ProcName)
DISP_METHOD(11, u"ShowError2", &CLIXFCExec::ShowError2)
END_DISPATCH_TABLE()

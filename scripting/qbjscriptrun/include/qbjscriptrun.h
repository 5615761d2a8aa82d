#pragma once
// The page-event script runner: runs single functions of a form's JScript page-event files,
// which see the objects of the editing run under fixed names.
#include <com/dispatch.h>

#define QBJSCRIPTRUN_PROGID_CLCXFJEXEC u"pfj.CLCXFJExec.1"
#define QBJSCRIPTRUN_PROGID_CLCXFJEXEC_VI u"pfj.CLCXFJExec"

QEBO_DEFINE_CLSID(CLSID_CLCXFJExec, "12E3F97D-03F2-4141-91CF-E48B71109722");
QEBO_DEFINE_CLSID(LIBID_qbjscriptrunLib, "6DD76725-CA7E-461D-96DC-63ABA0E7F449");

// The objects a page-event script sees, each under its own name.
enum CLCXFJExec_OBJECT {
  CLCXFJExec_CLYID_OBJ = 0,       // "CLYIDobj"
  CLCXFJExec_PROC_OBJ = 1,        // "CLPROCobj"
  CLCXFJExec_FORWARD_OBJ = 2,     // "CLFORWARDobj"
  CLCXFJExec_NET_OBJ = 3,         // "qbsessionobj"
  CLCXFJExec_IME_OBJ = 4,         // "qbinputscopeobj"
  CLCXFJExec_KIVO_OBJ = 5,        // "CLKVobj"
  CLCXFJExec_PRINT_OBJ = 6,       // "CLKVPRINTobj"
  CLCXFJExec_CLYID_OBJ2 = 7,      // "CLYIDobj2"
  CLCXFJExec_CLPREPRINT_OBJ = 8,  // "CLPrePrintobj"
  CLCXFJExec_EXPORT_OBJ = 9       // "CLExportEltaxDataobj"
};

struct CLIXFJExec : IDispatch {
  STDMETHOD(AddFile)(BSTR bsFileName) PURE;                               // 1
  STDMETHOD(AddObj)(CLCXFJExec_OBJECT eType, IDispatch* pDispatch) PURE;  // 2
  STDMETHOD(Exec)(BSTR bsFuncName) PURE;                                  // 3
};
QEBO_DEFINE_IID(CLIXFJExec, "D1D02C68-0633-4152-9EF6-8A98962EE18F");

// AddObj takes an enumeration, which the object's own Invoke converts.
BEGIN_DISPATCH_TABLE(CLIXFJExec)
DISP_METHOD(1, u"AddFile", &CLIXFJExec::AddFile)
DISP_DESCRIBE(2, u"AddObj", DISPATCH_METHOD)
DISP_METHOD(3, u"Exec", &CLIXFJExec::Exec)
END_DISPATCH_TABLE()

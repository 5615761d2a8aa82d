#pragma once
// The schema validator: interface, identifiers and dispatch table of the qbschemacheck server.
#include <atlcom.h>

struct CLIXSValidator : IDispatch {
  STDMETHOD(setDictionary)(BSTR bstrFilename) PURE;
  STDMETHOD(validate)(BSTR bstrXmlFile, LONG* pnStatus) PURE;
  STDMETHOD(setExternalSchemaLocationFilename)(BSTR bstrFilename) PURE;
  STDMETHOD(setExternalSchemaLocationNS)(BSTR bstrNamespace) PURE;
  STDMETHOD(showValidationErrorDialog)
  (BSTR strStateName, LONG nParentWindow, IDispatch* pdspConsole, VARIANT vtNotCancel, LONG* pnRet) PURE;
  STDMETHOD(setMaxErrorCount)(LONG nMaxErrorCount) PURE;
  STDMETHOD(setDispMode)(LONG lErrPartDispMode) PURE;
  STDMETHOD(setValidateHandler3)() PURE;
  STDMETHOD(validate2)(char* lpszXMLData, LONG lDataSize, LONG* plStatus) PURE;
  STDMETHOD(get_SchemaNameSpace)(BSTR* pVal) PURE;
  STDMETHOD(get_XtxProcId)(BSTR* pVal) PURE;
  STDMETHOD(get_XtxProcVer)(BSTR* pVal) PURE;
  STDMETHOD(get_IsSignatureTag)(VARIANT_BOOL* pVal) PURE;
};
QEBO_DEFINE_IID(CLIXSValidator, "A65905DE-B7CD-4462-B96C-572D076A8D75");

QEBO_DEFINE_CLSID(CLSID_CLCXSValidator, "78F3AFD8-2A82-47BF-B500-FF6F81122037");
inline constexpr GUID LIBID_QBSCHEMACHECKLib = qebo_guid("FA4F6603-833C-415F-91AB-D1D4CD737071");

// validate2 takes a byte pointer, which a script cannot pass: it stays out of the table.
BEGIN_DISPATCH_TABLE(CLIXSValidator)
DISP_METHOD_NORETVAL(1, u"setDictionary", &CLIXSValidator::setDictionary)
DISP_METHOD(2, u"validate", &CLIXSValidator::validate)
DISP_METHOD_NORETVAL(3, u"setExternalSchemaLocationFilename",
                     &CLIXSValidator::setExternalSchemaLocationFilename)
DISP_METHOD_NORETVAL(4, u"setExternalSchemaLocationNS", &CLIXSValidator::setExternalSchemaLocationNS)
DISP_METHOD(6, u"showValidationErrorDialog", &CLIXSValidator::showValidationErrorDialog)
DISP_METHOD_NORETVAL(8, u"setMaxErrorCount", &CLIXSValidator::setMaxErrorCount)
DISP_METHOD_NORETVAL(9, u"setDispMode", &CLIXSValidator::setDispMode)
DISP_METHOD_NORETVAL(10, u"setValidateHandler3", &CLIXSValidator::setValidateHandler3)
DISP_PROPGET(12, u"SchemaNameSpace", &CLIXSValidator::get_SchemaNameSpace)
DISP_PROPGET(13, u"XtxProcId", &CLIXSValidator::get_XtxProcId)
DISP_PROPGET(14, u"XtxProcVer", &CLIXSValidator::get_XtxProcVer)
DISP_PROPGET(15, u"IsSignatureTag", &CLIXSValidator::get_IsSignatureTag, VT_BOOL)
END_DISPATCH_TABLE()

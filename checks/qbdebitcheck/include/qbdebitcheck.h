#pragma once
// The direct-debit pre-check information: interface, identifiers and dispatch table of the
// qbdebitcheck server.
#include <atlcom.h>

struct CLIAutoDirectInfo : IDispatch {
  STDMETHOD(SetPropertyPath)(BSTR bstrPropertyPath) PURE;
  STDMETHOD(IsEligibleForAutoDirect)(BSTR bstrProcId, VARIANT_BOOL* pbResult) PURE;
  STDMETHOD(ParseXtxForPreCheck)(BSTR bstrProcId, VARIANT varXtxData, VARIANT_BOOL* pbResult) PURE;
  STDMETHOD(GetNumberOfParamForPreCheck)(LONG* plResult) PURE;
  STDMETHOD(GetParamForPreCheck)(LONG lParamIndex, BSTR* pParamName, BSTR* pParamValue) PURE;
};
QEBO_DEFINE_IID(CLIAutoDirectInfo, "50B84BE6-46CA-4AD7-B0E2-18B6FE600C7C");

QEBO_DEFINE_CLSID(CLSID_CLCAutoDirectInfo, "F4DE973A-E02C-4D49-8979-F286800C8116");
inline constexpr GUID LIBID_qbdebitcheckLib = qebo_guid("37F4B8CE-D0B8-446F-9DE0-1F48E845B11C");
inline constexpr const char16_t* kProgIdAutoDirectInfo = u"pfj.CLCAutoDirectInfo";

BEGIN_DISPATCH_TABLE(CLIAutoDirectInfo)
DISP_METHOD_NORETVAL(1, u"SetPropertyPath", &CLIAutoDirectInfo::SetPropertyPath)
DISP_METHOD(2, u"IsEligibleForAutoDirect", &CLIAutoDirectInfo::IsEligibleForAutoDirect, VT_BSTR, VT_BOOL)
DISP_METHOD(3, u"ParseXtxForPreCheck", &CLIAutoDirectInfo::ParseXtxForPreCheck)
DISP_METHOD(4, u"GetNumberOfParamForPreCheck", &CLIAutoDirectInfo::GetNumberOfParamForPreCheck)
DISP_METHOD_NORETVAL(5, u"GetParamForPreCheck", &CLIAutoDirectInfo::GetParamForPreCheck)
END_DISPATCH_TABLE()

#pragma once
// The usable-character check: interfaces, identifiers and dispatch tables of the qbcharcheck server.
#include <atlcom.h>

struct CLICharCodeCheck : IDispatch {
  STDMETHOD(CheckCharCode)(BSTR bstrFileName, VARIANT* pvtErrorList) PURE;
  STDMETHOD(SetMaxErrorCount)(LONG newVal) PURE;
  STDMETHOD(IsOverMaxError)(VARIANT_BOOL* pVal) PURE;
  STDMETHOD(CheckCharCodeInData)
  (BYTE* pBuffer, ULONG dwSizeLow, VARIANT vtSkipPosList, VARIANT* pvtErrorList) PURE;
  STDMETHOD(GetSkipTagPositionList)(BYTE* pBuffer, ULONG dwSizeLow, VARIANT* vtSkipPosList) PURE;
  STDMETHOD(IsInvoiceReport)(BSTR bstrReportId, VARIANT_BOOL* pVal) PURE;
  STDMETHOD(ConvCharCodeInData)(BYTE* pBuffer, ULONG dwSizeLow, VARIANT vtSkipPosList, BSTR* pVal) PURE;
  STDMETHOD(GetSkipListSize)(VARIANT vtSkipPosList, ULONG* pVal) PURE;
};
QEBO_DEFINE_IID(CLICharCodeCheck, "EEF07602-6E00-4931-9D3A-1773FF8DD3BB");

struct CLICharCodeError : IDispatch {
  STDMETHOD(get_LineNumber)(LONG* pVal) PURE;
  STDMETHOD(get_Position)(LONG* pVal) PURE;
  STDMETHOD(get_CharCodeUTF8)(BSTR* pVal) PURE;
  STDMETHOD(get_CharCodeWideChar)(BSTR* pVal) PURE;
  STDMETHOD(Initialize)
  (LONG nLineNumber, LONG nPosition, BSTR bstrCharCodeUTF8, BSTR bstrCharCodeWideChar) PURE;
};
QEBO_DEFINE_IID(CLICharCodeError, "0184BE17-8BC9-4853-91E2-1580FDCDB686");

QEBO_DEFINE_CLSID(CLSID_CLCCharCodeCheck, "615603C4-F899-4E77-8AA9-54CD774418D4");
QEBO_DEFINE_CLSID(CLSID_CLCCharCodeError, "FBD7A4BE-6C40-4A6C-85F0-A9D366FA9CCF");
inline constexpr GUID LIBID_QBCHARCHECKLib = qebo_guid("901B7DD2-D514-490A-A176-9DE07F691EF9");

// The members that take a byte pointer cannot be called late-bound: a script has no way to pass
// one. They keep their DISPIDs (4, 5, 7) out of the table.
BEGIN_DISPATCH_TABLE(CLICharCodeCheck)
DISP_METHOD(1, u"CheckCharCode", &CLICharCodeCheck::CheckCharCode)
DISP_METHOD_NORETVAL(2, u"SetMaxErrorCount", &CLICharCodeCheck::SetMaxErrorCount)
DISP_METHOD(3, u"IsOverMaxError", &CLICharCodeCheck::IsOverMaxError, VT_BOOL)
DISP_METHOD(6, u"IsInvoiceReport", &CLICharCodeCheck::IsInvoiceReport, VT_BSTR, VT_BOOL)
DISP_METHOD(8, u"GetSkipListSize", &CLICharCodeCheck::GetSkipListSize)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLICharCodeError)
DISP_PROPGET(1, u"LineNumber", &CLICharCodeError::get_LineNumber)
DISP_PROPGET(2, u"Position", &CLICharCodeError::get_Position)
DISP_PROPGET(3, u"CharCodeUTF8", &CLICharCodeError::get_CharCodeUTF8)
DISP_PROPGET(4, u"CharCodeWideChar", &CLICharCodeError::get_CharCodeWideChar)
DISP_METHOD_NORETVAL(5, u"Initialize", &CLICharCodeError::Initialize)
END_DISPATCH_TABLE()

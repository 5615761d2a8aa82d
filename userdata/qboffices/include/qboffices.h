#pragma once
// The tax-office table: interfaces, identifiers and dispatch tables of the qboffices server.
#include <atlcom.h>

struct CLITaxOffice : IDispatch {
  STDMETHOD(get_TaxOfficeType)(LONG* pVal) PURE;
  STDMETHOD(get_PrefectureName)(BSTR* pVal) PURE;
  STDMETHOD(get_PrefectureCode)(BSTR* pVal) PURE;
  STDMETHOD(get_TaxOfficeName)(BSTR* pVal) PURE;
  STDMETHOD(get_TaxOfficeCode)(BSTR* pVal) PURE;
  STDMETHOD(Initlialize)
  (LONG TaxOfficeType, BSTR PrefectureName, BSTR PrefectureCode, BSTR TaxOfficeName, BSTR TaxOfficeCode) PURE;
};
QEBO_DEFINE_IID(CLITaxOffice, "F64894AF-3A4A-4106-B4A9-EADE2C9A55D1");

struct CLITaxOffices : IDispatch {
  STDMETHOD(get_Count)(LONG* pVal) PURE;
  STDMETHOD(Initialize)(IEnumVARIANT* pEnum) PURE;
  STDMETHOD(get__NewEnum)(IUnknown** pVal) PURE;
};
QEBO_DEFINE_IID(CLITaxOffices, "69DD64EB-AF48-4D9E-BEC8-F1850D00E1DA");

struct CLITaxOfficeManager : IDispatch {
  STDMETHOD(get_PrefectureName)(LONG nIndex, BSTR* pVal) PURE;
  STDMETHOD(get_PrefectureCode)(LONG nIndex, BSTR* pVal) PURE;
  STDMETHOD(Find)(LONG TaxOfficeType, VARIANT PrefectureCode, CLITaxOffices** ppTaxOffices) PURE;
  STDMETHOD(Load)(BSTR bstrDataFile) PURE;
  STDMETHOD(get_PerfectureCount)(LONG* pVal) PURE;
  STDMETHOD(FindByOfficeNumber)(BSTR bstrTaxOfficeCode, BSTR* pbstrTaxOfficeCodeStr) PURE;
  STDMETHOD(FindPrefectures)(LONG TaxOfficeType, CLITaxOffices** ppTaxOffices) PURE;
  STDMETHOD(FindTaxOfficeTypes)(CLITaxOffices** ppTaxOffices) PURE;
  STDMETHOD(FindOfficeType)(BSTR bstrTaxOfficeCode, BSTR* pbstrOfficeType) PURE;
};
QEBO_DEFINE_IID(CLITaxOfficeManager, "C3C3F7E5-3B0B-4461-A314-58BF4B2E2436");

QEBO_DEFINE_CLSID(CLSID_CLCTaxOfficeManager, "D166E95D-CF5B-4B89-A253-D35CEA725F5A");
QEBO_DEFINE_CLSID(CLSID_CLCTaxOffice, "AEA91237-99C8-4D10-9312-56199A91F439");
QEBO_DEFINE_CLSID(CLSID_CLCTaxOffices, "F3F1F3BC-0FDC-4D67-A185-4FE785A7D411");
inline constexpr GUID LIBID_QBOFFICESLib = qebo_guid("43195798-3C4F-4E74-B66D-670936E48CA1");

BEGIN_DISPATCH_TABLE(CLITaxOffice)
DISP_PROPGET(1, u"TaxOfficeType", &CLITaxOffice::get_TaxOfficeType)
DISP_PROPGET(2, u"PrefectureName", &CLITaxOffice::get_PrefectureName)
DISP_PROPGET(3, u"PrefectureCode", &CLITaxOffice::get_PrefectureCode)
DISP_PROPGET(4, u"TaxOfficeName", &CLITaxOffice::get_TaxOfficeName)
DISP_PROPGET(5, u"TaxOfficeCode", &CLITaxOffice::get_TaxOfficeCode)
DISP_METHOD_NORETVAL(6, u"Initlialize", &CLITaxOffice::Initlialize)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLITaxOffices)
DISP_PROPGET(1, u"Count", &CLITaxOffices::get_Count)
DISP_METHOD_NORETVAL(2, u"Initialize", &CLITaxOffices::Initialize)
DISP_PROPGET(DISPID_NEWENUM, u"_NewEnum", &CLITaxOffices::get__NewEnum)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(CLITaxOfficeManager)
DISP_PROPGET(1, u"PrefectureName", &CLITaxOfficeManager::get_PrefectureName)
DISP_PROPGET(2, u"PrefectureCode", &CLITaxOfficeManager::get_PrefectureCode)
DISP_METHOD(3, u"Find", &CLITaxOfficeManager::Find)
DISP_METHOD_NORETVAL(4, u"Load", &CLITaxOfficeManager::Load)
DISP_PROPGET(5, u"PerfectureCount", &CLITaxOfficeManager::get_PerfectureCount)
DISP_METHOD(6, u"FindByOfficeNumber", &CLITaxOfficeManager::FindByOfficeNumber)
DISP_METHOD(7, u"FindPrefectures", &CLITaxOfficeManager::FindPrefectures)
DISP_METHOD(8, u"FindTaxOfficeTypes", &CLITaxOfficeManager::FindTaxOfficeTypes)
DISP_METHOD(9, u"FindOfficeType", &CLITaxOfficeManager::FindOfficeType)
END_DISPATCH_TABLE()

#pragma once
// The in-procedure report list object: CLIProcReportList through its vtable and IDispatch.
#include <com/properties.h>

#include "ProcReportList.h"
#include "qbfiling.h"

namespace qebo::qbfiling {

class ATL_NO_VTABLE CLCProcReportList : public com::DualClass<CLCProcReportList, CLIProcReportList,
                                                              &CLSID_CLCProcReportList, &LIBID_qbfilingLib> {
 public:
  DECLARE_REGISTRY(CLCProcReportList, QBFILING_PROGID_CLCPROCREPORTLIST, QBFILING_PROGID_CLCPROCREPORTLIST_VI,
                   u"CLCProcReportList Class", THREADFLAGS_APARTMENT)
  DECLARE_NOT_AGGREGATABLE(CLCProcReportList)

  STDMETHOD(Load)(BSTR bstrFilePath, BSTR bstrFileName) override {
    return Done(list_.Load(Text(bstrFilePath), Text(bstrFileName)));
  }
  STDMETHOD(GetNumberFlg)(BSTR bstrProcId, LONG* plNumberFlg) override {
    if (Status st = Ready(plNumberFlg); st.hr != kS_OK) return Done(st);
    long n = 0;
    Status st = list_.GetNumberFlg(Text(bstrProcId), n);
    if (st.hr == kS_OK) *plNumberFlg = static_cast<LONG>(n);
    return Done(st);
  }
  STDMETHOD(GetNumberTerm)(BSTR bstrProcId, BSTR* pbstrNumberTerm) override {
    if (Status st = Ready(pbstrNumberTerm); st.hr != kS_OK) return Done(st);
    std::u16string term;
    Status st = list_.GetNumberTerm(Text(bstrProcId), term);
    if (st.hr == kS_OK) *pbstrNumberTerm = Alloc(term);
    return Done(st);
  }
  STDMETHOD(GetNumberPrint)(BSTR bstrProcId, BSTR bstrReportId, LONG* plNumberPrint) override {
    if (Status st = Ready(plNumberPrint); st.hr != kS_OK) return Done(st);
    long n = 0;
    Status st = list_.GetNumberPrint(Text(bstrProcId), Text(bstrReportId), n);
    if (st.hr == kS_OK) *plNumberPrint = static_cast<LONG>(n);
    return Done(st);
  }
  STDMETHOD(GetProcAttribute)(BSTR bstrProcId, BSTR bstrAttrName, BSTR* pVal) override {
    if (Status st = Ready(pVal); st.hr != kS_OK) return Done(st);
    std::u16string v;
    Status st = list_.GetProcAttribute(Text(bstrProcId), Text(bstrAttrName), v);
    if (st.hr == kS_OK) *pVal = Alloc(v);
    return Done(st);
  }
  STDMETHOD(GetReportAttribute)(BSTR bstrProcId, BSTR bstrReportId, BSTR bstrAttrName, BSTR* pVal) override {
    if (Status st = Ready(pVal); st.hr != kS_OK) return Done(st);
    std::u16string v;
    Status st = list_.GetReportAttribute(Text(bstrProcId), Text(bstrReportId), Text(bstrAttrName), v);
    if (st.hr == kS_OK) *pVal = Alloc(v);
    return Done(st);
  }
  STDMETHOD(get_lEra)(LONG* pVal) override { return Out(pVal, list_.Era()); }
  STDMETHOD(get_lYear)(LONG* pVal) override { return Out(pVal, list_.Year()); }
  STDMETHOD(get_lMonth)(LONG* pVal) override { return Out(pVal, list_.Month()); }
  STDMETHOD(get_lDay)(LONG* pVal) override { return Out(pVal, list_.Day()); }

 private:
  static std::u16string_view Text(BSTR b) { return com::BstrView(b); }
  static BSTR Alloc(std::u16string_view s) { return com::MakeBstr(s); }
  static HRESULT Out(LONG* p, long v) { return com::Out(p, static_cast<LONG>(v), com::kNullQuiet); }
  // The loaded-file test comes before the out-pointer test.
  template <class P>
  Status Ready(P* out) {
    if (Status st = list_.CheckLoaded(); st.hr != kS_OK) return st;
    if (!out) return {kE_POINTER, {}};
    return Status::Ok();
  }
  // A message goes to the caller's error information; a success with a message (a number term
  // too short for its flag) keeps its result.
  HRESULT Done(const Status& s) {
    if (s.message.empty()) return static_cast<HRESULT>(s.hr);
    HRESULT hr = Error(s.message, GUID_NULL, s.hr == kS_OK ? E_FAIL : static_cast<HRESULT>(s.hr));
    return s.hr == kS_OK ? S_OK : hr;
  }

  ProcReportList list_;
};

}  // namespace qebo::qbfiling

BEGIN_DISPATCH_TABLE(CLIProcReportList)
DISP_METHOD(1, u"Load", &CLIProcReportList::Load)
DISP_METHOD(2, u"GetNumberFlg", &CLIProcReportList::GetNumberFlg)
DISP_METHOD(3, u"GetNumberTerm", &CLIProcReportList::GetNumberTerm)
DISP_METHOD(4, u"GetNumberPrint", &CLIProcReportList::GetNumberPrint)
DISP_METHOD(5, u"GetProcAttribute", &CLIProcReportList::GetProcAttribute)
DISP_METHOD(6, u"GetReportAttribute", &CLIProcReportList::GetReportAttribute)
DISP_PROPGET(7, u"lEra", &CLIProcReportList::get_lEra)
DISP_PROPGET(8, u"lYear", &CLIProcReportList::get_lYear)
DISP_PROPGET(9, u"lMonth", &CLIProcReportList::get_lMonth)
DISP_PROPGET(10, u"lDay", &CLIProcReportList::get_lDay)
END_DISPATCH_TABLE()

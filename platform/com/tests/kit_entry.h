#pragma once
// A class whose properties are data: a dozen stored properties, one guarded method, and the
// interface's table mapping most of them to XML attributes. Shared by the kit's tests and its
// fuzz target.
#include <new>
#include <stdexcept>
#include <string>

#include <com/kit.h>

struct IKitEntry : IDispatch {
  STDMETHOD(get_Name)(BSTR* p) PURE;
  STDMETHOD(put_Name)(BSTR v) PURE;
  STDMETHOD(get_Href)(BSTR* p) PURE;
  STDMETHOD(put_Href)(BSTR v) PURE;
  STDMETHOD(get_ProcId)(BSTR* p) PURE;
  STDMETHOD(put_ProcId)(BSTR v) PURE;
  STDMETHOD(get_Version)(BSTR* p) PURE;
  STDMETHOD(put_Version)(BSTR v) PURE;
  STDMETHOD(get_Occurs)(LONG* p) PURE;
  STDMETHOD(put_Occurs)(LONG v) PURE;
  STDMETHOD(get_Required)(LONG* p) PURE;
  STDMETHOD(put_Required)(LONG v) PURE;
  STDMETHOD(get_Order)(LONG* p) PURE;
  STDMETHOD(put_Order)(LONG v) PURE;
  STDMETHOD(get_Ratio)(double* p) PURE;
  STDMETHOD(put_Ratio)(double v) PURE;
  STDMETHOD(get_Visible)(VARIANT_BOOL* p) PURE;
  STDMETHOD(put_Visible)(VARIANT_BOOL v) PURE;
  STDMETHOD(get_Tag)(VARIANT* p) PURE;
  STDMETHOD(put_Tag)(VARIANT v) PURE;
  STDMETHOD(get_Parent)(IDispatch** p) PURE;
  STDMETHOD(put_Parent)(IDispatch* v) PURE;
  STDMETHOD(get_Count)(LONG* p) PURE;
  STDMETHOD(get_Location)(BSTR* p) PURE;
  STDMETHOD(Check)(LONG mode, BSTR* result) PURE;
};
QEBO_DEFINE_IID(IKitEntry, "6B0E3C51-0D43-4A6E-9F0B-1A2B3C4D5E10");
QEBO_DEFINE_CLSID(CLSID_KitEntry, "6B0E3C51-0D43-4A6E-9F0B-1A2B3C4D5E11");
QEBO_DEFINE_CLSID(LIBID_KitTest, "6B0E3C51-0D43-4A6E-9F0B-1A2B3C4D5E12");

BEGIN_DISPATCH_TABLE(IKitEntry)
DISP_PROPERTY_XML(1, u"Name", &IKitEntry::get_Name, &IKitEntry::put_Name, u"name")
DISP_PROPERTY_XML(2, u"Href", &IKitEntry::get_Href, &IKitEntry::put_Href, u"href")
DISP_PROPERTY_XML(3, u"ProcId", &IKitEntry::get_ProcId, &IKitEntry::put_ProcId, u"procId")
DISP_PROPERTY_XML(4, u"Version", &IKitEntry::get_Version, &IKitEntry::put_Version, u"version")
DISP_PROPERTY_XML(5, u"Occurs", &IKitEntry::get_Occurs, &IKitEntry::put_Occurs, u"occurs",
                  &qebo::com::kXmlLeadingInt)
DISP_PROPERTY_XML(6, u"Required", &IKitEntry::get_Required, &IKitEntry::put_Required, u"required",
                  &qebo::com::kXmlTrueFalse)
DISP_PROPERTY_XML(7, u"Order", &IKitEntry::get_Order, &IKitEntry::put_Order, u"order")
DISP_PROPERTY_XML(8, u"Ratio", &IKitEntry::get_Ratio, &IKitEntry::put_Ratio, u"ratio")
DISP_PROPGET(9, u"Visible", &IKitEntry::get_Visible, VT_BOOL)
DISP_PROPPUT(9, u"Visible", &IKitEntry::put_Visible, VT_BOOL)
DISP_PROPERTY_XML(10, u"Tag", &IKitEntry::get_Tag, &IKitEntry::put_Tag, u"tag")
DISP_PROPERTY(11, u"Parent", &IKitEntry::get_Parent, &IKitEntry::put_Parent)
DISP_PROPGET(12, u"Count", &IKitEntry::get_Count)
DISP_PROPGET_XML(13, u"Location", &IKitEntry::get_Location, u"location")
DISP_METHOD(14, u"Check", &IKitEntry::Check)
END_DISPATCH_TABLE()

class ATL_NO_VTABLE CKitEntry
    : public qebo::com::DualClass<CKitEntry, IKitEntry, &CLSID_KitEntry, &LIBID_KitTest> {
 public:
  DECLARE_REGISTRY(CKitEntry, u"qebo.KitEntry.1", u"qebo.KitEntry", u"KitEntry Class", THREADFLAGS_APARTMENT)

  QEBO_PROPERTY(std::u16string, Name, name_)
  QEBO_PROPERTY(std::u16string, Href, href_)
  QEBO_PROPERTY_RULE(std::u16string, ProcId, procId_, qebo::com::kNullIsInvalidArg)
  QEBO_PROPERTY(CComBSTR, Version, version_)
  QEBO_PROPERTY(LONG, Occurs, occurs_)
  QEBO_PROPERTY(LONG, Required, required_)
  QEBO_PROPERTY(LONG, Order, order_)
  QEBO_PROPERTY(double, Ratio, ratio_)
  QEBO_PROPERTY(VARIANT_BOOL, Visible, visible_)
  QEBO_PROPERTY(CComVariant, Tag, tag_)
  QEBO_PROPERTY(CComPtr<IDispatch>, Parent, parent_)
  QEBO_PROPERTY_GET(LONG, Count, count_)
  QEBO_PROPERTY_GET(std::u16string, Location, location_)

  // A member with behaviour, guarded: mode 1 throws a ComError, 2 a std::runtime_error, 3 runs out
  // of memory, 4 throws a _com_error, 5 throws something else; 0 answers the name.
  STDMETHODIMP Check(LONG mode, BSTR* result) override {
    return qebo::com::Guard(
        u"qebo.KitEntry",
        [&]() -> HRESULT {
          switch (mode) {
            case 1:
              qebo::com::ThrowIfFailed(E_INVALIDARG, u"様式が見つかりません。");
              break;
            case 2:
              throw std::runtime_error("broken table");
            case 3:
              throw std::bad_alloc();
            case 4:
              throw _com_error(E_ACCESSDENIED);
            case 5:
              throw 7;
            case 6:
              qebo::com::ThrowError(E_FAIL);
          }
          return qebo::com::Out(result, name_);
        },
        IID_IKitEntry);
  }
};

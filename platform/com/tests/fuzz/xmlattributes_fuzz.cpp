// Attribute texts from a document read into a class through its property table, then written
// back. Input: lines "attribute=text" (UTF-8); unknown attributes are ignored.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "com/kit.h"
#include "winapi/winnls.h"

namespace {

struct IFuzzEntry : IDispatch {
  STDMETHOD(get_Name)(BSTR* p) PURE;
  STDMETHOD(put_Name)(BSTR v) PURE;
  STDMETHOD(get_Occurs)(LONG* p) PURE;
  STDMETHOD(put_Occurs)(LONG v) PURE;
  STDMETHOD(get_Required)(LONG* p) PURE;
  STDMETHOD(put_Required)(LONG v) PURE;
  STDMETHOD(get_Order)(LONG* p) PURE;
  STDMETHOD(put_Order)(LONG v) PURE;
  STDMETHOD(get_Ratio)(double* p) PURE;
  STDMETHOD(put_Ratio)(double v) PURE;
  STDMETHOD(get_When)(DATE* p) PURE;
  STDMETHOD(put_When)(DATE v) PURE;
  STDMETHOD(get_Tag)(VARIANT* p) PURE;
  STDMETHOD(put_Tag)(VARIANT v) PURE;
};
QEBO_DEFINE_IID(IFuzzEntry, "6B0E3C51-0D43-4A6E-9F0B-1A2B3C4D5E20");
QEBO_DEFINE_CLSID(CLSID_FuzzEntry, "6B0E3C51-0D43-4A6E-9F0B-1A2B3C4D5E21");
QEBO_DEFINE_CLSID(LIBID_Fuzz, "6B0E3C51-0D43-4A6E-9F0B-1A2B3C4D5E22");

}  // namespace

BEGIN_DISPATCH_TABLE(IFuzzEntry)
DISP_PROPERTY_XML(1, u"Name", &IFuzzEntry::get_Name, &IFuzzEntry::put_Name, u"name")
DISP_PROPERTY_XML(2, u"Occurs", &IFuzzEntry::get_Occurs, &IFuzzEntry::put_Occurs, u"occurs",
                  &qebo::com::kXmlLeadingInt)
DISP_PROPERTY_XML(3, u"Required", &IFuzzEntry::get_Required, &IFuzzEntry::put_Required, u"required",
                  &qebo::com::kXmlTrueFalse)
DISP_PROPERTY_XML(4, u"Order", &IFuzzEntry::get_Order, &IFuzzEntry::put_Order, u"order")
DISP_PROPERTY_XML(5, u"Ratio", &IFuzzEntry::get_Ratio, &IFuzzEntry::put_Ratio, u"ratio")
DISP_PROPGET(6, u"When", &IFuzzEntry::get_When, VT_DATE)
DISP_PROPPUT(6, u"When", &IFuzzEntry::put_When, VT_DATE)
DISP_PROPERTY_XML(7, u"Tag", &IFuzzEntry::get_Tag, &IFuzzEntry::put_Tag, u"tag")
END_DISPATCH_TABLE()

namespace {

class ATL_NO_VTABLE CFuzzEntry
    : public qebo::com::DualClass<CFuzzEntry, IFuzzEntry, &CLSID_FuzzEntry, &LIBID_Fuzz> {
 public:
  DECLARE_NO_REGISTRY()
  QEBO_PROPERTY(std::u16string, Name, name_)
  QEBO_PROPERTY(LONG, Occurs, occurs_)
  QEBO_PROPERTY(LONG, Required, required_)
  QEBO_PROPERTY(LONG, Order, order_)
  QEBO_PROPERTY(double, Ratio, ratio_)
  QEBO_PROPERTY(DATE, When, when_)
  QEBO_PROPERTY(CComVariant, Tag, tag_)
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool quiet = (qebo::diag::SetLogSink([](const qebo::diag::LogRecord&) {}), true);
  (void)quiet;
  std::map<std::u16string, std::u16string, std::less<>> attributes;
  const std::u16string text = qebo::utf8ToWide(std::string_view(reinterpret_cast<const char*>(data), size));
  for (size_t start = 0; start <= text.size();) {
    size_t end = text.find(u'\n', start);
    if (end == std::u16string::npos) end = text.size();
    const std::u16string line = text.substr(start, end - start);
    const size_t eq = line.find(u'=');
    if (eq != std::u16string::npos) attributes[line.substr(0, eq)] = line.substr(eq + 1);
    start = end + 1;
  }
  CComObject<CFuzzEntry>* object = nullptr;
  if (FAILED(CComObject<CFuzzEntry>::CreateInstance(&object))) return 0;
  CComPtr<IFuzzEntry> entry;
  object->QueryInterface(IID_IFuzzEntry, reinterpret_cast<void**>(&entry.p));
  qebo::com::ReadXmlAttributes<IFuzzEntry>(entry, [&](std::u16string_view name, std::u16string& value) {
    auto it = attributes.find(name);
    if (it == attributes.end()) return false;
    value = it->second;
    return true;
  });
  qebo::com::WriteXmlAttributes<IFuzzEntry>(entry, [](std::u16string_view, std::u16string_view) { return S_OK; });
  return 0;
}

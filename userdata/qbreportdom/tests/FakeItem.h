#pragma once
// A user-data item double for the manager's tests and fuzz targets.
#include <atlbase.h>

#include <com/refcounted.h>
#include <com/text.h>

#include <map>
#include <string>

#include "qbcabinet.h"

namespace qebo::qbreportdom::test {

inline CComVariant Str(std::u16string_view s) {
  CComVariant v;
  v.vt = VT_BSTR;
  v.bstrVal = com::MakeBstr(s);
  return v;
}

// A user-data item: named text values (a name it does not hold is refused, as the store does);
// GetValueSpecialEncoding writes the five XML special characters as entity references outside
// CDATA sections.
class FakeItem final : public com::RefCounted<FakeItem, CLIItem> {
 public:
  std::map<std::u16string, CComVariant> values;

  void* QueryMore(REFIID riid) { return riid == IID_IDispatch ? static_cast<CLIItem*>(this) : nullptr; }
  std::u16string Value(const std::u16string& name) const {
    auto it = values.find(name);
    return it == values.end() || it->second.vt != VT_BSTR ? u"<none>" : com::BstrText(it->second.bstrVal);
  }
  void Set(const std::u16string& name, std::u16string_view text) { values[name] = Str(text); }

  STDMETHODIMP GetTypeInfoCount(UINT* n) override { return *n = 0, S_OK; }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHODIMP Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
    return DISP_E_MEMBERNOTFOUND;
  }
  STDMETHODIMP GetValue(BSTR name, VARIANT* out) override {
    auto it = values.find(com::BstrText(name));
    if (it == values.end()) return E_INVALIDARG;
    return VariantCopy(out, &it->second);
  }
  STDMETHODIMP SetValue(BSTR name, VARIANT value) override {
    auto it = values.find(com::BstrText(name));
    if (it == values.end()) return E_INVALIDARG;
    it->second = value;
    return S_OK;
  }
  STDMETHODIMP GetValueSpecialEncoding(BSTR name, VARIANT* out) override {
    auto it = values.find(com::BstrText(name));
    if (it == values.end()) return E_INVALIDARG;
    CComVariant text(it->second);
    if (text.ChangeType(VT_BSTR) != S_OK) return E_FAIL;
    const std::u16string in = com::BstrText(text.bstrVal);
    std::u16string enc;
    for (size_t i = 0; i < in.size(); ++i) {
      if (in.compare(i, 9, u"<![CDATA[") == 0) {
        size_t end = in.find(u"]]>", i);
        end = end == std::u16string::npos ? in.size() : end + 3;
        enc += in.substr(i, end - i);
        i = end - 1;
        continue;
      }
      switch (in[i]) {
        case u'"':
          enc += u"&quot;";
          break;
        case u'&':
          enc += u"&amp;";
          break;
        case u'\'':
          enc += u"&apos;";
          break;
        case u'<':
          enc += u"&lt;";
          break;
        case u'>':
          enc += u"&gt;";
          break;
        default:
          enc += in[i];
      }
    }
    out->vt = VT_BSTR;
    out->bstrVal = com::MakeBstr(enc);
    return S_OK;
  }
  STDMETHODIMP GetValueSpecialDecoding(BSTR, VARIANT*) override { return E_NOTIMPL; }
  STDMETHODIMP FromXmlString(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP ToXmlString(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP get_Name(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Name(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_Key(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Key(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP get_KeySave(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP put_KeySave(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_FileName(BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP put_FileName(BSTR) override { return E_NOTIMPL; }
  STDMETHODIMP SetComplete() override { return E_NOTIMPL; }
  STDMETHODIMP SetAbort() override { return E_NOTIMPL; }
  STDMETHODIMP get_Mode(VARIANT*) override { return E_NOTIMPL; }
  STDMETHODIMP put_Mode(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP get_Parent(IDispatch**) override { return E_NOTIMPL; }
  STDMETHODIMP put_Parent(IDispatch*) override { return E_NOTIMPL; }
  STDMETHODIMP IsDirty() override { return E_NOTIMPL; }
  STDMETHODIMP IsLoaded() override { return E_NOTIMPL; }
  STDMETHODIMP SetDirty(VARIANT) override { return E_NOTIMPL; }
  STDMETHODIMP ToXmlFile() override { return E_NOTIMPL; }
  STDMETHODIMP GetVolatile(BSTR, VARIANT*) override { return E_NOTIMPL; }
  STDMETHODIMP SetVolatile(BSTR, VARIANT) override { return E_NOTIMPL; }
};

}  // namespace qebo::qbreportdom::test

#pragma once
// A stand-in for the form's objects in the converter tests: it loads every property a bag gives
// for the names the kinds list (with the pages, items and fonts as nested objects of its own
// kind), saves them back in the same order, and answers the form item's "OleObject" and
// "Object" members with objects of the classes it was loaded with.
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <atlbase.h>
#include <com/activation.h>
#include <com/refcounted.h>
#include <oleauto.h>
#include <pvcommon/kroCodePage.h>

#include "kroControlKind.h"
#include "kroXfaBagWriter.h"

namespace qebo::pvtemplatein::test {

// The inner control of a recorded item: its class, and the members the writer asks it for,
// answered from the item's properties.
class InnerControl final : public com::RefCounted<InnerControl, IPersist, IDispatch> {
 public:
  InnerControl(const CLSID& clsid, IDispatch* item) : clsid_(clsid), item_(item) {}
  STDMETHODIMP GetClassID(CLSID* id) override {
    *id = clsid_;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* e, UINT* arg) override {
    return item_->Invoke(-id - 1000, riid, lcid, flags, params, result, e, arg);
  }

 private:
  CLSID clsid_;
  CComPtr<IDispatch> item_;
};

class Recorded final : public com::RefCounted<Recorded, IPersistPropertyBag, IDispatch> {
 public:
  void* QueryMore(REFIID riid) {
    return IsEqualGUID(riid, __uuidof(IPersist))
               ? static_cast<IPersist*>(static_cast<IPersistPropertyBag*>(this))
               : nullptr;
  }
  // IPersist
  STDMETHODIMP GetClassID(CLSID* id) override {
    *id = outer_;
    return S_OK;
  }
  STDMETHODIMP InitNew() override { return S_OK; }
  // kind -1 reads every name any kind lists; a kind number reads only that kind's names, as
  // the form's own objects do; -2 decides the kind from the classes the bag names.
  explicit Recorded(int kind = -1) : kind_(kind) {}

  STDMETHODIMP Load(IPropertyBag* bag, IErrorLog*) override {
    if (kind_ == -2) {
      for (const char16_t* name : {u"CLSID", u"EXTENDED_CLSID"}) {
        CComVariant v;
        if (SUCCEEDED(bag->Read(name, &v, nullptr))) Take(name, v);
      }
      kind_ = kroKindForComponents(outer_, inner_)->number;
    }
    for (const std::u16string& name : kind_ < 0 ? Names() : NamesOf(kind_)) {
      if (name == u"Subform" || name == u"SubformItem") {
        for (int i = 0;; ++i) {
          std::u16string indexed = name + Digits(i, name == u"Subform" ? 2 : 3);
          CComVariant v;
          if (FAILED(bag->Read(indexed.c_str(), &v, nullptr)) || !Take(indexed, v)) break;
        }
        continue;
      }
      CComVariant v;
      if (SUCCEEDED(bag->Read(name.c_str(), &v, nullptr))) Take(name, v);
    }
    return S_OK;
  }
  STDMETHODIMP Save(IPropertyBag* bag, BOOL, BOOL) override {
    for (auto& [name, value] : props_) {
      HRESULT hr = bag->Write(name.c_str(), &value);
      if (FAILED(hr)) failures += U8(name) + " ";
    }
    return S_OK;
  }
  // IDispatch: the members of a form item that name its components.
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS*, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    if (id == 0x60011001) {
      result->vt = VT_UNKNOWN;
      result->punkVal = static_cast<IPersistPropertyBag*>(this);
      AddRef();
      return S_OK;
    }
    if (id == 0x60012026) {
      result->vt = VT_UNKNOWN;
      result->punkVal = static_cast<IPersist*>(new InnerControl(inner_, this));
      return S_OK;
    }
    // The inner control's members, passed on by it with their ids turned negative.
    static const std::map<DISPID, std::u16string> kInner = {
        {0x4001000E, u"Numeric"},    {0x4001000C, u"FontArray"},    {0x4001000D, u"FontChangeArray"},
        {0x11110001, u"ChoiceList"}, {0x1111000B, u"ColDelimiter"}, {1, u"ChoiceList"},
        {19, u"ColDelimiter"}};
    auto it = kInner.find(-(id + 1000));
    if (it == kInner.end()) return DISP_E_MEMBERNOTFOUND;
    for (auto& [name, value] : props_)
      if (name == it->second) return VariantCopy(result, &value);
    return DISP_E_MEMBERNOTFOUND;
  }

  // Every property as sorted "name=value" lines, nested objects indented.
  std::string Dump(const std::string& indent = "") const {
    std::vector<std::string> lines;
    for (const auto& [name, value] : props_) {
      std::string line = indent + U8(name) + "=";
      if (value.vt == VT_UNKNOWN) {
        line += "\n" +
                static_cast<Recorded*>(static_cast<IPersistPropertyBag*>(value.punkVal))->Dump(indent + " ");
      } else if (value.vt & VT_ARRAY) {
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(value.parray, 1, &lo);
        SafeArrayGetUBound(value.parray, 1, &hi);
        line += "[";
        for (LONG i = lo; i <= hi; ++i) {
          CComVariant element;
          if (value.vt == (VT_ARRAY | VT_VARIANT)) {
            SafeArrayGetElement(value.parray, &i, &element);
          } else {
            element.vt = value.vt & ~VT_ARRAY;
            element.llVal = 0;
            SafeArrayGetElement(value.parray, &i, &element.lVal);
          }
          if (element.vt == VT_UNKNOWN)
            line += "\n" + static_cast<Recorded*>(static_cast<IPersistPropertyBag*>(element.punkVal))
                               ->Dump(indent + "  ");
          else if (SUCCEEDED(element.ChangeType(VT_BSTR)))
            line += U8(std::u16string_view(element.bstrVal, SysStringLen(element.bstrVal))) + ",";
        }
        line += "]";
      } else {
        CComVariant text;
        if (SUCCEEDED(VariantChangeType(&text, &value, 0, VT_BSTR)))
          line += std::to_string(value.vt) + ":" +
                  U8(std::u16string_view(text.bstrVal, SysStringLen(text.bstrVal)));
        else
          line += "vt " + std::to_string(value.vt);
      }
      lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
  }
  // The properties whose writing failed, in every recorded object.
  inline static std::string failures;
  void Set(std::u16string name, const CComVariant& value) { props_.emplace_back(std::move(name), value); }
  void SetClasses(const CLSID& outer, const CLSID& inner) {
    outer_ = outer;
    inner_ = inner;
  }

 private:
  static std::string U8(std::u16string_view t) { return pvcommon::kroWideToUtf8(t); }
  static std::u16string Digits(int i, int width) {
    std::string d = std::to_string(i);
    while (static_cast<int>(d.size()) < width) d.insert(d.begin(), '0');
    return std::u16string(d.begin(), d.end());
  }
  static const std::vector<std::u16string>& Names() {
    static const std::vector<std::u16string> names = [] {
      std::vector<std::u16string> all;
      for (int32_t k = 0; k < 28; ++k)
        for (const kroPropertyDescriptor* const* g = kroKindByNumber(k)->groups; *g; ++g)
          for (const kroPropertyDescriptor* d = *g; d->name; ++d)
            if (std::find(all.begin(), all.end(), d->name) == all.end()) all.emplace_back(d->name);
      for (const char16_t* extra : {u"Custom", u"Widths", u"Note"}) all.emplace_back(extra);
      return all;
    }();
    return names;
  }
  static const std::vector<std::u16string>& NamesOf(int kind) {
    static const std::vector<std::vector<std::u16string>> names = [] {
      std::vector<std::vector<std::u16string>> all(28);
      for (int32_t k = 0; k < 28; ++k)
        for (const kroPropertyDescriptor* const* g = kroKindByNumber(k)->groups; *g; ++g)
          for (const kroPropertyDescriptor* d = *g; d->name; ++d)
            if (std::find(all[k].begin(), all[k].end(), d->name) == all[k].end())
              all[k].emplace_back(d->name);
      return all;
    }();
    return names[static_cast<size_t>(kind)];
  }
  // The kind of a nested object when this one reads by kind.
  int ChildKind(const std::u16string& name) const {
    if (kind_ < 0) return -1;
    if (name.rfind(u"SubformItem", 0) == 0) return -2;
    if (name.rfind(u"Subform", 0) == 0) return 19;
    if (name == u"Font" || name == u"LabelFont" || name == u"FontArray") return 7;
    return 8;
  }
  // Keeps a value; a nested bag becomes a nested object loaded from it.
  bool Take(const std::u16string& name, const CComVariant& v) {
    if (name == u"CLSID" || name == u"EXTENDED_CLSID") {
      CLSID id{};
      if (v.vt == VT_BSTR && SUCCEEDED(CLSIDFromString(v.bstrVal, &id)))
        (name == u"CLSID" ? outer_ : inner_) = id;
      return true;
    }
    if (name == u"ProgID" || name == u"CodeBase" || name == u"EXTENDED_ProgID" ||
        name == u"EXTENDED_CodeBase")
      return true;
    if (v.vt == VT_UNKNOWN) {
      CComQIPtr<IPropertyBag> sub(v.punkVal);
      if (!sub) return false;
      CComPtr<Recorded> child;
      child.Attach(new Recorded(ChildKind(name)));
      child->Load(sub, nullptr);
      CComVariant held;
      held.vt = VT_UNKNOWN;
      held.punkVal = static_cast<IPersistPropertyBag*>(child.Detach());
      props_.emplace_back(name, held);
      return true;
    }
    if (v.vt == (VT_ARRAY | VT_VARIANT)) {
      // An array of nested bags (the run fonts of a static text) becomes an array of objects.
      LONG lo = 0, hi = -1;
      SafeArrayGetLBound(v.parray, 1, &lo);
      SafeArrayGetUBound(v.parray, 1, &hi);
      SAFEARRAY* copy = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(hi - lo + 1));
      for (LONG i = lo; i <= hi; ++i) {
        CComVariant element;
        SafeArrayGetElement(v.parray, &i, &element);
        CComQIPtr<IPropertyBag> sub(element.vt == VT_UNKNOWN ? element.punkVal : nullptr);
        if (sub) {
          CComPtr<Recorded> child;
          child.Attach(new Recorded(ChildKind(name)));
          child->Load(sub, nullptr);
          element.Clear();
          element.vt = VT_UNKNOWN;
          element.punkVal = static_cast<IPersistPropertyBag*>(child.Detach());
        }
        LONG at = i - lo;
        SafeArrayPutElement(copy, &at, &element);
      }
      CComVariant held;
      held.vt = VT_ARRAY | VT_VARIANT;
      held.parray = copy;
      props_.emplace_back(name, held);
      return true;
    }
    props_.emplace_back(name, v);
    return true;
  }

  int kind_;
  CLSID outer_{}, inner_{};
  std::vector<std::pair<std::u16string, CComVariant>> props_;
};

// The writer model as the bag a form saves itself into.
class ModelBag final : public com::RefCounted<ModelBag, IPropertyBag> {
 public:
  explicit ModelBag(kroXfaWriterModel& model) : model_(model) {}
  STDMETHODIMP Read(LPCOLESTR, VARIANT*, IErrorLog*) override { return E_NOTIMPL; }
  STDMETHODIMP Write(LPCOLESTR name, VARIANT* value) override { return model_.Write(name, value); }

 private:
  kroXfaWriterModel& model_;
};

}  // namespace qebo::pvtemplatein::test

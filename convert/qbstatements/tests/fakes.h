#pragma once
// Small stand-ins for the return, its containers, the resource manager, the catalogue and the
// console, reached by member name as the import reaches the real ones.
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <com/kit.h>
#include <com/text.h>

#include "CLCXBRLWorker.h"

namespace qebo::qbstatements::test {

// An object whose members are a table of handlers and a table of property values.
class Fake : public IDispatch {
 public:
  using Args = std::vector<CComVariant>;  // in written order
  using Handler = std::function<HRESULT(const Args&, CComVariant&)>;

  static CComPtr<Fake> Make() { return CComPtr<Fake>(new Fake); }

  Fake& On(std::u16string name, Handler h) {
    methods_[std::move(name)] = std::move(h);
    return *this;
  }
  Fake& Set(std::u16string name, CComVariant v) {
    props_[std::move(name)] = std::move(v);
    return *this;
  }
  CComVariant Prop(const std::u16string& name) const {
    auto it = props_.find(name);
    return it == props_.end() ? CComVariant() : it->second;
  }
  std::vector<std::u16string> calls;  // the members invoked, in order

  STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
    if (!out) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IDispatch) {
      *out = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override {
    const ULONG n = --refs_;
    if (!n) delete this;
    return n;
  }
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (count != 1) return DISP_E_UNKNOWNNAME;
    const std::u16string name(names[0]);
    if (!methods_.count(name) && !props_.count(name) && !writable_) return DISP_E_UNKNOWNNAME;
    for (size_t i = 0; i < names_.size(); ++i)
      if (names_[i] == name) return ids[0] = static_cast<DISPID>(i + 1), S_OK;
    names_.push_back(name);
    ids[0] = static_cast<DISPID>(names_.size());
    return S_OK;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO*,
                      UINT*) override {
    if (id < 1 || static_cast<size_t>(id) > names_.size()) return DISP_E_MEMBERNOTFOUND;
    const std::u16string& name = names_[id - 1];
    calls.push_back(name);
    Args args;
    for (UINT i = params ? params->cArgs : 0; i-- > 0;) args.emplace_back(params->rgvarg[i]);
    if (flags & DISPATCH_PROPERTYPUT) {
      if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
      props_[name] = args[0];
      return S_OK;
    }
    CComVariant r;
    HRESULT hr = S_OK;
    if (auto m = methods_.find(name); m != methods_.end())
      hr = m->second(args, r);
    else if (auto p = props_.find(name); p != props_.end())
      r = p->second;
    else
      return DISP_E_MEMBERNOTFOUND;
    if (SUCCEEDED(hr) && result) r.Detach(result);
    return hr;
  }

  bool writable_ = true;  // unknown names may be put

 private:
  Fake() = default;
  virtual ~Fake() = default;
  std::atomic<ULONG> refs_{0};
  std::map<std::u16string, Handler> methods_;
  std::map<std::u16string, CComVariant> props_;
  std::vector<std::u16string> names_;
};

// A user-file item: GetValue and SetValue over a table, with the order of the values set.
struct FakeItem {
  CComPtr<Fake> object = Fake::Make();
  std::shared_ptr<std::map<std::u16string, CComVariant>> values =
      std::make_shared<std::map<std::u16string, CComVariant>>();
  std::shared_ptr<std::vector<std::u16string>> order = std::make_shared<std::vector<std::u16string>>();

  FakeItem() {
    auto v = values;
    auto o = order;
    object->On(u"GetValue", [v](const Fake::Args& a, CComVariant& r) {
      auto it = v->find(com::BstrText(a.at(0).bstrVal));
      if (it == v->end()) return E_INVALIDARG;
      r = it->second;
      return S_OK;
    });
    object->On(u"SetValue", [v, o](const Fake::Args& a, CComVariant&) {
      const std::u16string name = com::BstrText(a.at(0).bstrVal);
      (*v)[name] = a.at(1);
      o->push_back(name);
      return S_OK;
    });
  }
  FakeItem& Value(const std::u16string& name, CComVariant value) {
    (*values)[name] = std::move(value);
    return *this;
  }
  std::u16string Text(const std::u16string& name) const {
    auto it = values->find(name);
    if (it == values->end()) return u"<none>";
    CComVariant s;
    if (FAILED(VariantChangeType(&s, &it->second, 0, VT_BSTR))) return u"<type>";
    return com::BstrText(s.bstrVal);
  }
};

// A container: Count, Item by position from 0, GetItem by name.
struct FakeContainer {
  CComPtr<Fake> object = Fake::Make();
  std::shared_ptr<std::vector<std::pair<std::u16string, FakeItem>>> items =
      std::make_shared<std::vector<std::pair<std::u16string, FakeItem>>>();

  FakeContainer() {
    auto items_ = items;
    object->On(u"Count", [items_](const Fake::Args&, CComVariant& r) {
      r = static_cast<LONG>(items_->size());
      return S_OK;
    });
    object->On(u"Item", [items_](const Fake::Args& a, CComVariant& r) {
      CComVariant i;
      VariantChangeType(&i, &a.at(0), 0, VT_I4);
      if (i.lVal < 0 || static_cast<size_t>(i.lVal) >= items_->size()) return E_INVALIDARG;
      r = (*items_)[i.lVal].second.object.p;
      return S_OK;
    });
    object->On(u"GetItem", [items_](const Fake::Args& a, CComVariant& r) {
      const std::u16string name = com::BstrText(a.at(0).bstrVal);
      for (auto& [n, item] : *items_)
        if (n == name) {
          r = item.object.p;
          return S_OK;
        }
      return E_INVALIDARG;
    });
  }
  FakeItem& Add(const std::u16string& name) {
    items->emplace_back(name, FakeItem());
    return items->back().second;
  }
};

// A catalogue form of the balance sheet.
inline CComPtr<Fake> Report(const std::u16string& version, LONG kind = 3, LONG occurs = -1) {
  CComPtr<Fake> r = Fake::Make();
  r->Set(u"Name", CComVariant(u"貸借対照表"))
      .Set(u"Version", CComVariant(version.c_str()))
      .Set(u"ReportKind_Node", CComVariant(kind))
      .Set(u"Occurs", CComVariant(occurs))
      .Set(u"XftFileName", CComVariant(u"HOF010.xft"))
      .Set(u"Xsd", CComVariant(u"HOF010.xsd"))
      .Set(u"HelpFile", CComVariant(u"HOF010.chm"))
      .Set(u"ReportType", CComVariant(4L))
      .Set(u"Required", CComVariant(0L))
      .Set(u"SideCount", CComVariant(1L))
      .Set(u"LeafId", CComVariant(u""))
      .Set(u"ReportKind_View", CComVariant(5L))
      .Set(u"ReportKind_Manage", CComVariant(6L))
      .Set(u"ExclusionId", CComVariant(u"HOF020"))
      .Set(u"NameSpace", CComVariant(u"http://example.invalid/HOF010"))
      .Set(u"Verify", CComVariant(u"HOF010.vbs"))
      .Set(u"LimitedPage", CComVariant(u""))
      .Set(u"CanDelete", CComVariant(1L))
      .Set(u"LeafType", CComVariant(0L))
      .Set(u"LeafXftFileName", CComVariant(u""))
      .Set(u"LeafOccurs", CComVariant(0L))
      .Set(u"CsvSubmit", CComVariant(2L));
  return r;
}

// A return of procedure RHO0012 with its taxpayer, containers, resource manager and catalogue.
struct Return {
  FakeItem statement, taxpayer;
  FakeContainer forms, names;
  CComPtr<Fake> rm = Fake::Make(), styles = Fake::Make(), tax = Fake::Make(), naming = Fake::Make();
  std::shared_ptr<std::vector<CComPtr<Fake>>> reports = std::make_shared<std::vector<CComPtr<Fake>>>();
  std::shared_ptr<std::vector<std::u16string>> expressions = std::make_shared<std::vector<std::u16string>>();
  bool noTax = false;

  Return() {
    taxpayer.Value(u"利用者識別番号", CComVariant(u"2345678901234567"))
        .Value(u"氏名名称", CComVariant(u"株式会社見本"));
    statement.Value(u"申告等種類コード", CComVariant(1L))
        .Value(u"納税者等情報内容部", CComVariant(taxpayer.object.p))
        .Value(u"手続きID", CComVariant(u"RHO0012"))
        .Value(u"バージョン", CComVariant(u"23.0"))
        .Value(u"様式集ファイル名", CComVariant(u""))
        .Value(u"税目コード", CComVariant(u"HO"))
        .Value(u"様式集ロケーション", CComVariant(u"/catalog/proc[@id='RHO0012']"))
        .Value(u"帳票等管理", CComVariant(forms.object.p))
        .Value(u"帳票名称管理", CComVariant(names.object.p));
    reports->push_back(Report(u"1.0"));
    auto r = reports;
    auto e = expressions;
    tax->On(u"_InternalGetCount", [r, e](const Fake::Args& a, CComVariant& out) {
      e->push_back(qebo::com::BstrText(a.at(0).bstrVal));
      out = static_cast<LONG>(r->size());
      return S_OK;
    });
    tax->On(u"GetReportByLocationWithIndex", [r](const Fake::Args& a, CComVariant& out) {
      CComVariant i;
      VariantChangeType(&i, &a.at(3), 0, VT_I4);
      if (i.lVal >= 1 && static_cast<size_t>(i.lVal) <= r->size() && (*r)[i.lVal - 1])
        out = (*r)[i.lVal - 1].p;
      return S_OK;
    });
    styles->On(u"GetGroupByProcID", [](const Fake::Args&, CComVariant&) { return S_OK; });
    auto taxFor = [this](const Fake::Args&, CComVariant& out) {
      if (!noTax) out = tax.p;
      return S_OK;
    };
    styles->On(u"GetTaxByCode", taxFor).On(u"GetTaxByFileName", taxFor);
    auto f = forms;
    naming->On(u"CreateNamedItem", [f](const Fake::Args& a, CComVariant& out) mutable {
      CComVariant type;
      VariantChangeType(&type, &a.at(2), 0, VT_I4);
      if (type.lVal != 2 || a.at(1).vt != VT_DISPATCH || a.at(1).pdispVal != f.object.p) return E_INVALIDARG;
      out = f.Add(qebo::com::BstrText(a.at(0).bstrVal)).object.p;
      return S_OK;
    });
    rm->Set(u"Styles", CComVariant(styles.p));
    auto n = naming;
    rm->On(u"GetNamingManager", [n](const Fake::Args&, CComVariant& out) {
      out = n.p;
      return S_OK;
    });
  }
  HRESULT Import(CLCXBRLWorker* worker) { return worker->ImportXBRL(statement.object, rm); }
};

}  // namespace qebo::qbstatements::test

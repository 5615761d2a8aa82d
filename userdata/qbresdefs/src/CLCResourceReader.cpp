#include "CLCResourceReader.h"

#include <com/kit.h>
#include <qbcommon.h>

#include <new>

#include "ResourceParser.h"
#include "qbcabinet.h"

namespace qebo::qbresdefs {
namespace {

using qebo::com::BstrView;
using qebo::com::MakeBstr;

CComBSTR Text(std::u16string_view s) {
  CComBSTR b;
  b.Attach(MakeBstr(s));
  return b;
}

class ComContainer;

class ComItem : public ReaderItem {
 public:
  explicit ComItem(CLIItem* item) : item_(item) {}
  HRESULT GetValueText(std::u16string_view name, std::u16string& text) override {
    CComVariant v;
    HRESULT hr = item_->GetValue(Text(name), &v);
    if (FAILED(hr)) return hr;
    if (v.vt == VT_BSTR) {
      text = BstrView(v.bstrVal);
      return S_OK;
    }
    CComVariant t;
    hr = VariantChangeType(&t, &v, 0, VT_BSTR);
    if (SUCCEEDED(hr)) text = BstrView(t.bstrVal);
    return hr;
  }
  HRESULT SetValueText(std::u16string_view name, std::u16string_view text) override {
    CComVariant v;
    v.vt = VT_BSTR;
    v.bstrVal = MakeBstr(text);
    return v.bstrVal ? item_->SetValue(Text(name), v) : E_OUTOFMEMORY;
  }
  template <class Q>
  HRESULT Held(std::u16string_view name, CComPtr<Q>& out) {
    CComVariant v;
    HRESULT hr = item_->GetValue(Text(name), &v);
    if (FAILED(hr)) return hr;
    if (v.vt != VT_DISPATCH || !v.pdispVal) return E_POINTER;
    out = CComQIPtr<Q>(v.pdispVal);
    return out ? S_OK : E_NOINTERFACE;
  }
  HRESULT ValueAsItem(std::u16string_view name, std::unique_ptr<ReaderItem>& child) override;
  HRESULT ValueAsContainer(std::u16string_view name, std::unique_ptr<ReaderContainer>& child) override;
  HRESULT ApplyEntry(const EntryAttributes& e) override {
    HRESULT hr = item_->put_FileName(Text(e.fileName));
    if (FAILED(hr)) return hr;
    hr = item_->put_Key(Text(e.key));
    if (FAILED(hr)) return hr;
    hr = item_->put_KeySave(e.keySave ? 1 : 0);
    if (FAILED(hr)) return hr;
    // An empty mode (as older files carry) is the mode 0.
    CComVariant mode = e.mode.empty() ? CComVariant(0) : CComVariant(e.mode);
    return item_->put_Mode(mode);
  }

 private:
  CComPtr<CLIItem> item_;
};

class ComContainer : public ReaderContainer {
 public:
  explicit ComContainer(CLIContainer* c) : c_(c) {}
  HRESULT CreateItem(std::u16string_view name, std::unique_ptr<ReaderItem>& child) override {
    CComPtr<IDispatch> d;
    HRESULT hr = c_->CreateItem(Text(name), &d);
    if (FAILED(hr)) return hr;
    CComQIPtr<CLIItem> item(d.p);
    if (!item) return E_NOINTERFACE;
    child = std::make_unique<ComItem>(item);
    return S_OK;
  }

 private:
  CComPtr<CLIContainer> c_;
};

HRESULT ComItem::ValueAsItem(std::u16string_view name, std::unique_ptr<ReaderItem>& child) {
  CComPtr<CLIItem> item;
  HRESULT hr = Held(name, item);
  if (FAILED(hr)) return hr;
  child = std::make_unique<ComItem>(item);
  return S_OK;
}
HRESULT ComItem::ValueAsContainer(std::u16string_view name, std::unique_ptr<ReaderContainer>& child) {
  CComPtr<CLIContainer> c;
  HRESULT hr = Held(name, c);
  if (FAILED(hr)) return hr;
  child = std::make_unique<ComContainer>(c);
  return S_OK;
}

class ComResource : public ReaderResource {
 public:
  explicit ComResource(IDispatch* d) : d_(d) {}
  HRESULT AsItem(std::unique_ptr<ReaderItem>& item) override {
    CComQIPtr<CLIItem> i(d_);
    if (!i) return E_NOINTERFACE;
    item = std::make_unique<ComItem>(i);
    return S_OK;
  }
  HRESULT AsContainer(std::unique_ptr<ReaderContainer>& container) override {
    CComQIPtr<CLIContainer> c(d_);
    if (!c) return E_NOINTERFACE;
    container = std::make_unique<ComContainer>(c);
    return S_OK;
  }

 private:
  IDispatch* d_;
};

}  // namespace

CLCResourceReader::~CLCResourceReader() {
  if (resource_) resource_->Release();
}

STDMETHODIMP CLCResourceReader::get_Resource(IDispatch** pVal) {
  if (!pVal) return S_OK;
  *pVal = resource_;
  if (resource_) resource_->AddRef();
  return S_OK;
}

STDMETHODIMP CLCResourceReader::put_Resource(IDispatch* newVal) {
  if (newVal) newVal->AddRef();
  if (resource_) resource_->Release();
  resource_ = newVal;
  return S_OK;
}

template <class Parse>
HRESULT CLCResourceReader::Load(Parse parse, const qebo::diag::Where& where) {
  if (!resource_) {
    CLCLOG::Log(CLLOG_ERRTYPE_FAIL, E_FAIL, std::string_view(), where);
    return E_FAIL;
  }
  try {
    ComResource resource(resource_);
    ParseResult r = parse(resource);
    progId_ = r.progId;
    if (FAILED(r.hr)) CLCLOG::Log(CLLOG_ERRTYPE_NONE, r.hr, r.error, where);
    return r.hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_FAIL;
  }
}

STDMETHODIMP CLCResourceReader::LoadFromString(BSTR bstrXml) {
  return Load([&](ReaderResource& r) { return ParseResourceString(BstrView(bstrXml), r); });
}

STDMETHODIMP CLCResourceReader::LoadFromFile(BSTR bstrFileName) {
  return Load(
      [&](ReaderResource& r) { return ParseResourceFile(qebo::nativePath(BstrView(bstrFileName)), r); });
}

STDMETHODIMP CLCResourceReader::get_ProgId(BSTR* pVal) {
  if (!pVal) return S_OK;
  *pVal = progId_ ? MakeBstr(*progId_) : nullptr;
  return S_OK;
}

}  // namespace qebo::qbresdefs

// The non-template parts of the control classes: advise holders, VARIANTs in streams,
// persistence of property maps, control registration and dialog-template extents.
#include <atlctl.h>
#include <com/refcounted.h>
#include <winapi/diag.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace qebo::ui::atl {
namespace {

// The version word in front of a control's persisted properties.
constexpr DWORD kStreamVersion = 0x00010000;
// Strings longer than this in a stream are taken for damage.
constexpr ULONG kMaxStreamChars = 16u * 1024 * 1024;

class OleAdviseHolder final : public qebo::com::RefCounted<OleAdviseHolder, IOleAdviseHolder> {
 public:
  STDMETHODIMP Advise(IAdviseSink* sink, DWORD* connection) override {
    if (!connection) return E_POINTER;
    *connection = 0;
    if (!sink) return E_INVALIDARG;
    *connection = ++last_;
    sinks_.emplace_back(*connection, CComPtr<IAdviseSink>(sink));
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD connection) override {
    auto it = std::find_if(sinks_.begin(), sinks_.end(), [&](auto& s) { return s.first == connection; });
    if (it == sinks_.end()) return OLE_E_NOCONNECTION;
    sinks_.erase(it);
    return S_OK;
  }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA** out) override {
    if (out) *out = nullptr;
    QEBO_STUB(E_NOTIMPL);
  }
  STDMETHODIMP SendOnRename(IMoniker* mk) override {
    for (auto& s : snapshot()) s->OnRename(mk);
    return S_OK;
  }
  STDMETHODIMP SendOnSave() override {
    for (auto& s : snapshot()) s->OnSave();
    return S_OK;
  }
  STDMETHODIMP SendOnClose() override {
    for (auto& s : snapshot()) s->OnClose();
    return S_OK;
  }

 private:
  ~OleAdviseHolder() = default;
  // A sink may unadvise while it is being told.
  std::vector<CComPtr<IAdviseSink>> snapshot() const {
    std::vector<CComPtr<IAdviseSink>> out;
    for (auto& s : sinks_) out.push_back(s.second);
    return out;
  }
  DWORD last_ = 0;
  std::vector<std::pair<DWORD, CComPtr<IAdviseSink>>> sinks_;
};

void releaseMedium(STGMEDIUM& medium) {
  if (medium.pUnkForRelease) {
    medium.pUnkForRelease->Release();
  } else if (medium.tymed == TYMED_HGLOBAL && medium.hGlobal) {
    GlobalFree(medium.hGlobal);
  } else if (medium.tymed == TYMED_ISTREAM && medium.pstm) {
    medium.pstm->Release();
  } else if (medium.tymed == TYMED_ISTORAGE && medium.pstg) {
    medium.pstg->Release();
  }
  medium = STGMEDIUM{};
}

class DataAdviseHolder final : public qebo::com::RefCounted<DataAdviseHolder, IDataAdviseHolder> {
 public:
  STDMETHODIMP Advise(IDataObject* data, FORMATETC* format, DWORD advf, IAdviseSink* sink,
                      DWORD* connection) override {
    if (!connection) return E_POINTER;
    *connection = 0;
    if (!sink || !format) return E_INVALIDARG;
    Entry e;
    e.format = *format;
    e.format.ptd = nullptr;  // target devices are not kept
    e.advf = advf;
    e.sink = sink;
    e.cookie = ++last_;
    *connection = e.cookie;
    entries_.push_back(e);
    if ((advf & ADVF_PRIMEFIRST) && data) {
      send(e, data);
      if (advf & ADVF_ONLYONCE) Unadvise(e.cookie);
    }
    return S_OK;
  }
  STDMETHODIMP Unadvise(DWORD connection) override {
    auto it = std::find_if(entries_.begin(), entries_.end(), [&](auto& e) { return e.cookie == connection; });
    if (it == entries_.end()) return OLE_E_NOCONNECTION;
    entries_.erase(it);
    return S_OK;
  }
  STDMETHODIMP EnumAdvise(IEnumSTATDATA** out) override {
    if (out) *out = nullptr;
    QEBO_STUB(E_NOTIMPL);
  }
  STDMETHODIMP SendOnDataChange(IDataObject* data, DWORD, DWORD advf) override {
    std::vector<Entry> now = entries_;
    for (auto& e : now) {
      send(e, data, advf);
      if (e.advf & ADVF_ONLYONCE) Unadvise(e.cookie);
    }
    return S_OK;
  }

 private:
  struct Entry {
    FORMATETC format{};
    DWORD advf = 0;
    CComPtr<IAdviseSink> sink;
    DWORD cookie = 0;
  };
  ~DataAdviseHolder() = default;
  static void send(Entry& e, IDataObject* data, DWORD extra = 0) {
    STGMEDIUM medium{};
    FORMATETC format = e.format;
    bool got = false;
    if (!((e.advf | extra) & ADVF_NODATA) && data) got = SUCCEEDED(data->GetData(&format, &medium));
    if (!got) medium = STGMEDIUM{};
    e.sink->OnDataChange(&format, &medium);
    if (got) releaseMedium(medium);
  }
  DWORD last_ = 0;
  std::vector<Entry> entries_;
};

ULONG fixedSize(VARTYPE vt) { return qebo::com::ScalarSize(vt); }

bool isPageOnly(const ATL_PROPMAP_ENTRY& e) {
  return !e.pData && (!e.piidDispatch || *e.piidDispatch == IID_NULL);
}
bool isEnd(const ATL_PROPMAP_ENTRY& e) { return !e.szDesc && !e.pclsidPropPage; }

}  // namespace

HRESULT createOleAdviseHolder(IOleAdviseHolder** holder) {
  if (!holder) return E_POINTER;
  *holder = new (std::nothrow) OleAdviseHolder();
  return *holder ? S_OK : E_OUTOFMEMORY;
}

HRESULT createDataAdviseHolder(IDataAdviseHolder** holder) {
  if (!holder) return E_POINTER;
  *holder = new (std::nothrow) DataAdviseHolder();
  return *holder ? S_OK : E_OUTOFMEMORY;
}

HRESULT writeBytes(IStream* stream, const void* data, ULONG size) {
  ULONG written = 0;
  HRESULT hr = stream->Write(data, size, &written);
  if (FAILED(hr)) return hr;
  return written == size ? S_OK : STG_E_MEDIUMFULL;
}

HRESULT readBytes(IStream* stream, void* data, ULONG size) {
  ULONG read = 0;
  HRESULT hr = stream->Read(data, size, &read);
  if (FAILED(hr)) return hr;
  return read == size ? S_OK : STG_E_READFAULT;
}

namespace {

// An object value: its class, then what the object writes of itself (nothing for null).
HRESULT writeObject(IStream* stream, VARTYPE vt, IUnknown* object) {
  CLSID clsid = CLSID_NULL;
  CComPtr<IPersistStreamInit> init;
  CComPtr<IPersistStream> plain;
  if (object) {
    if (FAILED(object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&init.p))) &&
        FAILED(object->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&plain.p))))
      return E_NOINTERFACE;
    HRESULT hr = init ? init->GetClassID(&clsid) : plain->GetClassID(&clsid);
    if (FAILED(hr)) return hr;
  }
  HRESULT hr = writeBytes(stream, &vt, sizeof vt);
  if (SUCCEEDED(hr)) hr = writeBytes(stream, &clsid, sizeof clsid);
  if (SUCCEEDED(hr) && object) hr = init ? init->Save(stream, TRUE) : plain->Save(stream, TRUE);
  return hr;
}

// Makes the object of the class read (an in-process server) and lets it read itself.
HRESULT readObject(IStream* stream, VARTYPE vt, VARIANT* value) {
  CLSID clsid{};
  HRESULT hr = readBytes(stream, &clsid, sizeof clsid);
  if (FAILED(hr)) return hr;
  CComPtr<IUnknown> object;
  if (clsid != CLSID_NULL) {
    hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                          reinterpret_cast<void**>(&object.p));
    if (FAILED(hr)) return hr;
    CComPtr<IPersistStreamInit> init;
    CComPtr<IPersistStream> plain;
    if (SUCCEEDED(object->QueryInterface(IID_IPersistStreamInit, reinterpret_cast<void**>(&init.p))))
      hr = init->Load(stream);
    else if (SUCCEEDED(object->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&plain.p))))
      hr = plain->Load(stream);
    else
      hr = E_NOINTERFACE;
    if (FAILED(hr)) return hr;
  }
  value->vt = vt;
  value->punkVal = nullptr;
  if (!object) return S_OK;
  if (vt == VT_DISPATCH)
    return object->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&value->pdispVal));
  value->punkVal = object.Detach();
  return S_OK;
}

}  // namespace

HRESULT writeVariant(IStream* stream, const VARIANT& value) {
  if (!stream) return E_POINTER;
  VARTYPE vt = value.vt;
  if (vt == VT_UNKNOWN || vt == VT_DISPATCH) return writeObject(stream, vt, value.punkVal);
  if (vt == VT_EMPTY || vt == VT_NULL) return writeBytes(stream, &vt, sizeof vt);
  if (vt == VT_BSTR) {
    HRESULT hr = writeBytes(stream, &vt, sizeof vt);
    // The length in characters with the terminator; 0 for a null string.
    ULONG chars = value.bstrVal ? SysStringLen(value.bstrVal) + 1 : 0;
    if (SUCCEEDED(hr)) hr = writeBytes(stream, &chars, sizeof chars);
    if (SUCCEEDED(hr) && chars) hr = writeBytes(stream, value.bstrVal, chars * sizeof(OLECHAR));
    return hr;
  }
  ULONG size = fixedSize(vt);
  if (!size) return DISP_E_BADVARTYPE;
  HRESULT hr = writeBytes(stream, &vt, sizeof vt);
  if (SUCCEEDED(hr)) hr = writeBytes(stream, &value.bVal, size);
  return hr;
}

HRESULT readVariant(IStream* stream, VARIANT* value) {
  if (!stream || !value) return E_POINTER;
  VariantClear(value);
  VARTYPE vt = VT_EMPTY;
  HRESULT hr = readBytes(stream, &vt, sizeof vt);
  if (FAILED(hr)) return hr;
  if (vt == VT_EMPTY || vt == VT_NULL) {
    value->vt = vt;
    return S_OK;
  }
  if (vt == VT_UNKNOWN || vt == VT_DISPATCH) return readObject(stream, vt, value);
  if (vt == VT_BSTR) {
    ULONG chars = 0;
    hr = readBytes(stream, &chars, sizeof chars);
    if (FAILED(hr)) return hr;
    if (chars > kMaxStreamChars) return STG_E_READFAULT;
    BSTR s = nullptr;
    if (chars) {
      std::u16string text(chars, u'\0');
      hr = readBytes(stream, text.data(), chars * static_cast<ULONG>(sizeof(OLECHAR)));
      if (FAILED(hr)) return hr;
      if (text.back() != u'\0') return STG_E_READFAULT;
      s = SysAllocStringLen(text.data(), chars - 1);
      if (!s) return E_OUTOFMEMORY;
    }
    value->vt = VT_BSTR;
    value->bstrVal = s;
    return S_OK;
  }
  ULONG size = fixedSize(vt);
  if (!size) return DISP_E_BADVARTYPE;
  VARIANT v;
  VariantInit(&v);
  hr = readBytes(stream, &v.bVal, size);
  if (FAILED(hr)) return hr;
  v.vt = vt;
  *value = v;
  return S_OK;
}

DWORD registeredMiscStatus(REFCLSID clsid, DWORD aspect) {
  OLECHAR guid[40];
  if (!StringFromGUID2(clsid, guid, 40)) return 0;
  std::u16string key = u"CLSID\\" + std::u16string(guid) + u"\\MiscStatus";
  auto read = [](const std::u16string& path, DWORD* out) {
    OLECHAR buf[32];
    DWORD size = sizeof buf;
    if (RegGetValueW(HKEY_CLASSES_ROOT, path.c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buf, &size) !=
        ERROR_SUCCESS)
      return false;
    DWORD value = 0;
    for (const OLECHAR* p = buf; *p >= u'0' && *p <= u'9'; ++p)
      value = value * 10 + static_cast<DWORD>(*p - u'0');
    *out = value;
    return true;
  };
  DWORD status = 0;
  if (read(key + u"\\" + std::u16string(1, static_cast<char16_t>(u'0' + aspect % 10)), &status) &&
      aspect < 10)
    return status;
  if (read(key, &status)) return status;
  return 0;
}

HRESULT updateControlRegistry(REFCLSID clsid, BOOL bRegister, DWORD miscStatus) {
  // Unregistering removes the whole class key, these keys with it.
  if (!bRegister) return S_OK;
  OLECHAR guid[40];
  if (!StringFromGUID2(clsid, guid, 40)) return E_INVALIDARG;
  const std::u16string key = u"CLSID\\" + std::u16string(guid);
  auto setDefault = [](const std::u16string& path, const std::u16string& value) -> HRESULT {
    HKEY k = nullptr;
    LSTATUS s =
        RegCreateKeyExW(HKEY_CLASSES_ROOT, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &k, nullptr);
    if (s != ERROR_SUCCESS) return HRESULT_FROM_WIN32(s);
    s = RegSetValueExW(k, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                       static_cast<DWORD>((value.size() + 1) * sizeof(char16_t)));
    RegCloseKey(k);
    return s == ERROR_SUCCESS ? S_OK : HRESULT_FROM_WIN32(s);
  };
  std::u16string status;
  for (char c : std::to_string(miscStatus)) status.push_back(static_cast<char16_t>(c));
  HRESULT hr = setDefault(key + u"\\Control", u"");
  if (SUCCEEDED(hr)) hr = setDefault(key + u"\\MiscStatus", u"0");
  if (SUCCEEDED(hr)) hr = setDefault(key + u"\\MiscStatus\\1", status);
  return hr;
}

COLORREF translateColor(OLE_COLOR color) {
  if (color & 0x80000000u) return ::GetSysColor(static_cast<int>(color & 0xFFFF));
  return color & 0x00FFFFFFu;
}

bool dialogTemplateSize(HINSTANCE module, int id, SIZE* pixels) {
  HRSRC r = ::FindResourceW(module, MAKEINTRESOURCEW(id), RT_DIALOG);
  if (!r) return false;
  auto* t = static_cast<const DialogTemplate*>(::LockResource(::LoadResource(module, r)));
  if (!t) return false;
  SIZE bu = dialogBaseUnits(t->fontFace, t->pointSize);
  pixels->cx = MulDiv(t->cx, bu.cx, 4);
  pixels->cy = MulDiv(t->cy, bu.cy, 8);
  return true;
}

// ---- property maps ------------------------------------------------------------------------------

HRESULT propertyGet(IUnknown* self, const ATL_PROPMAP_ENTRY& e, VARIANT* value) {
  VariantClear(value);
  CComPtr<IDispatch> disp;
  HRESULT hr = self->QueryInterface(*e.piidDispatch, reinterpret_cast<void**>(&disp.p));
  if (FAILED(hr) || !disp) return FAILED(hr) ? hr : E_NOINTERFACE;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  hr = disp->Invoke(e.dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, value, nullptr,
                    nullptr);
  if (SUCCEEDED(hr) && e.vt != VT_EMPTY && value->vt != e.vt) hr = VariantChangeType(value, value, 0, e.vt);
  return hr;
}

HRESULT propertyPut(IUnknown* self, const ATL_PROPMAP_ENTRY& e, const VARIANT& value) {
  CComPtr<IDispatch> disp;
  HRESULT hr = self->QueryInterface(*e.piidDispatch, reinterpret_cast<void**>(&disp.p));
  if (FAILED(hr) || !disp) return FAILED(hr) ? hr : E_NOINTERFACE;
  CComVariant arg(value);
  if (e.vt != VT_EMPTY && arg.vt != e.vt) {
    hr = arg.ChangeType(e.vt);
    if (FAILED(hr)) return hr;
  }
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS params{&arg, &named, 1, 1};
  WORD kind =
      (arg.vt == VT_DISPATCH || arg.vt == VT_UNKNOWN) ? DISPATCH_PROPERTYPUTREF : DISPATCH_PROPERTYPUT;
  hr = disp->Invoke(e.dispid, IID_NULL, LOCALE_USER_DEFAULT, kind, &params, nullptr, nullptr, nullptr);
  if (FAILED(hr) && kind == DISPATCH_PROPERTYPUTREF)
    hr = disp->Invoke(e.dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, nullptr,
                      nullptr, nullptr);
  return hr;
}

HRESULT dataGet(void* object, const ATL_PROPMAP_ENTRY& e, VARIANT* value) {
  VariantClear(value);
  void* p = e.pData(object);
  if (e.vt == VT_BSTR) {
    BSTR s = *static_cast<BSTR*>(p);
    value->vt = VT_BSTR;
    value->bstrVal = s ? SysAllocStringLen(s, SysStringLen(s)) : nullptr;
    return (!s || value->bstrVal) ? S_OK : E_OUTOFMEMORY;
  }
  ULONG size = fixedSize(e.vt);
  if (!size) return DISP_E_BADVARTYPE;
  VARIANT v;
  VariantInit(&v);
  std::memcpy(&v.bVal, p, std::min<ULONG>(size, e.dwSizeData));
  v.vt = e.vt;
  *value = v;
  return S_OK;
}

HRESULT dataPut(void* object, const ATL_PROPMAP_ENTRY& e, const VARIANT& value) {
  CComVariant v(value);
  if (v.vt != e.vt) {
    HRESULT hr = v.ChangeType(e.vt);
    if (FAILED(hr)) return hr;
  }
  void* p = e.pData(object);
  if (e.vt == VT_BSTR) {
    BSTR& s = *static_cast<BSTR*>(p);
    SysFreeString(s);
    s = v.bstrVal;
    v.vt = VT_EMPTY;
    return S_OK;
  }
  ULONG size = fixedSize(e.vt);
  if (!size) return DISP_E_BADVARTYPE;
  std::memset(p, 0, e.dwSizeData);
  std::memcpy(p, &v.bVal, std::min<ULONG>(size, e.dwSizeData));
  return S_OK;
}

HRESULT saveToStream(IUnknown* self, void* object, const ATL_PROPMAP_ENTRY* map, IStream* stream) {
  HRESULT hr = writeBytes(stream, &kStreamVersion, sizeof kStreamVersion);
  for (const ATL_PROPMAP_ENTRY* e = map; SUCCEEDED(hr) && !isEnd(*e); ++e) {
    if (isPageOnly(*e)) continue;
    if (e->pData && e->vt != VT_BSTR) {
      hr = writeBytes(stream, e->pData(object), e->dwSizeData);
      continue;
    }
    CComVariant v;
    hr = e->pData ? dataGet(object, *e, &v) : propertyGet(self, *e, &v);
    if (SUCCEEDED(hr)) hr = writeVariant(stream, v);
  }
  return hr;
}

HRESULT loadFromStream(IUnknown* self, void* object, const ATL_PROPMAP_ENTRY* map, IStream* stream) {
  DWORD version = 0;
  HRESULT hr = readBytes(stream, &version, sizeof version);
  if (FAILED(hr)) return hr;
  if (version != kStreamVersion) return E_FAIL;
  for (const ATL_PROPMAP_ENTRY* e = map; !isEnd(*e); ++e) {
    if (isPageOnly(*e)) continue;
    if (e->pData && e->vt != VT_BSTR) {
      // Read whole before it replaces the member, so that a short stream changes nothing of it.
      std::string bytes(e->dwSizeData, '\0');
      hr = readBytes(stream, bytes.data(), e->dwSizeData);
      if (FAILED(hr)) return hr;
      std::memcpy(e->pData(object), bytes.data(), e->dwSizeData);
      continue;
    }
    CComVariant v;
    hr = readVariant(stream, &v);
    if (FAILED(hr)) return hr;
    hr = e->pData ? dataPut(object, *e, v) : propertyPut(self, *e, v);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT saveToBag(IUnknown* self, void* object, const ATL_PROPMAP_ENTRY* map, IPropertyBag* bag) {
  for (const ATL_PROPMAP_ENTRY* e = map; !isEnd(*e); ++e) {
    if (isPageOnly(*e) || !e->szDesc) continue;
    CComVariant v;
    HRESULT hr = e->pData ? dataGet(object, *e, &v) : propertyGet(self, *e, &v);
    if (SUCCEEDED(hr)) hr = bag->Write(e->szDesc, &v);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT loadFromBag(IUnknown* self, void* object, const ATL_PROPMAP_ENTRY* map, IPropertyBag* bag,
                    IErrorLog* log) {
  for (const ATL_PROPMAP_ENTRY* e = map; !isEnd(*e); ++e) {
    if (isPageOnly(*e) || !e->szDesc) continue;
    // The bag is asked for the property's own type: the declared one, else its current one.
    VARTYPE vt = e->vt;
    if (vt == VT_EMPTY && !e->pData) {
      CComVariant current;
      if (SUCCEEDED(propertyGet(self, *e, &current))) vt = current.vt;
    }
    CComVariant v;
    v.llVal = 0;
    v.vt = vt;
    if (FAILED(bag->Read(e->szDesc, &v, log))) continue;  // not in the bag: the value stays
    if (vt != VT_EMPTY && v.vt != vt && FAILED(v.ChangeType(vt))) continue;
    HRESULT hr = e->pData ? dataPut(object, *e, v) : propertyPut(self, *e, v);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

}  // namespace qebo::ui::atl

#include "kroCoXOPersistPropertyBag.h"

#include <oleauto.h>

#include <vector>

#include <pvcommon/kroString.h>
#include <pvfileaccess.h>

namespace qebo::pvobjmodel {

namespace {

constexpr const OLECHAR* kStreamProperty = u"KROPropertyStream";
constexpr const OLECHAR* kStorageProperty = u"KROPropertyStorage";
constexpr WORD kVarReadOnly = 0x1;

HRESULT Transform(const VARIANT& in, LONG mode, VARIANT* out) {
  CComPtr<IComFile> file;
  HRESULT hr = file.CoCreateInstance(CLSID_CoComFile);
  if (FAILED(hr)) return hr;
  return file->TransformBufferEx(in, mode, out);
}

HRESULT NewStream(CComPtr<IStream>& stream) {
  HRESULT hr = CreateStreamOnHGlobal(nullptr, TRUE, &stream);
  return FAILED(hr) ? hr : stream ? S_OK : E_FAIL;
}

}  // namespace

CComPtr<kroCoXOPersistPropertyBag> kroCoXOPersistPropertyBag::Make() {
  CComObject<kroCoXOPersistPropertyBag>* object = nullptr;
  if (FAILED(CComObject<kroCoXOPersistPropertyBag>::CreateInstance(&object)))
    throw XoComFailure{kXoMsgCannotCreate};
  return CComPtr<kroCoXOPersistPropertyBag>(object);
}

STDMETHODIMP kroCoXOPersistPropertyBag::SetObjectDispatch(IUnknown* poOleObj) {
  object_.Release();
  bag_.Release();
  if (!poOleObj) return E_FAIL;
  object_ = poOleObj;
  poOleObj->QueryInterface(__uuidof(IPersistPropertyBag), reinterpret_cast<void**>(&bag_));
  return S_OK;
}

STDMETHODIMP kroCoXOPersistPropertyBag::GetObject(IUnknown** ppOleObj) {
  if (!ppOleObj) return E_POINTER;
  *ppOleObj = object_;
  if (!object_) return S_FALSE;
  object_.p->AddRef();
  return S_OK;
}

STDMETHODIMP kroCoXOPersistPropertyBag::GetClassID(CLSID* pClassID) {
  if (!pClassID) return E_POINTER;
  if (bag_) return bag_->GetClassID(pClassID);
  if (!object_) return E_UNEXPECTED;
  // The object's own class: what its persistence interface tells.
  CComPtr<IPersist> persist;
  HRESULT hr = object_->QueryInterface(__uuidof(IPersist), reinterpret_cast<void**>(&persist));
  if (FAILED(hr)) {
    CComPtr<IPersistStream> stream;
    hr = object_->QueryInterface(__uuidof(IPersistStream), reinterpret_cast<void**>(&stream));
    if (FAILED(hr)) return hr;
    return stream->GetClassID(pClassID);
  }
  return persist->GetClassID(pClassID);
}

STDMETHODIMP kroCoXOPersistPropertyBag::InitNew() { return bag_ ? bag_->InitNew() : E_NOTIMPL; }

STDMETHODIMP kroCoXOPersistPropertyBag::Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) {
  if (!pPropBag) return E_POINTER;
  try {
    CComVariant stored;
    if (SUCCEEDED(pPropBag->Read(kStreamProperty, &stored, nullptr))) {
      HRESULT hr = stored.ChangeType(VT_BSTR);
      if (FAILED(hr)) return hr;
      CComPtr<IStream> stream;
      if (FAILED(hr = NewStream(stream))) return hr;
      VARIANT out;
      VariantInit(&out);
      out.vt = VT_STREAM;
      out.punkVal = stream;
      if (FAILED(hr = Transform(stored, qltDecodeBase64AndUncompress, &out))) return hr;
      LARGE_INTEGER zero{};
      stream->Seek(zero, STREAM_SEEK_SET, nullptr);
      CLSID clsid{};
      ULONG got = 0;
      stream->Read(&clsid, sizeof clsid, &got);
      CComPtr<IPersistStream> persist;
      if (!object_) {
        if (got != sizeof clsid) return E_FAIL;
        CComPtr<IUnknown> made;
        hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                              reinterpret_cast<void**>(&made));
        if (FAILED(hr)) return hr;
        SetObjectDispatch(made);
      }
      hr = object_->QueryInterface(__uuidof(IPersistStream), reinterpret_cast<void**>(&persist));
      if (FAILED(hr)) return hr;
      return persist->Load(stream);
    }
    stored.Clear();
    // Compound files do not exist here: a control stored that way cannot be restored.
    if (SUCCEEDED(pPropBag->Read(kStorageProperty, &stored, nullptr))) return STG_E_INVALIDHEADER;
    if (bag_) return bag_->Load(pPropBag, pErrorLog);
    if (!object_) return E_FAIL;
    CComPtr<IPersistStreamInit> init;
    if (SUCCEEDED(object_->QueryInterface(__uuidof(IPersistStreamInit), reinterpret_cast<void**>(&init))))
      init->InitNew();
    return Transfer(pPropBag, pErrorLog, false);
  } catch (const XoComFailure&) {
    return E_FAIL;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

STDMETHODIMP kroCoXOPersistPropertyBag::Save(IPropertyBag* pPropBag, BOOL fClearDirty,
                                             BOOL fSaveAllProperties) {
  if (!pPropBag) return E_POINTER;
  if (bag_) return bag_->Save(pPropBag, fClearDirty, fSaveAllProperties);
  if (!object_) return E_UNEXPECTED;
  try {
    CComPtr<IPersistStream> persist;
    if (SUCCEEDED(object_->QueryInterface(__uuidof(IPersistStream), reinterpret_cast<void**>(&persist)))) {
      CComPtr<IStream> stream;
      HRESULT hr = NewStream(stream);
      if (FAILED(hr)) return E_FAIL;
      CLSID clsid{};
      if (FAILED(hr = persist->GetClassID(&clsid))) return hr;
      if (FAILED(hr = stream->Write(&clsid, sizeof clsid, nullptr))) return hr;
      if (FAILED(hr = persist->Save(stream, TRUE))) return hr;
      VARIANT in;
      VariantInit(&in);
      in.vt = VT_STREAM;
      in.punkVal = stream;
      CComVariant text;
      if (FAILED(hr = Transform(in, qltCompressAndEncodeBase64, &text))) return hr;
      return pPropBag->Write(kStreamProperty, &text);
    }
    return Transfer(pPropBag, nullptr, true);
  } catch (const XoComFailure&) {
    return E_FAIL;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

HRESULT kroCoXOPersistPropertyBag::TransferOne(IDispatch* object, IPropertyBag* bag, IErrorLog* log,
                                               bool save, MEMBERID id, const std::u16string& name,
                                               VARTYPE declared) {
  DISPPARAMS none{};
  CComVariant value;
  auto wrapSubObject = [&]() -> HRESULT {
    if (value.vt == VT_DISPATCH && value.pdispVal) {
      CComPtr<kroCoXOPersistPropertyBag> bridge = Make();
      bridge->SetObjectDispatch(value.pdispVal);
      value.Clear();
      value.vt = VT_UNKNOWN;
      value.punkVal = static_cast<IPersistPropertyBag*>(bridge.p);
      value.punkVal->AddRef();
    }
    return S_OK;
  };
  if (save) {
    HRESULT hr = object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
    if (FAILED(hr)) return hr;
    wrapSubObject();
    return bag->Write(name.c_str(), &value);
  }
  if (declared == VT_DISPATCH || declared == VT_UNKNOWN) {
    HRESULT hr = object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &value, nullptr, nullptr);
    if (FAILED(hr)) return hr;
    wrapSubObject();
  }
  HRESULT hr = bag->Read(name.c_str(), &value, log);
  if (FAILED(hr)) return hr;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS one{&value, &named, 1, 1};
  bool byRef = value.vt == VT_UNKNOWN || value.vt == VT_DISPATCH || (value.vt & (VT_ARRAY | VT_BYREF));
  if (byRef) {
    hr = object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUTREF, &one, nullptr, nullptr, nullptr);
    if (SUCCEEDED(hr)) return hr;
  }
  return object->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &one, nullptr, nullptr, nullptr);
}

HRESULT kroCoXOPersistPropertyBag::Transfer(IPropertyBag* bag, IErrorLog* log, bool save) {
  CComPtr<IDispatch> object;
  HRESULT hr = object_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&object));
  if (FAILED(hr)) return hr;
  CComPtr<ITypeInfo> info;
  if (FAILED(hr = object->GetTypeInfo(0, 0, &info)) || !info) return FAILED(hr) ? hr : E_FAIL;
  TYPEATTR* attr = nullptr;
  if (FAILED(hr = info->GetTypeAttr(&attr))) return hr;
  struct Member {
    MEMBERID id;
    std::u16string name;
    INVOKEKIND kind;
    VARTYPE vt;
  };
  std::vector<Member> functions;
  for (UINT i = 0; i < attr->cFuncs; ++i) {
    FUNCDESC* f = nullptr;
    if (FAILED(info->GetFuncDesc(i, &f))) continue;
    BSTR name = nullptr;
    UINT count = 0;
    info->GetNames(f->memid, &name, 1, &count);
    functions.push_back({f->memid, XoBstrText(name), f->invkind, f->elemdescFunc.tdesc.vt});
    SysFreeString(name);
    info->ReleaseFuncDesc(f);
  }
  hr = S_OK;
  for (const Member& get : functions) {
    if (get.kind != INVOKE_PROPERTYGET) continue;
    bool writable = false;
    for (const Member& put : functions)
      if ((put.kind == INVOKE_PROPERTYPUT || put.kind == INVOKE_PROPERTYPUTREF) &&
          pvcommon::kroString(put.name).CompareNoCase(get.name) == 0)
        writable = true;
    if (writable) hr = TransferOne(object, bag, log, save, get.id, get.name, get.vt);
  }
  for (UINT i = 0; i < attr->cVars; ++i) {
    VARDESC* v = nullptr;
    if (FAILED(info->GetVarDesc(i, &v))) continue;
    bool skip = save && (v->varkind == VAR_CONST || (v->wVarFlags & kVarReadOnly));
    BSTR name = nullptr;
    UINT count = 0;
    info->GetNames(v->memid, &name, 1, &count);
    if (!skip) hr = TransferOne(object, bag, log, save, v->memid, XoBstrText(name), v->elemdescVar.tdesc.vt);
    SysFreeString(name);
    info->ReleaseVarDesc(v);
  }
  info->ReleaseTypeAttr(attr);
  return hr;
}

}  // namespace qebo::pvobjmodel

#include "kroCoProperty.h"

#include <oleauto.h>

#include "XoMessages.h"
#include "kroCoXOPersistPropertyBag.h"
#include "kroXOArrayProperty.h"
#include "kroXOObjectReference.h"
#include "kroXOScalarProperties.h"

namespace qebo::pvobjmodel {

namespace {

BSTR NewBstr(std::u16string_view text) {
  return SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
}

// A VARIANT converted to another type; false when it cannot be.
bool Change(const VARIANT& in, VARTYPE vt, CComVariant& out) {
  return SUCCEEDED(VariantChangeType(&out, const_cast<VARIANT*>(&in), 0, vt));
}

bool IsObjectVariant(const VARIANT& v) { return v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN; }

// Objects that a reference outside any object was pointed at; they live as long as the process,
// as the references to them may.
std::vector<std::unique_ptr<kroXOObject>>& Strays() {
  static std::vector<std::unique_ptr<kroXOObject>> strays;
  return strays;
}

// The outermost object that holds `property`, or `fallback`.
void Hold(kroXOProperty& property, kroXOObject* fallback, std::unique_ptr<kroXOObject> object) {
  kroXOProperty* top = &property;
  while (top->Owner()) top = top->Owner();
  if (top->IsObject() && top != object.get())
    static_cast<kroXOObject*>(top)->Keep(std::move(object));
  else if (fallback)
    fallback->Keep(std::move(object));
  else
    Strays().push_back(std::move(object));
}

}  // namespace

kroCoProperty::~kroCoProperty() = default;

CComPtr<kroCoProperty> kroCoProperty::Make(kroXOProperty* core, IUnknown* keeper) {
  CComObject<kroCoProperty>* object = nullptr;
  if (FAILED(CComObject<kroCoProperty>::CreateInstance(&object))) throw XoComFailure{kXoMsgCannotCreate};
  CComPtr<kroCoProperty> wrapper(object);
  wrapper->core_ = core;
  wrapper->keeper_ = keeper;
  return wrapper;
}

void kroCoProperty::MakeArray(const std::vector<kroXOProperty*>& cores, IUnknown* keeper, VARIANT* out,
                              int failure) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(cores.size()));
  if (!array) throw XoComFailure{failure};
  for (size_t i = 0; i < cores.size(); ++i) {
    CComPtr<kroCoProperty> wrapper = Make(cores[i], keeper);
    CComVariant element(static_cast<IDispatch*>(static_cast<IProperty*>(wrapper.p)));
    LONG index = static_cast<LONG>(i);
    SafeArrayPutElement(array, &index, &element);
  }
  VariantClear(out);
  out->vt = VT_ARRAY | VT_VARIANT;
  out->parray = array;
}

kroCoProperty* kroCoProperty::FromUnknown(IUnknown* unknown) {
  if (!unknown) return nullptr;
  CComPtr<IXoPropertyCore> core;
  if (FAILED(unknown->QueryInterface(__uuidof(IXoPropertyCore), reinterpret_cast<void**>(&core))) || !core)
    return nullptr;
  return core->Self();
}

void kroCoProperty::Own(std::unique_ptr<kroXOObject> object) {
  core_ = object.get();
  ownedObject_ = std::move(object);
}

std::unique_ptr<kroXOObject> kroCoProperty::ReleaseObject() { return std::move(ownedObject_); }

void kroCoProperty::EnsureWidget() {
  if (core_) return;
  ownedDefinition_ = std::make_unique<kroXODefinition>();
  Own(ownedDefinition_->NewObject(u"WIDGET"));
}

// ---- IDispatch ---------------------------------------------------------------------------------

STDMETHODIMP kroCoProperty::GetTypeInfoCount(UINT* count) {
  if (!count) return E_POINTER;
  *count = 1;
  return S_OK;
}

STDMETHODIMP kroCoProperty::GetTypeInfo(UINT index, LCID, ITypeInfo** info) {
  if (!info) return E_POINTER;
  *info = nullptr;
  if (index != 0) return DISP_E_BADINDEX;
  return qebo::com::DispTableTypeInfo(QeboDispTable<IProperty>::get(), &LIBID_pvobjmodelLib, 1, 0, info);
}

STDMETHODIMP kroCoProperty::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  HRESULT hr = qebo::com::DispTableGetIDsOfNames(QeboDispTable<IProperty>::get(), names, count, ids);
  if (SUCCEEDED(hr) || hr == DISP_E_EXCEPTION) return hr;
  hr = qebo::com::DispTableGetIDsOfNames(QeboDispTable<IPropertyArray>::get(), names, count, ids);
  if (SUCCEEDED(hr) || hr == DISP_E_EXCEPTION) return hr;
  return qebo::com::DispTableGetIDsOfNames(QeboDispTable<IPropertyObject>::get(), names, count, ids);
}

STDMETHODIMP kroCoProperty::Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params,
                                   VARIANT* result, EXCEPINFO* excep, UINT* argErr) {
  if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
  HRESULT hr = qebo::com::DispTableInvoke(static_cast<IProperty*>(this), QeboDispTable<IProperty>::get(), id,
                                          lcid, flags, params, result, excep, argErr);
  if (SUCCEEDED(hr) || hr == DISP_E_EXCEPTION) return hr;
  hr = qebo::com::DispTableInvoke(static_cast<IPropertyArray*>(this), QeboDispTable<IPropertyArray>::get(),
                                  id, lcid, flags, params, result, excep, argErr);
  if (SUCCEEDED(hr) || hr == DISP_E_EXCEPTION) return hr;
  return qebo::com::DispTableInvoke(static_cast<IPropertyObject*>(this),
                                    QeboDispTable<IPropertyObject>::get(), id, lcid, flags, params, result,
                                    excep, argErr);
}

STDMETHODIMP kroCoProperty::InterfaceSupportsErrorInfo(REFIID riid) {
  return riid == __uuidof(IProperty) || riid == __uuidof(IPropertyArray) || riid == __uuidof(IPropertyObject)
             ? S_OK
             : S_FALSE;
}

// ---- values ------------------------------------------------------------------------------------

HRESULT kroCoProperty::ValueOut(VARIANT* value) {
  kroXOProperty& core = *core_;
  if (core.IsNumber()) {
    VariantClear(value);
    value->vt = VT_I4;
    value->lVal = core.AsLong();
  } else if (core.IsFloat()) {
    VariantClear(value);
    value->vt = VT_R8;
    value->dblVal = core.AsDouble();
  } else if (core.IsString()) {
    VariantClear(value);
    value->vt = VT_BSTR;
    value->bstrVal = NewBstr(core.AsText());
  } else if (core.IsArray()) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(core.ElementCount()));
    if (!array) return E_OUTOFMEMORY;
    for (size_t i = 0; i < core.ElementCount(); ++i) {
      CComVariant element;
      HRESULT hr = Make(core.Element(i), keeper_)->ValueOut(&element);
      if (FAILED(hr)) {
        SafeArrayDestroy(array);
        return hr;
      }
      LONG index = static_cast<LONG>(i);
      SafeArrayPutElement(array, &index, &element);
    }
    VariantClear(value);
    value->vt = VT_ARRAY | VT_VARIANT;
    value->parray = array;
  } else if (core.IsReference()) {
    kroXOObject* target = core.AsObject();
    if (!target) return S_OK;
    return Make(target, keeper_)->ValueOut(value);
  } else if (core.IsObject()) {
    if (IsObjectVariant(*value) && value->punkVal) {
      CComPtr<IPropertyBag> bag;
      if (SUCCEEDED(value->punkVal->QueryInterface(__uuidof(IPropertyBag), reinterpret_cast<void**>(&bag)))) {
        VariantClear(value);
        value->vt = VT_UNKNOWN;
        value->punkVal = static_cast<IPropertyBag*>(this);
        AddRef();
        return S_OK;
      }
    }
    if (IsObjectVariant(*value)) {
      // The caller's object (or one the stored data names) is loaded from this XO object.
      CComPtr<kroCoXOPersistPropertyBag> bridge = kroCoXOPersistPropertyBag::Make();
      if (value->punkVal) bridge->SetObjectDispatch(value->punkVal);
      HRESULT hr = bridge->Load(static_cast<IPropertyBag*>(this), nullptr);
      if (SUCCEEDED(hr) && !value->punkVal) {
        CComPtr<IUnknown> made;
        bridge->GetObject(&made);
        if (made) {
          VARTYPE vt = value->vt;
          if (vt == VT_DISPATCH) {
            IDispatch* dispatch = nullptr;
            hr = made->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
            value->pdispVal = dispatch;
          } else {
            value->punkVal = made.Detach();
          }
        }
      }
      return hr;
    }
    // No font objects exist here, so an object always comes back as its own property bag.
    VariantClear(value);
    value->vt = VT_UNKNOWN;
    value->punkVal = static_cast<IPropertyBag*>(this);
    AddRef();
  }
  return S_OK;
}

HRESULT kroCoProperty::PropertyFromVariant(const VARIANT& value, std::unique_ptr<kroXOProperty>& made) {
  CComVariant converted;
  switch (value.vt) {
    case VT_I2:
    case VT_BOOL:
    case VT_I1:
    case VT_UI1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_INT:
    case VT_UINT:
    case VT_I4: {
      if (!Change(value, VT_I4, converted)) throw XoComFailure{kXoMsgBadArgument};
      made = std::make_unique<kroXONumberProperty>();
      made->AssignLong(converted.lVal);
      break;
    }
    case VT_R4:
    case VT_CY:
    case VT_R8:
      if (!Change(value, VT_R8, converted)) throw XoComFailure{kXoMsgBadArgument};
      made = std::make_unique<kroXOFloatProperty>();
      made->AssignDouble(converted.dblVal);
      break;
    case VT_DATE:
    case VT_BSTR:
      if (!Change(value, VT_BSTR, converted)) throw XoComFailure{kXoMsgBadArgument};
      made = std::make_unique<kroXOStringProperty>();
      made->AssignText(XoBstrText(converted.bstrVal));
      break;
    case VT_DISPATCH:
    case VT_UNKNOWN: {
      made = std::make_unique<kroXOObjectReference>(u"WIDGET");
      made->SetDefinition(core_ ? core_->Definition() : nullptr);
      CComPtr<kroCoProperty> wrapper = Make(made.get(), keeper_);
      wrapper->holder_ = core_ && core_->IsObject() ? static_cast<kroXOObject*>(core_) : holder_;
      return wrapper->ValueIn(value);
    }
    case VT_ARRAY | VT_VARIANT: {
      made = std::make_unique<kroXOArrayProperty>();
      made->SetDefinition(core_ ? core_->Definition() : nullptr);
      CComPtr<kroCoProperty> wrapper = Make(made.get(), keeper_);
      wrapper->holder_ = core_ && core_->IsObject() ? static_cast<kroXOObject*>(core_) : holder_;
      return wrapper->ValueIn(value);
    }
    default:
      return S_OK;
  }
  made->SetDefinition(core_ ? core_->Definition() : nullptr);
  return S_OK;
}

HRESULT kroCoProperty::ValueIn(const VARIANT& value) {
  kroXOProperty& core = *core_;
  CComVariant converted;
  if (core.IsNumber()) {
    if (!Change(value, VT_I4, converted)) throw XoComFailure{kXoMsgBadArgument};
    core.AssignLong(converted.lVal);
  } else if (core.IsFloat()) {
    if (!Change(value, VT_R8, converted)) throw XoComFailure{kXoMsgBadArgument};
    core.AssignDouble(converted.dblVal);
  } else if (core.IsString()) {
    if (!Change(value, VT_BSTR, converted)) throw XoComFailure{kXoMsgBadArgument};
    core.AssignText(XoBstrText(converted.bstrVal));
  } else if (core.IsArray()) {
    if (value.vt != (VT_ARRAY | VT_VARIANT) || !value.parray) throw XoComFailure{kXoMsgBadArgument};
    auto& array = static_cast<kroXOArrayProperty&>(core);
    array.Reset();
    LONG low = 0, high = -1;
    SafeArrayGetLBound(value.parray, 1, &low);
    SafeArrayGetUBound(value.parray, 1, &high);
    for (LONG i = low; i <= high; ++i) {
      CComVariant element;
      HRESULT hr = SafeArrayGetElement(value.parray, &i, &element);
      if (FAILED(hr)) return hr;
      std::unique_ptr<kroXOProperty> made;
      hr = PropertyFromVariant(element, made);
      if (FAILED(hr)) return hr;
      if (made) array.AddElement(std::move(made));
    }
    array.SetDefined(true);
  } else if (core.IsObject()) {
    if (!IsObjectVariant(value)) throw XoComFailure{kXoMsgBadArgument};
    if (!value.punkVal) return S_OK;
    core.Reset();
    core.SetDefined(true);
    CComPtr<kroCoXOPersistPropertyBag> bridge = kroCoXOPersistPropertyBag::Make();
    bridge->SetObjectDispatch(value.punkVal);
    return bridge->Save(static_cast<IPropertyBag*>(this), TRUE, TRUE);
  } else if (core.IsReference()) {
    if (!IsObjectVariant(value)) return S_OK;
    auto& reference = static_cast<kroXOObjectReference&>(core);
    if (!value.punkVal) {
      reference.SetTarget(nullptr);
      return S_OK;
    }
    if (kroCoProperty* wrapper = FromUnknown(value.punkVal);
        wrapper && wrapper->core_ && wrapper->core_->IsObject()) {
      auto* object = static_cast<kroXOObject*>(wrapper->core_);
      object->SetObjectType(u"WIDGET");
      reference.SetTargetType(u"WIDGET");
      reference.SetTarget(object);
      // The object that holds the reference keeps the object from now on.
      if (auto owned = wrapper->ReleaseObject()) Hold(core, holder_, std::move(owned));
      return S_OK;
    }
    if (!core.Definition()) throw XoComFailure{kXoMsgCannotCreate};
    auto object = core.Definition()->NewObject(u"WIDGET");
    reference.SetTarget(object.get());
    CComPtr<kroCoProperty> wrapper = Make(object.get(), keeper_);
    Hold(core, holder_, std::move(object));
    return wrapper->ValueIn(value);
  }
  return S_OK;
}

// ---- IProperty ---------------------------------------------------------------------------------

STDMETHODIMP kroCoProperty::get_Value(VARIANT* vValue) {
  return Guarded(__uuidof(IProperty), [&] { return vValue ? ValueOut(vValue) : E_POINTER; });
}

STDMETHODIMP kroCoProperty::put_Value(VARIANT vValue) {
  return Guarded(__uuidof(IProperty), [&] { return ValueIn(vValue); });
}

STDMETHODIMP kroCoProperty::get_Name(BSTR* sName) {
  return Guarded(__uuidof(IProperty), [&] {
    *sName = NewBstr(core_->Name());
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::get_Type(BSTR* sType) {
  return Guarded(__uuidof(IProperty), [&] {
    *sType = NewBstr(core_->TypeName());
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::get_Text(BSTR* sText) {
  return Guarded(__uuidof(IProperty), [&] {
    *sText = NewBstr(core_->Text());
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::put_Text(BSTR sText) {
  return Guarded(__uuidof(IProperty), [&] {
    core_->SetText(XoBstrText(sText));
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::get_Defined(VARIANT* bDefined) {
  return Guarded(__uuidof(IProperty), [&] {
    VariantClear(bDefined);
    bDefined->vt = VT_I2;
    bDefined->iVal = core_->IsDefined() ? 1 : 0;
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::get_QualifierName(BSTR* sName) {
  return Guarded(__uuidof(IProperty), [&] {
    *sName = core_->Qualifier() ? NewBstr(core_->QualifierName()) : nullptr;
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::put_QualifierName(BSTR sName) {
  return Guarded(__uuidof(IProperty), [&] {
    core_->SetQualifierName(XoBstrText(sName));
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::get_Array(IPropertyArray** Result) {
  return Guarded(__uuidof(IProperty), [&]() -> HRESULT {
    *Result = nullptr;
    if (!core_->IsArray()) return E_NOINTERFACE;
    *Result = static_cast<IPropertyArray*>(this);
    AddRef();
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::get_Object(IPropertyObject** Result) {
  return Guarded(__uuidof(IProperty), [&]() -> HRESULT {
    *Result = nullptr;
    if (!core_->IsObject()) return E_NOINTERFACE;
    *Result = static_cast<IPropertyObject*>(this);
    AddRef();
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::get_Reference(IPropertyObject** Result) {
  return Guarded(__uuidof(IPropertyObject), [&] {
    *Result = nullptr;
    kroXOObject* target = core_->AsObject();
    if (!target) return S_OK;
    CComPtr<kroCoProperty> wrapper = Make(target, keeper_);
    *Result = static_cast<IPropertyObject*>(wrapper.p);
    (*Result)->AddRef();
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::GetQualifiedValue(BSTR sQualifierName, VARIANT* vValue) {
  return Guarded(__uuidof(IProperty), [&]() -> HRESULT {
    kroXOQualifiedValue v = core_->QualifiedValueAs(XoBstrText(sQualifierName));
    VariantClear(vValue);
    switch (v.kind) {
      case kXoNumber:
        vValue->vt = VT_I4;
        vValue->lVal = v.number;
        return S_OK;
      case kXoString:
        vValue->vt = VT_BSTR;
        vValue->bstrVal = NewBstr(v.text);
        return S_OK;
      case kXoFloat:
        vValue->vt = VT_R8;
        vValue->dblVal = v.value;
        return S_OK;
      default:
        return XoReport(u"Palvex.XoProperty.1", __uuidof(IProperty),
                        u"Server : GetValue, Property '" + std::u16string(core_->Name()) +
                            u"' has unsupported type '" + std::u16string(v.TypeName()) + u"'");
    }
  });
}

STDMETHODIMP kroCoProperty::SetQualifiedValue(VARIANT vValue, BSTR sQualifierName, XOOperator nOperation) {
  return Guarded(__uuidof(IProperty), [&]() -> HRESULT {
    kroXOQualifiedValue v;
    v.qualifier = kroString(XoBstrText(sQualifierName));
    CComVariant converted;
    switch (vValue.vt) {
      case VT_I2:
      case VT_I4:
        Change(vValue, VT_I4, converted);
        v.kind = kXoNumber;
        v.number = converted.lVal;
        break;
      case VT_R4:
      case VT_R8:
        Change(vValue, VT_R8, converted);
        v.kind = kXoFloat;
        v.value = converted.dblVal;
        break;
      case VT_BSTR:
        v.kind = kXoString;
        v.text = kroString(XoBstrText(vValue.bstrVal));
        break;
      case VT_DISPATCH:
      case VT_UNKNOWN: {
        kroCoProperty* wrapper = FromUnknown(vValue.punkVal);
        if (!wrapper || !wrapper->core_ || !wrapper->core_->IsObject()) throw XoComFailure{kXoMsgBadArgument};
        v.kind = kXoReference;
        v.reference = static_cast<kroXOObject*>(wrapper->core_);
        break;
      }
      default:
        throw XoComFailure{kXoMsgBadArgument};
    }
    if (nOperation == OR_OPERATOR) {
      core_->Or(v);
    } else if (nOperation == SET_OPERATOR) {
      core_->Assign(v);
    } else {
      return XoReport(
          u"Palvex.XoProperty.1", __uuidof(IProperty),
          u"Server : Property " + std::u16string(core_->Name()) + u", Bad Operation " + XoNumber(nOperation));
    }
    return S_OK;
  });
}

// ---- IPropertyArray and IPropertyObject --------------------------------------------------------

STDMETHODIMP kroCoProperty::get_Count(long* Value) {
  return Guarded(__uuidof(IPropertyArray), [&] {
    *Value = static_cast<long>(core_->ElementCount());
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::put_Count(long Value) {
  return Guarded(__uuidof(IPropertyArray), [&] {
    core_->SetElementCount(Value < 0 ? 0 : static_cast<size_t>(Value));
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::get_ArrayType(BSTR* sType) {
  return Guarded(__uuidof(IPropertyArray), [&] {
    *sType = NewBstr(core_->ArrayType());
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::Item(long nIndex, IProperty** Result) {
  return Guarded(__uuidof(IPropertyArray), [&] {
    kroXOProperty* element =
        core_->Element(nIndex < 0 ? static_cast<size_t>(-1) : static_cast<size_t>(nIndex));
    CComPtr<kroCoProperty> wrapper = Make(element, keeper_);
    *Result = static_cast<IProperty*>(wrapper.p);
    (*Result)->AddRef();
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::get_Property(IProperty** pIProperty) {
  return Guarded(__uuidof(IPropertyObject), [&] {
    *pIProperty = static_cast<IProperty*>(this);
    AddRef();
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::get_Properties(VARIANT* oObjects) {
  return Guarded(__uuidof(IPropertyObject), [&]() -> HRESULT {
    std::vector<kroXOProperty*> list;
    core_->CollectProperties([&](kroXOProperty* p) { list.push_back(p); });
    MakeArray(list, keeper_, oObjects);
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::get_ObjectType(BSTR* sType) {
  return Guarded(__uuidof(IPropertyObject), [&] {
    *sType = NewBstr(core_->ObjectType());
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::get_Id(long* Value) {
  return Guarded(__uuidof(IPropertyObject), [&] {
    if (!core_->IsObject()) XoThrow(kXoNotObject, {core_->TypeName()});
    *Value = static_cast<kroXOObject*>(core_)->Id();
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::put_Id(long Value) {
  try {
    EnsureWidget();
  } catch (...) {
    return XoReport(u"Palvex.XoProperty.1", __uuidof(IPropertyObject), kXoMsgCannotCreate);
  }
  return Guarded(__uuidof(IPropertyObject), [&] {
    if (!core_->IsObject()) XoThrow(kXoNotObject, {core_->TypeName()});
    static_cast<kroXOObject*>(core_)->SetId(static_cast<int32_t>(Value));
    return S_OK;
  });
}

STDMETHODIMP kroCoProperty::LookupProperty(BSTR sPropertyName, IProperty** pIProperty) {
  return Guarded(__uuidof(IPropertyObject), [&] {
    kroXOProperty* p = core_->LookupProperty(XoBstrText(sPropertyName));
    CComPtr<kroCoProperty> wrapper = Make(p, keeper_);
    *pIProperty = static_cast<IProperty*>(wrapper.p);
    (*pIProperty)->AddRef();
    return S_OK;
  });
}

// ---- IPropertyBag ------------------------------------------------------------------------------

STDMETHODIMP kroCoProperty::Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog*) {
  return Guarded(__uuidof(IPropertyObject), [&]() -> HRESULT {
    if (!pVar) return E_POINTER;
    kroXOProperty* p = core_->IsObject()
                           ? static_cast<kroXOObject*>(core_)->FindProperty(pszPropName ? pszPropName : u"")
                           : nullptr;
    if (!p) return E_INVALIDARG;
    VARTYPE wanted = pVar->vt;
    HRESULT hr = Make(p, keeper_)->ValueOut(pVar);
    if (wanted != VT_EMPTY && pVar->vt != wanted) VariantChangeType(pVar, pVar, 0, wanted);
    return hr;
  });
}

STDMETHODIMP kroCoProperty::Write(LPCOLESTR pszPropName, VARIANT* pVar) {
  try {
    EnsureWidget();
  } catch (...) {
    return XoReport(u"Palvex.XoProperty.1", __uuidof(IPropertyObject), kXoMsgCannotCreate);
  }
  return Guarded(__uuidof(IPropertyObject), [&]() -> HRESULT {
    if (!pVar) return E_POINTER;
    if (!core_->IsObject()) XoThrow(kXoNotObject, {core_->TypeName()});
    auto* object = static_cast<kroXOObject*>(core_);
    std::u16string_view name = pszPropName ? pszPropName : u"";
    if (kroXOProperty* p = object->FindProperty(name)) return Make(p, keeper_)->ValueIn(*pVar);
    std::unique_ptr<kroXOProperty> made;
    HRESULT hr = PropertyFromVariant(*pVar, made);
    if (made) {
      made->SetName(name);
      object->AddProperty(std::move(made));
      object->SetDefined(true);
    }
    return hr;
  });
}

}  // namespace qebo::pvobjmodel

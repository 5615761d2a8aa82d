#include "kroCoDefinition.h"

#include <oleauto.h>

#include "kroCoProperty.h"

namespace qebo::pvobjmodel {

CComPtr<kroCoDefinition> kroCoDefinition::Make(kroXODefinition* definition, IUnknown* keeper) {
  CComObject<kroCoDefinition>* object = nullptr;
  if (FAILED(CComObject<kroCoDefinition>::CreateInstance(&object))) throw XoComFailure{kXoMsgNotAttached};
  CComPtr<kroCoDefinition> wrapper(object);
  wrapper->definition_ = definition;
  wrapper->keeper_ = keeper;
  return wrapper;
}

STDMETHODIMP kroCoDefinition::LookUpQualifier(BSTR sQualifierName, IQualifier** ppIQualifier) {
  return XoGuard(definition_ != nullptr, nullptr, __uuidof(IDefinition), [&]() -> HRESULT {
    if (!ppIQualifier) return E_POINTER;
    *ppIQualifier = nullptr;
    std::u16string name = XoBstrText(sQualifierName);
    kroXOQualifier* q = definition_->LookUpQualifier(name);
    if (!q) return XoReport(nullptr, __uuidof(IDefinition), u"Server: Qualifier " + name + u" lookup failed");
    CComPtr<kroCoQualifier> wrapper = kroCoQualifier::Make(q, keeper_);
    return wrapper->QueryInterface(__uuidof(IQualifier), reinterpret_cast<void**>(ppIQualifier));
  });
}

STDMETHODIMP kroCoDefinition::Open(BSTR sFileName) {
  return XoGuard(definition_ != nullptr, nullptr, __uuidof(IDefinition), [&] {
    definition_->Open(XoBstrText(sFileName));
    return S_OK;
  });
}

STDMETHODIMP kroCoDefinition::New(BSTR sObjectName, IProperty** ppIProperty) {
  return XoGuard(definition_ != nullptr, nullptr, __uuidof(IDefinition), [&]() -> HRESULT {
    if (!ppIProperty) return E_POINTER;
    *ppIProperty = nullptr;
    auto object = definition_->NewObject(XoBstrText(sObjectName));
    CComPtr<kroCoProperty> wrapper = kroCoProperty::Make(nullptr, nullptr);
    wrapper->Own(std::move(object));
    // The object's definition belongs to the container: the wrapper keeps it alive.
    wrapper->SetKeeper(keeper_);
    *ppIProperty = static_cast<IProperty*>(wrapper.p);
    (*ppIProperty)->AddRef();
    return S_OK;
  });
}

CComPtr<kroCoQualifier> kroCoQualifier::Make(kroXOQualifier* qualifier, IUnknown* keeper) {
  CComObject<kroCoQualifier>* object = nullptr;
  if (FAILED(CComObject<kroCoQualifier>::CreateInstance(&object))) throw XoComFailure{kXoMsgNotAttached};
  CComPtr<kroCoQualifier> wrapper(object);
  wrapper->qualifier_ = qualifier;
  wrapper->keeper_ = keeper;
  return wrapper;
}

STDMETHODIMP kroCoQualifier::Convert(VARIANT vInValue, BSTR sQualifierName, VARIANT* vOutValue) {
  return XoGuard(qualifier_ != nullptr, nullptr, __uuidof(IQualifier), [&]() -> HRESULT {
    if (!vOutValue) return E_POINTER;
    kroXOQualifiedValue in;
    in.qualifier = qualifier_->Name();
    switch (vInValue.vt) {
      case VT_I2:
        in.kind = kXoNumber;
        in.number = vInValue.iVal;
        break;
      case VT_I4:
        in.kind = kXoNumber;
        in.number = vInValue.lVal;
        break;
      case VT_R4:
        in.kind = kXoFloat;
        in.value = vInValue.fltVal;
        break;
      case VT_R8:
        in.kind = kXoFloat;
        in.value = vInValue.dblVal;
        break;
      case VT_BSTR:
        in.kind = kXoString;
        in.text = kroString(XoBstrText(vInValue.bstrVal));
        break;
      default:
        return XoReport(nullptr, __uuidof(IQualifier), kXoMsgBadArgument);
    }
    kroXOQualifiedValue out;
    std::u16string target = XoBstrText(sQualifierName);
    out.qualifier = kroString(target);
    out.kind = 0;
    if (!qualifier_->Convert(in, out))
      return XoReport(nullptr, __uuidof(IQualifier),
                      u"Server count not convert from Qualifier " + std::u16string(qualifier_->Name()) +
                          u" to Qualifier " + target);
    VariantClear(vOutValue);
    switch (out.kind) {
      case kXoNumber:
        vOutValue->vt = VT_I4;
        vOutValue->lVal = out.number;
        return S_OK;
      case kXoString:
        vOutValue->vt = VT_BSTR;
        vOutValue->bstrVal = SysAllocStringLen(out.text.data(), static_cast<UINT>(out.text.size()));
        return S_OK;
      case kXoFloat:
        vOutValue->vt = VT_R8;
        vOutValue->dblVal = out.value;
        return S_OK;
      default:
        return XoReport(nullptr, __uuidof(IQualifier), kXoMsgBadArgument);
    }
  });
}

}  // namespace qebo::pvobjmodel

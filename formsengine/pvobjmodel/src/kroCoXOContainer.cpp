#include "kroCoXOContainer.h"

#include <oleauto.h>

#include "kroCoDefinition.h"
#include "kroCoProperty.h"

namespace qebo::pvobjmodel {

namespace {

bool RootOnly(const VARIANT& v) {
  CComVariant flag;
  return SUCCEEDED(VariantChangeType(&flag, const_cast<VARIANT*>(&v), 0, VT_BOOL)) && flag.boolVal != 0;
}

}  // namespace

HRESULT kroCoXOContainer::FinalConstruct() {
  core_ = std::make_unique<kroXOContainer>();
  return S_OK;
}

STDMETHODIMP kroCoXOContainer::Open(BSTR sFileName, VARIANT bRootOnly) {
  return Guarded([&] {
    core_->ParseFile(XoBstrText(sFileName), RootOnly(bRootOnly));
    return S_OK;
  });
}

STDMETHODIMP kroCoXOContainer::OpenString(BSTR bsString, VARIANT bRootOnly) {
  return Guarded([&] {
    core_->ParseString(XoBstrText(bsString), RootOnly(bRootOnly));
    return S_OK;
  });
}

STDMETHODIMP kroCoXOContainer::OpenDefinition(BSTR sFileName, IDefinition** piDefinition) {
  return Guarded([&]() -> HRESULT {
    if (!piDefinition) return E_POINTER;
    *piDefinition = nullptr;
    std::u16string name = XoBstrText(sFileName);
    if (!name.empty()) core_->OpenDefinition(name);
    // The definition object keeps the container (and so the definition) alive.
    CComPtr<kroCoDefinition> wrapper = kroCoDefinition::Make(&core_->Definition(), Keeper());
    if (FAILED(wrapper->QueryInterface(__uuidof(IDefinition), reinterpret_cast<void**>(piDefinition))))
      throw XoComFailure{kXoMsgNoInterface};
    return S_OK;
  });
}

STDMETHODIMP kroCoXOContainer::Create(BSTR sFileName) {
  return Guarded([&] {
    core_->Create(XoBstrText(sFileName));
    return S_OK;
  });
}

STDMETHODIMP kroCoXOContainer::Append(IProperty* pIProperty, VARIANT_BOOL bFilterDuplicates) {
  return Guarded([&] {
    kroCoProperty* wrapper = kroCoProperty::FromUnknown(pIProperty);
    if (!wrapper || !wrapper->Core() || !wrapper->Core()->IsObject()) throw XoComFailure{kXoMsgBadArgument};
    std::unique_ptr<kroXOObject> object = wrapper->ReleaseObject();
    if (object) {
      core_->AddObject(std::move(object), bFilterDuplicates == VARIANT_TRUE);
    } else {
      // An object the wrapper does not own (a part of another object): the container keeps a copy.
      std::unique_ptr<kroXOObject> copy(static_cast<kroXOObject*>(wrapper->Core()->Clone().release()));
      core_->AddObject(std::move(copy), bFilterDuplicates == VARIANT_TRUE);
    }
    wrapper->SetKeeper(Keeper());
    return S_OK;
  });
}

STDMETHODIMP kroCoXOContainer::get_Count(VARIANT* Count) {
  return Guarded([&] {
    VariantClear(Count);
    Count->vt = VT_I4;
    Count->lVal = static_cast<LONG>(core_->Count());
    return S_OK;
  });
}

STDMETHODIMP kroCoXOContainer::get_Objects(VARIANT* oObjects) {
  return Guarded([&]() -> HRESULT {
    std::vector<kroXOProperty*> list;
    core_->CollectObjects([&](kroXOObject* o) { list.push_back(o); });
    kroCoProperty::MakeArray(list, Keeper(), oObjects, kXoMsgNotAttached);
    return S_OK;
  });
}

STDMETHODIMP kroCoXOContainer::WriteInFile(BSTR bsFileName, BSTR bsBuffer, BSTR bsSearchString,
                                           BSTR bsStartString, BSTR bsEndString) {
  if (!core_) return XoReport(u"Palvex.XoContainer.1", __uuidof(IXOContainer2), kXoMsgNotAttached);
  try {
    std::u16string buffer = XoBstrText(bsBuffer);
    core_->WriteFile(XoBstrText(bsFileName), bsBuffer ? &buffer : nullptr, XoBstrText(bsSearchString),
                     XoBstrText(bsStartString), XoBstrText(bsEndString));
    return S_OK;
  } catch (...) {
    return E_FAIL;
  }
}

STDMETHODIMP kroCoXOContainer::get_RootObject(IPropertyObject** pIPropertyObject) {
  return Guarded(
      [&]() -> HRESULT {
        if (!pIPropertyObject) return E_POINTER;
        *pIPropertyObject = nullptr;
        kroXOObject* root = core_->RootObject();
        if (!root) return S_FALSE;
        CComPtr<kroCoProperty> wrapper = kroCoProperty::Make(root, Keeper());
        *pIPropertyObject = static_cast<IPropertyObject*>(wrapper.p);
        (*pIPropertyObject)->AddRef();
        return S_OK;
      },
      __uuidof(IXOContainer));
}

STDMETHODIMP kroCoXOContainer::put_RootObject(IPropertyObject* pIPropertyObject) {
  return Guarded(
      [&] {
        kroCoProperty* wrapper = kroCoProperty::FromUnknown(pIPropertyObject);
        if (!wrapper || !wrapper->Core() || !wrapper->Core()->IsObject())
          throw XoComFailure{kXoMsgBadArgument};
        std::unique_ptr<kroXOObject> object = wrapper->ReleaseObject();
        if (!object) object.reset(static_cast<kroXOObject*>(wrapper->Core()->Clone().release()));
        // The object may belong to this container already: take it out before clearing.
        core_->SetRootObject(std::move(object));
        wrapper->SetKeeper(Keeper());
        return S_OK;
      },
      __uuidof(IXOContainer));
}

STDMETHODIMP kroCoXOContainer::SaveString(BSTR* bsString) {
  return Guarded([&]() -> HRESULT {
    if (!bsString) return E_POINTER;
    kroString text;
    core_->WriteString(text);
    *bsString = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    return S_OK;
  });
}

}  // namespace qebo::pvobjmodel

#pragma once
// The automation face of one XO property or object: IProperty, IPropertyArray and
// IPropertyObject under one IDispatch, and IPropertyBag, through which an XO object serves as
// the property bag of a control.
#include <memory>
#include <vector>

#include "XoComSupport.h"
#include "kroXODefinition.h"
#include "kroXOObject.h"

namespace qebo::pvobjmodel {

class kroCoProperty;

// Lets the server recognise its own property objects behind an interface pointer.
struct IXoPropertyCore : IUnknown {
  virtual kroCoProperty* Self() = 0;
};
QEBO_DEFINE_IID(IXoPropertyCore, "6D34CB12-98BD-11D1-A1D5-080009DF6ADA");

class ATL_NO_VTABLE kroCoProperty : public CComObjectRootEx<CComSingleThreadModel>,
                                    public CComCoClass<kroCoProperty, &CLSID_XoProperty>,
                                    public IProperty,
                                    public IPropertyArray,
                                    public IPropertyObject,
                                    public IPropertyBag,
                                    public ISupportErrorInfo,
                                    public IXoPropertyCore {
 public:
  DECLARE_REGISTRY(kroCoProperty, u"Palvex.XoProperty.1", u"Palvex.XoProperty", u"Palvex XoProperty Class",
                   THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(kroCoProperty)
  COM_INTERFACE_ENTRY2(IDispatch, IProperty)
  COM_INTERFACE_ENTRY(IProperty)
  COM_INTERFACE_ENTRY(IPropertyArray)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  COM_INTERFACE_ENTRY(IPropertyObject)
  COM_INTERFACE_ENTRY(IPropertyBag)
  COM_INTERFACE_ENTRY(IXoPropertyCore)
  END_COM_MAP()

  ~kroCoProperty();

  // A new wrapper over `core` (attached when there is one) kept alive by `keeper`.
  static CComPtr<kroCoProperty> Make(kroXOProperty* core, IUnknown* keeper);
  // A VT_ARRAY|VT_VARIANT array, lower bound 0, of new wrappers' IProperty (as VT_DISPATCH).
  static void MakeArray(const std::vector<kroXOProperty*>& cores, IUnknown* keeper, VARIANT* out,
                        int failure = kXoMsgCannotCreate);
  // The wrapper behind an interface pointer when it is one of this server's; else none.
  static kroCoProperty* FromUnknown(IUnknown* unknown);

  kroXOProperty* Core() const { return core_; }
  void Own(std::unique_ptr<kroXOObject> object);
  // Ends the wrapper's ownership of its object and hands it over (none when it owned nothing).
  std::unique_ptr<kroXOObject> ReleaseObject();
  void SetKeeper(IUnknown* keeper) { keeper_ = keeper; }

  // IDispatch: IProperty, then IPropertyArray, then IPropertyObject.
  STDMETHODIMP GetTypeInfoCount(UINT* count) override;
  STDMETHODIMP GetTypeInfo(UINT index, LCID, ITypeInfo** info) override;
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* excep, UINT* argErr) override;

  // IProperty
  STDMETHODIMP get_Value(VARIANT* vValue) override;
  STDMETHODIMP put_Value(VARIANT vValue) override;
  STDMETHODIMP get_Name(BSTR* sName) override;
  STDMETHODIMP get_Type(BSTR* sType) override;
  STDMETHODIMP get_Text(BSTR* sText) override;
  STDMETHODIMP put_Text(BSTR sText) override;
  STDMETHODIMP get_Defined(VARIANT* bDefined) override;
  STDMETHODIMP get_QualifierName(BSTR* sName) override;
  STDMETHODIMP put_QualifierName(BSTR sName) override;
  STDMETHODIMP get_Array(IPropertyArray** Result) override;
  STDMETHODIMP get_Object(IPropertyObject** Result) override;
  STDMETHODIMP get_Reference(IPropertyObject** Result) override;
  STDMETHODIMP GetQualifiedValue(BSTR sQualifierName, VARIANT* vValue) override;
  STDMETHODIMP SetQualifiedValue(VARIANT vValue, BSTR sQualifierName, XOOperator nOperation) override;
  // IPropertyArray and IPropertyObject
  STDMETHODIMP get_Count(long* Value) override;
  STDMETHODIMP put_Count(long Value) override;
  STDMETHODIMP get_ArrayType(BSTR* sType) override;
  STDMETHODIMP Item(long nIndex, IProperty** Result) override;
  STDMETHODIMP get_Property(IProperty** pIProperty) override;
  STDMETHODIMP get_Properties(VARIANT* oObjects) override;
  STDMETHODIMP get_ObjectType(BSTR* sType) override;
  STDMETHODIMP get_Id(long* Value) override;
  STDMETHODIMP put_Id(long Value) override;
  STDMETHODIMP LookupProperty(BSTR sPropertyName, IProperty** pIProperty) override;
  // IPropertyBag
  STDMETHODIMP Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) override;
  STDMETHODIMP Write(LPCOLESTR pszPropName, VARIANT* pVar) override;
  // ISupportErrorInfo
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID riid) override;

  kroCoProperty* Self() override { return this; }

 private:
  template <class F>
  HRESULT Guarded(const IID& iid, F&& body) {
    return XoGuard(core_ != nullptr, u"Palvex.XoProperty.1", iid, std::forward<F>(body));
  }
  void EnsureWidget();
  HRESULT ValueOut(VARIANT* value);
  HRESULT ValueIn(const VARIANT& value);
  // A new core property made from a VARIANT (none for types that make none).
  HRESULT PropertyFromVariant(const VARIANT& value, std::unique_ptr<kroXOProperty>& made);

  kroXOProperty* core_ = nullptr;
  CComPtr<IUnknown> keeper_;
  std::unique_ptr<kroXOObject> ownedObject_;
  std::unique_ptr<kroXODefinition> ownedDefinition_;
  // The object that keeps what a reference made here is pointed at, while the property being
  // filled belongs to no object yet.
  kroXOObject* holder_ = nullptr;
};

}  // namespace qebo::pvobjmodel

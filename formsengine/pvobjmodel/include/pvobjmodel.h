#pragma once
// The XO object model server: interfaces, identifiers and dispatch tables of pvobjmodel.
#include <atlcom.h>
#include <objidl.h>

enum XOOperator : LONG {
  OR_OPERATOR = 0,
  SET_OPERATOR = 1,
  AND_OPERATOR = 2,
};

struct IQualifier;
struct IProperty;
struct IPropertyArray;
struct IPropertyObject;

struct IDefinition : IDispatch {
  STDMETHOD(LookUpQualifier)(BSTR sQualifierName, IQualifier** ppIQualifier) PURE;
  STDMETHOD(Open)(BSTR sFileName) PURE;
  STDMETHOD(New)(BSTR sObjectName, IProperty** ppIProperty) PURE;
};
QEBO_DEFINE_IID(IDefinition, "B0F8D53B-704B-11D0-9808-080009B66CCF");

struct IQualifier : IDispatch {
  STDMETHOD(Convert)(VARIANT vInValue, BSTR sQualifierName, VARIANT* vOutValue) PURE;
};
QEBO_DEFINE_IID(IQualifier, "B0F8D536-704B-11D0-9808-080009B66CCF");

struct IXOContainer : IDispatch {
  STDMETHOD(Open)(BSTR sFileName, VARIANT bRootOnly) PURE;
  STDMETHOD(OpenDefinition)(BSTR sFileName, IDefinition** piDefinition) PURE;
  STDMETHOD(Create)(BSTR sFileName) PURE;
  STDMETHOD(Append)(IProperty* pIProperty, VARIANT_BOOL bFilterDuplicates) PURE;
  STDMETHOD(get_Count)(VARIANT* Count) PURE;
  STDMETHOD(get_Objects)(VARIANT* oObjects) PURE;
  STDMETHOD(WriteInFile)
  (BSTR bsFileName, BSTR bsBuffer, BSTR bsSearchString, BSTR bsStartString, BSTR bsEndString) PURE;
  STDMETHOD(get_RootObject)(IPropertyObject** pIPropertyObject) PURE;
  STDMETHOD(put_RootObject)(IPropertyObject* pIPropertyObject) PURE;
};
QEBO_DEFINE_IID(IXOContainer, "081A3F40-CADF-11D0-B3F1-080009D924B0");

struct IXOContainer2 : IXOContainer {
  STDMETHOD(OpenString)(BSTR bsString, VARIANT bRootOnly) PURE;
  STDMETHOD(SaveString)(BSTR* bsString) PURE;
};
QEBO_DEFINE_IID(IXOContainer2, "E410BF90-2172-11D2-A229-080009DF6ADA");

struct IProperty : IDispatch {
  STDMETHOD(get_Value)(VARIANT* vValue) PURE;
  STDMETHOD(put_Value)(VARIANT vValue) PURE;
  STDMETHOD(get_Name)(BSTR* sName) PURE;
  STDMETHOD(get_Type)(BSTR* sType) PURE;
  STDMETHOD(get_Text)(BSTR* sText) PURE;
  STDMETHOD(put_Text)(BSTR sText) PURE;
  STDMETHOD(get_Defined)(VARIANT* bDefined) PURE;
  STDMETHOD(get_QualifierName)(BSTR* sName) PURE;
  STDMETHOD(put_QualifierName)(BSTR sName) PURE;
  STDMETHOD(get_Array)(IPropertyArray** Result) PURE;
  STDMETHOD(get_Object)(IPropertyObject** Result) PURE;
  STDMETHOD(get_Reference)(IPropertyObject** Result) PURE;
  STDMETHOD(GetQualifiedValue)(BSTR sQualifierName, VARIANT* vValue) PURE;
  STDMETHOD(SetQualifiedValue)(VARIANT vValue, BSTR sQualifierName, XOOperator nOperation) PURE;
};
QEBO_DEFINE_IID(IProperty, "B0F8D52C-704B-11D0-9808-080009B66CCF");

struct IPropertyArray : IDispatch {
  STDMETHOD(get_Count)(long* Value) PURE;
  STDMETHOD(put_Count)(long Value) PURE;
  STDMETHOD(get_ArrayType)(BSTR* sType) PURE;
  STDMETHOD(Item)(long nIndex, IProperty** Result) PURE;
};
QEBO_DEFINE_IID(IPropertyArray, "541B6241-B728-11D0-9808-080009D924B0");

struct IPropertyObject : IDispatch {
  STDMETHOD(get_Property)(IProperty** pIProperty) PURE;
  STDMETHOD(get_Properties)(VARIANT* oObjects) PURE;
  STDMETHOD(get_ObjectType)(BSTR* sType) PURE;
  STDMETHOD(get_Count)(long* Value) PURE;
  STDMETHOD(put_Count)(long Value) PURE;
  STDMETHOD(get_Id)(long* Value) PURE;
  STDMETHOD(put_Id)(long Value) PURE;
  STDMETHOD(LookupProperty)(BSTR sPropertyName, IProperty** pIProperty) PURE;
};
QEBO_DEFINE_IID(IPropertyObject, "51C0ECE0-BA5C-11D0-9808-080009D924B0");

struct IXOPersistPropertyBag : IPersistPropertyBag {
  STDMETHOD(SetObjectDispatch)(IUnknown* poOleObj) PURE;
  STDMETHOD(GetObject)(IUnknown** ppOleObj) PURE;
};
QEBO_DEFINE_IID(IXOPersistPropertyBag, "4A67F523-473F-11D2-A248-080009DF6ADA");

QEBO_DEFINE_CLSID(CLSID_XoContainer, "CEDEBA61-CB80-11D0-B3F1-080009D924B0");
QEBO_DEFINE_CLSID(CLSID_XoProperty, "B0F8D530-704B-11D0-9808-080009B66CCF");
QEBO_DEFINE_CLSID(CLSID_XoObject, "51C0ECE2-BA5C-11D0-9808-080009D924B0");
QEBO_DEFINE_CLSID(CLSID_XoPersistPropertyBag, "4A67F524-473F-11D2-A248-080009DF6ADA");
QEBO_DEFINE_CLSID(CLSID_XoQualifier, "B0F8D53A-704B-11D0-9808-080009B66CCF");
QEBO_DEFINE_CLSID(CLSID_XoDefinition, "B0F8D53F-704B-11D0-9808-080009B66CCF");
inline constexpr GUID LIBID_pvobjmodelLib = qebo_guid("6D34CB11-98BD-11D1-A1D5-080009DF6ADA");

BEGIN_DISPATCH_TABLE(IDefinition)
DISP_METHOD(0x60020000, u"LookUpQualifier", &IDefinition::LookUpQualifier)
DISP_METHOD_NORETVAL(0x60020001, u"Open", &IDefinition::Open)
DISP_METHOD(0x60020002, u"New", &IDefinition::New)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(IQualifier)
DISP_METHOD(0x60020000, u"Convert", &IQualifier::Convert)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(IXOContainer)
DISP_METHOD_NORETVAL(0x60020000, u"Open", &IXOContainer::Open)
DISP_METHOD(0x60020001, u"OpenDefinition", &IXOContainer::OpenDefinition)
DISP_METHOD_NORETVAL(0x60020002, u"Create", &IXOContainer::Create)
DISP_METHOD_NORETVAL(0x60020003, u"Append", &IXOContainer::Append, VT_DISPATCH, VT_BOOL)
DISP_PROPGET(0x60020004, u"Count", &IXOContainer::get_Count)
DISP_PROPGET(0x60020005, u"Objects", &IXOContainer::get_Objects)
DISP_METHOD_NORETVAL(0x60020006, u"WriteInFile", &IXOContainer::WriteInFile)
DISP_PROPGET(0x60020007, u"RootObject", &IXOContainer::get_RootObject)
DISP_PROPPUT(0x60020007, u"RootObject", &IXOContainer::put_RootObject)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE_BASED(IXOContainer2, IXOContainer)
DISP_METHOD_NORETVAL(0x60030000, u"OpenString", &IXOContainer2::OpenString)
DISP_METHOD_NORETVAL(0x60030001, u"SaveString", &IXOContainer2::SaveString)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(IProperty)
DISP_PROPGET(0, u"Value", &IProperty::get_Value)
DISP_PROPPUT(0, u"Value", &IProperty::put_Value)
DISP_PROPGET(0x60020002, u"Name", &IProperty::get_Name)
DISP_PROPGET(0x60020003, u"Type", &IProperty::get_Type)
DISP_PROPGET(0x60020004, u"Text", &IProperty::get_Text)
DISP_PROPPUT(0x60020004, u"Text", &IProperty::put_Text)
DISP_PROPGET(0x60020006, u"Defined", &IProperty::get_Defined)
DISP_PROPGET(0x60020007, u"QualifierName", &IProperty::get_QualifierName)
DISP_PROPPUT(0x60020007, u"QualifierName", &IProperty::put_QualifierName)
DISP_PROPGET(0x60020009, u"Array", &IProperty::get_Array)
DISP_PROPGET(0x6002000a, u"Object", &IProperty::get_Object)
DISP_PROPGET(0x6002000b, u"Reference", &IProperty::get_Reference)
DISP_METHOD(0x6002000c, u"GetQualifiedValue", &IProperty::GetQualifiedValue)
DISP_METHOD_NORETVAL(0x6002000d, u"SetQualifiedValue", &IProperty::SetQualifiedValue, VT_VARIANT, VT_BSTR,
                     VT_I4)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(IPropertyArray)
DISP_PROPGET(0x60020000, u"Count", &IPropertyArray::get_Count)
DISP_PROPPUT(0x60020000, u"Count", &IPropertyArray::put_Count)
DISP_PROPGET(0x60020002, u"ArrayType", &IPropertyArray::get_ArrayType)
DISP_METHOD(0, u"Item", &IPropertyArray::Item)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE(IPropertyObject)
DISP_PROPGET(0x60020000, u"Property", &IPropertyObject::get_Property)
DISP_PROPGET(0x60020001, u"Properties", &IPropertyObject::get_Properties)
DISP_PROPGET(0x60020002, u"ObjectType", &IPropertyObject::get_ObjectType)
DISP_PROPGET(0x60020003, u"Count", &IPropertyObject::get_Count)
DISP_PROPPUT(0x60020003, u"Count", &IPropertyObject::put_Count)
DISP_PROPGET(0x60020005, u"Id", &IPropertyObject::get_Id)
DISP_PROPPUT(0x60020005, u"Id", &IPropertyObject::put_Id)
DISP_METHOD(0, u"LookupProperty", &IPropertyObject::LookupProperty)
END_DISPATCH_TABLE()

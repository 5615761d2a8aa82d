#pragma once
// Classes whose members are data. Three pieces work together:
//
// 1. The interface's dispatch table (com/dispatch.h) is the property table: one row per member
//    with its DISPID, name, kind and accessor, and for properties the XML attribute it maps.
//      BEGIN_DISPATCH_TABLE(IFoo)
//        DISP_PROPERTY_XML(1, u"Name", &IFoo::get_Name, &IFoo::put_Name, u"name")
//        DISP_PROPERTY_XML(2, u"Occurs", &IFoo::get_Occurs, &IFoo::put_Occurs, u"occurs",
//                          &qebo::com::kXmlLeadingInt)
//        DISP_METHOD(3, u"Run", &IFoo::Run)
//      END_DISPATCH_TABLE()
//    The same rows drive IDispatch (Invoke, names, type information) and the XML below.
//
// 2. The class: one base for the usual preamble and one line per stored property.
//      class ATL_NO_VTABLE CFoo : public qebo::com::DualClass<CFoo, IFoo, &CLSID_Foo, &LIBID_Lib> {
//       public:
//        DECLARE_REGISTRY(CFoo, u"lib.Foo.1", u"lib.Foo", u"Foo Class", THREADFLAGS_APARTMENT)
//        QEBO_PROPERTY(std::u16string, Name, name_)    // get_Name(BSTR*), put_Name(BSTR), the field
//        QEBO_PROPERTY(LONG, Occurs, occurs_)
//        QEBO_PROPERTY_GET(LONG, Count, count_)        // read-only
//        STDMETHODIMP Run() override;                  // members with behaviour as usual
//      };
//      OBJECT_ENTRY_AUTO(CLSID_Foo, CFoo)
//    DualClass gives CComObjectRootEx, CComCoClass, IDispatchImpl, ISupportErrorInfoImpl and the
//    COM map (IFoo, IDispatch, ISupportErrorInfo). A class with more interfaces writes its own
//    COM map ending in COM_INTERFACE_ENTRY_CHAIN(DualClass<...>).
//    Stored types: std::u16string (BSTR), CComBSTR, scalars (LONG, VARIANT_BOOL, double ...),
//    CComVariant (VARIANT), CComPtr<I> (I*). Null out-parameters give E_POINTER with a log entry;
//    QEBO_PROPERTY_RULE(Type, Name, field, qebo::com::kNullIsInvalidArg) chooses another answer.
//
// 3. XML: the mapped attributes of an object are read and written through its table, with no
//    XML library here. The caller adapts its element in a few lines:
//      qebo::com::ReadXmlAttributes<IFoo>(foo, [&](std::u16string_view name, std::u16string& value) {
//        return element.attribute(name, value);             // false: the attribute is absent
//      });
//      qebo::com::WriteXmlAttributes<IFoo>(foo, [&](std::u16string_view name, std::u16string_view value) {
//        element.setAttribute(name, value);
//        return S_OK;
//      });
//    Reading puts each present attribute (absent ones leave the property as it is); writing gets
//    each mapped property in table order. A failed conversion stops with its HRESULT and a log
//    entry naming the attribute.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

#include <atlcom.h>
#include <com/out.h>
#include <com/text.h>

namespace qebo::com {

// ---- XML forms ---------------------------------------------------------------------------------

// Text as it stands (the default): the put converts it to the property's type.
QEBO_CXX_API extern const XmlForm kXmlText;
// A number read leniently: leading blanks, a sign and the digits at the start ("12px" is 12,
// "" or "x" is 0); written in decimal.
QEBO_CXX_API extern const XmlForm kXmlLeadingInt;
// "true" is 1, anything else 0; written as "true" / "false".
QEBO_CXX_API extern const XmlForm kXmlTrueFalse;

using AttributeSource = std::function<bool(std::u16string_view name, std::u16string& value)>;
using AttributeSink = std::function<HRESULT(std::u16string_view name, std::u16string_view value)>;

QEBO_CXX_API HRESULT ReadXmlAttributes(IDispatch* object, const DispTable& table,
                                       const AttributeSource& source);
QEBO_CXX_API HRESULT WriteXmlAttributes(IDispatch* object, const DispTable& table, const AttributeSink& sink);

template <class I>
HRESULT ReadXmlAttributes(I* object, const AttributeSource& source) {
  return ReadXmlAttributes(static_cast<IDispatch*>(object), QeboDispTable<I>::get(), source);
}
template <class I>
HRESULT WriteXmlAttributes(I* object, const AttributeSink& sink) {
  return WriteXmlAttributes(static_cast<IDispatch*>(object), QeboDispTable<I>::get(), sink);
}

// ---- stored properties ---------------------------------------------------------------------

// The COM types of a stored property: In (put's parameter) and Out (get's parameter).
template <class T>
struct PropTypes {
  static_assert(std::is_arithmetic_v<T>, "store text as std::u16string, variants as CComVariant");
  using In = T;
  using Out = T*;
};
template <>
struct PropTypes<std::u16string> {
  using In = BSTR;
  using Out = BSTR*;
};
template <>
struct PropTypes<CComBSTR> {
  using In = BSTR;
  using Out = BSTR*;
};
template <>
struct PropTypes<CComVariant> {
  using In = VARIANT;
  using Out = VARIANT*;
};
template <class I>
struct PropTypes<CComPtr<I>> {
  using In = I*;
  using Out = I**;
};

// Stores a put's value.
inline HRESULT In(std::u16string& field, BSTR value) {
  field.assign(BstrView(value));
  return S_OK;
}
inline HRESULT In(CComBSTR& field, BSTR value) {
  BSTR copy = CopyBstr(value);
  if (value && !copy) return E_OUTOFMEMORY;
  field.Attach(copy);
  return S_OK;
}
inline HRESULT In(CComVariant& field, const VARIANT& value) {
  CComVariant copy;
  HRESULT hr = VariantCopyInd(&copy, &value);
  if (FAILED(hr)) return hr;
  field = std::move(copy);
  return S_OK;
}
template <class I>
inline HRESULT In(CComPtr<I>& field, I* value) {
  field = value;
  return S_OK;
}
template <class T>
requires std::is_arithmetic_v<T>
inline HRESULT In(T& field, T value) {
  field = value;
  return S_OK;
}

// A class with the usual preamble for one dual interface.
template <class Self, class Itf, const CLSID* Clsid, const GUID* Libid,
          class ThreadModel = CComSingleThreadModel, WORD Major = 1, WORD Minor = 0>
class ATL_NO_VTABLE DualClass : public CComObjectRootEx<ThreadModel>,
                                public CComCoClass<Self, Clsid>,
                                public IDispatchImpl<Itf, &__uuidof(Itf), Libid, Major, Minor>,
                                public ISupportErrorInfoImpl<&__uuidof(Itf)> {
 public:
  BEGIN_COM_MAP(DualClass)
  COM_INTERFACE_ENTRY(Itf)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()
};

}  // namespace qebo::com

#define QEBO_PROPERTY_RULE(Type, Name, field, rule)                                \
  STDMETHODIMP get_##Name(typename ::qebo::com::PropTypes<Type>::Out p) override { \
    return ::qebo::com::Out(p, field, rule);                                       \
  }                                                                                \
  STDMETHODIMP put_##Name(typename ::qebo::com::PropTypes<Type>::In v) override {  \
    return ::qebo::com::In(field, v);                                              \
  }                                                                                \
  Type field{};
#define QEBO_PROPERTY(Type, Name, field) QEBO_PROPERTY_RULE(Type, Name, field, ::qebo::com::OutRule{})
#define QEBO_PROPERTY_GET(Type, Name, field)                                       \
  STDMETHODIMP get_##Name(typename ::qebo::com::PropTypes<Type>::Out p) override { \
    return ::qebo::com::Out(p, field);                                             \
  }                                                                                \
  Type field{};

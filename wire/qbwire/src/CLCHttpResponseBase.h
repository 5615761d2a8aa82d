#pragma once
// The response template: every response class is this template over its own field map (field
// name -> path in the reply). A reply is kept as its DOM (XML) or its JSON value, with the bytes
// as received; fields are read by the last step of their path, anywhere in the reply.
#include <com/properties.h>
#include <xercesc/dom/DOMDocument.hpp>

#include <nlohmann/json.hpp>
#include <span>
#include <string>

#include "CLCPropertyMap.h"
#include "qbwire.h"

namespace qebo::qbwire {

class CLCCommunication;

// How a class reads a field beyond the plain read.
enum class Read { Plain, Index, Count, BreakTag, BreakCode };

struct FieldDecl {
  const char16_t* name;
  const char16_t* path;
  Read read = Read::Plain;
};

struct ResponseSpec {
  const char16_t* root;  // "XU00S010"; null: no standard block
  const char16_t* code;  // element code "XA"
  bool json = false;     // a JSON reply class: the map holds member names
};

class ATL_NO_VTABLE CLCHttpResponseCore
    : public IDispatchImpl<CLIHttpResponse, &IID_CLIHttpResponse, &LIBID_QBWIRELib, 1, 0> {
 public:
  STDMETHODIMP Initialize(BSTR bstrXml, VARIANT vtOriginalXml, IDispatch* pParent) override;
  STDMETHODIMP GetValue(BSTR bstrName, VARIANT vtIndex, BSTR* pValue) override;
  STDMETHODIMP put_ConversionPtr(IDispatch* newVal) override;
  STDMETHODIMP get_XML(BSTR* pVal) override;
  STDMETHODIMP get_OriginalXML(BSTR* pVal) override;
  STDMETHODIMP get_OriginalXmlData(VARIANT* pVal) override;
  STDMETHODIMP get_JSON(BSTR* pVal) override;
  // The list markings belong to the list services' own classes.
  STDMETHODIMP SetOpenMessage(BSTR, BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetOpenTutiMessage(BSTR, BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetOpenJukariMessage(BSTR, BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetOpenTekikakuMessage(BSTR, BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetOpenKasanMessage(BSTR, BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetOpenClCertNtcMessage(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP SetOpenEstmTaxNtcMessage(BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }
  STDMETHODIMP OpenNtcListItem(BSTR, BSTR, BSTR, BSTR*) override { return E_NOTIMPL; }

  virtual ~CLCHttpResponseCore();

  bool SetMapValue(std::u16string_view name, std::u16string_view value);

 protected:
  void InitFieldMap(const ResponseSpec& spec, std::span<const FieldDecl> fields);
  HRESULT GetValueHelper(std::u16string_view name, const VARIANT& index, BSTR* pValue);
  HRESULT GetJsonValueHelper(std::u16string_view name, BSTR* pValue);

  xercesc::DOMDocument* m_pDocument = nullptr;
  nlohmann::json m_json;
  bool m_hasJson = false;
  std::u16string m_bstrJson;
  std::u16string m_bstrOriginalXmlPath;
  CComVariant m_vtOriginalXml;
  CLCCommunication* m_pParent = nullptr;  // not owned
  CComPtr<CLIConversion> m_pConversion;
  CLCPropertyMap m_fieldMap;
  CLCPropertyMap m_reads;  // field name -> Read, for names a class reads otherwise than plainly
  bool m_jsonClass = false;
};

template <class T, const CLSID* Clsid>
class ATL_NO_VTABLE CLCHttpResponseBase : public CComObjectRootEx<CComSingleThreadModel>,
                                          public CComCoClass<T, Clsid>,
                                          public CLCHttpResponseCore,
                                          public ISupportErrorInfoImpl<&IID_CLIHttpResponse> {
 public:
  BEGIN_COM_MAP(CLCHttpResponseBase)
  COM_INTERFACE_ENTRY(CLIHttpResponse)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  HRESULT FinalConstruct() {
    try {
      this->InitFieldMap(T::kSpec, T::kFields);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
};

// One response class: its name, its ProgID, its block and its own fields (after an empty first
// row, so that a class may have none).
#define QBWIRE_RESPONSE_CLASS(Name, ProgId, Spec, ...)                                       \
  class ATL_NO_VTABLE Name : public CLCHttpResponseBase<Name, &CLSID_##Name> {               \
   public:                                                                                   \
    DECLARE_REGISTRY(Name, ProgId u".1", ProgId, u"" #Name u" Class", THREADFLAGS_APARTMENT) \
    static constexpr ResponseSpec kSpec = Spec;                                              \
    static constexpr FieldDecl kFields[] = {{nullptr, nullptr} __VA_OPT__(, ) __VA_ARGS__};  \
  };

}  // namespace qebo::qbwire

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

struct ResponseClassRow;

// How a class reads a field beyond the plain read.
enum class Read { Plain, Index, Count, BreakTag, BreakCode, Type, Index2, Count2, Type2 };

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
  // The parsed reply; null before Initialize and for a JSON reply.
  xercesc::DOMDocument* Document() const { return m_pDocument; }

 protected:
  // Fills the field map and the routing from the class's row, once, before any reply.
  void InitFieldMap(const ResponseClassRow& row);
  HRESULT GetValueHelper(std::u16string_view name, const VARIANT& index, BSTR* pValue);
  HRESULT GetValueHelperNested(std::u16string_view path, Read read, const VARIANT& index, BSTR* pValue);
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
  bool m_xmlStarted = false;
};

// Every response class: the template bound to one row of the class table. The row gives the
// class's identity, its field map and its routing.
class ATL_NO_VTABLE CLCHttpResponse : public CComObjectRootEx<CComSingleThreadModel>,
                                      public CLCHttpResponseCore,
                                      public ISupportErrorInfoImpl<&IID_CLIHttpResponse> {
 public:
  BEGIN_COM_MAP(CLCHttpResponse)
  COM_INTERFACE_ENTRY(CLIHttpResponse)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  const ResponseClassRow* row() const { return m_row; }
  // A new object of the class of `row`, asked for `riid`.
  static HRESULT Create(const ResponseClassRow& row, REFIID riid, void** ppv);

 private:
  const ResponseClassRow* m_row = nullptr;
};

}  // namespace qebo::qbwire

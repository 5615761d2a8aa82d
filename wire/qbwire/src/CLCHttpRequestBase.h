#pragma once
// The request template: every service request class is this template over its own table of
// parameters (caller name -> wire name). Screens set parameters by caller name; the parameter
// string and the body carry the wire names. Upload services answer the hooks themselves.
#include <com/properties.h>

#include <span>
#include <string>

#include "CLCPropertyMap.h"
#include "qbwire.h"

namespace qebo::qbwire {

struct ParamDecl {
  const char16_t* caller;
  const char16_t* wire;
};

// The parameter string of a request (shared by every class): pairs of wire name and escaped value
// in the byte order of the caller names.
HRESULT BuildRequestString(CLCPropertyMap& params, const CLCPropertyMap& names, const VARIANT& methodType,
                           std::u16string& out);

class ATL_NO_VTABLE CLCHttpRequestCore
    : public IDispatchImpl<CLIHttpRequest, &IID_CLIHttpRequest, &LIBID_QBWIRELib, 1, 0> {
 public:
  STDMETHODIMP SetParameter(BSTR bstrName, BSTR bstrParameter) override;
  STDMETHODIMP GetRequestString(VARIANT vtMethodType, BSTR* pRequestString) override;
  STDMETHODIMP GetRequestData(VARIANT vtMethod, BSTR* bsHeader, IDispatch* pDisp) override;
  STDMETHODIMP GetParameter(BSTR bstrName, BSTR* pParameter) override;
  STDMETHODIMP SetParameter2(BSTR bstrName, VARIANT vtParameter) override;
  STDMETHODIMP GetParameter2(BSTR bstrName, VARIANT* pParameter) override;

  virtual ~CLCHttpRequestCore() = default;

 protected:
  void Declare(std::span<const ParamDecl> params);
  // The hooks of upload services; the defaults declare nothing special.
  virtual bool IsFileParameter(const std::string&) const { return false; }
  virtual bool IsMultipartRequest() const { return false; }
  virtual BOOL IsTypedParameter(const std::string&) const { return FALSE; }
  virtual BOOL CheckParameterType(const std::string&, VARTYPE) const { return TRUE; }
  virtual BOOL IsExcludedParameter(const std::string&) { return FALSE; }

  CLCPropertyMap m_params;
  CLCPropertyMap m_names;
};

template <class T, const CLSID* Clsid>
class ATL_NO_VTABLE CLCHttpRequestBase : public CComObjectRootEx<CComSingleThreadModel>,
                                         public CComCoClass<T, Clsid>,
                                         public CLCHttpRequestCore,
                                         public ISupportErrorInfoImpl<&IID_CLIHttpRequest> {
 public:
  BEGIN_COM_MAP(CLCHttpRequestBase)
  COM_INTERFACE_ENTRY(CLIHttpRequest)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  HRESULT FinalConstruct() {
    try {
      this->Declare(T::kParams);
    } catch (...) {
      return E_OUTOFMEMORY;
    }
    return S_OK;
  }
};

// One request class: its name, its ProgID and its declarations (after an empty first row, so
// that a class may have none).
#define QBWIRE_REQUEST_CLASS(Name, ProgId, ...)                                              \
  class ATL_NO_VTABLE Name : public CLCHttpRequestBase<Name, &CLSID_##Name> {                \
   public:                                                                                   \
    DECLARE_REGISTRY(Name, ProgId u".1", ProgId, u"" #Name u" Class", THREADFLAGS_APARTMENT) \
    static constexpr ParamDecl kParams[] = {{nullptr, nullptr} __VA_OPT__(, ) __VA_ARGS__};  \
  };

}  // namespace qebo::qbwire

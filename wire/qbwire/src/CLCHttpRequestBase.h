#pragma once
// The request template: every service request class is this template over its own row of the
// class table (caller name -> wire name, and the file hooks of the upload services). Screens set
// parameters by caller name; the parameter string and the body carry the wire names.
#include <com/properties.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "CLCPropertyMap.h"
#include "RequestClasses.h"
#include "qbwire.h"

namespace qebo::qbwire {

// The parameter string of a request (shared by every class): pairs of wire name and escaped value
// in the byte order of the caller names.
HRESULT BuildRequestString(CLCPropertyMap& params, const CLCPropertyMap& names, const VARIANT& methodType,
                           std::u16string& out);

// Whether `pattern` (not empty) occurs wholly inside the `count` bytes at `data`.
bool DataContains(const void* data, uint32_t count, std::string_view pattern);

// The start of every multipart boundary, and the characters appended to it.
inline constexpr std::string_view kBoundaryPrefix = "---------------------------------boundary";
inline constexpr std::string_view kBoundaryAlphabet = "-0123456789abcdefghijklmnopqrstuvwxyz";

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

  // Declares the row's parameters, each empty; false (maps unchanged) for a caller name declared
  // already.
  void Declare(const RequestClass& row);
  bool DeclareParameter(std::u16string_view caller, std::u16string_view wire);

  // The hooks, answered from the row's tables (names as ANSI text, case ignored).
  bool IsFileParameter(const std::string& name) const;
  bool IsMultipart() const { return m_class && m_class->multipart; }
  bool IsTypedParameter(const std::string& name) const;
  bool CheckParameterType(const std::string& name, VARTYPE vt) const;
  bool IsExcludedParameter(const std::string& name);
  bool IsDataParameter(const std::string& name) const;
  bool IsFileNameParameter(const std::string& name) const;
  std::optional<std::string> GetFileNameParameter(const std::string& name) const;

  // A boundary that occurs in none of the parameters' data: the prefix, lengthened by one random
  // character of the alphabet for as long as some parameter holds it.
  std::string CreateBoundary();

 protected:
  const RequestClass* m_class = nullptr;
  CLCPropertyMap m_params;
  CLCPropertyMap m_names;

 private:
  HRESULT WriteMultipart(const VARIANT& method, BSTR* bsHeader, ILockBytes* bytes);
  std::string DataOf(const std::string& name, const VARIANT& value, const std::string& text) const;
};

// The one COM class of every row; which row it serves is fixed when its factory creates it.
class ATL_NO_VTABLE CLCHttpRequest : public CComObjectRootEx<CComSingleThreadModel>,
                                     public CComCoClass<CLCHttpRequest>,
                                     public CLCHttpRequestCore,
                                     public ISupportErrorInfoImpl<&IID_CLIHttpRequest> {
 public:
  BEGIN_COM_MAP(CLCHttpRequest)
  COM_INTERFACE_ENTRY(CLIHttpRequest)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  HRESULT FinalConstruct();
  const RequestClass* Row() const { return m_class; }
};

}  // namespace qebo::qbwire

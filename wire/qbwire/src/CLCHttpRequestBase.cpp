#include "CLCHttpRequestBase.h"

#include <comdef.h>
#include <com/out.h>
#include <com/text.h>
#include <winapi/winnls.h>

#include "CEncoder.h"
#include "Encode.h"
#include "OutputErrorLog.h"

namespace qebo::qbwire {

namespace {

constexpr char kSource[] = "CLCHttpRequestBase";

bool IsRaw(std::u16string_view name) {
  return name == u"sRandomNumberCodeXML" || name == u"sSelInf" || name == u"sYnInf";
}

bool IsSplit(std::u16string_view name) {
  for (const char16_t* split : {u"objDel", u"sUkeNum", u"sTargetMail", u"sUnshareTargetMail", u"sTainoInf",
                                u"sNfInf", u"sSelInf", u"sYnInf"})
    if (name == split) return true;
  return false;
}

std::string Narrow(BSTR name) {
  std::u16string_view view = com::BstrView(name);
  return wideToAcp(view.substr(0, view.find(u'\0')));
}

std::string OrdinaryEscape(std::u16string_view text) {
  std::optional<std::string> utf8 = CShiftJISEncoder().Encode(wideToAcp(text));
  if (!utf8) return {};
  return StrReplace(Encode(*utf8));
}

}  // namespace

HRESULT BuildRequestString(CLCPropertyMap& params, const CLCPropertyMap& names, const VARIANT& methodType,
                           std::u16string& out) {
  CComVariant method;
  HRESULT hr = method.ChangeType(VT_I4, &methodType);
  if (FAILED(hr)) _com_issue_error(hr);
  if (static_cast<ULONG>(method.lVal) > 2) {
    OutputErrorLog(kSource, __LINE__, "CLCHttpRequestBase::GetRequestStringHelper");
    return E_INVALIDARG;
  }
  std::string result;
  bool first = true;
  params.MoveFirst();
  std::u16string name;
  CComVariant value;
  while (params.GetNext(name, &value)) {
    if (value.vt == VT_EMPTY || value.vt == VT_ERROR) continue;
    CComVariant text;
    hr = text.ChangeType(VT_BSTR, &value);
    if (FAILED(hr)) _com_issue_error(hr);
    const std::u16string_view valueText = com::BstrView(text.bstrVal);
    if ((name == u"objPageNo" || name == u"sPageNo") && valueText.empty()) continue;
    const std::string wire = wideToAcp(names.Text(name));
    if (!first) result += '&';
    std::string escaped;
    if (!valueText.empty())
      escaped = IsRaw(name) ? StrReplaceEx(wideToAcp(valueText)) : OrdinaryEscape(valueText);
    if (!IsSplit(name)) {
      result += wire + "=" + escaped;
    } else {
      bool firstPiece = true;
      size_t start = 0;
      while (start <= escaped.size()) {
        size_t comma = escaped.find(',', start);
        if (comma == std::string::npos) comma = escaped.size();
        if (comma > start) {
          if (!firstPiece) result += '&';
          result += wire + "=" + escaped.substr(start, comma - start);
          firstPiece = false;
        }
        start = comma + 1;
      }
    }
    if (!result.empty()) first = false;
  }
  out = acpToWide(result);
  return S_OK;
}

void CLCHttpRequestCore::Declare(std::span<const ParamDecl> params) {
  for (const ParamDecl& p : params) {
    if (!p.caller) continue;
    m_params.SetValue(p.caller, CComVariant());
    m_names.SetValue(p.caller, CComVariant(p.wire));
  }
}

STDMETHODIMP CLCHttpRequestCore::SetParameter(BSTR bstrName, BSTR bstrParameter) {
  const std::string name = Narrow(bstrName);
  if (IsTypedParameter(name) || IsExcludedParameter(name)) {
    OutputErrorLog(kSource, __LINE__, "CLCHttpRequestBase::SetParameter", name);
    return E_INVALIDARG;
  }
  try {
    std::u16string_view value = com::BstrView(bstrParameter);
    CComVariant v(std::u16string(value.substr(0, value.find(u'\0'))).c_str());
    if (!m_params.UpdateValue(acpToWide(name), v)) {
      OutputErrorLog(kSource, __LINE__, "CLCHttpRequestBase::SetParameter", name);
      return E_INVALIDARG;
    }
  } catch (const _com_error& e) {
    return e.Error();
  }
  return S_OK;
}

STDMETHODIMP CLCHttpRequestCore::SetParameter2(BSTR bstrName, VARIANT vtParameter) {
  const std::string name = Narrow(bstrName);
  if (IsExcludedParameter(name) || !CheckParameterType(name, vtParameter.vt)) {
    OutputErrorLog(kSource, __LINE__, "CLCHttpRequestBase::SetParameter2", name);
    return E_INVALIDARG;
  }
  try {
    if (!m_params.UpdateValue(acpToWide(name), vtParameter)) {
      OutputErrorLog(kSource, __LINE__, "CLCHttpRequestBase::SetParameter2", name);
      return E_INVALIDARG;
    }
  } catch (const _com_error& e) {
    return e.Error();
  }
  return S_OK;
}

STDMETHODIMP CLCHttpRequestCore::GetParameter(BSTR bstrName, BSTR* pParameter) {
  if (!pParameter) return E_POINTER;
  try {
    CComVariant value;
    m_params.GetValue(acpToWide(Narrow(bstrName)), &value);
    if (value.vt != VT_BSTR) {
      HRESULT hr = value.ChangeType(VT_BSTR);
      if (FAILED(hr)) return hr;
    }
    *pParameter = com::CopyBstr(value.bstrVal);
    return S_OK;
  } catch (const _com_error& e) {
    return e.Error();
  }
}

STDMETHODIMP CLCHttpRequestCore::GetParameter2(BSTR bstrName, VARIANT* pParameter) {
  if (!pParameter) return E_POINTER;
  try {
    VariantInit(pParameter);
    return m_params.GetValue(acpToWide(Narrow(bstrName)), pParameter) ? S_OK : E_FAIL;
  } catch (const _com_error& e) {
    return e.Error();
  }
}

STDMETHODIMP CLCHttpRequestCore::GetRequestString(VARIANT vtMethodType, BSTR* pRequestString) {
  if (!pRequestString) {
    OutputErrorLog(kSource, __LINE__, "CLCHttpRequestBase::GetRequestStringHelper");
    return E_OUTOFMEMORY;
  }
  try {
    std::u16string text;
    HRESULT hr = BuildRequestString(m_params, m_names, vtMethodType, text);
    if (FAILED(hr)) return hr;
    *pRequestString = com::MakeBstr(text);
    return S_OK;
  } catch (const _com_error& e) {
    return e.Error();
  }
}

STDMETHODIMP CLCHttpRequestCore::GetRequestData(VARIANT vtMethod, BSTR* bsHeader, IDispatch* pDisp) {
  if (!bsHeader || !pDisp) return E_POINTER;
  CComQIPtr<ILockBytes> bytes(pDisp);
  if (!bytes) return E_NOINTERFACE;
  if (IsMultipartRequest()) {
    OutputErrorLog(kSource, __LINE__, "CLCHttpRequestBase::GetRequestData", "multipart");
    return E_NOTIMPL;
  }
  try {
    std::u16string text;
    HRESULT hr = BuildRequestString(m_params, m_names, vtMethod, text);
    if (FAILED(hr)) return hr;
    const std::string body = wideToAcp(text);
    ULARGE_INTEGER at{};
    ULONG written = 0;
    hr = bytes->WriteAt(at, body.data(), static_cast<ULONG>(body.size()), &written);
    if (FAILED(hr)) return hr;
    *bsHeader = com::MakeBstr(u"Content-Type: application/x-www-form-urlencoded");
    return S_OK;
  } catch (const _com_error& e) {
    return e.Error();
  }
}

}  // namespace qebo::qbwire

#include "CLCHttpRequestBase.h"

#include <comdef.h>
#include <com/out.h>
#include <com/text.h>
#include <winapi/fileapi.h>
#include <winapi/winnls.h>

#include <random>
#include <utility>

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

bool DataContains(const void* data, uint32_t count, std::string_view pattern) {
  if (pattern.empty() || count < pattern.size()) return false;
  const std::string_view bytes(static_cast<const char*>(data), count);
  return bytes.find(pattern) != std::string_view::npos;
}

namespace {

thread_local const RequestClass* t_pendingRow = nullptr;

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// The text of a value as the automation conversion gives it; empty when it has none.
std::u16string TextOf(const VARIANT& value) {
  if (value.vt == VT_BSTR) return std::u16string(com::BstrView(value.bstrVal));
  CComVariant text;
  if (FAILED(text.ChangeType(VT_BSTR, &value))) return {};
  return std::u16string(com::BstrView(text.bstrVal));
}

// The bytes of a byte array's first dimension; none when it cannot be read.
std::string ArrayBytes(const VARIANT& value) {
  if (value.vt != (VT_ARRAY | VT_UI1) || !value.parray) return {};
  LONG lower = 0, upper = -1;
  if (FAILED(SafeArrayGetLBound(value.parray, 1, &lower)) ||
      FAILED(SafeArrayGetUBound(value.parray, 1, &upper)))
    return {};
  void* data = nullptr;
  if (FAILED(SafeArrayAccessData(value.parray, &data))) return {};
  std::string bytes;
  if (upper >= lower) bytes.assign(static_cast<const char*>(data), size_t(upper - lower + 1));
  SafeArrayUnaccessData(value.parray);
  return bytes;
}

// The whole content of the file at `path`; nothing when it cannot be opened or read.
std::string FileBytes(const std::u16string& path) {
  std::string content;
  HANDLE file = CreateFileW(reinterpret_cast<LPCWSTR>(path.c_str()), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return content;
  const DWORD size = GetFileSize(file, nullptr);
  if (size != INVALID_FILE_SIZE) {
    content.resize(size);
    DWORD read = 0;
    if (size && !ReadFile(file, content.data(), size, &read, nullptr)) read = 0;
    content.resize(read);
  }
  CloseHandle(file);
  return content;
}

}  // namespace

void CLCHttpRequestCore::Declare(const RequestClass& row) {
  m_class = &row;
  for (const auto& [caller, wire] : row.params) DeclareParameter(caller, wire);
}

bool CLCHttpRequestCore::DeclareParameter(std::u16string_view caller, std::u16string_view wire) {
  if (!m_params.SetValue(caller, CComVariant())) return false;
  return m_names.SetValue(caller, CComVariant(std::u16string(wire).c_str()));
}

bool CLCHttpRequestCore::IsFileParameter(const std::string& name) const {
  if (!m_class) return false;
  for (const std::string& file : m_class->files)
    if (SameName(file, name)) return true;
  return false;
}

bool CLCHttpRequestCore::IsTypedParameter(const std::string& name) const {
  if (!m_class) return false;
  for (const auto& [typed, vt] : m_class->typed)
    if (SameName(typed, name)) return true;
  return false;
}

bool CLCHttpRequestCore::CheckParameterType(const std::string& name, VARTYPE vt) const {
  if (!m_class) return true;
  for (const auto& [typed, type] : m_class->typed)
    if (SameName(typed, name)) return vt == type;
  return true;
}

bool CLCHttpRequestCore::IsExcludedParameter(const std::string& name) {
  if (!m_class) return false;
  for (const auto& [first, partner] : m_class->excluded) {
    if (!SameName(first, name)) continue;
    CComVariant value;
    if (!m_params.GetValue(acpToWide(partner), &value) || value.vt == VT_EMPTY) continue;
    // A byte array holds a value as soon as it has one byte: it would travel as a part.
    if (value.vt == (VT_ARRAY | VT_UI1) ? !ArrayBytes(value).empty() : !TextOf(value).empty()) return true;
  }
  return false;
}

bool CLCHttpRequestCore::IsDataParameter(const std::string& name) const {
  if (!m_class) return false;
  for (const auto& [data, fileName] : m_class->fileNames)
    if (SameName(data, name)) return true;
  return false;
}

bool CLCHttpRequestCore::IsFileNameParameter(const std::string& name) const {
  if (!m_class) return false;
  for (const auto& [data, fileName] : m_class->fileNames)
    if (SameName(fileName, name)) return true;
  return false;
}

std::optional<std::string> CLCHttpRequestCore::GetFileNameParameter(const std::string& name) const {
  if (m_class)
    for (const auto& [data, fileName] : m_class->fileNames)
      if (SameName(data, name)) return fileName;
  return std::nullopt;
}

std::string CLCHttpRequestCore::DataOf(const std::string& name, const VARIANT& value,
                                       const std::string& text) const {
  if (IsFileParameter(name)) return FileBytes(acpToWide(text));
  if (IsDataParameter(name)) return CheckParameterType(name, value.vt) ? ArrayBytes(value) : std::string();
  return text;
}

std::string CLCHttpRequestCore::CreateBoundary() {
  // A generator of its own, so that building a body leaves the C runtime's sequence alone.
  std::minstd_rand random(std::random_device{}());
  std::uniform_int_distribution<size_t> pick(0, kBoundaryAlphabet.size() - 1);
  std::string boundary(kBoundaryPrefix);
  for (bool found = true; found;) {
    found = false;
    m_params.MoveFirst();
    std::u16string name;
    CComVariant value;
    while (m_params.GetNext(name, &value)) {
      if (value.vt == VT_EMPTY || value.vt == VT_ERROR) continue;
      const std::string narrow = wideToAcp(name);
      const std::string data = DataOf(narrow, value, wideToAcp(TextOf(value)));
      if (DataContains(data.data(), static_cast<uint32_t>(data.size()), boundary)) {
        boundary += kBoundaryAlphabet[pick(random)];
        found = true;
        break;
      }
    }
  }
  return boundary;
}

HRESULT CLCHttpRequest::FinalConstruct() {
  const RequestClass* row = std::exchange(t_pendingRow, nullptr);
  if (!row) return E_UNEXPECTED;
  try {
    Declare(*row);
  } catch (...) {
    return E_OUTOFMEMORY;
  }
  return S_OK;
}

HRESULT CreateRequestObject(const RequestClass& row, IUnknown* outer, REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  if (outer && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
  t_pendingRow = &row;
  const HRESULT hr = CLCHttpRequest::_CreatorClass::CreateInstance(outer, riid, ppv);
  t_pendingRow = nullptr;
  return hr;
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
    CComVariant value;
    if (!m_params.GetValue(acpToWide(Narrow(bstrName)), &value)) {
      OutputErrorLog(kSource, __LINE__, "CLCHttpRequestBase::GetParameter2");
      return E_FAIL;
    }
    VariantInit(pParameter);
    return value.Detach(pParameter);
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
  if (!pDisp) {
    OutputErrorLog(kSource, __LINE__, "CLCHttpRequestBase::GetRequestData");
    return E_OUTOFMEMORY;
  }
  if (!bsHeader) return E_POINTER;
  CComQIPtr<ILockBytes> bytes(pDisp);
  if (!bytes) return E_NOINTERFACE;
  try {
    if (IsMultipart()) return WriteMultipart(vtMethod, bsHeader, bytes);
    std::u16string text;
    HRESULT hr = BuildRequestString(m_params, m_names, vtMethod, text);
    if (FAILED(hr)) return hr;
    const std::string body = wideToAcp(text);
    ULARGE_INTEGER at{};
    ULONG written = 0;
    if (!body.empty()) {
      hr = bytes->WriteAt(at, body.data(), static_cast<ULONG>(body.size()), &written);
      if (FAILED(hr)) return hr;
    }
    *bsHeader = com::MakeBstr(u"Content-Type: application/x-www-form-urlencoded");
    return S_OK;
  } catch (const _com_error& e) {
    return e.Error();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

HRESULT CLCHttpRequestCore::WriteMultipart(const VARIANT& method, BSTR* bsHeader, ILockBytes* bytes) {
  const std::string boundary = CreateBoundary();
  *bsHeader = com::MakeBstr(u"Content-Type: multipart/form-data; boundary=" + acpToWide(boundary));
  CComVariant number;
  HRESULT hr = number.ChangeType(VT_I4, &method);
  if (FAILED(hr)) _com_issue_error(hr);
  if (static_cast<ULONG>(number.lVal) > 2) {
    OutputErrorLog(kSource, __LINE__, "CLCHttpRequestBase::GetRequestData");
    return E_INVALIDARG;
  }
  uint64_t offset = 0;
  auto write = [&](std::string_view piece) {
    if (piece.empty()) return;
    ULARGE_INTEGER at{};
    at.QuadPart = offset;
    ULONG written = 0;
    bytes->WriteAt(at, piece.data(), static_cast<ULONG>(piece.size()), &written);
    offset += piece.size();
  };
  auto utf8 = [](const std::string& acp) { return CShiftJISEncoder().Encode(acp).value_or(std::string()); };
  constexpr std::string_view kCrlf = "\r\n", kDisposition = "Content-Disposition: form-data; name=\"",
                             kFileName = "\"; filename=\"", kHeaderEnd = "\"\r\n",
                             kXml = "\"\r\nContent-Type: text/xml\r\n";
  bool first = true;
  m_params.MoveFirst();
  std::u16string name;
  CComVariant value;
  while (m_params.GetNext(name, &value)) {
    if (value.vt == VT_EMPTY || value.vt == VT_ERROR) continue;
    const std::string text = wideToAcp(TextOf(value));
    if ((name == u"sEcertFileSel" || name == u"sSendFileSel" || name == u"sSendFileSelAtch" ||
         name == u"sSendAgainInf") &&
        text.empty())
      continue;
    const std::string narrow = wideToAcp(name);
    if (IsDataParameter(narrow) && ArrayBytes(value).empty()) continue;
    if (IsFileNameParameter(narrow)) continue;
    if (!first) write(kCrlf);
    write("--");
    write(boundary);
    write(kCrlf);
    write(kDisposition);
    write(wideToAcp(m_names.Text(name)));
    if (IsFileParameter(narrow)) {
      write(kFileName);
      write(utf8(text));
      write(kXml);
      write(kCrlf);
      write(FileBytes(acpToWide(text)));
    } else if (IsDataParameter(narrow)) {
      std::string fileName;
      if (std::optional<std::string> partner = GetFileNameParameter(narrow)) {
        CComVariant named;
        m_params.GetValue(acpToWide(*partner), &named);
        fileName = wideToAcp(TextOf(named));
      }
      write(kFileName);
      write(utf8(fileName + ".xtx"));
      write(kXml);
      write(kCrlf);
      write(ArrayBytes(value));
    } else {
      write(kHeaderEnd);
      write(kCrlf);
      write(text);
    }
    first = false;
  }
  write(kCrlf);
  write("--");
  write(boundary);
  write("--");
  write(kCrlf);
  return S_OK;
}

}  // namespace qebo::qbwire

#include "CLCHttpResponseBase.h"
#include "ByteArray.h"

#include <comdef.h>
#include <com/out.h>
#include <com/text.h>
#include <fcntl.h>
#include <unistd.h>
#include <winapi/qeboroot.h>
#include <winapi/winnls.h>
#include <xercesc/dom/DOM.hpp>
#include <xmlkit/text.h>

#include <cstdio>
#include <random>

#include "CEncoder.h"
#include "CLCCommunication.h"
#include "CLCXercesUtility.h"
#include "OutputErrorLog.h"

namespace qebo::qbwire {

namespace {

constexpr char kSource[] = "CLCHttpResponseBase";

xercesc::DOMNodeList* NodeList(xercesc::DOMDocument* doc, std::u16string_view path) {
  if (!doc) return nullptr;
  const size_t slash = path.rfind(u'/');
  const std::u16string name(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
  return doc->getElementsByTagName(name.c_str());
}

LONG IndexOf(const VARIANT& index, bool emptyIsZero) {
  if (index.vt == VT_ERROR || (emptyIsZero && index.vt == VT_EMPTY)) return 0;
  CComVariant v;
  if (FAILED(v.ChangeType(VT_I4, &index))) return 0;
  return v.lVal;
}

}  // namespace

CLCHttpResponseCore::~CLCHttpResponseCore() {
  if (m_pDocument) m_pDocument->release();
}

bool CLCHttpResponseCore::SetMapValue(std::u16string_view name, std::u16string_view value) {
  return m_fieldMap.SetValue(name, CComVariant(std::u16string(value).c_str()));
}

void CLCHttpResponseCore::InitFieldMap(const ResponseSpec& spec, std::span<const FieldDecl> fields) {
  m_jsonClass = spec.json;
  if (spec.root && spec.code) {
    const std::u16string r = spec.root, c = spec.code;
    SetMapValue(u"スタイルシート", r + u"/" + c + u"A000");
    SetMapValue(u"画面ＩＤ", r + u"/" + c + u"B000/" + c + u"B010");
    SetMapValue(u"引継ぎ情報", r + u"/" + c + u"B000/" + c + u"B020");
    SetMapValue(u"タイトル", r + u"/" + c + u"C000/" + c + u"C010");
    SetMapValue(u"ステータス", r + u"/status");
  }
  for (const FieldDecl& f : fields) {
    if (!f.name) continue;
    SetMapValue(f.name, f.path);
    if (f.read != Read::Plain) m_reads.SetValue(f.name, CComVariant(static_cast<LONG>(f.read)));
  }
}

STDMETHODIMP CLCHttpResponseCore::Initialize(BSTR bstrXml, VARIANT vtOriginalXml, IDispatch* pParent) {
  try {
    m_pParent = dynamic_cast<CLCCommunication*>(
        static_cast<CLICommunication*>(CComQIPtr<CLICommunication>(pParent).p));
    if (m_pDocument) {
      m_pDocument->release();
      m_pDocument = nullptr;
    }
    std::u16string_view text = com::BstrView(bstrXml);
    text = text.substr(0, text.find(u'\0'));
    m_pDocument = CLCXercesUtility::LoadXML(text);
    if (!m_pDocument) {
      std::string bytes = vtOriginalXml.vt == (VT_ARRAY | VT_UI1) ? BytesOf(vtOriginalXml) : wideToUtf8(text);
      bytes = bytes.substr(0, bytes.find('\0'));
      nlohmann::json value = nlohmann::json::parse(bytes, nullptr, false);
      if (value.is_discarded()) {
        const CLCParseErrorInfo error = CLCXercesUtility::GetParseError();
        char head[96];
        std::snprintf(head, sizeof head, "XMLのloadに失敗しました：Line=%ld Pos=%ld ", error.line,
                      error.column);
        OutputErrorLog(kSource, __LINE__, "CLCHttpResponseBase::Initialize",
                       head + wideToUtf8(error.message));
        return E_INVALIDARG;
      }
      m_json = std::move(value);
      m_hasJson = true;
      auto wide = tryUtf8ToWide(bytes);
      m_bstrJson = wide ? *wide : std::u16string();
    }
    m_vtOriginalXml.Copy(&vtOriginalXml);
    return S_OK;
  } catch (...) {
    return E_INVALIDARG;
  }
}

STDMETHODIMP CLCHttpResponseCore::put_ConversionPtr(IDispatch* newVal) {
  m_pConversion.Release();
  if (newVal) newVal->QueryInterface(IID_CLIConversion, reinterpret_cast<void**>(&m_pConversion));
  return S_OK;
}

STDMETHODIMP CLCHttpResponseCore::GetValue(BSTR bstrName, VARIANT vtIndex, BSTR* pValue) {
  if (!pValue) {
    OutputErrorLog(kSource, __LINE__, "CLCHttpResponseBase::GetValue");
    return E_OUTOFMEMORY;
  }
  std::u16string name = com::BstrText(bstrName);
  bool raw = false;
  if (name == u"raw画面ＩＤ") {
    name = u"画面ＩＤ";
    raw = true;
  }
  HRESULT hr;
  try {
    hr = m_jsonClass ? GetJsonValueHelper(name, pValue) : GetValueHelper(name, vtIndex, pValue);
  } catch (const _com_error& e) {
    return e.Error();
  }
  if (name == u"画面ＩＤ" && !raw && m_pConversion) {
    BSTR converted = nullptr;
    m_pConversion->Convert(*pValue, &converted);
    SysFreeString(*pValue);
    *pValue = converted;
  }
  return hr;
}

HRESULT CLCHttpResponseCore::GetValueHelper(std::u16string_view name, const VARIANT& index, BSTR* pValue) {
  *pValue = nullptr;
  CComVariant path;
  if (!m_fieldMap.GetValue(name, &path) || path.vt != VT_BSTR) {
    OutputErrorLog(kSource, __LINE__, "CLCHttpResponseBase::GetValueHelper", wideToUtf8(name));
    return E_INVALIDARG;
  }
  CComVariant how;
  const Read read = m_reads.GetValue(name, &how) ? static_cast<Read>(how.lVal) : Read::Plain;
  xercesc::DOMNodeList* list = NodeList(m_pDocument, com::BstrView(path.bstrVal));
  switch (read) {
    case Read::Plain: {
      std::u16string text;
      if (list && list->getLength()) text = CLCXercesUtility::GetNodeText(list->item(0));
      *pValue = com::MakeBstr(text);
      return S_OK;
    }
    case Read::Count:
      if (list) *pValue = com::MakeBstr(utf8ToWide(std::to_string(list->getLength())));
      return S_OK;
    case Read::Index:
    case Read::BreakTag:
    case Read::BreakCode: {
      if (!list) return S_OK;
      const ULONG at = static_cast<ULONG>(IndexOf(index, read != Read::Index));
      if (at >= list->getLength()) return S_OK;
      xercesc::DOMNode* node = list->item(at);
      std::u16string text = read == Read::Index ? CLCXercesUtility::GetNodeText(node)
                                                : CLCXercesUtility::GetNodeTextBR(node, false);
      if (read == Read::BreakTag) {
        // The text pieces escaped, then the breaks as markup.
        std::u16string escaped;
        for (char16_t c : text) {
          switch (c) {
            case u'"':
              escaped += u"&quot;";
              break;
            case u'&':
              escaped += u"&amp;";
              break;
            case u'\'':
              escaped += u"&apos;";
              break;
            case u'<':
              escaped += u"&lt;";
              break;
            case u'>':
              escaped += u"&gt;";
              break;
            case u'\n':
              escaped += u"<BR/>";
              break;
            default:
              escaped += c;
          }
        }
        text = escaped;
      }
      *pValue = com::MakeBstr(text);
      return S_OK;
    }
  }
  return S_OK;
}

HRESULT CLCHttpResponseCore::GetJsonValueHelper(std::u16string_view name, BSTR* pValue) {
  *pValue = nullptr;
  CComVariant member;
  if (!m_fieldMap.GetValue(name, &member) || member.vt != VT_BSTR) {
    OutputErrorLog(kSource, __LINE__, "CLCHttpResponseBase::GetJsonValueHelper");
    return E_INVALIDARG;
  }
  const std::u16string memberName = com::BstrText(member.bstrVal);
  if (name == u"画面ＩＤ" || name == u"識別ＩＤ") {
    *pValue = com::MakeBstr(memberName);
    return S_OK;
  }
  if (!m_hasJson || !m_json.is_object()) return S_OK;
  auto it = m_json.find(wideToUtf8(memberName));
  if (it != m_json.end() && it->is_string()) *pValue = com::MakeBstr(utf8ToWide(it->get<std::string>()));
  return S_OK;
}

STDMETHODIMP CLCHttpResponseCore::get_XML(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!m_pDocument) return S_OK;
  if (m_vtOriginalXml.vt != (VT_ARRAY | VT_UI1)) {
    OutputErrorLog(kSource, __LINE__, "get_XML", "BYTE配列のデータが格納されていない");
    *pVal = com::MakeBstr(u"");
    return S_OK;
  }
  std::optional<std::string> ansi = CUTF_8Encoder().Encode(BytesOf(m_vtOriginalXml));
  if (!ansi) {
    OutputErrorLog(kSource, __LINE__, "get_XML", "エンコード失敗");
    *pVal = com::MakeBstr(u"");
    return S_OK;
  }
  *pVal = com::MakeBstr(acpToWide(*ansi));
  return S_OK;
}

STDMETHODIMP CLCHttpResponseCore::get_OriginalXML(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  if (!m_pDocument) return S_OK;
  if (m_vtOriginalXml.vt != (VT_ARRAY | VT_UI1)) {
    *pVal = com::MakeBstr(u"");
    return S_OK;
  }
  if (m_bstrOriginalXmlPath.empty()) {
    // A fresh name in the private temporary folder, created exclusively.
    std::random_device random;
    const std::string bytes = BytesOf(m_vtOriginalXml);
    for (int attempt = 0; attempt < 16 && m_bstrOriginalXmlPath.empty(); ++attempt) {
      char name[64];
      std::snprintf(name, sizeof name, "QBW%08x%08x.xml", random(), random());
      const std::filesystem::path path = tempFolder() / name;
      int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd < 0) continue;
      const bool ok = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
      ::close(fd);
      if (!ok) {
        OutputErrorLog(kSource, __LINE__, "get_OriginalXML", "WriteFile失敗");
        std::filesystem::remove(path);
        return E_FAIL;
      }
      m_bstrOriginalXmlPath = windowsPath(path.string());
      if (m_pParent) m_pParent->AddTempFile(m_bstrOriginalXmlPath);
    }
    if (m_bstrOriginalXmlPath.empty()) {
      OutputErrorLog(kSource, __LINE__, "get_OriginalXML", "CreateFile失敗");
      return E_FAIL;
    }
  }
  *pVal = com::MakeBstr(m_bstrOriginalXmlPath);
  return S_OK;
}

STDMETHODIMP CLCHttpResponseCore::get_OriginalXmlData(VARIANT* pVal) {
  if (!pVal) return E_POINTER;
  VariantInit(pVal);
  if (!m_pDocument) return S_OK;
  return VariantCopy(pVal, &m_vtOriginalXml);
}

STDMETHODIMP CLCHttpResponseCore::get_JSON(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  *pVal = com::MakeBstr(m_bstrJson);
  return S_OK;
}

}  // namespace qebo::qbwire

#include "CLCAutoDirectInfo.h"

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include <cstdlib>

#include "CLCDebugDump.h"
#include "XtxPath.h"

namespace qebo::qbdebitcheck {

namespace {

using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;

constexpr char kUnexpectedCom[] = "想定外エラー（COM例外）";

// The blanks trimmed from folder and procedure arguments.
bool Blank(char16_t c) {
  return c == u' ' || c == u'\u3000' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

std::u16string Trimmed(BSTR s) {
  std::u16string_view v = com::BstrView(s);
  while (!v.empty() && Blank(v.front())) v.remove_prefix(1);
  while (!v.empty() && Blank(v.back())) v.remove_suffix(1);
  return std::u16string(v);
}

std::string Utf8(std::u16string_view s) { return wideToUtf8(s); }

// The C library's reading of a decimal number in the ANSI code page: leading white space, a
// sign, digits up to the first other character, 0 without digits, clamped to 32 bits.
long ToInt(std::u16string_view text) {
  const std::string narrow = wideToAcp(text);
  const long long v = std::strtoll(narrow.c_str(), nullptr, 10);
  if (v > INT32_MAX) return INT32_MAX;
  if (v < INT32_MIN) return INT32_MIN;
  return static_cast<long>(v);
}

std::u16string ComMessage(HRESULT hr, const std::u16string& description) {
  if (!description.empty()) return description;
  _com_error e(hr);
  return e.ErrorMessage() ? std::u16string(e.ErrorMessage()) : std::u16string();
}

// The body's HRESULT; a COM error becomes its own HRESULT, anything else E_FAIL, each logged
// under the operation's name.
template <class F>
HRESULT Protect(const char* function, F&& body) {
  try {
    return body();
  } catch (const com::ComError& e) {
    QEBO_DEBITCHECK_LOG(function, kUnexpectedCom, Utf8(ComMessage(e.hr, e.description)).c_str());
    return e.hr;
  } catch (const _com_error& e) {
    QEBO_DEBITCHECK_LOG(function, kUnexpectedCom, Utf8(ComMessage(e.Error(), {})).c_str());
    return e.Error();
  } catch (...) {
    const std::string detail = "GetLastError=" + std::to_string(GetLastError());
    QEBO_DEBITCHECK_LOG(function, "想定外エラー", detail.c_str());
    return E_FAIL;
  }
}

bool IsDirectory(const std::u16string& path) {
  const DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::u16string& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The element children of a report or condition, counting every child node (a comment too).
DOMNode* Child(DOMNode* parent, long index) {
  long i = 0;
  for (DOMNode* c = parent->getFirstChild(); c; c = c->getNextSibling(), ++i)
    if (i == index) return c;
  return nullptr;
}

DOMElement* Report(DOMDocument* property, long index) {
  DOMElement* found = nullptr;
  long i = 0;
  XtxPath::Each(property, u"/DATA/*/report", [&](DOMElement* e) {
    if (i++ == index) found = e;
  });
  return found;
}

// The checks both questions start with: a folder, a procedure ID (trimmed into `proc`) and a
// place for the answer; S_OK when all are there.
HRESULT CheckQuestion(const char* kFunction, const std::u16string& folder, BSTR procId, const void* result,
                      const char* noResult, std::u16string& proc) {
  if (folder.empty()) {
    QEBO_DEBITCHECK_LOG(kFunction, "プロパティフォルダパス情報がブランクです。");
    return E_FAIL;
  }
  proc = Trimmed(procId);
  if (proc.empty()) {
    QEBO_DEBITCHECK_LOG(kFunction, "手続きIDがブランクです。");
    return E_INVALIDARG;
  }
  if (!result) {
    QEBO_DEBITCHECK_LOG(kFunction, noResult);
    return E_INVALIDARG;
  }
  return S_OK;
}

}  // namespace

STDMETHODIMP CLCAutoDirectInfo::SetPropertyPath(BSTR bstrPropertyPath) {
  constexpr char kFunction[] = "CLCAutoDirectInfo::SetPropertyPath";
  return Protect(kFunction, [&] {
    folder_.clear();
    const std::u16string folder = Trimmed(bstrPropertyPath);
    if (folder.empty()) {
      QEBO_DEBITCHECK_LOG(kFunction, "引数がブランクです。");
      return E_INVALIDARG;
    }
    if (!IsDirectory(folder)) {
      QEBO_DEBITCHECK_LOG(kFunction, "引数で指定したフォルダパスが存在しません。");
      return E_INVALIDARG;
    }
    folder_ = folder;
    return S_OK;
  });
}

STDMETHODIMP CLCAutoDirectInfo::IsEligibleForAutoDirect(BSTR bstrProcId, VARIANT_BOOL* pbResult) {
  constexpr char kFunction[] = "CLCAutoDirectInfo::IsEligibleForAutoDirect";
  return Protect(kFunction, [&] {
    std::u16string proc;
    if (HRESULT hr = CheckQuestion(kFunction, folder_, bstrProcId, pbResult, "検査結果がNULLです。", proc);
        FAILED(hr))
      return hr;
    *pbResult = Exists(folder_ + u"\\AD_" + proc + u".xml") ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
  });
}

STDMETHODIMP CLCAutoDirectInfo::ParseXtxForPreCheck(BSTR bstrProcId, VARIANT varXtxData,
                                                    VARIANT_BOOL* pbResult) {
  constexpr char kFunction[] = "CLCAutoDirectInfo::ParseXtxForPreCheck";
  return Protect(kFunction, [&] {
    params_.clear();
    std::u16string proc;
    if (HRESULT hr = CheckQuestion(kFunction, folder_, bstrProcId, pbResult, "処理結果がNULLです。", proc);
        FAILED(hr))
      return hr;
    if (!xml_.ok()) {
      QEBO_DEBITCHECK_LOG(kFunction, "MSXMLインスタンスの作成に失敗しました。");
      return E_FAIL;
    }
    xml::DocumentPtr property = XtxPath::LoadFile(folder_ + u"\\AD_" + proc + u".xml");
    if (!property) {
      QEBO_DEBITCHECK_LOG(kFunction, "プロパティファイルの読み込みに失敗しました。");
      return E_FAIL;
    }
    std::u16string text;
    const bool present = varXtxData.vt != VT_EMPTY;
    if (present && ConvertVARIANTtoBSTR(varXtxData, text) != 0) return E_FAIL;
    xml::DocumentPtr xtx = present && !text.empty() ? XtxPath::LoadText(text) : nullptr;
    if (!xtx) {
      QEBO_DEBITCHECK_LOG(kFunction, "XTXデータの読み込みに失敗しました。");
      return E_INVALIDARG;
    }
    const long report = GetReportIndex(property.get(), xtx.get());
    if (report < 0) {
      *pbResult = VARIANT_FALSE;
      return S_OK;
    }
    const long condition = GetConditionIndex(property.get(), xtx.get(), report);
    if (condition < 0) {
      *pbResult = VARIANT_FALSE;
      return S_OK;
    }
    if (!SetPreCheckInfo(property.get(), xtx.get(), report, condition)) return E_FAIL;
    *pbResult = VARIANT_TRUE;
    return S_OK;
  });
}

STDMETHODIMP CLCAutoDirectInfo::GetNumberOfParamForPreCheck(LONG* plResult) {
  if (!plResult) {
    QEBO_DEBITCHECK_LOG("CLCAutoDirectInfo::GetNumberOfParamForPreCheck", "処理結果がNULLです。");
    return E_INVALIDARG;
  }
  *plResult = static_cast<LONG>(params_.size());
  return S_OK;
}

STDMETHODIMP CLCAutoDirectInfo::GetParamForPreCheck(LONG lParamIndex, BSTR* pParamName, BSTR* pParamValue) {
  constexpr char kFunction[] = "CLCAutoDirectInfo::GetParamForPreCheck";
  return Protect(kFunction, [&] {
    if (lParamIndex < 0 || static_cast<size_t>(lParamIndex) >= params_.size()) {
      QEBO_DEBITCHECK_LOG(kFunction, "引数で指定したインデックスが範囲外です。");
      return E_INVALIDARG;
    }
    if (!pParamName) {
      QEBO_DEBITCHECK_LOG(kFunction, "リクエストパラメータ名がNULLです。");
      return E_INVALIDARG;
    }
    if (!pParamValue) {
      QEBO_DEBITCHECK_LOG(kFunction, "リクエストパラメータ値がNULLです。");
      return E_INVALIDARG;
    }
    const auto& [name, value] = params_[static_cast<size_t>(lParamIndex)];
    BSTR n = com::MakeBstr(name);
    BSTR v = com::MakeBstr(value);
    if (!n || !v) {
      SysFreeString(n);
      SysFreeString(v);
      return E_OUTOFMEMORY;
    }
    *pParamName = n;
    *pParamValue = v;
    return S_OK;
  });
}

long CLCAutoDirectInfo::GetReportIndex(DOMDocument* property, DOMDocument* xtx) {
  long index = 0, chosen = -1;
  XtxPath::Each(property, u"/DATA/*/report", [&](DOMElement* report) {
    if (chosen < 0 && !XtxPath::Text(XtxPath::First(xtx, XtxPath::Attribute(report, u"exist"))).empty())
      chosen = index;
    ++index;
  });
  return chosen;
}

long CLCAutoDirectInfo::GetConditionIndex(DOMDocument* property, DOMDocument* xtx, long report) {
  DOMElement* r = Report(property, report);
  if (!r) return -1;
  long index = 0;
  for (DOMNode* c = r->getFirstChild(); c; c = c->getNextSibling(), ++index) {
    const std::u16string value = XtxPath::Attribute(c, u"value");
    if (value.empty()) return index;
    const std::u16string text = XtxPath::Text(XtxPath::First(xtx, XtxPath::Attribute(c, u"path")));
    if (text.empty()) return -1;
    if (ToInt(value) == ToInt(text)) return index;
  }
  return -1;
}

bool CLCAutoDirectInfo::SetPreCheckInfo(DOMDocument* property, DOMDocument* xtx, long report,
                                        long condition) {
  constexpr char kFunction[] = "CLCAutoDirectInfo::SetPreCheckInfo";
  const HRESULT hr = Protect(kFunction, [&] {
    DOMElement* r = Report(property, report);
    DOMNode* c = r ? Child(r, condition) : nullptr;
    if (!c) com::ThrowError(E_POINTER);
    std::u16string summary;
    for (DOMNode* p = c->getFirstChild(); p; p = p->getNextSibling()) {
      const std::u16string exist = XtxPath::Attribute(p, u"exist");
      const std::u16string value = XtxPath::Attribute(p, u"value");
      const std::u16string path = XtxPath::Attribute(p, u"path");
      const std::u16string attr = XtxPath::Attribute(p, u"attr");
      std::u16string resolved;
      if (!exist.empty()) {
        if (!value.empty() && !XtxPath::Text(XtxPath::First(xtx, exist)).empty()) resolved = value;
      } else if (!value.empty()) {
        resolved = value;
      } else if (!path.empty()) {
        resolved = attr.empty() ? XtxPath::Text(XtxPath::First(xtx, path))
                                : XtxPath::Attribute(XtxPath::First(xtx, path), attr);
      }
      if (resolved.empty()) continue;
      const std::u16string sym = XtxPath::Attribute(p, u"sym");
      params_.emplace_back(sym, resolved);
      if (!summary.empty()) summary += u'\n';
      summary += sym + u"：" + resolved;
    }
    QEBO_DEBITCHECK_LOG(kFunction, "リクエストパラメータ情報", Utf8(summary).c_str());
    return S_OK;
  });
  return SUCCEEDED(hr);
}

int CLCAutoDirectInfo::ConvertVARIANTtoBSTR(const VARIANT& data, std::u16string& text) {
  constexpr char kFunction[] = "CLCUtil::ConvertVARIANTtoBSTR";
  if (data.vt != (VT_ARRAY | VT_UI1) || !data.parray || SafeArrayGetDim(data.parray) != 1) {
    QEBO_DEBITCHECK_LOG(kFunction, "引数が不正です。");
    return -1;
  }
  LONG lo = 0, hi = -1;
  SafeArrayGetLBound(data.parray, 1, &lo);
  SafeArrayGetUBound(data.parray, 1, &hi);
  const size_t count = hi >= lo ? static_cast<size_t>(hi - lo + 1) : 0;
  void* raw = nullptr;
  if (FAILED(SafeArrayAccessData(data.parray, &raw))) {
    QEBO_DEBITCHECK_LOG("CLCUtil::ConvertVARIANTtoLPBYTE", "SafeArrayAccessData関数失敗");
    QEBO_DEBITCHECK_LOG(kFunction, "ConvertVARIANTtoLPBYTE関数が失敗しました。");
    return -1;
  }
  const char* bytes = static_cast<const char*>(raw);
  size_t length = 0;
  while (length < count && bytes[length] != 0) ++length;
  std::optional<std::u16string> decoded = tryUtf8ToWide(std::string_view(bytes, length));
  SafeArrayUnaccessData(data.parray);
  if (!decoded) {
    QEBO_DEBITCHECK_LOG(kFunction, "文字列変換に失敗しました。");
    return -1;
  }
  text = std::move(*decoded);
  return 0;
}

}  // namespace qebo::qbdebitcheck

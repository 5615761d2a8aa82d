// The catalogue wrapper and the style-sheet rewrite of downloaded documents.
#include "CLCStyleWrapper.h"

#include <com/latebound.h>
#include <qbcommon.h>

#include <filesystem>

#include <winapi/qeboroot.h>
#include <winapi/winnls.h>

#include "screenkit/TextFormat.h"

namespace qebo::qbwizards {

namespace {

void logRewrite(int line, const char* message) {
  CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, static_cast<int>(GetLastError()));
  CLCLOG::AddFileInfo("CLCStyleWrapper", line, "CLCStyleWrapper::ReplaceStylesheetPath", message, 0);
}

bool equalNoCase(std::u16string_view a, std::u16string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char16_t x = a[i] >= u'A' && a[i] <= u'Z' ? a[i] + 32 : a[i];
    char16_t y = b[i] >= u'A' && b[i] <= u'Z' ? b[i] + 32 : b[i];
    if (x != y) return false;
  }
  return true;
}

CComPtr<IDispatch> newDocument() {
  CLSID clsid{};
  CComPtr<IDispatch> doc;
  if (FAILED(CLSIDFromProgID(u"msxml2.domdocument", &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&doc))))
    return nullptr;
  CComVariant no(false);
  qebo::com::InvokeByName(doc, u"async", DISPATCH_PROPERTYPUT, {no}, nullptr);
  return doc;
}

bool loadXml(IDispatch* doc, const std::u16string& xml) {
  CComVariant ok;
  return SUCCEEDED(qebo::com::CallByName(doc, u"loadXML", ok, {CComVariant(xml.c_str())})) &&
         ok.vt == VT_BOOL && ok.boolVal != VARIANT_FALSE;
}

std::u16string stringOf(IDispatch* object, const char16_t* name) {
  CComVariant v;
  if (FAILED(qebo::com::GetByName(object, name, v)) || v.vt != VT_BSTR || !v.bstrVal) return {};
  return std::u16string(v.bstrVal, SysStringLen(v.bstrVal));
}

CComPtr<IDispatch> dispatchOf(IDispatch* object, const char16_t* name) {
  CComVariant v;
  if (FAILED(qebo::com::GetByName(object, name, v)) || v.vt != VT_DISPATCH) return nullptr;
  return CComPtr<IDispatch>(v.pdispVal);
}

long lengthOf(IDispatch* list) {
  CComVariant v;
  if (FAILED(qebo::com::GetByName(list, u"length", v))) return 0;
  return v.vt == VT_I4 ? v.lVal : 0;
}

CComPtr<IDispatch> itemOf(IDispatch* list, long i) {
  CComVariant v;
  if (FAILED(qebo::com::CallByName(list, u"item", v, {CComVariant(i)})) || v.vt != VT_DISPATCH)
    return nullptr;
  return CComPtr<IDispatch>(v.pdispVal);
}

// A pseudo-attribute value written back into the instruction.
std::u16string escaped(const std::u16string& v) {
  std::u16string out;
  for (char16_t c : v) {
    if (c == u'&')
      out += u"&amp;";
    else if (c == u'"')
      out += u"&quot;";
    else
      out.push_back(c);
  }
  return out;
}

// A file or folder name taken from the document: no separator, no parent step.
bool plainName(const std::u16string& name) {
  return name.find(u'\\') == std::u16string::npos && name != u".." && name != u"." &&
         name.find(u':') == std::u16string::npos;
}

}  // namespace

CLIStyleReport* CLCStyleWrapper::GetReportByLocation(CLIStyleTax* tax, const std::u16string& formId,
                                                     const std::u16string& version,
                                                     const std::u16string& baseExpression) {
  if (!tax || formId.empty() || version.empty()) return nullptr;
  CComBSTR id(formId.c_str()), ver(version.c_str()), base(baseExpression.c_str());
  CLIStyleReport* report = nullptr;
  if (FAILED(tax->GetReportByLocation(id, ver, base, &report))) return nullptr;
  return report;
}

bool CLCStyleWrapper::IsSameMajorVersion(const std::u16string& a, const std::u16string& b) {
  if (a.empty() || b.empty()) return false;
  std::string x = qebo::wideToAcp(a), y = qebo::wideToAcp(b);
  return x.substr(0, x.find('.')) == y.substr(0, y.find('.'));
}

int CLCStyleWrapper::ReplaceStylesheetPath(const std::u16string& xml, bool withVersion, std::u16string* out) {
  try {
    if (xml.empty()) {
      logRewrite(570, "不正なパラメータです");
      return 2;
    }
    CComPtr<IDispatch> doc = newDocument();
    if (!doc) {
      logRewrite(581, "DOMインスタンスの生成に失敗しました");
      return 2;
    }
    if (!loadXml(doc, xml)) {
      logRewrite(596, "ダウンロードXMLの読み込みに失敗しました");
      return 2;
    }
    CComPtr<IDispatch> children = dispatchOf(doc, u"childNodes");
    long count = children ? lengthOf(children) : 0;
    if (count == 0) {
      logRewrite(609, "ダウンロードXMLに子ノードが見つかりません");
      return 2;
    }
    CComPtr<IDispatch> instruction;
    for (long i = 0; i < count && !instruction; ++i) {
      CComPtr<IDispatch> child = itemOf(children, i);
      CComVariant type;
      if (child && SUCCEEDED(qebo::com::GetByName(child, u"nodeType", type)) && type.vt == VT_I4 &&
          type.lVal == 7 && equalNoCase(stringOf(child, u"nodeName"), u"xml-stylesheet"))
        instruction = child;
    }
    if (!instruction) {
      logRewrite(780, "スタイルシートの参照パスの置換に失敗しました");
      return 2;
    }
    // The instruction as an element, to read its pseudo-attributes.
    std::u16string asElement = stringOf(instruction, u"xml");
    if (asElement.size() < 4 || asElement.compare(0, 2, u"<?") != 0) {
      logRewrite(654, "stylesheet命令を要素化したXMLデータの読み込みに失敗しました");
      return 2;
    }
    asElement.erase(1, 1);
    asElement[asElement.rfind(u'?')] = u'/';
    CComPtr<IDispatch> element = newDocument();
    if (!element || !loadXml(element, asElement)) {
      logRewrite(664, "stylesheet命令を要素化したXMLデータの読み込みに失敗しました");
      return 2;
    }
    CComPtr<IDispatch> root = dispatchOf(element, u"documentElement");
    CComPtr<IDispatch> attributes = root ? dispatchOf(root, u"attributes") : nullptr;
    std::u16string data;
    bool hrefSeen = false;
    for (long i = 0, n = attributes ? lengthOf(attributes) : 0; i < n; ++i) {
      CComPtr<IDispatch> attribute = itemOf(attributes, i);
      std::u16string name = stringOf(attribute, u"nodeName"), value = stringOf(attribute, u"nodeValue");
      if (equalNoCase(name, u"href")) {
        hrefSeen = true;
        size_t last = value.rfind(u'/');
        if (last == std::u16string::npos) {
          logRewrite(700, "スタイルシートファイル名が見つかりませんでした");
          return 2;
        }
        std::u16string file = value.substr(last + 1), middle = u"\\";
        if (withVersion) {
          size_t before = last == 0 ? std::u16string::npos : value.rfind(u'/', last - 1);
          if (before == std::u16string::npos) {
            logRewrite(714, "バージョン番号が見つかりませんでした");
            return 2;
          }
          std::u16string version = value.substr(before + 1, last - before - 1);
          if (!plainName(version)) {
            logRewrite(714, "バージョン番号が見つかりませんでした");
            return 2;
          }
          middle = u"\\" + version + u"\\";
        }
        if (file.empty() || !plainName(file)) {
          logRewrite(729, "スタイルシートファイルパスの生成に失敗しました");
          return 2;
        }
        std::u16string local = qebo::screenkit::ProgramFolder() + u"xsl" + middle + file;
        std::error_code ec;
        if (!std::filesystem::is_regular_file(qebo::nativePath(local), ec)) {
          logRewrite(745, "ローカル環境にスタイルシートが見つかりませんでした");
          return 1;
        }
        value = local;
      }
      data += name + u"=\"" + escaped(value) + u"\" ";
    }
    if (!hrefSeen) {
      logRewrite(780, "スタイルシートの参照パスの置換に失敗しました");
      return 2;
    }
    CComVariant created, replaced;
    if (FAILED(qebo::com::CallByName(doc, u"createProcessingInstruction", created,
                                     {CComVariant(u"xml-stylesheet"), CComVariant(data.c_str())})) ||
        created.vt != VT_DISPATCH ||
        FAILED(qebo::com::CallByName(doc, u"replaceChild", replaced,
                                     {CComVariant(created.pdispVal), CComVariant(instruction.p)}))) {
      logRewrite(780, "スタイルシートの参照パスの置換に失敗しました");
      return 2;
    }
    CComVariant written;
    if (FAILED(qebo::com::GetByName(doc, u"xml", written)) || written.vt != VT_BSTR) {
      logRewrite(795, "XMLデータの保存に失敗しました");
      return 2;
    }
    if (out)
      out->assign(written.bstrVal ? written.bstrVal : u"",
                  written.bstrVal ? SysStringLen(written.bstrVal) : 0);
    return 0;
  } catch (...) {
    logRewrite(809, "スタイルシートの参照パスの置換に失敗しました");
    return 2;
  }
}

}  // namespace qebo::qbwizards

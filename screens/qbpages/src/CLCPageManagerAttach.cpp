// Attachment records: new ids, loading from XML, writing, the text exchanged with callers, the
// check against the catalogue, versions and the creating-software history.
#include <sys/time.h>

#include <cstdlib>
#include <ctime>
#include <set>

#include <com/text.h>
#include <qbcommon.h>

#include "CLCPageManager.h"
#include "PageText.h"

namespace qebo::qbpages {

namespace {

std::u16string Upper(std::u16string s) {
  for (char16_t& c : s)
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - 32);
  return s;
}

std::u16string TextOf(const CComVariant& v) {
  return v.vt == VT_BSTR ? std::u16string(com::BstrView(v.bstrVal)) : std::u16string();
}

long LongOf(const CComVariant& v) {
  CComVariant t;
  if (FAILED(t.ChangeType(VT_I4, &v))) com::ThrowError(DISP_E_TYPEMISMATCH);
  return t.lVal;
}

// The object a late call answered; none raises E_POINTER.
IDispatch* Object(const CComVariant& v) {
  if (v.vt != VT_DISPATCH || !v.pdispVal) com::ThrowError(E_POINTER, u"帳票が見つかりません。");
  return v.pdispVal;
}

}  // namespace

std::u16string CLCPageManager::MakeAttachId(std::u16string_view prefix) {
  timeval tv{};
  gettimeofday(&tv, nullptr);
  std::tm t{};
  std::time_t sec = tv.tv_sec;
  localtime_r(&sec, &t);
  const int r = std::rand();
  char buf[40];
  std::snprintf(buf, sizeof buf, "-%02d%02d%02d%02d%02d%02d%02d%03d", t.tm_year % 100, t.tm_mon + 1,
                t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, static_cast<int>(tv.tv_usec / 10000), r % 1000);
  return std::u16string(prefix) + std::u16string(buf, buf + std::char_traits<char>::length(buf));
}

void CLCPageManager::InitializeAttachPageData(long count) {
  std::set<std::u16string> ids;
  for (const CLCAttachPage& a : attach_) ids.insert(Upper(a.id));
  std::srand(static_cast<unsigned>(std::time(nullptr)));
  for (long n = static_cast<long>(attach_.size()) + 1; n <= count; ++n) {
    std::u16string id;
    do {
      id = Upper(MakeAttachId(u"TEF010"));
    } while (ids.count(id));
    ids.insert(id);
    CLCAttachPage a;
    a.id = id;
    a.version = u"1.0";
    a.page = u"1";
    a.softNM = AddSoftNMHistory(u"");
    attach_.push_back(std::move(a));
  }
}

std::u16string CLCPageManager::AddSoftNMHistory(std::u16string_view history) {
  const std::u16string name = SoftwareName();
  if (history.empty()) return name;
  size_t start = 0;
  for (;;) {
    size_t end = history.find(u';', start);
    if (history.substr(start, end == std::u16string_view::npos ? std::u16string_view::npos : end - start) ==
        name)
      return std::u16string(history);
    if (end == std::u16string_view::npos) break;
    start = end + 1;
  }
  return std::u16string(history) + u";" + name;
}

void CLCPageManager::FillEmptyAttachSoftNM() {
  for (CLCAttachPage& a : attach_)
    if (a.softNM.empty()) a.softNM = u"****";
}

void CLCPageManager::UpdateAttachSoftNMHistory() {
  for (CLCAttachPage& a : attach_) a.softNM = AddSoftNMHistory(a.softNM);
}

std::u16string CLCPageManager::WriteAttachRecords() {
  try {
    std::u16string out;
    for (const CLCAttachPage& a : attach_) {
      if (deleteEmptyAttach_ && a.text.empty()) continue;
      const std::u16string name = BeforeLastHyphen(a.id);
      out += u"<" + name;
      AppendAttribute(out, u"VR", AttributeValue(a.version));
      AppendAttribute(out, u"id", AttributeValue(a.id));
      AppendAttribute(out, u"page", AttributeValue(a.page));
      AppendAttribute(out, u"sakuseiDay", AttributeValue(BeforeFirstSpace(a.sakuseiDay)));
      AppendAttribute(out, u"sakuseiNM", AttributeValue(a.sakuseiNM));
      AppendAttribute(out, u"softNM", AttributeValue(a.softNM));
      AppendAttribute(out, u"xmlns", ServiceNamespace(u"/XSD/kyotsu"));
      out += u">";
      out += TrimReportBlanks(a.text);
      out += u"</" + name + u">";
    }
    return out;
  } catch (...) {
    return {};
  }
}

bool CLCPageManager::LoadAttachText(std::u16string_view elements) {
  std::u16string doc = u"<?xml version=\"1.0\" encoding=\"UTF-8\" ?>\n<DATA";
  AppendAttribute(doc, u"id", u"DATA");
  AppendAttribute(doc, u"xmlns", ServiceNamespace(u"/XSD/hoteishiryo"));
  AppendAttribute(doc, u"xmlns:gen", ServiceNamespace(u"/XSD/general"));
  AppendAttribute(doc, u"xmlns:kyo", ServiceNamespace(u"/XSD/kyotsu"));
  AppendAttribute(doc, u"xmlns:xsi", kXsiNamespace);
  AppendAttribute(doc, u"xmlns:xlink", kXlinkNamespace);
  doc += u">\n<CONTENTS id=\"CONTENTS\">\n<ATTACH id=\"ATTACH\">\n";
  doc += elements;
  doc += u"</ATTACH>\n</CONTENTS>\n\n</DATA>";
  return LoadFromMSXMLDataforAttach(doc);
}

bool CLCPageManager::LoadFromMSXMLDataforAttach(std::u16string_view xml) {
  attach_.clear();
  CComPtr<IDispatch> dom;
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(u"msxml2.domdocument", &clsid)) ||
      FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&dom))) ||
      !dom) {
    QEBO_LOG(
        CLLOG_ERRTYPE_FAIL, static_cast<int>(GetLastError()),
        std::u16string_view(u"CLCPageManager::LoadFromMSXMLDataforAttach インスタンスの作成に失敗(MSXML)"));
    return false;
  }
  try {
    CComVariant no(false);
    CallLate(dom, u"async", {no}, DISPATCH_PROPERTYPUT);
    CComVariant text = Text(xml);
    CComVariant loaded = CallLate(dom, u"loadXML", {text}, DISPATCH_METHOD);
    if (loaded.vt != VT_BOOL || loaded.boolVal == VARIANT_FALSE) return true;
    CComVariant path = Text(u"//ATTACH/*");
    CComVariant list = CallLate(dom, u"selectNodes", {path}, DISPATCH_METHOD);
    IDispatch* nodes = Object(list);
    const long count = LongOf(CallLate(nodes, u"length"));
    for (long i = 0; i < count; ++i) {
      CComVariant index(i);
      CComVariant item = CallLate(nodes, u"item", {index});
      IDispatch* node = Object(item);
      auto attribute = [&](const char16_t* name) {
        try {
          CComVariant n = Text(name);
          return TextOf(CallLate(node, u"getAttribute", {n}, DISPATCH_METHOD));
        } catch (const com::ComError&) {
          return std::u16string();  // an attribute that cannot be read is empty
        }
      };
      CLCAttachPage a;
      a.id = attribute(u"id");
      a.version = attribute(u"VR");
      a.page = attribute(u"page");
      a.sakuseiDay = attribute(u"sakuseiDay");
      a.sakuseiNM = attribute(u"sakuseiNM");
      a.softNM = attribute(u"softNM");
      a.text = TextOf(CallLate(node, u"text"));
      if (!attachDay_.empty()) a.sakuseiDay = attachDay_;
      if (!attachNM_.empty()) a.sakuseiNM = attachNM_;
      if (a.id.find(u"TEF020") != std::u16string::npos && !a.text.empty()) a.text = EscapeAll(a.text);
      attach_.push_back(std::move(a));
    }
    return true;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_EXCEPTION, static_cast<int>(E_UNEXPECTED),
             std::u16string_view(u"システム例外が発生しました"));
  }
  return false;
}

std::u16string CLCPageManager::ToStringAttachXml() {
  const std::u16string records = WriteAttachRecords();
  return u"<attachValue>" + (records.empty() ? records : EscapeContent(records)) + u"</attachValue>";
}

bool CLCPageManager::FromStringAttachXml(std::u16string_view text) {
  static constexpr std::u16string_view open = u"<attachValue>", close = u"</attachValue>";
  try {
    if (text.substr(0, open.size()) != open) return false;
    const size_t end = text.find(close, open.size());
    if (end == std::u16string_view::npos) return false;
    LoadAttachText(UnescapeContent(text.substr(open.size(), end - open.size())));
    return true;
  } catch (...) {
    return false;
  }
}

bool CLCPageManager::IsValidAttachReport(IDispatch* tax, std::u16string_view procedureExpression) {
  if (!tax) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, 0);
    com::ThrowError(E_POINTER);
  }
  try {
    CComVariant expr = Text(procedureExpression);
    for (const CLCAttachPage& a : attach_) {
      const std::u16string form = BeforeLastHyphen(a.id);
      CComVariant formArg = Text(form), version = Text(a.version);
      CComVariant report = CallLate(tax, u"GetReportByLocation", {formArg, version, expr}, DISPATCH_METHOD);
      if (LongOf(CallLate(Object(report), u"ReportKind_Node")) == 7) continue;
      CComVariant query = Text(std::u16string(procedureExpression) +
                               u"/descendant::item[(@id='REPORT') and (@reportId='" + form + u"')]");
      const long count = LongOf(CallLate(tax, u"_InternalGetCount", {query}, DISPATCH_METHOD));
      if (count < 2) return false;
      bool valid = false;
      for (long index = 2; index <= count && !valid; ++index) {
        CComVariant at(index);
        CComVariant other =
            CallLate(tax, u"GetReportByLocationWithIndex", {formArg, version, expr, at}, DISPATCH_METHOD);
        valid = LongOf(CallLate(Object(other), u"ReportKind_Node")) == 7;
      }
      if (!valid) return false;
    }
    return true;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    throw;
  }
}

bool CLCPageManager::UpdateVersionforAttach(std::u16string_view attachReportId, std::u16string_view value) {
  std::u16string form(attachReportId);
  if (form.empty() && !attach_.empty()) form = BeforeLastHyphen(attach_.front().id);
  bool changed = false;
  for (CLCAttachPage& a : attach_)
    if (BeforeLastHyphen(a.id) == form && a.version != value) {
      a.version = value;
      changed = true;
    }
  return changed;
}

bool CLCPageManager::SaveToMSXMLWithAttach(IDispatch* manager, const VARIANT& dataFlag) {
  try {
    std::u16string text = CLCPageManager::ToString2() + u"<ATTACH";
    AppendAttribute(text, u"id", u"ATTACH");
    text += u">" + WriteAttachRecords() + u"</ATTACH>";
    CComVariant id = Text(dataId_), ident = Text(domIdent_), part = Text(u"ATTACH"), data = Text(text);
    CallLate(manager, u"SetReportDataforAttach", {id, ident, part, data, dataFlag}, DISPATCH_METHOD);
    return true;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_EXCEPTION, static_cast<int>(E_UNEXPECTED),
             std::u16string_view(u"システム例外が発生しました"));
  }
  return false;
}

std::u16string CLCPageManager::ToString2WithAttach() {
  try {
    return CLCPageManager::ToString2() + WriteAttachRecords();
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_EXCEPTION, static_cast<int>(E_UNEXPECTED),
             std::u16string_view(u"システム例外が発生しました"));
    return {};
  }
}

bool CLCPageManager::LoadAttachBlock(Filing& doc) {
  std::u16string attachText;
  if (doc.NodeWalk(CLCXTX_NODEWALK_PARENT)) {
    if (!doc.SelectNode(u"//ATTACH")) return false;
    attachText = doc.ChildrenXml();
  }
  LoadAttachText(attachText);
  FillEmptyAttachSoftNM();
  return true;
}

}  // namespace qebo::qbpages

// The members of the filing data document object, on plain C++ types.
#include "XtxDocument.h"

#include <xercesc/util/XMLChar.hpp>

#include <cstdlib>
#include <filesystem>

#include <qbcommon.h>
#include <winapi/qeboroot.h>
#include <xmlkit/escape.h>
#include <xmlkit/text.h>

namespace qebo::qbfiling {

namespace {

const char16_t kMsgInitFailed[] = u"XMLパーサーの初期化に失敗しました。";
const char16_t kMsgNotInit[] = u"XMLパーサーが初期化されていません。";
const char16_t kMsgBadNamespace[] = u"不正なネームスペースが指定されています。";
const char16_t kMsgBadProcId[] = u"不正な手続きIDが指定されています。";
const char16_t kMsgBadVersion[] = u"不正なバージョンが指定されています。";
const char16_t kMsgCreateFailed[] = u"XML文書の作成に失敗しました。";
const char16_t kMsgNoData[] = u"要素[DATA]が見つかりません。";
const char16_t kMsgIdFailed[] = u"属性[ID]の設定に失敗しました。";
const char16_t kMsgBadName[] = u"不正な名称が指定されています。";
const char16_t kMsgNoFile[] = u"指定されたファイルが見つかりません。";
const char16_t kMsgFileRead[] = u"ファイルの読込みに失敗しました。";
const char16_t kMsgBadXml[] = u"指定されたXMLが不正です。";
const char16_t kMsgXmlRead[] = u"XMLの読込みに失敗しました。";
const char16_t kMsgBadParam[] = u"パラメータ不正です。";
const char16_t kMsgSave[] = u"ファイルへの保存に失敗しました。";
const char16_t kMsgGetData[] = u"申告等データの取得に失敗しました。";
const char16_t kMsgOutput[] = u"XMLパーサーの出力が失敗しました。";
const char16_t kMsgBadArg[] = u"引数が不正です。";
const char16_t kMsgBadXPath[] = u"不正なXPathが指定されています。";
const char16_t kMsgAttrFailed[] = u"属性の設定に失敗しました。";
const char16_t kMsgElemFailed[] = u"要素の作成に失敗しました。";
const char16_t kMsgBadWalk[] = u"不正な移動種別が指定されています。";

bool DumpWanted() { return std::getenv("QEBO_QBFILING_OUTPUT") != nullptr; }

bool IsNCName(std::u16string_view s) {
  return !s.empty() && xercesc::XMLChar1_0::isValidNCName(s.data(), s.size());
}

}  // namespace

const FilingNamespaces& FilingNamespaces::Default() {
  // The service's namespace host; the paths below it are fixed.
  static const FilingNamespaces ns{
      u"http://xml.example.invalid/XSD/general", u"http://xml.example.invalid/XSD/kyotsu",
      u"http://www.w3.org/2001/XMLSchema-instance", u"http://www.w3.org/1999/xlink",
      u"http://www.w3.org/1999/02/22-rdf-syntax-ns#"};
  return ns;
}

XtxDocument::XtxDocument() = default;
XtxDocument::~XtxDocument() = default;

Status XtxDocument::Failure(long hr, std::u16string_view message, int type, long code,
                            const diag::Where& where) {
  QEBO_LOG(type, static_cast<int>(code), message, where);
  return {hr, std::u16string(message)};
}

Status XtxDocument::NotInitialised(const diag::Where& where) {
  return Failure(kE_FAIL, kMsgNotInit, CLLOG_ERRTYPE_FAIL, 0, where);
}

// ------------------------------------------------------------------ creation and loading

Status XtxDocument::Initialize() {
  dom_ = std::make_unique<CLCXTXDOM>();
  if (!dom_->InitDOM()) return Failure(kE_FAIL, kMsgInitFailed);
  xbrlNamespaces_.clear();
  itPackage_.clear();
  return Status::Ok();
}

Status XtxDocument::CreateXtx(std::u16string_view ns, std::u16string_view, std::u16string_view procId,
                              std::u16string_view version, const OptText& itXml,
                              const OptText& generalProcId) {
  if (!dom_) return NotInitialised();
  namespace_ = std::u16string(ns);
  procId_ = std::u16string(procId);
  std::u16string it = itXml.value_or(u"");
  std::u16string pid = generalProcId.value_or(u"");
  // The prefix and the procedure element's name come from these values: both must be names.
  std::u16string prefix = PrefixOfNamespace(ns);
  if (ns.empty() || prefix.empty()) return Failure(kE_INVALIDARG, kMsgBadNamespace, 3);
  if (!IsNCName(procId)) return Failure(kE_INVALIDARG, kMsgBadProcId, 3);
  if (version.empty()) return Failure(kE_INVALIDARG, kMsgBadVersion, 3);
  const std::u16string p(prefix), id(procId);
  baseExpression_ = u"/" + p + u":DATA/" + id;

  const FilingNamespaces& fns = FilingNamespaces::Default();
  auto q = [](std::u16string_view v) { return u"\"" + xml::escape(v, xml::kEscapeAttribute) + u"\""; };
  std::u16string decls = u"xmlns:gen=" + q(fns.gen) + u" xmlns:kyo=" + q(fns.kyo) + u" xmlns:xsi=" +
                         q(fns.xsi) + u" xmlns:xlink=" + q(fns.xlink);
  if (!dom_->CreateDocument(ns, u"DATA", decls)) return Failure(kE_FAIL, kMsgCreateFailed);
  prefix_ = p;
  dom_->ClearNamespaces();
  dom_->AddNamespace(fns.gen, u"gen");
  dom_->AddNamespace(fns.kyo, u"kyo");
  dom_->AddNamespace(fns.xsi, u"xsi");
  dom_->AddNamespace(fns.xlink, u"xlink");
  dom_->AddNamespace(ns, p);
  if (!dom_->SelectNode(u"/" + p + u":DATA", false)) return Failure(kE_FAIL, kMsgNoData);
  if (!dom_->SetAttribute(u"id", u"DATA")) return Failure(kE_FAIL, kMsgIdFailed);

  std::u16string text = u"<" + p + u":DATA id=\"DATA\" " + decls + u" xmlns:" + p + u"=" + q(ns) + u">";
  text += u"<" + id + u" VR=" + q(version) + u" id=" + q(id);
  if (!pid.empty()) text += u" pid=" + q(pid);
  text += u">";
  text += u"<CATALOG id=\"CATALOG\"><rdf:RDF xmlns:rdf=" + q(fns.rdf) + u">";
  text += u"<rdf:description id=\"REPORT\"><SEND_DATA /><IT_SEC><rdf:description about=\"#IT\" /></IT_SEC>";
  text += u"<FORM_SEC><rdf:Seq /></FORM_SEC><TENPU_SEC /><XBRL_SEC /><XBRL2_1_SEC /><SOFUSHO_SEC />";
  text += u"<ATTACH_SEC />";
  text += u"<CSV_SEC />";
  text += u"</rdf:description></rdf:RDF></CATALOG>";
  text += u"<CONTENTS id=\"CONTENTS\">";
  if (!it.empty()) {
    text += it;
  } else {
    static const char16_t* const kItems[] = {u"ZEIMUSHO",
                                             u"TEISYUTSU_DAY",
                                             u"NOZEISHA_ID",
                                             u"NOZEISHA_BANGO",
                                             u"SEIRIBANGO",
                                             u"NOZEISHA_NM_KN",
                                             u"NOZEISHA_NM",
                                             u"NOZEISHA_ZIP",
                                             u"NOZEISHA_ADR_KN",
                                             u"NOZEISHA_ADR",
                                             u"NOZEISHA_ADR_CODE",
                                             u"ICHIGATSUIPPI_ADR",
                                             u"ICHIGATSUIPPI_ADR_CODE",
                                             u"NOZEISHA_YAGO_KN",
                                             u"NOZEISHA_YAGO",
                                             u"NOZEISHA_TEL",
                                             u"SEIBETSU",
                                             u"BIRTHDAY",
                                             u"SHIHON_KIN",
                                             u"SETAINUSHI_NM",
                                             u"SETAINUSHI_ZOKU",
                                             u"JIGYO_NAIYO",
                                             u"SHOKUGYO",
                                             u"KANPU_KINYUKIKAN",
                                             u"JIGYOSHO_NM_KN",
                                             u"JIGYOSHO_NM",
                                             u"JIGYOSHO_ZIP",
                                             u"JIGYOSHO_ADR",
                                             u"JIGYOSHO_YAGO",
                                             u"JIGYOSHO_TEL",
                                             u"DAIHYO_NM_KN",
                                             u"DAIHYO_NM",
                                             u"DAIHYO_ZIP",
                                             u"DAIHYO_ADR",
                                             u"DAIHYO_TEL",
                                             u"SEIZOJO_NM_KN",
                                             u"SEIZOJO_NM",
                                             u"SEIZOJO_ZIP",
                                             u"SEIZOJO_ADR",
                                             u"SEIZOJO_TEL",
                                             u"DAIRI_ID",
                                             u"DAIRI_NM_KN",
                                             u"DAIRI_NM",
                                             u"DAIRI_ZIP",
                                             u"DAIRI_ADR",
                                             u"DAIRI_TEL",
                                             u"TETSUZUKI",
                                             u"NENBUN",
                                             u"NENGETSUBUN",
                                             u"JIGYO_NENDO_FROM",
                                             u"JIGYO_NENDO_TO",
                                             u"KAZEI_KIKAN_FROM",
                                             u"KAZEI_KIKAN_TO",
                                             u"KEIRI_SEKININSHA",
                                             u"SHINKOKU_KBN",
                                             u"KEISANSHO_KBN",
                                             u"OYA_HOJIN_NM",
                                             u"OYA_HOJIN_ADR",
                                             u"RENKETSU_ITIREN_NO",
                                             u"RENKETSU_JIGYO_NENDO_FROM",
                                             u"RENKETSU_JIGYO_NENDO_TO",
                                             u"RENKETSU_HOJIN_NM_KN",
                                             u"RENKETSU_HOJIN_NM",
                                             u"RENKETSU_HOJIN_ADR_KN",
                                             u"RENKETSU_HOJIN_ADR",
                                             u"RENKETSU_HOJIN_TEL",
                                             u"RENKETSU_SHIHON_KIN",
                                             u"RENKETSU_DAIHYO_NM_KN",
                                             u"RENKETSU_DAIHYO_NM",
                                             u"RENKETSU_DAIHYO_ADR",
                                             u"RENKETSU_KEIRI_SEKININSHA",
                                             u"RENKETSU_JIGYO_NAIYO",
                                             u"RENKETSUKO_NOZEISHA_ID",
                                             u"RENKETSUKO_ZEIMUSHO",
                                             u"RENKETSUKO_NOZEISHA_BANGO",
                                             u"RENKETSUKO_SEIRIBANGO",
                                             u"SONOTA_ID",
                                             u"ELTAX_ID",
                                             u"RENKETSUKO_ELTAX_ID",
                                             u"GROUP_OYA_HOJIN_ID"};
    text += u"<IT VR=\"1.5\" id=\"IT\">";
    for (const char16_t* item : kItems) text += u"<" + std::u16string(item) + u" ID=\"" + item + u"\" />";
    text += u"</IT>";
  }
  text += u"</CONTENTS>";
  text += u"</" + id + u"></" + p + u":DATA>";

  CLCXTXDOM temp;
  if (!temp.InitDOM() || !temp.LoadXml(text)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"document text not loaded");
    return {kE_FAIL, {}};
  }
  if (!temp.SelectNode(*baseExpression_, false) || !dom_->MoveRoot() ||
      !dom_->AppendChild(temp, *baseExpression_)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"procedure element not copied");
    return {kE_FAIL, {}};
  }
  if (DumpWanted()) dom_->OutputDOM(3);
  return Status::Ok();
}

Status XtxDocument::CreateDoucmnet(std::u16string_view ns, std::u16string_view name) {
  if (!dom_) return NotInitialised();
  if (name.empty()) return Failure(kE_INVALIDARG, kMsgBadName);
  if (!dom_->CreateDocument(ns, name, u"")) return Failure(kE_FAIL, kMsgCreateFailed);
  return Status::Ok();
}

void XtxDocument::AdoptLoaded() {
  // Copies of the previous document's XBRL instances must not be written into this one.
  xbrlParts_.clear();
  std::u16string ns = dom_->GetNamespace();
  namespace_ = ns;
  std::u16string prefix = PrefixOfNamespace(ns);
  if (!ns.empty() && !prefix.empty()) {
    const FilingNamespaces& fns = FilingNamespaces::Default();
    prefix_ = prefix;
    dom_->ClearNamespaces();
    dom_->AddNamespace(fns.gen, u"gen");
    dom_->AddNamespace(fns.kyo, u"kyo");
    dom_->AddNamespace(fns.xsi, u"xsi");
    dom_->AddNamespace(fns.xlink, u"xlink");
    dom_->AddNamespace(ns, prefix);
    baseExpression_ = u"/" + prefix + u":DATA/" + dom_->GetNodeName(u"/" + prefix + u":DATA/*[1]");
  }
  xbrlNamespaces_.clear();
}

Status XtxDocument::Load(std::u16string_view fileName) {
  if (!dom_) return NotInitialised();
  std::error_code ec;
  if (fileName.empty() || !std::filesystem::is_regular_file(qebo::nativePath(fileName), ec))
    return Failure(kE_INVALIDARG, kMsgNoFile);
  if (!dom_->Load(fileName)) return Failure(kE_FAIL, kMsgFileRead);
  AdoptLoaded();
  return Status::Ok();
}

Status XtxDocument::LoadXml(const char16_t* xtx) {
  if (!dom_) return NotInitialised();
  if (!xtx) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"bstrXtxがnullptr");
    return {kE_FAIL, {}};
  }
  if (!*xtx) return Failure(kE_INVALIDARG, kMsgBadXml);
  if (!dom_->LoadXml(xtx)) return Failure(kE_FAIL, kMsgXmlRead);
  AdoptLoaded();
  return Status::Ok();
}

Status XtxDocument::LoadXml2(const char* bytes) {
  if (!dom_) return NotInitialised();
  if (!bytes) return Failure(kE_INVALIDARG, kMsgBadParam);
  if (!dom_->LoadXml2(bytes)) return Failure(kE_FAIL, kMsgXmlRead);
  AdoptLoaded();
  return Status::Ok();
}

// ------------------------------------------------------------------ saving and export

Status XtxDocument::Save(std::u16string_view fileName) {
  if (!dom_) return NotInitialised();
  if (fileName.empty() || !dom_->Save(fileName)) return Failure(kE_FAIL, kMsgSave);
  return Status::Ok();
}

Status XtxDocument::GetXTX(std::u16string& out) {
  if (!dom_) return NotInitialised();
  if (!dom_->HasDocument() || !dom_->GetXml(u"/", out)) return Failure(kE_FAIL, kMsgGetData);
  return Status::Ok();
}

Status XtxDocument::GetXml(std::u16string_view expression, std::u16string& out) {
  if (!dom_) return NotInitialised();
  out.clear();
  if (!dom_->GetXml(expression, out)) {
    out.clear();
    return Status::False();
  }
  return Status::Ok();
}

Status XtxDocument::GetSaveFileSize(long& size) {
  if (!dom_) return NotInitialised();
  size = dom_->GetSaveSize();
  return Status::Ok();
}

Status XtxDocument::ConvertSaveFormatXml(std::u16string& out) {
  if (!dom_) return NotInitialised();
  if (!dom_->ConvertSaveFormatXml(out)) return Failure(kE_FAIL, kMsgOutput);
  return Status::Ok();
}

Status XtxDocument::GetConvertXml(unsigned int& len, unsigned char*& data) {
  if (!dom_) return NotInitialised();
  if (!dom_->GetConvertXml(len, data)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0);
    return {kE_FAIL, {}};
  }
  return Status::Ok();
}

Status XtxDocument::ClearRootPrefix() {
  if (!dom_) return NotInitialised();
  return dom_->ClearRootPrefix() ? Status::Ok() : Status{kE_FAIL, {}};
}

Status XtxDocument::OutputDOM(long state) {
  if (!dom_) return NotInitialised();
  dom_->OutputDOM(state);
  return Status::Ok();
}

Status XtxDocument::ValidateXml(std::u16string_view fileName, std::u16string_view ns,
                                std::u16string_view schemaLocation, long& status) {
  if (!dom_) return NotInitialised();
  std::error_code ec;
  if (fileName.empty() || !std::filesystem::is_regular_file(qebo::nativePath(fileName), ec))
    return Failure(kE_INVALIDARG, kMsgNoFile);
  status = dom_->ValidXml(fileName, ns, schemaLocation, CLCXTXDOM::ValAlways) ? 0 : 1;
  return Status::Ok();
}

Status XtxDocument::ValidateXmlData(const char* data, std::u16string_view ns,
                                    std::u16string_view schemaLocation, long& status) {
  if (!dom_) return NotInitialised();
  if (!data) return Failure(kE_INVALIDARG, kMsgBadParam);
  std::u16string n(ns), loc(schemaLocation);
  status = dom_->ValidXmlData(data, n.c_str(), loc.c_str(), CLCXTXDOM::ValAlways) ? 0 : 1;
  return Status::Ok();
}

// ------------------------------------------------------------------ basic information

Status XtxDocument::GetIT(std::u16string_view name, OptText& out) {
  if (!dom_) return NotInitialised();
  out.reset();
  if (!itPackage_.empty()) {
    auto it = itPackage_.find(std::u16string(name));
    if (it == itPackage_.end()) return Status::False();
    out = it->second;
    return Status::Ok();
  }
  if (!baseExpression_ || name.empty()) return Status::False();
  if (!dom_->SelectNode(*baseExpression_ + u"/CONTENTS/IT/" + std::u16string(name), false))
    return Status::False();
  out = dom_->GetText();
  return Status::Ok();
}

Status XtxDocument::PutIT(std::u16string_view name, const OptText& value) {
  if (!dom_) return NotInitialised();
  if (!baseExpression_ || name.empty() ||
      !dom_->SelectNode(*baseExpression_ + u"/CONTENTS/IT/" + std::u16string(name), true)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"item not selected");
    return {kE_FAIL, {}};
  }
  if (!value || value->empty()) return Status::Ok();
  if (!dom_->SetText(*value, true)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"text not set");
    return {kE_INVALIDARG, {}};
  }
  // A filled package answers later reads: keep it in step with what was written.
  if (!itPackage_.empty()) itPackage_[std::u16string(name)] = dom_->GetText();
  return Status::Ok();
}

Status XtxDocument::GetITDataPKG() {
  if (!dom_) return NotInitialised();
  itPackage_.clear();
  if (!baseExpression_ || !dom_->SelectNode(*baseExpression_ + u"/CONTENTS/IT", false) ||
      !dom_->MoveFirstChild()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"no IT items");
    return {kE_FAIL, {}};
  }
  using xercesc::DOMNode;
  for (DOMNode* n = dom_->CurrentNode(); n; n = n->getNextSibling()) {
    if (n->getNodeType() != DOMNode::ELEMENT_NODE) continue;
    std::u16string nName = n->getNodeName();
    bool hasElements = false;
    for (DOMNode* c = n->getFirstChild(); c; c = c->getNextSibling()) {
      if (c->getNodeType() != DOMNode::ELEMENT_NODE) continue;
      hasElements = true;
      std::u16string cName = c->getNodeName();
      std::u16string key = nName + u"/" + cName;
      dom_->SetCurrentNode(c);
      itPackage_[key] = dom_->GetText();
      if (cName == u"gen:kinyukikan_NM")
        itPackage_[key + u"/@kinyukikan_KB"] = CLCXTXDOM::GetAttribute(c, u"kinyukikan_KB");
      else if (cName == u"gen:shiten_NM")
        itPackage_[key + u"/@shiten_KB"] = CLCXTXDOM::GetAttribute(c, u"shiten_KB");
    }
    if (hasElements) continue;
    dom_->SetCurrentNode(n);
    if (nName == u"SONOTA_ID") {
      int k = 1;
      while (itPackage_.count(nName + u"[" + xml::fromUtf8(std::to_string(k)) + u"]")) ++k;
      itPackage_[nName + u"[" + xml::fromUtf8(std::to_string(k)) + u"]"] = dom_->GetText();
    } else {
      itPackage_[nName] = dom_->GetText();
    }
  }
  return Status::Ok();
}

// ------------------------------------------------------------------ XPath access

bool XtxDocument::ApplyPrefix(std::u16string_view expression, std::u16string& out) const {
  if (prefix_.empty()) {
    out = std::u16string(expression);
    return true;
  }
  const std::u16string p = u"/" + prefix_ + u":";
  if (expression.substr(0, p.size()) == p) {
    out = std::u16string(expression);
    return true;
  }
  // The rule puts the prefix on the first step of an absolute path from the root; anything
  // else ("//...", a relative path, "/", "/@a") it would turn into a different expression.
  if (expression.size() < 2 || expression[0] != u'/') return false;
  char16_t c = expression[1];
  if (c != u'*' && (c == u':' || !xercesc::XMLChar1_0::isFirstNameChar(c))) return false;
  out = p + std::u16string(expression.substr(1));
  return true;
}

Status XtxDocument::GetXmlValue(std::u16string_view expression, OptText& out) {
  out.reset();
  if (!dom_) return NotInitialised();
  if (expression.empty()) return Failure(kE_POINTER, kMsgBadArg);
  std::u16string expr;
  if (!ApplyPrefix(expression, expr)) return Failure(kE_INVALIDARG, kMsgBadXPath);
  if (expr.find(u"XBRL_INSTANCE") != std::u16string::npos) return GetXmlValueForXbrl(expr, out);
  if (!dom_->SelectNode(expr, false)) return Status::False();
  out = dom_->GetText();
  return Status::Ok();
}

Status XtxDocument::SetXmlValue(std::u16string_view expression, const OptText& value) {
  if (!dom_) return NotInitialised();
  if (expression.empty()) return Failure(kE_POINTER, kMsgBadArg);
  std::u16string expr;
  if (!ApplyPrefix(expression, expr)) return Failure(kE_INVALIDARG, kMsgBadXPath);
  if (expr.find(u"XBRL_INSTANCE") != std::u16string::npos) return SetXmlValueForXbrl(expr, value);
  if (!value || value->empty()) {
    if (!dom_->SelectNode(expr, false)) return Status::False();
    if (!dom_->RemoveNode(expr)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"removal failed");
      return {kE_FAIL, {}};
    }
    return Status::Ok();
  }
  if (!dom_->SelectNode(expr, true)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"path not created");
    return {kE_FAIL, {}};
  }
  if (!dom_->SetText(*value, false)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"text not set");
    return {kE_INVALIDARG, {}};
  }
  return Status::Ok();
}

Status XtxDocument::SelectNode(std::u16string_view expression) {
  if (!dom_) return NotInitialised();
  if (expression.empty()) return Failure(kE_INVALIDARG, kMsgBadXPath);
  return dom_->SelectNode(expression, false) ? Status::Ok() : Status::False();
}

Status XtxDocument::SelectNodeAddPrifix(std::u16string_view expression) {
  if (!dom_) return NotInitialised();
  if (expression.empty()) return Failure(kE_POINTER, kMsgBadArg);
  std::u16string expr;
  if (!ApplyPrefix(expression, expr)) return Failure(kE_INVALIDARG, kMsgBadXPath);
  return SelectNode(expr);
}

Status XtxDocument::GetAttribute(std::u16string_view name, std::u16string& out) {
  if (!dom_) return NotInitialised();
  if (name.empty()) return Failure(kE_INVALIDARG, kMsgBadName);
  out = dom_->GetAttribute(name);
  return Status::Ok();
}

Status XtxDocument::SetAttribute(std::u16string_view name, std::u16string_view value) {
  if (!dom_) return NotInitialised();
  if (name.empty()) return Failure(kE_INVALIDARG, kMsgBadName);
  if (!dom_->SetAttribute(name, value)) return Failure(kE_FAIL, kMsgAttrFailed);
  return Status::Ok();
}

Status XtxDocument::CreateElement(std::u16string_view name) {
  if (!dom_) return NotInitialised();
  if (name.empty()) return Failure(kE_INVALIDARG, kMsgBadName);
  if (!dom_->CreateElement(name, u"", u"")) return Failure(kE_FAIL, kMsgElemFailed);
  return Status::Ok();
}

Status XtxDocument::GetNodeCount(std::u16string_view expression, long& count) {
  if (!dom_) return NotInitialised();
  std::u16string expr;
  if (!ApplyPrefix(expression, expr)) return Failure(kE_INVALIDARG, kMsgBadXPath);
  count = dom_->GetNodeCount(expr);
  return Status::Ok();
}

Status XtxDocument::GetNodeName(NameKind kind, const OptText& expression, std::u16string& out) {
  if (!dom_) return NotInitialised();
  OptPath path;
  if (expression) path = *expression;
  switch (kind) {
    case NameKind::Qualified:
      out = dom_->GetNodeName(path);
      break;
    case NameKind::Local:
      out = dom_->GetNodeLocalName(path);
      break;
    case NameKind::NamespaceUri:
      out = dom_->GetNodeNamespaceUri(path);
      break;
  }
  return Status::Ok();
}

Status XtxDocument::NodeWalk(long walkType, bool& moved) {
  if (!dom_) return NotInitialised();
  switch (walkType) {
    case 1:
      moved = dom_->MoveNextSibling();
      break;
    case 2:
      moved = dom_->MovePreviousSibling();
      break;
    case 3:
      moved = dom_->MoveFirstChild();
      break;
    case 4:
      moved = dom_->MoveLastChild();
      break;
    case 5:
      moved = dom_->MoveParent();
      break;
    default:
      return Failure(kE_INVALIDARG, kMsgBadWalk);
  }
  return Status::Ok();
}

Status XtxDocument::MoveRootNode() {
  if (!dom_) return NotInitialised();
  dom_->MoveRoot();
  return Status::Ok();
}

Status XtxDocument::Remove(Removal kind, std::u16string_view expression) {
  if (!dom_) return NotInitialised();
  OptPath path;
  if (!expression.empty()) path = expression;
  bool ok = false;
  switch (kind) {
    case Removal::Node:
      ok = dom_->RemoveNode(path);
      break;
    case Removal::Force:
      ok = dom_->ForceRemoveNode(path);
      break;
    case Removal::Children:
      ok = dom_->RemoveChildren(path);
      if (ok) dom_->SetCurrentNode(nullptr);
      break;
  }
  return ok ? Status::Ok() : Status::False();
}

}  // namespace qebo::qbfiling

// Forms and their catalogue entries, the report walk, pruning, imports and signatures of the
// filing data document object. Values from the caller or from loaded documents are compared on
// the tree directly; they never become part of an XPath expression.
#include <xercesc/dom/DOMException.hpp>

#include <windows.h>

#include <oleauto.h>
#include <qbcommon.h>

#include <chrono>
#include <filesystem>
#include <ctime>
#include <random>
#include <vector>

#include <winapi/qeboroot.h>
#include <xmlkit/text.h>

#include "XtxDocument.h"

namespace qebo::qbfiling {

using namespace xercesc;

namespace {

const char16_t kMsgNotInit[] = u"XMLパーサーが初期化されていません。";
const char16_t kMsgBadFormId[] = u"不正な帳票IDが指定されています。";
const char16_t kMsgBadVersion[] = u"不正なバージョンが指定されています。";
const char16_t kMsgNoContents[] = u"要素[CONTENTS]が見つかりません。";
const char16_t kMsgFormElem[] = u"要素[帳票]の作成に失敗しました。";
const char16_t kMsgXbrlElem[] = u"要素[XBRL]の作成に失敗しました。";
const char16_t kMsgSideElem[] = u"要素[面]の作成に失敗しました。";
const char16_t kMsgNoFormSec[] = u"要素[FORM_SEC]が見つかりません。";
const char16_t kMsgNoXbrlSec[] = u"要素[XBRL_SEC]が見つかりません。";
const char16_t kMsgLi[] = u"要素[li]が作成できません。";
const char16_t kMsgParam[] = u"パラメータ不正です。";
const char16_t kDsigNs[] = u"http://www.w3.org/2000/09/xmldsig#";

bool IsElement(const DOMNode* n) { return n && n->getNodeType() == DOMNode::ELEMENT_NODE; }
std::u16string Local(const DOMNode* n) {
  return n ? xml::text(n->getLocalName() ? n->getLocalName() : n->getNodeName()) : std::u16string();
}
std::u16string Attr(const DOMNode* n, const char16_t* name) {
  return IsElement(n) ? xml::text(static_cast<const DOMElement*>(n)->getAttribute(name)) : std::u16string();
}
std::vector<DOMElement*> ElementChildren(const DOMNode* n) {
  std::vector<DOMElement*> out;
  for (DOMNode* c = n ? n->getFirstChild() : nullptr; c; c = c->getNextSibling())
    if (IsElement(c)) out.push_back(static_cast<DOMElement*>(c));
  return out;
}
DOMElement* ChildNamed(const DOMNode* n, std::u16string_view local) {
  for (DOMElement* e : ElementChildren(n))
    if (Local(e) == local) return e;
  return nullptr;
}

// The first element below `top` in document order whose attribute `about` is `about`, walked
// without recursion.
DOMElement* FindAbout(DOMNode* top, std::u16string_view about) {
  DOMNode* n = top->getFirstChild();
  while (n) {
    if (IsElement(n)) {
      if (Attr(n, u"about") == about) return static_cast<DOMElement*>(n);
      if (DOMNode* first = n->getFirstChild()) {
        n = first;
        continue;
      }
    }
    while (n != top && !n->getNextSibling()) n = n->getParentNode();
    n = n == top ? nullptr : n->getNextSibling();
  }
  return nullptr;
}

bool IsSignature(const DOMNode* n) {
  return IsElement(n) && Local(n) == u"Signature" && xml::text(n->getNamespaceURI()) == kDsigNs;
}

// Signature ids are compared over their first 16 characters.
bool SignIdMatches(std::u16string_view id, std::u16string_view wanted) {
  if (id.size() < 16 || wanted.size() < 16) return id == wanted;
  return id.substr(0, 16) == wanted.substr(0, 16);
}

std::u16string Num(long n) {
  std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

}  // namespace

// ------------------------------------------------------------------ forms and catalogue

Status XtxDocument::AddForm(FormKind kind, std::u16string_view creator, std::u16string_view soft,
                            std::u16string_view updDate, std::u16string_view reportId,
                            std::u16string_view version, std::u16string_view page, long sideCount,
                            std::u16string_view csvFile, std::u16string& id) {
  if (!dom_) return NotInitialised();
  if (reportId.empty()) return Failure(kE_INVALIDARG, kMsgBadFormId, 3);
  if (version.empty()) return Failure(kE_INVALIDARG, kMsgBadVersion, 3);
  if (!dom_->MoveContents()) return Failure(kE_FAIL, kMsgNoContents);
  DOMNode* contents = dom_->CurrentNode();
  DOMDocument* doc = dom_->Document();
  const std::u16string rid(reportId);

  // Every node this call adds is remembered, so that a failing step takes them all back out.
  std::vector<DOMNode*> added;
  auto fail = [&](long hr, std::u16string_view msg, const diag::Where& where = diag::Where::current()) {
    for (auto it = added.rbegin(); it != added.rend(); ++it) {
      if (DOMNode* parent = (*it)->getParentNode()) {
        dom_->Forget(*it);
        parent->removeChild(*it)->release();
      }
    }
    dom_->SetCurrentNode(nullptr);
    return Failure(hr, msg, CLLOG_ERRTYPE_FAIL, 0, where);
  };
  auto append = [&](DOMNode* parent, DOMElement* e) {
    parent->appendChild(e);
    added.push_back(e);
    return e;
  };

  DOMElement* form = nullptr;
  long n = 0;
  try {
    switch (kind) {
      case FormKind::Report:
        form = doc->createElementNS(nullptr, rid.c_str());
        break;
      case FormKind::General:
        form = doc->createElementNS(nullptr, u"TEK000");
        break;
      case FormKind::Send:
        form = doc->createElementNS(nullptr, u"SOFUSHO");
        break;
      case FormKind::Xbrl: {
        DOMElement* xbrl = append(contents, doc->createElementNS(nullptr, u"XBRL"));
        try {
          form = doc->createElementNS(nullptr, u"XBRL_INSTANCE");
        } catch (const DOMException&) {
          return fail(kE_FAIL, u"要素[XBRL_INSTANCE]の作成に失敗しました。");
        }
        xbrl->appendChild(form);
        form->setAttribute(u"FORM", rid.c_str());
        break;
      }
    }
  } catch (const DOMException&) {
    return fail(kE_FAIL, kind == FormKind::Xbrl ? kMsgXbrlElem : kMsgFormElem);
  }
  if (kind != FormKind::Xbrl) append(contents, form);
  if (kind == FormKind::General || kind == FormKind::Send) form->setAttribute(u"fid", rid.c_str());

  // The new form's number among the forms of its id, itself included.
  for (DOMElement* c : ElementChildren(contents)) {
    std::u16string l = Local(c);
    if (kind == FormKind::Report && l == rid) ++n;
    if (kind == FormKind::General && l == u"TEK000" && Attr(c, u"fid") == rid) ++n;
    if (kind == FormKind::Send && l == u"SOFUSHO" && Attr(c, u"fid") == rid) ++n;
    if (kind == FormKind::Xbrl && l == u"XBRL") {
      DOMElement* inst = ChildNamed(c, u"XBRL_INSTANCE");
      if (inst && Attr(inst, u"FORM") == rid) ++n;
    }
  }
  id = rid + u"-" + Num(n);

  std::u16string softName(soft);
  if (softName.empty()) {
    BSTR b = nullptr;
    if (CLCUtil::GetSoftNMFromRegistry(&b) && b) softName.assign(b, SysStringLen(b));
    SysFreeString(b);
  }
  std::u16string day(updDate);
  if (day.empty()) {
    std::time_t t = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%4d-%02d-%02d", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
    day.assign(buf, buf + std::strlen(buf));
  }
  form->setAttribute(u"id", id.c_str());
  form->setAttribute(u"page", std::u16string(page).c_str());
  form->setAttribute(u"softNM", softName.c_str());
  form->setAttribute(u"sakuseiNM", std::u16string(creator).c_str());
  form->setAttribute(u"sakuseiDay", day.c_str());
  form->setAttribute(u"VR", std::u16string(version).c_str());
  if (kind == FormKind::Report && !csvFile.empty())
    form->setAttribute(u"csvFileNM", std::u16string(csvFile).c_str());

  // Sides belong to the form this call created.
  if (kind != FormKind::Xbrl) {
    for (long k = 1; k <= sideCount; ++k) {
      try {
        form->appendChild(doc->createElementNS(nullptr, (rid + u"-" + Num(k)).c_str()));
      } catch (const DOMException&) {
        return fail(kE_FAIL, kMsgSideElem);
      }
    }
  }

  // The catalogue entry.
  DOMNode* list = nullptr;
  const XMLCh* rdfNs = nullptr;
  auto rdf = [&](DOMNode* parent, const char16_t* qname) {
    return append(parent, doc->createElementNS(rdfNs, qname));
  };
  if (kind == FormKind::Report || kind == FormKind::General) {
    DOMNode* sec = dom_->SelectSingleNode(u"//FORM_SEC");
    if (!sec) return fail(kE_FAIL, kMsgNoFormSec);
    list = ElementChildren(sec).empty() ? nullptr : ElementChildren(sec).front();
    rdfNs = sec->lookupNamespaceURI(u"rdf");
    if (!rdfNs) rdfNs = FilingNamespaces::Default().rdf.c_str();
    // A section emptied by an earlier release gets its list back.
    if (!list) list = rdf(sec, u"rdf:Seq");
    list = rdf(list, u"rdf:li");
  } else if (kind == FormKind::Send) {
    list = dom_->SelectSingleNode(u"//SOFUSHO_SEC");
    if (!list) return fail(kE_FAIL, u"要素[SOFUSHO_SEC]が見つかりません。");
    rdfNs = list->lookupNamespaceURI(u"rdf");
    if (!rdfNs) rdfNs = FilingNamespaces::Default().rdf.c_str();
  } else {
    DOMNode* sec = dom_->SelectSingleNode(u"//XBRL_SEC");
    if (!sec) return fail(kE_FAIL, kMsgNoXbrlSec);
    rdfNs = sec->lookupNamespaceURI(u"rdf");
    if (!rdfNs) rdfNs = FilingNamespaces::Default().rdf.c_str();
    DOMNode* inst = nullptr;
    if (DOMNode* seq = ChildNamed(sec, u"Seq"))
      for (DOMElement* li : ElementChildren(seq))
        if (DOMElement* d = ChildNamed(li, u"description"); d && (inst = ChildNamed(d, u"Instance"))) break;
    if (!inst) {
      DOMNode* seq = ChildNamed(sec, u"Seq");
      if (!seq) seq = rdf(sec, u"rdf:Seq");
      DOMNode* d = rdf(rdf(seq, u"rdf:li"), u"rdf:description");
      inst = append(d, doc->createElementNS(nullptr, u"Instance"));
    }
    list = ChildNamed(inst, u"Bag");
    if (!list) list = rdf(inst, u"rdf:Bag");
    list = rdf(list, u"rdf:li");
  }
  DOMElement* entry = nullptr;
  try {
    entry = rdf(list, u"rdf:description");
    entry->setAttribute(u"about", (u"#" + id).c_str());
  } catch (const DOMException&) {
    return fail(kE_FAIL, u"要素[description]が作成できません。");
  }
  dom_->SetCurrentNode(entry);
  return Status::Ok();
}

Status XtxDocument::DeleteForm(FormKind kind, std::u16string_view reportId, std::u16string_view version,
                               std::u16string_view page) {
  if (!dom_) return NotInitialised();
  auto logged = [&](std::u16string_view msg, const diag::Where& where = diag::Where::current()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, msg, where);
    return Status{kE_FAIL, {}};
  };
  if (!dom_->MoveContents()) return logged(u"CONTENTS");
  DOMElement* form = nullptr;
  for (DOMElement* c : ElementChildren(dom_->CurrentNode())) {
    bool named =
        kind == FormKind::Report
            ? Local(c) == reportId
            : Local(c) == (kind == FormKind::General ? u"TEK000" : u"SOFUSHO") && Attr(c, u"fid") == reportId;
    if (named && Attr(c, u"VR") == version && Attr(c, u"page") == page) {
      form = c;
      break;
    }
  }
  if (!form) return logged(u"帳票が見つかりません");

  // Find the catalogue entry before anything changes: the form's own id names it.
  std::u16string formId = Attr(form, u"id");
  if (formId.empty()) formId = std::u16string(reportId) + u"-" + std::u16string(page);
  DOMNode* entry = nullptr;
  DOMNode* sofusho = nullptr;
  if (kind == FormKind::Send) {
    sofusho = dom_->SelectSingleNode(u"//SOFUSHO_SEC");
    if (!sofusho) return logged(u"SOFUSHO_SEC");
  } else {
    DOMNode* sec = dom_->SelectSingleNode(u"//FORM_SEC");
    entry = sec ? FindAbout(sec, u"#" + formId) : nullptr;
    if (!entry) return logged(u"目録が見つかりません");
  }

  auto remove = [&](DOMNode* n) {
    dom_->Forget(n);
    n->getParentNode()->removeChild(n)->release();
  };
  remove(form);
  if (sofusho) {
    while (DOMNode* c = sofusho->getFirstChild()) remove(c);
  } else {
    // The entry and its list item go; the section and its list stay for later forms.
    DOMNode* li = entry->getParentNode();
    remove(entry);
    if (li && Local(li) == u"li" && ElementChildren(li).empty()) remove(li);
  }
  dom_->SetCurrentNode(nullptr);
  return Status::Ok();
}

// The catalogue is written anew from CONTENTS: every section's old entries go first, so that a
// rebuild lists each form once. The sections it needs are all checked before anything changes.
Status XtxDocument::StructRdf() {
  if (!dom_) return NotInitialised();
  auto logged = [&](std::u16string_view msg, const diag::Where& where = diag::Where::current()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, msg, where);
    return Status{kE_FAIL, {}};
  };
  if (!dom_->MoveContents()) return logged(kMsgNoContents);
  DOMNode* contents = dom_->CurrentNode();
  std::vector<std::u16string> forms, instances, taxonomies, linkbases;
  std::u16string sofusho;
  bool tenpu = false, attach = false, csv = false, xbrl21 = false;
  for (DOMElement* c : ElementChildren(contents)) {
    std::u16string l = Local(c);
    if (l == u"IT") continue;
    if (l == u"TENPU")
      tenpu = true;
    else if (l == u"ATTACH")
      attach = true;
    else if (l == u"CSV")
      csv = true;
    else if (l == u"SOFUSHO")
      sofusho = Attr(c, u"id");
    else if (l == u"XBRL" || l == u"XBRL2_1") {
      xbrl21 = l == u"XBRL2_1";
      for (DOMElement* k : ElementChildren(c)) {
        std::u16string kl = Local(k);
        if (kl == u"XBRL_INSTANCE" || kl == u"XBRL2_1_INSTANCE")
          instances.push_back(Attr(k, u"id"));
        else if (kl == u"XBRL_TAXONOMY" || kl == u"XBRL2_1_TAXONOMY")
          taxonomies.push_back(Attr(k, u"id"));
        else if (kl == u"XBRL_LINKBASE" || kl == u"XBRL2_1_LINKBASE")
          linkbases.push_back(Attr(k, u"id"));
      }
    } else {
      forms.push_back(Attr(c, u"id"));
    }
  }
  taxonomies.insert(taxonomies.end(), linkbases.begin(), linkbases.end());

  if (!dom_->MoveCatalog()) return logged(u"要素[FORM_SEC]の移動に失敗しました。");
  DOMNode* top = dom_->CurrentNode();
  DOMElement* formSec = ChildNamed(top, u"FORM_SEC");
  if (!formSec) return logged(u"要素[FORM_SEC]の移動に失敗しました。");
  DOMElement* formSeq = ChildNamed(formSec, u"Seq");
  if (!formSeq) return logged(u"要素[FORM_SEC/Seq]の移動に失敗しました。");
  struct Need {
    const char16_t* name;
    bool used;
    const char16_t* message;
  } needs[] = {
      {u"TENPU_SEC", tenpu, u"要素[TENPU_SEC]の移動に失敗しました。"},
      {u"SOFUSHO_SEC", !sofusho.empty(), u"要素[SOFUSHO_SEC]の移動に失敗しました。"},
      {xbrl21 ? u"XBRL2_1_SEC" : u"XBRL_SEC", !instances.empty(), u"要素[XBRL_SEC]の移動に失敗しました。"},
      {u"ATTACH_SEC", attach, u"要素[ATTACH_SEC]の移動に失敗しました。"},
      {u"CSV_SEC", csv, u"要素[CSV_SEC]の移動に失敗しました。"},
  };
  for (const Need& n : needs)
    if (n.used && !ChildNamed(top, n.name)) return logged(n.message);

  DOMDocument* doc = dom_->Document();
  const XMLCh* rdfNs = formSec->lookupNamespaceURI(u"rdf");
  if (!rdfNs) rdfNs = FilingNamespaces::Default().rdf.c_str();
  auto clear = [&](DOMNode* n) {
    while (DOMNode* c = n ? n->getFirstChild() : nullptr) {
      dom_->Forget(c);
      n->removeChild(c)->release();
    }
  };
  auto rdf = [&](DOMNode* parent, const char16_t* qname) {
    return static_cast<DOMElement*>(parent->appendChild(doc->createElementNS(rdfNs, qname)));
  };
  auto entry = [&](DOMNode* parent, std::u16string_view id) {
    rdf(parent, u"rdf:description")->setAttribute(u"about", (u"#" + std::u16string(id)).c_str());
  };
  auto listed = [&](DOMNode* parent, std::u16string_view id) { entry(rdf(parent, u"rdf:li"), id); };
  try {
    clear(formSeq);
    for (const std::u16string& id : forms) listed(formSeq, id);
    for (const char16_t* sec :
         {u"TENPU_SEC", u"SOFUSHO_SEC", u"XBRL_SEC", u"XBRL2_1_SEC", u"ATTACH_SEC", u"CSV_SEC"})
      clear(ChildNamed(top, sec));
    if (tenpu) listed(rdf(ChildNamed(top, u"TENPU_SEC"), u"rdf:Seq"), u"TENPU");
    if (!sofusho.empty()) entry(ChildNamed(top, u"SOFUSHO_SEC"), sofusho);
    if (!instances.empty()) {
      DOMElement* seq = rdf(ChildNamed(top, xbrl21 ? u"XBRL2_1_SEC" : u"XBRL_SEC"), u"rdf:Seq");
      auto group = [&](const char16_t* name, const std::vector<std::u16string>& ids) {
        DOMNode* d = rdf(rdf(seq, u"rdf:li"), u"rdf:description");
        DOMNode* bag = rdf(d->appendChild(doc->createElementNS(nullptr, name)), u"rdf:Bag");
        for (const std::u16string& id : ids) listed(bag, id);
      };
      group(u"Instance", instances);
      if (!taxonomies.empty()) group(u"taxonomy", taxonomies);
    }
    if (attach) listed(rdf(ChildNamed(top, u"ATTACH_SEC"), u"rdf:Seq"), u"ATTACH");
    if (csv) listed(rdf(ChildNamed(top, u"CSV_SEC"), u"rdf:Seq"), u"CSV");
  } catch (const DOMException& e) {
    return logged(xml::text(e.getMessage()));
  }
  dom_->SetCurrentNode(top);
  return Status::Ok();
}

// The report definitions of this filing's procedure in a procedure management file:
// /procedure/proc[@id = the procedure element's id]/report, compared on the tree.
Status XtxDocument::ProcedureReports(std::u16string_view file, CLCXTXDOM& rules,
                                     std::vector<DOMNode*>& reports, const diag::Where& where) {
  std::error_code ec;
  if (file.empty() || !std::filesystem::is_regular_file(qebo::nativePath(file), ec))
    return Failure(kE_INVALIDARG, u"指定されたファイルが見つかりません。", CLLOG_ERRTYPE_FAIL, 0, where);
  // Logged at the member that asked.
  auto logged = [&](std::u16string_view msg) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, msg, where);
    return Status{kE_FAIL, {}};
  };
  if (!rules.InitDOM() || !rules.Load(file)) return logged(u"定義ファイルの読込みに失敗しました。");
  DOMNode* root = dom_->HasDocument() ? dom_->Document()->getDocumentElement() : nullptr;
  std::vector<DOMElement*> top = ElementChildren(root);
  if (top.empty()) return logged(u"手続きタグに移動できません。");
  const std::u16string procId = Attr(top.front(), u"id");
  DOMNode* procedure = rules.Document()->getDocumentElement();
  if (Local(procedure) == u"procedure") {
    for (DOMElement* proc : ElementChildren(procedure)) {
      if (Local(proc) != u"proc" || Attr(proc, u"id") != procId) continue;
      for (DOMElement* r : ElementChildren(proc))
        if (Local(r) == u"report") reports.push_back(r);
      break;
    }
  }
  if (reports.empty()) return logged(u"帳票定義が見つかりません。");
  return Status::Ok();
}

Status XtxDocument::SortXTX(std::u16string_view schemaFile, bool prune) {
  if (!dom_) return NotInitialised();
  CLCXTXDOM rules;
  std::vector<DOMNode*> reports;
  if (Status st = ProcedureReports(schemaFile, rules, reports); st.hr != kS_OK) return st;
  if (!dom_->SortReportNode(reports) || !dom_->MoveContents() || !dom_->MakeIDREFMap() ||
      !dom_->DeleteEmptyNodes(u"/*[1]/*[1]/CONTENTS/IT", true))
    return {kE_FAIL, {}};
  if (prune && !dom_->DeleteReportEmptyNodes()) return {kE_FAIL, {}};
  if (std::getenv("QEBO_QBFILING_OUTPUT")) dom_->OutputDOM(5);
  return Status::Ok();
}

Status XtxDocument::DeleteEmptyNodesInDirect(std::u16string_view ruleFile, std::u16string_view target,
                                             bool pruneIt) {
  if (!dom_) return NotInitialised();
  CLCXTXDOM rules;
  std::vector<DOMNode*> reports;
  if (Status st = ProcedureReports(ruleFile, rules, reports); st.hr != kS_OK) return st;
  if (!dom_->MoveContents() || !dom_->MakeIDREFMap()) return {kE_FAIL, {}};
  if (pruneIt && !dom_->DeleteEmptyNodes(u"/*[1]/*[1]/CONTENTS/IT", true)) return {kE_FAIL, {}};
  if (!(target.empty() ? dom_->DeleteReportEmptyNodes() : dom_->DeleteEmptyNodes(target, false)))
    return {kE_FAIL, {}};
  if (std::getenv("QEBO_QBFILING_OUTPUT")) dom_->OutputDOM(7);
  return Status::Ok();
}

Status XtxDocument::GetReportIdCount(std::u16string_view reportId, long& count) {
  if (!dom_) return NotInitialised();
  if (reportId.empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, 0, kMsgParam);
    return {kE_INVALIDARG, {}};
  }
  count = dom_->GetReportCount(reportId);
  if (count < 0) return {kE_FAIL, {}};
  return Status::Ok();
}

Status XtxDocument::NextReportPos(std::u16string& id, std::u16string& version, long& kind, long& pos) {
  if (!dom_) return NotInitialised();
  pos = dom_->NextReportPos(id, version, kind);
  return Status::Ok();
}

Status XtxDocument::NextLeafPos(std::u16string_view reportId, long& pos) {
  if (!dom_) return NotInitialised();
  pos = reportId.empty() ? -1 : dom_->NextLeafPos(reportId);
  return Status::Ok();
}

Status XtxDocument::ResetReportPos() {
  if (!dom_) return NotInitialised();
  dom_->ResetReportPos();
  return Status::Ok();
}

Status XtxDocument::SelectReportNode(long& ret) {
  if (!dom_) return NotInitialised();
  ret = dom_->SelectReportNode();
  return Status::Ok();
}

Status XtxDocument::SortTenpuNode() {
  if (!dom_) return NotInitialised();
  return dom_->SortTenpuNode() ? Status::Ok() : Status{kE_FAIL, {}};
}

Status XtxDocument::DeleteEmptyNodes(const char16_t* topNode, bool attrFlag) {
  if (!dom_) return NotInitialised();
  if (!topNode) return Failure(kE_INVALIDARG, kMsgParam, 3);
  dom_->MoveRoot();
  if (!dom_->MakeIDREFMap() || !dom_->DeleteEmptyNodes(topNode, attrFlag)) return {kE_FAIL, {}};
  if (std::getenv("QEBO_QBFILING_OUTPUT")) dom_->OutputDOM(6);
  return Status::Ok();
}

Status XtxDocument::DeleteReportEmptyNodes() {
  if (!dom_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, kMsgNotInit);
    return {kE_FAIL, {}};
  }
  return dom_->DeleteReportEmptyNodes() ? Status::Ok() : Status{kE_FAIL, {}};
}

Status XtxDocument::GetPid(std::u16string& out) {
  auto logged = [&](std::u16string_view msg, const diag::Where& where = diag::Where::current()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, msg, where);
    return Status{kE_FAIL, {}};
  };
  if (!dom_) return logged(kMsgNotInit);
  if (!baseExpression_ || !dom_->SelectNode(*baseExpression_, false))
    return logged(u"手続きタグに移動できません。");
  out = dom_->GetAttribute(u"pid");
  return Status::Ok();
}

// ------------------------------------------------------------------ imports

Status XtxDocument::ImportNodeByXml(std::u16string_view target, std::u16string_view xml,
                                    std::u16string_view source) {
  if (!dom_) return NotInitialised();
  CLCXTXDOM temp;
  if (!temp.InitDOM() || !temp.LoadXml(xml)) return {kE_FAIL, {}};
  // Nothing to copy leaves the document as it was.
  if (!temp.SelectSingleNode(source)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"コピー元が見つかりません");
    return {kE_FAIL, {}};
  }
  if (!dom_->SelectNode(target, false)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"コピー先が見つかりません");
    return {kE_FAIL, {}};
  }
  if (!dom_->AppendChild(temp, source)) return {kE_FAIL, {}};
  return Status::Ok();
}

Status XtxDocument::ImportReportByXml(std::u16string_view xml) {
  if (!dom_) return NotInitialised();
  if (xml.empty()) return {kE_INVALIDARG, {}};
  CLCXTXDOM temp;
  if (!temp.InitDOM() || !temp.LoadXml(xml)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"Xmlデータ読み込み失敗");
    return {kE_FAIL, {}};
  }
  if (!temp.SelectSingleNode(u"/DATA/*[1]") || !dom_->MoveContents() ||
      !dom_->AppendChild(temp, u"/DATA/*[1]"))
    return {kE_FAIL, {}};
  return Status::Ok();
}

bool XtxDocument::NewRootId(CLCXTXDOM& dom) {
  if (!dom.MoveRoot()) return false;
  std::u16string name = Local(dom.CurrentNode());
  if (name.empty()) return false;
  // One generator for the object's life: two ids made within the same centisecond differ.
  static std::mt19937 rng{std::random_device{}()};
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  long ms = static_cast<long>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "%02d%02d%02d%02d%02d%02d%02ld", tm.tm_year % 100, tm.tm_mon + 1,
                tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, ms / 10);
  // Ids already in this document are not given again.
  std::vector<std::u16string> taken;
  if (dom_ && dom_->HasDocument())
    if (DOMNodeList* all = dom_->Document()->getElementsByTagName(u"*"))
      for (XMLSize_t i = 0; i < all->getLength(); ++i) taken.push_back(Attr(all->item(i), u"id"));
  std::u16string id;
  for (int tries = 0; tries < 1000; ++tries) {
    char buf[48];
    std::snprintf(buf, sizeof buf, "%s%03u", stamp, static_cast<unsigned>(rng() % 1000));
    id = name + std::u16string(buf, buf + std::strlen(buf));
    if (std::find(taken.begin(), taken.end(), id) == taken.end()) break;
  }
  return dom.SetAttribute(u"id", id);
}

Status XtxDocument::ImportAttachedByXml(std::u16string_view xml, long signCount) {
  if (!dom_) return NotInitialised();
  if (xml.empty()) return {kE_INVALIDARG, {}};
  // The attachment is read and prepared before the document changes.
  CLCXTXDOM temp;
  if (!temp.InitDOM() || !temp.LoadXml(xml)) return {kE_INVALIDARG, {}};
  temp.ClearRootPrefix();
  if (signCount == 0 && !NewRootId(temp)) return {kE_FAIL, {}};
  if (!dom_->MoveContents()) return {kE_FAIL, {}};
  if (!dom_->MoveChild(u"TENPU")) {
    if (!dom_->MoveContents() || !dom_->CreateElement(u"TENPU", u"", u"") ||
        !dom_->SetAttribute(u"id", u"TENPU")) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"要素[TENPU]が作成できません。");
      return {kE_FAIL, {}};
    }
  }
  if (!dom_->AppendChild(temp, u"/*[1]")) return {kE_FAIL, {}};
  return Status::Ok();
}

Status XtxDocument::ImportCsvByXml(std::u16string_view xml, std::u16string_view tag, long page) {
  if (!dom_) return NotInitialised();
  if (xml.empty()) return {kE_INVALIDARG, {}};
  CLCXTXDOM temp;
  if (!temp.InitDOM() || !temp.LoadXml(xml) || !temp.MoveRoot()) return {kE_FAIL, {}};
  if (!temp.SetAttribute(u"id", std::u16string(tag) + u"-" + Num(page)) ||
      !temp.SetAttribute(u"page", Num(page))) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"様式タグ 属性[page]の設定に失敗しました。");
    return {kE_FAIL, {}};
  }
  if (!dom_->MoveContents()) return {kE_FAIL, {}};
  if (!dom_->MoveChild(u"CSV")) {
    if (!dom_->MoveContents() || !dom_->CreateElement(u"CSV", u"", u"") ||
        !dom_->SetAttribute(u"id", u"CSV")) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"要素[CSV]が作成できません。");
      return {kE_FAIL, {}};
    }
  }
  if (!dom_->AppendChild(temp, u"/*[1]")) return {kE_FAIL, {}};
  return Status::Ok();
}

Status XtxDocument::ExchangeTenpuIdAttr(long& status) {
  if (!dom_) return NotInitialised();
  status = NewRootId(*dom_) ? 0 : 1;
  return Status::Ok();
}

// ------------------------------------------------------------------ XBRL taxonomies

// The XBRL element that holds the instance an expression selects (tried as given, then with the
// root prefix rule).
DOMElement* XtxDocument::XbrlOfInstance(std::u16string_view expression) {
  std::u16string prefixed;
  bool found = dom_->SelectNode(expression, false);
  if (!found && ApplyPrefix(expression, prefixed)) found = dom_->SelectNode(prefixed, false);
  if (!found || !dom_->CurrentNode()) return nullptr;
  DOMNode* parent = dom_->CurrentNode()->getParentNode();
  return IsElement(parent) && Local(parent) == u"XBRL" ? static_cast<DOMElement*>(parent) : nullptr;
}

Status XtxDocument::ImportXbrlExt(std::u16string_view expression, std::u16string_view xml) {
  if (!dom_) return NotInitialised();
  if (expression.find(u"XBRL_INSTANCE") == std::u16string_view::npos) return Status::Ok();
  DOMElement* xbrl = XbrlOfInstance(expression);
  if (!xbrl) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"XBRL要素が見つかりません");
    return {kE_FAIL, {}};
  }
  CLCXTXDOM temp;
  std::u16string wrapped = xml.empty() ? u"<xbrl />" : u"<xbrl>" + std::u16string(xml) + u"</xbrl>";
  if (!temp.InitDOM() || !temp.LoadXml(wrapped)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"Xmlデータ読み込み失敗");
    return {kE_FAIL, {}};
  }
  if (!temp.SelectSingleNode(u"/xbrl/*")) return Status::Ok();
  // The catalogue list is checked before anything is copied.
  DOMNode* sec = dom_->SelectSingleNode(u"//XBRL_SEC");
  DOMNode* seq = sec ? ElementChildren(sec).empty() ? nullptr : ElementChildren(sec).front() : nullptr;
  if (!seq) return Failure(kE_FAIL, u"要素[XBRL_SEC]の選択に失敗しました。");
  dom_->SetCurrentNode(xbrl);
  if (!dom_->AppendChild(temp, u"/xbrl/*")) return {kE_FAIL, {}};

  std::vector<std::u16string> ids;
  for (const char16_t* path : {u"//CONTENTS/XBRL/XBRL_TAXONOMY/@id", u"//CONTENTS/XBRL/XBRL_LINKBASE/@id"}) {
    std::vector<DOMNode*> nodes;
    dom_->SelectNodes(path, nodes);
    for (DOMNode* n : nodes) ids.push_back(xml::text(n->getNodeValue()));
  }
  DOMDocument* doc = dom_->Document();
  const XMLCh* rdfNs = sec->lookupNamespaceURI(u"rdf");
  if (!rdfNs) rdfNs = FilingNamespaces::Default().rdf.c_str();
  try {
    // The taxonomy list is written anew.
    for (DOMElement* li : ElementChildren(seq)) {
      DOMElement* d = ChildNamed(li, u"description");
      if (d && ChildNamed(d, u"taxonomy")) {
        dom_->Forget(li);
        seq->removeChild(li)->release();
      }
    }
    if (!ids.empty()) {
      auto rdf = [&](DOMNode* parent, const char16_t* qname) {
        return parent->appendChild(doc->createElementNS(rdfNs, qname));
      };
      DOMNode* d = rdf(rdf(seq, u"rdf:li"), u"rdf:description");
      DOMNode* bag = rdf(d->appendChild(doc->createElementNS(nullptr, u"taxonomy")), u"rdf:Bag");
      for (const std::u16string& id : ids)
        static_cast<DOMElement*>(rdf(rdf(bag, u"rdf:li"), u"rdf:description"))
            ->setAttribute(u"about", (u"#" + id).c_str());
    }
  } catch (const DOMException&) {
    return Failure(kE_FAIL, u"要素[taxonomy]が作成できません。");
  }
  return Status::Ok();
}

Status XtxDocument::RemoveXbrlExt(std::u16string_view expression) {
  if (!dom_) return NotInitialised();
  if (expression.find(u"XBRL_INSTANCE") == std::u16string_view::npos) return Status::Ok();
  DOMElement* xbrl = XbrlOfInstance(expression);
  if (!xbrl) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"XBRL要素が見つかりません");
    return {kE_FAIL, {}};
  }
  for (DOMElement* c : ElementChildren(xbrl)) {
    if (Local(c) == u"XBRL_TAXONOMY" || Local(c) == u"XBRL_LINKBASE") {
      dom_->Forget(c);
      xbrl->removeChild(c)->release();
    }
  }
  dom_->SetCurrentNode(nullptr);
  return Status::Ok();
}

// ------------------------------------------------------------------ signatures

// Without an id: DeleteSignature removes the signatures at the end of the root element,
// DeleteAttachmentSignature the first one. With an id, the one signature it names goes: an id
// that matches several signatures over their compared length names none of them unless exactly
// one matches in full.
Status XtxDocument::DeleteSignature(const OptText& signId, bool attachment) {
  if (!dom_) return NotInitialised();
  auto logged = [&](std::u16string_view msg, const diag::Where& where = diag::Where::current()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, msg, where);
    return Status{kE_FAIL, {}};
  };
  DOMNode* root = dom_->HasDocument() ? dom_->Document()->getDocumentElement() : nullptr;
  std::vector<DOMElement*> children = ElementChildren(root);
  auto remove = [&](DOMNode* n) {
    dom_->Forget(n);
    root->removeChild(n)->release();
  };
  if (!signId) {
    if (!attachment) {
      while (!children.empty() && IsSignature(children.back())) {
        remove(children.back());
        children.pop_back();
      }
      return Status::Ok();
    }
    for (DOMElement* c : children) {
      if (IsSignature(c)) {
        remove(c);
        return Status::Ok();
      }
    }
    return logged(u"署名が見つかりません");
  }
  std::vector<DOMElement*> matches, exact;
  for (DOMElement* c : children) {
    std::u16string id = Attr(c, u"Id");
    if (!IsSignature(c) || id.empty() || !SignIdMatches(id, *signId)) continue;
    matches.push_back(c);
    if (id == *signId) exact.push_back(c);
  }
  DOMElement* target = matches.size() == 1 ? matches.front() : exact.size() == 1 ? exact.front() : nullptr;
  if (!target) return logged(matches.empty() ? u"署名が見つかりません" : u"署名IDが一意に定まりません");
  remove(target);
  return Status::Ok();
}

Status XtxDocument::GetSignatureCount(bool stopAtFirst, long& count) {
  if (!dom_) return NotInitialised();
  count = 0;
  DOMNode* root = dom_->HasDocument() ? dom_->Document()->getDocumentElement() : nullptr;
  for (DOMElement* c : ElementChildren(root)) {
    if (!IsSignature(c)) continue;
    ++count;
    if (stopAtFirst) break;
  }
  return Status::Ok();
}

}  // namespace qebo::qbfiling

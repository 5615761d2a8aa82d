#include "CLCStyleTax.h"

#include <qbcommon.h>
#include <xmlkit/text.h>

#include <iterator>
#include <vector>

#include "CLCStyleGroup.h"
#include "CLCStyleProcedure.h"
#include "CLCStyleReport.h"

namespace qebo::qbcatalog {

namespace {

std::u16string Num(LONG n) { return qebo::utf8ToWide(std::to_string(n)); }

// Ids spelled into an entry's location must not end its quoted literal.
bool Quotable(const std::u16string& s) { return s.find(u'\'') == std::u16string::npos; }

}  // namespace

CLCCatalogDom& CLCStyleTax::Doc() {
  if (!doc_) doc_ = std::make_unique<CLCCatalogDom>();
  return *doc_;
}

STDMETHODIMP CLCStyleTax::Load() {
  const std::u16string path = basePath_ + href_;
  if (!FileExists(path)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"CLCStyleTax::Load\nFile not Found:" + path);
    return E_FAIL;
  }
  if (!Doc().Load(qebo::wideToAcp(path))) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"CLCStyleTax::Load\nLoading Failed:" + path);
    return E_FAIL;
  }
  loaded_ = true;
  procIndex_.reset();
  return S_OK;
}

STDMETHODIMP CLCStyleTax::Save(BSTR) {
  QEBO_LOG(CLLOG_ERRTYPE_NOTIMPL, E_NOTIMPL);
  return E_NOTIMPL;
}

HRESULT CLCStyleTax::EnsureLoaded(const diag::Where& where) {
  if (loaded_) return S_OK;
  if (FAILED(Load())) {
    CLCLOG::Log(CLLOG_ERRTYPE_FAIL, E_FAIL, std::string_view(), where);
    return E_FAIL;
  }
  return S_OK;
}

STDMETHODIMP CLCStyleTax::get_Count(LONG* pVal) {
  if (!com::CheckOut(pVal, com::kNullIsInvalidArg)) return E_INVALIDARG;
  HRESULT hr = EnsureLoaded();
  if (FAILED(hr)) return hr;
  *pVal = Doc().GetNodeCount("/tax/item");
  return S_OK;
}

STDMETHODIMP CLCStyleTax::_InternalGetCount(BSTR BaseExpression, LONG* pVal) {
  if (!com::CheckOut(pVal, com::kNullIsInvalidArg)) return E_INVALIDARG;
  HRESULT hr = EnsureLoaded();
  if (FAILED(hr)) return hr;
  *pVal = Doc().GetNodeCount(qebo::wideToAcp(com::BstrText(BaseExpression)));
  return S_OK;
}

STDMETHODIMP CLCStyleTax::GetItemByIndex(LONG Index, CLIStyleGroup** pGroup) {
  if (!com::CheckOut(pGroup, com::kNullIsInvalidArg)) return E_INVALIDARG;
  return _InternalGetItemByIndex(CComBSTR(u"/tax"), Index, pGroup);
}

STDMETHODIMP CLCStyleTax::_InternalGetItemByIndex(BSTR BaseExpression, LONG Index, CLIStyleGroup** ppGroup) {
  if (!com::CheckOut(ppGroup, com::kNullIsInvalidArg)) return E_INVALIDARG;
  CLCCatalogDom& doc = Doc();
  const std::u16string location = com::BstrText(BaseExpression) + u"/item[" + Num(Index + 1) + u"]";
  std::u16string leafType;
  bool hasLeaf = doc.SelectNode(qebo::wideToAcp(location + u"/nextLeaf"));
  if (hasLeaf) leafType = doc.GetAttribute("leafType");
  if (!doc.SelectNode(qebo::wideToAcp(location))) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  return ReadItem(location, true, leafType, ppGroup);
}

STDMETHODIMP CLCStyleTax::GetItemByLocation(BSTR Location, CLIStyleGroup** pGroup) {
  if (!pGroup) return E_INVALIDARG;
  HRESULT hr = EnsureLoaded();
  if (FAILED(hr)) return hr;
  const std::u16string location = com::BstrText(Location);
  if (!Doc().SelectNode(qebo::wideToAcp(location))) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  return ReadItem(location, false, {}, pGroup);
}

// Reads the current node into a new group entry.
HRESULT CLCStyleTax::ReadItem(const std::u16string& location, bool withKinds, const std::u16string& leafType,
                              CLIStyleGroup** out) {
  *out = nullptr;
  CComPtr<CLIStyleGroup> group;
  HRESULT hr = CLCStyleGroup::CreateInstance(&group);
  if (FAILED(hr)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr);
    CLCLOG::OutputErrorMsg(nullptr);
    return hr;
  }
  group->Initialize(this, CComBSTR(location.c_str()));
  if (withKinds) {
    hr = Doc().ReadAttributes(group.p);
    group->put_LeafType(leafType.empty() ? -1 : LeadingInt(leafType));
  } else {
    hr =
        Doc().ReadAttributes(group.p, {u"id", u"name", u"href", u"procId", u"procType", u"version", u"occurs",
                                       u"required", u"reportId", u"canRoot", u"order", u"exclusionId"});
  }
  if (FAILED(hr)) return hr;
  *out = group.Detach();
  return S_OK;
}

STDMETHODIMP CLCStyleTax::FindProcGroup(BSTR ProcId, CLIStyleGroup** ppGroup) {
  if (!com::CheckOut(ppGroup)) return E_POINTER;
  HRESULT hr = EnsureLoaded();
  if (FAILED(hr)) return hr;
  const auto& index = ProcIndex();
  if (!Doc().MoveRoot()) return S_FALSE;
  const auto found = index.find(com::BstrText(ProcId));
  if (found == index.end()) return S_FALSE;
  CComObject<CLCStyleGroup>* raw = nullptr;
  hr = CComObject<CLCStyleGroup>::CreateInstance(&raw);
  if (FAILED(hr)) return hr;
  CComPtr<CLIStyleGroup> group(raw);
  CLCCatalogDom& doc = Doc();
  doc.SetCurrent(found->second.item);
  group->Initialize(this, CComBSTR(found->second.location.c_str()));
  hr = doc.ReadAttributes(
      group.p, {u"id", u"name", u"href", u"procId", u"procType", u"version", u"canRoot", u"order"});
  if (FAILED(hr)) return hr;
  if (StyleOutputOn()) {
    CComBSTR title(u"FindProcGroup関数");
    group->OutputStyle(title);
    OutputStyle(title);
  }
  *ppGroup = group.Detach();
  return S_OK;
}

const std::unordered_map<std::u16string, CLCStyleTax::Found>& CLCStyleTax::ProcIndex() {
  if (procIndex_) return *procIndex_;
  procIndex_ = std::make_unique<std::unordered_map<std::u16string, Found>>();
  CLCCatalogDom& doc = Doc();
  if (!doc.MoveRoot()) return *procIndex_;
  // Pre-order, iteratively (a deep file must not exhaust the stack); the first item of an id wins.
  std::vector<Found> stack{{static_cast<xercesc::DOMElement*>(doc.CurrentNode()), u"/tax"}};
  std::vector<Found> children;
  while (!stack.empty()) {
    Found at = std::move(stack.back());
    stack.pop_back();
    if (xml::view(at.item->getAttribute(u"id")) == u"REPORT") continue;
    procIndex_->try_emplace(xml::text(at.item->getAttribute(u"procId")), at);
    children.clear();
    int a = 0;
    for (xercesc::DOMElement* c = at.item->getFirstElementChild(); c; c = c->getNextElementSibling())
      children.push_back({c, at.location + u"/item[" + Num(++a) + u"]"});
    stack.insert(stack.end(), std::make_move_iterator(children.rbegin()),
                 std::make_move_iterator(children.rend()));
  }
  return *procIndex_;
}

STDMETHODIMP CLCStyleTax::OutputStyle(BSTR bsTilte) {
  std::u16string t = u"[CLCStyleTax]\n";
  t += StyleLine(u" 様式集パス（m_bstrBasePath）：", basePath_);
  t += StyleLine(u" 税目コード（m_bstrCode）：", code_);
  t += StyleLine(u" 名称（m_bstrName）：", name_);
  t += StyleLine(u" ファイル（m_bstrHref）：", href_);
  t += StyleLine(u" ＴＥＲＭ（m_bstrTerm）：", term_);
  t += StyleLine(u" ＴＥＲＭＤＥＦ（m_bstrTermDefault）：", termDefault_);
  t += StyleLine(u" 順序（m_bstrOrder）：", order_);
  t += StyleLine(u" 種別（m_bstrKind）：", kind_);
  t += StyleLine(u" カレントＸＰＡＴＨ（m_bstrCurrentExpression）：", currentExpression_);
  t += StyleLine(u" 排他ＩＤ（m_bstrExclusionId）：", exclusionId_);
  t += StyleLine(u" 表示フラグ（m_bstrVisibleFlg）：", visibleFlg_);
  t += StyleLine(u" 年度漢字名（m_bstrBusinessYearKanji）：", businessYearKanji_);
  StyleOutput(com::BstrText(bsTilte), t);
  return S_OK;
}

// ---- procedure lookups ---------------------------------------------------------------------

STDMETHODIMP CLCStyleTax::GetProcedure(BSTR ProcId, BSTR Version, CLIStyleProcedure** ppProcedure) {
  if (!com::CheckOut(ppProcedure, com::kNullIsInvalidArg)) return E_INVALIDARG;
  return _InternalGetProcedure(CComBSTR(u"/tax"), ProcId, Version, ppProcedure);
}

STDMETHODIMP CLCStyleTax::_InternalGetProcedure(BSTR BaseExpression, BSTR ProcId, BSTR,
                                                CLIStyleProcedure** ppProcedure) {
  HRESULT hr = BeginLookup(ppProcedure);
  if (FAILED(hr)) return hr;
  const std::u16string id = com::BstrText(ProcId);
  // The id is matched through a variable; the entry's location spells it as a literal, which
  // an apostrophe would end, so such an id names no procedure.
  if (!Quotable(id)) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG, u"手続きIDが正しくありません：" + id);
    return E_INVALIDARG;
  }
  const std::u16string base = com::BstrText(BaseExpression);
  xpath::Variables vars;
  vars.set(u"id", xpath::Value::string(id));
  if (!Doc().SelectNode(qebo::wideToAcp(base + u"/descendant::item[(@id='PROC') and (@procId=$id)]"),
                        &vars)) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG, u"手続きが見つかりません：" + id);
    return E_INVALIDARG;
  }
  return ReadProcedure(base + u"/descendant::item[(@id='PROC') and (@procId='" + id + u"')]", id,
                       ppProcedure);
}

STDMETHODIMP CLCStyleTax::GetProcedureByLocation(BSTR ProcId, BSTR Version, BSTR BaseExpression,
                                                 CLIStyleProcedure** ppProcedure) {
  const std::u16string base = com::BstrText(BaseExpression);
  if (base.empty()) return _InternalGetProcedure(CComBSTR(u"/tax"), ProcId, Version, ppProcedure);
  HRESULT hr = BeginLookup(ppProcedure);
  if (FAILED(hr)) return hr;
  if (!Doc().SelectNode(qebo::wideToAcp(base))) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG, u"手続きが見つかりません：" + base);
    return E_INVALIDARG;
  }
  hr = ReadProcedure(base, com::BstrText(ProcId), ppProcedure);
  if (SUCCEEDED(hr) && StyleOutputOn()) (*ppProcedure)->OutputStyle(CComBSTR(u"GetProcedureByLocation関数"));
  return hr;
}

HRESULT CLCStyleTax::ReadProcedure(const std::u16string& location, const std::u16string& procId,
                                   CLIStyleProcedure** out) {
  CComPtr<CLIStyleProcedure> proc;
  HRESULT hr = CLCStyleProcedure::CreateInstance(&proc);
  if (FAILED(hr)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr);
    CLCLOG::OutputErrorMsg(nullptr);
    return hr;
  }
  proc->Initialize(this, CComBSTR(location.c_str()));
  hr = Doc().ReadAttributes(proc.p);
  if (FAILED(hr)) return hr;
  proc->put_ProcId(CComBSTR(procId.c_str()));
  *out = proc.Detach();
  return S_OK;
}

// ---- report lookups ------------------------------------------------------------------------

STDMETHODIMP CLCStyleTax::GetReport(BSTR ReportId, BSTR Version, CLIStyleReport** ppReport) {
  if (!com::CheckOut(ppReport, com::kNullIsInvalidArg)) return E_INVALIDARG;
  return _InternalGetReport(CComBSTR(u"/tax"), ReportId, Version, ppReport);
}

STDMETHODIMP CLCStyleTax::_InternalGetReport(BSTR BaseExpression, BSTR ReportId, BSTR,
                                             CLIStyleReport** ppReport) {
  HRESULT hr = BeginLookup(ppReport);
  if (FAILED(hr)) return hr;
  const std::u16string base = com::BstrText(BaseExpression), id = com::BstrText(ReportId);
  if (!Quotable(id)) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG, u"帳票IDが正しくありません：" + id);
    return E_INVALIDARG;
  }
  xpath::Variables vars;
  vars.set(u"id", xpath::Value::string(id));
  return ReadReport(qebo::wideToAcp(base + u"/descendant::item[(@id='REPORT') and (@reportId=$id)]"), vars,
                    base + u"/descendant::item[(@id='REPORT') and (@reportId='" + id + u"')]", id,
                    u"_InternalGetReportXPath関数", ppReport);
}

STDMETHODIMP CLCStyleTax::GetReportByLocation(BSTR ReportId, BSTR Version, BSTR BaseExpression,
                                              CLIStyleReport** ppReport) {
  return _InternalGetReport(BaseExpression, ReportId, Version, ppReport);
}

STDMETHODIMP CLCStyleTax::GetReportByLocationKind(BSTR ReportId, BSTR, BSTR BaseExpression, BSTR ReportKind,
                                                  CLIStyleReport** ppReport) {
  HRESULT hr = BeginLookup(ppReport);
  if (FAILED(hr)) return hr;
  const std::u16string base = com::BstrText(BaseExpression), id = com::BstrText(ReportId),
                       kind = com::BstrText(ReportKind);
  if (!Quotable(id) || !Quotable(kind)) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG, u"帳票IDが正しくありません：" + id);
    return E_INVALIDARG;
  }
  xpath::Variables vars;
  vars.set(u"id", xpath::Value::string(id));
  vars.set(u"kind", xpath::Value::string(kind));
  return ReadReport(
      qebo::wideToAcp(base + u"/descendant::item[@id='REPORT' and @reportId=$id and @reportKind_Node=$kind]"),
      vars,
      base + u"/descendant::item[@id='REPORT' and @reportId='" + id + u"' and @reportKind_Node='" + kind +
          u"']",
      id, u"_InternalGetReportXPath関数", ppReport);
}

STDMETHODIMP CLCStyleTax::GetReportByLocationWithIndex(BSTR ReportId, BSTR, BSTR BaseExpression, LONG Index,
                                                       CLIStyleReport** ppReport) {
  HRESULT hr = BeginLookup(ppReport);
  if (FAILED(hr)) return hr;
  const std::u16string base = com::BstrText(BaseExpression), id = com::BstrText(ReportId);
  if (!Quotable(id)) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG, u"帳票IDが正しくありません：" + id);
    return E_INVALIDARG;
  }
  xpath::Variables vars;
  vars.set(u"id", xpath::Value::string(id));
  const std::u16string index = u"[" + Num(Index) + u"]";
  return ReadReport(qebo::wideToAcp(base + u"/descendant::item[(@id='REPORT') and (@reportId=$id)]" + index),
                    vars, base + u"/descendant::item[(@id='REPORT') and (@reportId='" + id + u"')]" + index,
                    id, u"GetReportByLocationWithIndex関数", ppReport);
}

HRESULT CLCStyleTax::ReadReport(const std::string& expr, const xpath::Variables& vars,
                                const std::u16string& location, const std::u16string& reportId,
                                const char16_t* title, CLIStyleReport** out) {
  CLCCatalogDom& doc = Doc();
  if (!doc.SelectNode(expr, &vars)) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG, u"帳票が見つかりません：" + reportId);
    return E_INVALIDARG;
  }
  CComPtr<CLIStyleReport> r;
  HRESULT hr = CLCStyleReport::CreateInstance(&r);
  if (FAILED(hr)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr);
    CLCLOG::OutputErrorMsg(nullptr);
    return hr;
  }
  r->Initialize(this, CComBSTR(location.c_str()));
  hr = doc.ReadAttributes(r.p);
  if (FAILED(hr)) return hr;
  r->put_ReportId(CComBSTR(reportId.c_str()));
  // The continuation sheet: the item's first element child, whatever its name.
  LONG leafType = 0, leafOccurs = 0;
  CComBSTR leafId, leafXft;
  if (doc.MoveFirstChild()) {
    leafType = LeadingInt(doc.GetAttribute("leafType"));
    leafId = doc.GetAttribute("leafId").c_str();
    leafXft = doc.GetAttribute("xft").c_str();
    leafOccurs = LeadingInt(doc.GetAttribute("occurs"));
  }
  r->put_LeafType(leafType);
  r->put_LeafId(leafId);
  r->put_LeafXftFileName(leafXft);
  r->put_LeafOccurs(leafOccurs);
  if (StyleOutputOn()) r->OutputStyle(CComBSTR(title));
  *out = r.Detach();
  return S_OK;
}

}  // namespace qebo::qbcatalog

// The tax entry and the group entry of the catalogue.
#include "StyleEntries.h"

#include <qbcommon.h>

#include <cstdio>

namespace qbcatalog {

namespace {

std::u16string Line(const char16_t* label, const std::u16string& value) { return label + value + u"\n"; }
std::u16string Line(const char16_t* label, LONG value) {
  return label + qebo::utf8ToWide(std::to_string(value)) + u"\n";
}
std::string Num(LONG n) { return std::to_string(n); }

}  // namespace

// ---- group entry -------------------------------------------------------------------------------

HRESULT CLCStyleGroup::Get(const std::u16string& v, BSTR* p, const char* method, bool log) {
  if (!p) {
    if (log) Log("CLCStyleGroup", 3, E_INVALIDARG, method);
    return E_INVALIDARG;
  }
  return CopyOut(v, p);
}

STDMETHODIMP CLCStyleGroup::Initialize(CLIStyleTax* pTax, BSTR BaseExpression) {
  tax_ = pTax;
  location_ = Text(BaseExpression);
  return S_OK;
}

STDMETHODIMP CLCStyleGroup::get_Count(LONG* pVal) {
  if (!tax_) {
    Log("CLCStyleGroup", 8, E_FAIL, "CLCStyleGroup::get_Count");
    return E_FAIL;
  }
  if (!pVal) return E_INVALIDARG;
  return tax_->_InternalGetCount(CComBSTR((location_ + u"/item").c_str()), pVal);
}

STDMETHODIMP CLCStyleGroup::get_ReportCount(LONG* pVal) {
  if (!tax_) {
    Log("CLCStyleGroup", 8, E_FAIL, "CLCStyleGroup::get_ReportCount");
    return E_FAIL;
  }
  if (!pVal) return E_INVALIDARG;
  return tax_->_InternalGetCount(CComBSTR((location_ + u"/report").c_str()), pVal);
}

STDMETHODIMP CLCStyleGroup::GetItemByIndex(LONG Index, CLIStyleGroup** pGroup) {
  if (!tax_) return E_FAIL;
  return tax_->_InternalGetItemByIndex(CComBSTR(location_.c_str()), Index, pGroup);
}

STDMETHODIMP CLCStyleGroup::GetParent(CLIStyleGroup** ppGroup) {
  if (!tax_ || !ppGroup) return E_FAIL;
  *ppGroup = nullptr;
  size_t cut = location_.rfind(u'/');
  if (cut == std::u16string::npos) return E_FAIL;
  return tax_->GetItemByLocation(CComBSTR(location_.substr(0, cut).c_str()), ppGroup);
}

STDMETHODIMP CLCStyleGroup::IsGroup(VARIANT_BOOL* pVal) {
  if (!pVal) return E_INVALIDARG;
  // 1 and 0, as the entry has always answered.
  *pVal = id_ == u"GROUP" ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CLCStyleGroup::GetTaxPtr(CLIStyleTax** ppTax) {
  if (!ppTax) return E_INVALIDARG;
  *ppTax = tax_;
  if (*ppTax) (*ppTax)->AddRef();
  return S_OK;
}

STDMETHODIMP CLCStyleGroup::OutputStyle(BSTR bsTilte) {
  std::u16string t = u"[CLCStyleGroup]\n";
  t += Line(u" ＸＰＡＴＨ（m_bstrBaseExpression）：", location_);
  t += Line(u" ⅰｄ（m_bstrId）：", id_);
  t += Line(u" 名称（m_bstrName）：", name_);
  t += Line(u" ファイル（m_bstrHref）：", href_);
  t += Line(u" 手続きＩＤ（m_bstrProcId）：", procId_);
  t += Line(u" 手続き種別（m_bstrProcType）：", procType_);
  t += Line(u" ＶＲ（m_bstrVersion）：", version_);
  t += Line(u" 複数帳票（m_nOccurs）：", occurs_);
  t += Line(u" 必須帳票（m_bRequired）：", required_);
  t += Line(u" 帳票ＩＤ（m_bstrReportId）：", reportId_);
  t += Line(u" ルート（m_bCanRoot）：", canRoot_);
  t += Line(u" 順序（m_nOrder）：", order_);
  t += Line(u" 排他ＩＤ（m_bstrExclusionId）：", exclusionId_);
  t += Line(u" 次葉種別（m_nLeafType）：", leafType_);
  t += Line(u" 帳票種別一覧表示用（m_nKindView）：", kindView_);
  t += Line(u" 帳票種別ノード作成用（m_nKindNode）：", kindNode_);
  t += Line(u" 帳票種別管理単位（m_nKindManage）：", kindManage_);
  StyleOutput(Text(bsTilte), t);
  return S_OK;
}

// ---- tax entry ---------------------------------------------------------------------------------

HRESULT CLCStyleTax::Get(const std::u16string& v, BSTR* p, const char* method) {
  if (!p) {
    Log("CLCStyleTax", 3, E_INVALIDARG, method);
    return E_INVALIDARG;
  }
  return CopyOut(v, p);
}

STDMETHODIMP CLCStyleTax::Load() {
  const std::u16string path = basePath_ + href_;
  if (!FileExists(path)) {
    Log("CLCStyleTax", 8, E_FAIL, "CLCStyleTax::Load", u"CLCStyleTax::Load\nFile not Found:" + path);
    return E_FAIL;
  }
  if (!doc_.Load(Acp(path))) {
    Log("CLCStyleTax", 8, E_FAIL, "CLCStyleTax::Load", u"CLCStyleTax::Load\nLoading Failed:" + path);
    return E_FAIL;
  }
  loaded_ = true;
  return S_OK;
}

STDMETHODIMP CLCStyleTax::Save(BSTR) {
  Log("CLCStyleTax", 6, E_NOTIMPL, "CLCStyleTax::Save");
  return E_NOTIMPL;
}

HRESULT CLCStyleTax::EnsureLoaded(const char* method) {
  if (loaded_) return S_OK;
  if (FAILED(Load())) {
    Log("CLCStyleTax", 8, E_FAIL, method);
    return E_FAIL;
  }
  return S_OK;
}

STDMETHODIMP CLCStyleTax::get_Count(LONG* pVal) {
  if (!pVal) {
    Log("CLCStyleTax", 3, E_INVALIDARG, "CLCStyleTax::get_Count");
    return E_INVALIDARG;
  }
  HRESULT hr = EnsureLoaded("CLCStyleTax::get_Count");
  if (FAILED(hr)) return hr;
  *pVal = doc_.GetNodeCount("/tax/item");
  return S_OK;
}

STDMETHODIMP CLCStyleTax::_InternalGetCount(BSTR BaseExpression, LONG* pVal) {
  if (!pVal) {
    Log("CLCStyleTax", 3, E_INVALIDARG, "CLCStyleTax::_InternalGetCount");
    return E_INVALIDARG;
  }
  HRESULT hr = EnsureLoaded("CLCStyleTax::_InternalGetCount");
  if (FAILED(hr)) return hr;
  *pVal = doc_.GetNodeCount(Acp(Text(BaseExpression)));
  return S_OK;
}

STDMETHODIMP CLCStyleTax::GetItemByIndex(LONG Index, CLIStyleGroup** pGroup) {
  if (!pGroup) {
    Log("CLCStyleTax", 3, E_INVALIDARG, "CLCStyleTax::GetItemByIndex");
    return E_INVALIDARG;
  }
  return _InternalGetItemByIndex(CComBSTR(u"/tax"), Index, pGroup);
}

STDMETHODIMP CLCStyleTax::_InternalGetItemByIndex(BSTR BaseExpression, LONG Index, CLIStyleGroup** ppGroup) {
  if (!ppGroup) {
    Log("CLCStyleTax", 3, E_INVALIDARG, "CLCStyleTax::_InternalGetItemByIndex");
    return E_INVALIDARG;
  }
  const std::u16string location = Text(BaseExpression) + u"/item[" + qebo::utf8ToWide(Num(Index + 1)) + u"]";
  std::u16string leafType;
  bool hasLeaf = doc_.SelectNode(Acp(location + u"/nextLeaf"));
  if (hasLeaf) leafType = doc_.GetAttribute("leafType");
  if (!doc_.SelectNode(Acp(location))) {
    Log("CLCStyleTax", 3, E_INVALIDARG, "CLCStyleTax::_InternalGetItemByIndex");
    return E_INVALIDARG;
  }
  return ReadItem(location, true, leafType, ppGroup);
}

STDMETHODIMP CLCStyleTax::GetItemByLocation(BSTR Location, CLIStyleGroup** pGroup) {
  if (!pGroup) return E_INVALIDARG;
  HRESULT hr = EnsureLoaded("CLCStyleTax::GetItemByLocation");
  if (FAILED(hr)) return hr;
  const std::u16string location = Text(Location);
  if (!doc_.SelectNode(Acp(location))) {
    Log("CLCStyleTax", 3, E_INVALIDARG, "CLCStyleTax::GetItemByLocation");
    return E_INVALIDARG;
  }
  return ReadItem(location, false, {}, pGroup);
}

// Reads the current node into a new group entry.
HRESULT CLCStyleTax::ReadItem(const std::u16string& location, bool withKinds, const std::u16string& leafType,
                              CLIStyleGroup** out) {
  *out = nullptr;
  auto kind = [&](const char* name) -> LONG {
    const std::u16string v = doc_.GetAttribute(name);
    return v.empty() ? -1 : LeadingInt(v);
  };
  const LONG kindNode = kind("reportKind_Node"), kindView = kind("reportKind_View"),
             kindManage = kind("reportKind_Manage");
  CComPtr<CLIStyleGroup> group;
  HRESULT hr = CLCStyleGroup::CreateInstance(&group);
  if (FAILED(hr)) {
    Log("CLCStyleTax", 8, hr, "CLCStyleTax::ReadItem");
    CLCLOG::OutputErrorMsg(nullptr);
    return hr;
  }
  group->Initialize(this, CComBSTR(location.c_str()));
  auto text = [&](const char* name) { return CComBSTR(doc_.GetAttribute(name).c_str()); };
  group->put_Id(text("id"));
  group->put_Name(text("name"));
  group->put_Href(text("href"));
  group->put_ProcId(text("procId"));
  group->put_ProcType(text("procType"));
  group->put_Version(text("version"));
  group->put_Occurs(LeadingInt(doc_.GetAttribute("occurs")));
  group->put_Required(doc_.GetAttribute("required") == u"true");
  group->put_ReportId(text("reportId"));
  group->put_CanRoot(doc_.GetAttribute("canRoot") == u"true");
  group->put_Order(LeadingInt(doc_.GetAttribute("order")));
  group->put_ExclusionId(text("exclusionId"));
  if (withKinds) {
    group->put_LeafType(leafType.empty() ? -1 : LeadingInt(leafType));
    group->put_KindNode(kindNode);
    group->put_KindView(kindView);
    group->put_KindManage(kindManage);
  }
  *out = group.Detach();
  return S_OK;
}

STDMETHODIMP CLCStyleTax::FindProcGroup(BSTR ProcId, CLIStyleGroup** ppGroup) {
  if (!ppGroup) {
    Log("CLCStyleTax", 5, E_POINTER, "CLCStyleTax::FindProcGroup");
    return E_POINTER;
  }
  HRESULT hr = EnsureLoaded("CLCStyleTax::FindProcGroup");
  if (FAILED(hr)) return hr;
  CComObject<CLCStyleGroup>* raw = nullptr;
  hr = CComObject<CLCStyleGroup>::CreateInstance(&raw);
  if (FAILED(hr)) return hr;
  CComPtr<CLIStyleGroup> group(raw);
  if (!doc_.MoveRoot()) return S_FALSE;
  int found = Search(Text(ProcId), u"/tax", raw);
  if (found < 0) {
    *ppGroup = nullptr;
    return E_FAIL;
  }
  if (found == 0) return S_FALSE;
  if (StyleOutputOn()) {
    CComBSTR title(u"FindProcGroup関数");
    group->OutputStyle(title);
    OutputStyle(title);
  }
  *ppGroup = group.Detach();
  return S_OK;
}

int CLCStyleTax::Search(const std::u16string& procId, const std::u16string& location, CLCStyleGroup* group) {
  if (doc_.GetAttribute("id") == u"REPORT") return 0;
  if (doc_.GetAttribute("procId") == procId) {
    group->Initialize(this, CComBSTR(location.c_str()));
    auto text = [&](const char* name) { return CComBSTR(doc_.GetAttribute(name).c_str()); };
    group->put_Id(text("id"));
    group->put_Name(text("name"));
    group->put_Href(text("href"));
    group->put_ProcId(text("procId"));
    group->put_ProcType(text("procType"));
    group->put_Version(text("version"));
    group->put_CanRoot(doc_.GetAttribute("canRoot") == u"true");
    group->put_Order(LeadingInt(doc_.GetAttribute("order")));
    return 1;
  }
  if (!doc_.MoveFirstChild()) return 0;
  for (int a = 1;; ++a) {
    int r = Search(procId, location + u"/item[" + qebo::utf8ToWide(Num(a)) + u"]", group);
    if (r != 0) return r;
    if (!doc_.MoveNextSibling()) break;
  }
  if (!doc_.MoveParent()) {
    Log("CLCStyleTax", 8, E_FAIL, "CLCStyleTax::FindProcGroup");
    return -1;
  }
  return 0;
}

STDMETHODIMP CLCStyleTax::OutputStyle(BSTR bsTilte) {
  std::u16string t = u"[CLCStyleTax]\n";
  t += Line(u" 様式集パス（m_bstrBasePath）：", basePath_);
  t += Line(u" 税目コード（m_bstrCode）：", code_);
  t += Line(u" 名称（m_bstrName）：", name_);
  t += Line(u" ファイル（m_bstrHref）：", href_);
  t += Line(u" ＴＥＲＭ（m_bstrTerm）：", term_);
  t += Line(u" ＴＥＲＭＤＥＦ（m_bstrTermDefault）：", termDefault_);
  t += Line(u" 順序（m_bstrOrder）：", order_);
  t += Line(u" 種別（m_bstrKind）：", kind_);
  t += Line(u" カレントＸＰＡＴＨ（m_bstrCurrentExpression）：", currentExpression_);
  t += Line(u" 排他ＩＤ（m_bstrExclusionId）：", exclusionId_);
  t += Line(u" 表示フラグ（m_bstrVisibleFlg）：", visibleFlg_);
  t += Line(u" 年度漢字名（m_bstrBusinessYearKanji）：", businessYearKanji_);
  StyleOutput(Text(bsTilte), t);
  return S_OK;
}

}  // namespace qbcatalog

namespace qbcatalog {

// ---- procedure entry ---------------------------------------------------------------------------

HRESULT CLCStyleProcedure::Get(const std::u16string& v, BSTR* p, const char* method) {
  if (!p) {
    Log("CLCStyleProcedure", 3, E_INVALIDARG, method);
    return E_INVALIDARG;
  }
  return CopyOut(v, p);
}

HRESULT CLCStyleProcedure::GetN(LONG v, LONG* p, const char* method) {
  if (!p) {
    Log("CLCStyleProcedure", 3, E_INVALIDARG, method);
    return E_INVALIDARG;
  }
  *p = v;
  return S_OK;
}

STDMETHODIMP CLCStyleProcedure::GetReport(BSTR, BSTR, CLIStyleReport** ppReport) {
  // A procedure entry hands out no reports; the tax entry's lookups do.
  if (!ppReport || !tax_) {
    Log("CLCStyleProcedure", 3, E_INVALIDARG, "CLCStyleProcedure::GetReport");
    return E_INVALIDARG;
  }
  *ppReport = nullptr;
  return S_OK;
}

STDMETHODIMP CLCStyleProcedure::OutputStyle(BSTR bsTitle) {
  std::u16string t = u"[CLCStyleProcedure]\n";
  t += Line(u" ＸＰＡＴＨ（m_bstrBaseExpression）：", location_);
  t += Line(u" ⅰｄ（m_bstrId）：", id_);
  t += Line(u" 名称（m_bstrName）：", name_);
  t += Line(u" 手続き名（m_bstrProcName）：", procName_);
  t += Line(u" 手続きＩＤ（m_bstrProcId）：", procId_);
  t += Line(u" 手続き種別（m_bstrProcPattern）：", procPattern_);
  t += Line(u" 手続きタイプ（m_bstrProcType）：", procType_);
  t += Line(u" ＶＲ（m_bstrVersion）：", version_);
  t += Line(u" 順序（m_nOrder）：", order_);
  t += Line(u" ネームスペース（m_bstrNameSpace）：", nameSpace_);
  t += Line(u" ファイル（m_bstrHref）：", href_);
  t += Line(u" 提出先区分（m_nSubmitType）：", submitType_);
  t += Line(u" 税目コード（m_bstrTaxCode）：", taxCode_);
  t += Line(u" スキーマファイル（m_bstrXsdFileName）：", xsd_);
  t += Line(u" スクリプトファイル（m_bstrVerify）：", verify_);
  t += Line(u" 複数提出先（m_nMulti）：", multi_);
  t += Line(u" 複数利用者（m_nMultiUser）：", multiUser_);
  t += Line(u" 署名不要（m_bNoSign）：", noSign_);
  t += Line(u" 親法人による送信対象（m_bstrOyaSend）：", oyaSend_);
  StyleOutput(Text(bsTitle), t);
  return S_OK;
}

// ---- procedure lookups of the tax entry --------------------------------------------------------

STDMETHODIMP CLCStyleTax::GetProcedure(BSTR ProcId, BSTR Version, CLIStyleProcedure** ppProcedure) {
  if (!ppProcedure) {
    Log("CLCStyleTax", 3, E_INVALIDARG, "CLCStyleTax::GetProcedure");
    return E_INVALIDARG;
  }
  return _InternalGetProcedure(CComBSTR(u"/tax"), ProcId, Version, ppProcedure);
}

STDMETHODIMP CLCStyleTax::_InternalGetProcedure(BSTR BaseExpression, BSTR ProcId, BSTR,
                                                CLIStyleProcedure** ppProcedure) {
  const char* m = "CLCStyleTax::_InternalGetProcedure";
  if (!ppProcedure) {
    Log("CLCStyleTax", 3, E_INVALIDARG, m);
    return E_INVALIDARG;
  }
  *ppProcedure = nullptr;
  HRESULT hr = EnsureLoaded(m);
  if (FAILED(hr)) return hr;
  const std::u16string id = Text(ProcId);
  // The id is matched through a variable; the entry's location spells it as a literal, which
  // an apostrophe would end, so such an id names no procedure.
  if (id.find(u'\'') != std::u16string::npos) {
    Log("CLCStyleTax", 3, E_INVALIDARG, m, u"手続きIDが正しくありません：" + id);
    return E_INVALIDARG;
  }
  const std::u16string base = Text(BaseExpression);
  qebo::xpath::Variables vars;
  vars.set(u"id", qebo::xpath::Value::string(id));
  if (!doc_.SelectNode(Acp(base + u"/descendant::item[(@id='PROC') and (@procId=$id)]"), &vars)) {
    Log("CLCStyleTax", 3, E_INVALIDARG, m, u"手続きが見つかりません：" + id);
    return E_INVALIDARG;
  }
  return ReadProcedure(base + u"/descendant::item[(@id='PROC') and (@procId='" + id + u"')]", id,
                       ppProcedure);
}

STDMETHODIMP CLCStyleTax::GetProcedureByLocation(BSTR ProcId, BSTR Version, BSTR BaseExpression,
                                                 CLIStyleProcedure** ppProcedure) {
  const char* m = "CLCStyleTax::GetProcedureByLocation";
  const std::u16string base = Text(BaseExpression);
  if (base.empty()) return _InternalGetProcedure(CComBSTR(u"/tax"), ProcId, Version, ppProcedure);
  if (!ppProcedure) {
    Log("CLCStyleTax", 3, E_INVALIDARG, m);
    return E_INVALIDARG;
  }
  *ppProcedure = nullptr;
  HRESULT hr = EnsureLoaded(m);
  if (FAILED(hr)) return hr;
  if (!doc_.SelectNode(Acp(base))) {
    Log("CLCStyleTax", 3, E_INVALIDARG, m, u"手続きが見つかりません：" + base);
    return E_INVALIDARG;
  }
  hr = ReadProcedure(base, Text(ProcId), ppProcedure);
  if (SUCCEEDED(hr) && StyleOutputOn()) (*ppProcedure)->OutputStyle(CComBSTR(u"GetProcedureByLocation関数"));
  return hr;
}

HRESULT CLCStyleTax::ReadProcedure(const std::u16string& location, const std::u16string& procId,
                                   CLIStyleProcedure** out) {
  auto text = [&](const char* name) { return CComBSTR(doc_.GetAttribute(name).c_str()); };
  auto number = [&](const char* name) -> LONG { return LeadingInt(doc_.GetAttribute(name)); };
  CComPtr<CLIStyleProcedure> proc;
  HRESULT hr = CLCStyleProcedure::CreateInstance(&proc);
  if (FAILED(hr)) {
    Log("CLCStyleTax", 8, hr, "CLCStyleTax::ReadProcedure");
    CLCLOG::OutputErrorMsg(nullptr);
    return hr;
  }
  proc->Initialize(this, CComBSTR(location.c_str()));
  proc->put_Id(text("id"));
  proc->put_Name(text("name"));
  proc->put_Order(number("order"));
  proc->put_ProcName(text("procName"));
  proc->put_ProcId(CComBSTR(procId.c_str()));
  proc->put_ProcType(text("procType"));
  proc->put_Multi(number("multi"));
  proc->put_NameSpace(text("nameSpace"));
  proc->put_SubmitType(number("submitType"));
  proc->put_Href(text("href"));
  proc->put_TaxCode(text("taxCode"));
  proc->put_XsdFileName(text("xsd"));
  proc->put_Version(text("version"));
  proc->put_Verify(text("verify"));
  proc->put_MultiUser(number("multiUser"));
  proc->put_ProcPattern(text("procPattern"));
  proc->put_NoSign(doc_.GetAttribute("noSign") == u"true" ? 1 : 0);
  proc->put_OyaSend(text("oyaSend"));
  *out = proc.Detach();
  return S_OK;
}

}  // namespace qbcatalog

namespace qbcatalog {

// ---- report entry ------------------------------------------------------------------------------

HRESULT CLCStyleReport::GetT(const std::u16string& v, BSTR* p, const char* method, bool log) {
  if (!p) {
    if (log) Log("CLCStyleReport", 3, E_INVALIDARG, method);
    return E_INVALIDARG;
  }
  return CopyOut(v, p);
}

HRESULT CLCStyleReport::GetL(LONG v, LONG* p, const char* method) {
  if (!p) {
    Log("CLCStyleReport", 3, E_INVALIDARG, method);
    return E_INVALIDARG;
  }
  *p = v;
  return S_OK;
}

STDMETHODIMP CLCStyleReport::Load(BSTR LoadFileName) {
  const std::u16string path = Text(LoadFileName);
  if (!FileExists(path)) {
    Log("CLCStyleReport", 8, E_INVALIDARG, "CLCStyleReport::Load", u"ファイルが見つかりません：" + path);
    return E_INVALIDARG;
  }
  if (!doc_.Load(Acp(path))) {
    Log("CLCStyleReport", 8, E_FAIL, "CLCStyleReport::Load", u"ファイルを読み込めません：" + path);
    return E_FAIL;
  }
  listMode_ = true;
  return S_OK;
}

// The entry of the stored id whose version has the same whole number as the stored one; else the
// id's last entry. Id and version reach the queries as variables.
bool CLCStyleReport::SelectEntry(bool leaf) {
  qebo::xpath::Variables vars;
  vars.set(u"id", qebo::xpath::Value::string(reportId_));
  const long wanted = LeadingInt(version_);
  const long n = doc_.GetNodeCount("/reports/report[@id=$id]", &vars);
  std::string expr = "/reports/report[@id=$id]";
  for (long k = 1; k <= n; ++k) {
    const std::string candidate = "/reports/report[@id=$id][" + std::to_string(k) + "]";
    if (!doc_.SelectNode(candidate, &vars)) return false;
    const std::u16string v = doc_.GetAttribute("version");
    expr = candidate;
    if (LeadingInt(v) == wanted) {
      vars.set(u"ver", qebo::xpath::Value::string(v));
      expr = "/reports/report[(@id=$id) and (@version=$ver)]";
      break;
    }
  }
  if (leaf) expr += "/nextLeaf";
  return doc_.SelectNode(expr, &vars);
}

HRESULT CLCStyleReport::ListText(const char* attr, BSTR* p, const char* method) {
  if (!p) {
    Log("CLCStyleReport", 3, E_INVALIDARG, method);
    return E_INVALIDARG;
  }
  const bool leaf = attr[0] == '/';
  if (!SelectEntry(leaf)) {
    Log("CLCStyleReport", 8, E_FAIL, method, u"帳票が見つかりません：" + reportId_);
    return E_FAIL;
  }
  return CopyOut(doc_.GetAttribute(leaf ? attr + 1 : attr), p);
}

HRESULT CLCStyleReport::ListNumber(const char* attr, LONG* p, const char* method) {
  CComBSTR text;
  HRESULT hr = ListText(attr, p ? &text : nullptr, method);
  if (FAILED(hr)) return hr;
  *p = LeadingInt(Text(text));
  return S_OK;
}

HRESULT CLCStyleReport::ListFlag(const char* attr, LONG* p, const char* method) {
  CComBSTR text;
  HRESULT hr = ListText(attr, p ? &text : nullptr, method);
  if (FAILED(hr)) return hr;
  *p = Text(text) == u"1" ? 1 : 0;
  return S_OK;
}

HRESULT CLCStyleReport::ListCount(LONG* p) {
  if (!p) {
    Log("CLCStyleReport", 3, E_INVALIDARG, "CLCStyleReport::get_Count");
    return E_INVALIDARG;
  }
  *p = doc_.GetNodeCount("/reports/report");
  return S_OK;
}

HRESULT CLCStyleReport::GetXft(BSTR* p) {
  const char* m = "CLCStyleReport::get_XftFileName";
  if (listMode_ && p && xft_.empty()) {
    CComBSTR text;
    HRESULT hr = ListText("xft", &text, m);
    if (FAILED(hr)) return hr;
    xft_ = Text(text);
  }
  return GetT(xft_, p, m, true);
}

HRESULT CLCStyleReport::ByIndex(LONG index, BSTR* p, const char* attr) {
  if (!p) {
    Log("CLCStyleReport", 3, E_INVALIDARG, "CLCStyleReport::ByIndex");
    return E_INVALIDARG;
  }
  if (!listMode_) return S_OK;
  if (index < 0 ||
      !doc_.SelectNode("/reports/report[" + std::to_string(static_cast<long long>(index) + 1) + "]")) {
    *p = nullptr;
    CopyOut(u"", p);
    return S_FALSE;
  }
  return CopyOut(doc_.GetAttribute(attr), p);
}

STDMETHODIMP CLCStyleReport::OutputStyle(BSTR bsTitle) {
  std::u16string t = u"[CLCStyleReport]\n";
  t += Line(u" ＸＰＡＴＨ（m_bstrBaseExpression）：", location_);
  t += Line(u" ⅰｄ（m_bstrId）：", id_);
  t += Line(u" 名称（m_bstrName）：", name_);
  t += Line(u" 順序（m_nOrder）：", order_);
  t += Line(u" 帳票ＩＤ（m_bstrReportId）：", reportId_);
  t += Line(u" 帳票名称（m_bstrReportName）：", reportName_);
  t += Line(u" 帳票種別一覧表示用（m_nReportKind_View）：", kindView_);
  t += Line(u" 帳票種別ノード作成用（m_nReportKind_Node）：", kindNode_);
  t += Line(u" 帳票種別管理単位（m_nReportKind_Manage）：", kindManage_);
  t += Line(u" 排他帳票（m_bstrExclusionId）：", exclusionId_);
  t += Line(u" 複数帳票（m_nOccurs）：", occurs_);
  t += Line(u" 必須帳票（m_bRequired）：", required_ ? 1 : 0);
  t += Line(u" ＶＲ（m_bstrVersion）：", version_);
  t += Line(u" 面数（m_nSideCount）：", sideCount_);
  t += Line(u" ＸＦＴファイル（m_bstrXftFileName）：", xft_);
  t += Line(u" ネームスペース（m_bstrNameSpace）：", nameSpace_);
  t += Line(u" ヘルプファイル（m_bstrHelpFile）：", helpFile_);
  t += Line(u" スクリプトファイル（m_bstrVerify）：", verify_);
  t += Line(u" 多面面限定（m_bstrLimitedPage）：", limitedPage_);
  t += Line(u" 次葉種別（m_nLeafType）：", leafType_);
  t += Line(u" 次葉ＩＤ／追加面（m_bstrLeafId）：", leafId_);
  t += Line(u" 次葉ＸＦＴ（m_bstrLeafXftFileName）：", leafXft_);
  t += Line(u" 次葉追加可能枚数（m_nLeafOccurs）：", leafOccurs_);
  t += Line(u" 個数（m_nCount）：", count_);
  t += Line(u" 合計表削除可否（m_bCanDelete）：", canDelete_ ? 1 : 0);
  t += Line(u" スキーマファイル（m_bstrXsdFileName）：", xsd_);
  t += Line(u" 代理人ＸＰＡＴＨ（m_bstrSubstituteXpath）：", substituteXpath_);
  t += Line(u" 依頼人ＸＰＡＴＨ（m_bstrClientXpath）：", clientXpath_);
  t += Line(u" 帳票表示（m_bstrViewOnly）：", viewOnly_);
  t += Line(u" スタイルファイル（m_bstrXslFileName）：", xsl_);
  t += Line(u" CSV形式提出対象（m_bCsvSubmit）：", csvSubmit_);
  StyleOutput(Text(bsTitle), t);
  return S_OK;
}

// ---- report lookups of the tax entry -----------------------------------------------------------

namespace {

// Ids spelled into an entry's location must not end its quoted literal.
bool Quotable(const std::u16string& s) { return s.find(u'\'') == std::u16string::npos; }

}  // namespace

STDMETHODIMP CLCStyleTax::GetReport(BSTR ReportId, BSTR Version, CLIStyleReport** ppReport) {
  if (!ppReport) {
    Log("CLCStyleTax", 3, E_INVALIDARG, "CLCStyleTax::GetReport");
    return E_INVALIDARG;
  }
  return _InternalGetReport(CComBSTR(u"/tax"), ReportId, Version, ppReport);
}

STDMETHODIMP CLCStyleTax::_InternalGetReport(BSTR BaseExpression, BSTR ReportId, BSTR,
                                             CLIStyleReport** ppReport) {
  const char* m = "CLCStyleTax::_InternalGetReport";
  if (!ppReport) {
    Log("CLCStyleTax", 3, E_INVALIDARG, m);
    return E_INVALIDARG;
  }
  *ppReport = nullptr;
  HRESULT hr = EnsureLoaded(m);
  if (FAILED(hr)) return hr;
  const std::u16string base = Text(BaseExpression), id = Text(ReportId);
  if (!Quotable(id)) {
    Log("CLCStyleTax", 3, E_INVALIDARG, m, u"帳票IDが正しくありません：" + id);
    return E_INVALIDARG;
  }
  qebo::xpath::Variables vars;
  vars.set(u"id", qebo::xpath::Value::string(id));
  return ReadReport(Acp(base + u"/descendant::item[(@id='REPORT') and (@reportId=$id)]"), vars,
                    base + u"/descendant::item[(@id='REPORT') and (@reportId='" + id + u"')]", id,
                    u"_InternalGetReportXPath関数", ppReport);
}

STDMETHODIMP CLCStyleTax::GetReportByLocation(BSTR ReportId, BSTR Version, BSTR BaseExpression,
                                              CLIStyleReport** ppReport) {
  return _InternalGetReport(BaseExpression, ReportId, Version, ppReport);
}

STDMETHODIMP CLCStyleTax::GetReportByLocationKind(BSTR ReportId, BSTR, BSTR BaseExpression, BSTR ReportKind,
                                                  CLIStyleReport** ppReport) {
  const char* m = "CLCStyleTax::GetReportByLocationKind";
  if (!ppReport) {
    Log("CLCStyleTax", 3, E_INVALIDARG, m);
    return E_INVALIDARG;
  }
  *ppReport = nullptr;
  HRESULT hr = EnsureLoaded(m);
  if (FAILED(hr)) return hr;
  const std::u16string base = Text(BaseExpression), id = Text(ReportId), kind = Text(ReportKind);
  if (!Quotable(id) || !Quotable(kind)) {
    Log("CLCStyleTax", 3, E_INVALIDARG, m, u"帳票IDが正しくありません：" + id);
    return E_INVALIDARG;
  }
  qebo::xpath::Variables vars;
  vars.set(u"id", qebo::xpath::Value::string(id));
  vars.set(u"kind", qebo::xpath::Value::string(kind));
  return ReadReport(
      Acp(base + u"/descendant::item[@id='REPORT' and @reportId=$id and @reportKind_Node=$kind]"), vars,
      base + u"/descendant::item[@id='REPORT' and @reportId='" + id + u"' and @reportKind_Node='" + kind +
          u"']",
      id, u"_InternalGetReportXPath関数", ppReport);
}

STDMETHODIMP CLCStyleTax::GetReportByLocationWithIndex(BSTR ReportId, BSTR, BSTR BaseExpression, LONG Index,
                                                       CLIStyleReport** ppReport) {
  const char* m = "CLCStyleTax::GetReportByLocationWithIndex";
  if (!ppReport) {
    Log("CLCStyleTax", 3, E_INVALIDARG, m);
    return E_INVALIDARG;
  }
  *ppReport = nullptr;
  HRESULT hr = EnsureLoaded(m);
  if (FAILED(hr)) return hr;
  const std::u16string base = Text(BaseExpression), id = Text(ReportId);
  if (!Quotable(id)) {
    Log("CLCStyleTax", 3, E_INVALIDARG, m, u"帳票IDが正しくありません：" + id);
    return E_INVALIDARG;
  }
  qebo::xpath::Variables vars;
  vars.set(u"id", qebo::xpath::Value::string(id));
  const std::u16string index = u"[" + qebo::utf8ToWide(Num(Index)) + u"]";
  return ReadReport(Acp(base + u"/descendant::item[(@id='REPORT') and (@reportId=$id)]" + index), vars,
                    base + u"/descendant::item[(@id='REPORT') and (@reportId='" + id + u"')]" + index, id,
                    u"GetReportByLocationWithIndex関数", ppReport);
}

HRESULT CLCStyleTax::ReadReport(const std::string& expr, const qebo::xpath::Variables& vars,
                                const std::u16string& location, const std::u16string& reportId,
                                const char16_t* title, CLIStyleReport** out) {
  if (!doc_.SelectNode(expr, &vars)) {
    Log("CLCStyleTax", 3, E_INVALIDARG, "CLCStyleTax::_InternalGetReport",
        u"帳票が見つかりません：" + reportId);
    return E_INVALIDARG;
  }
  auto text = [&](const char* name) { return CComBSTR(doc_.GetAttribute(name).c_str()); };
  auto number = [&](const char* name) -> LONG { return LeadingInt(doc_.GetAttribute(name)); };
  CComPtr<CLIStyleReport> r;
  HRESULT hr = CLCStyleReport::CreateInstance(&r);
  if (FAILED(hr)) {
    Log("CLCStyleTax", 8, hr, "CLCStyleTax::ReadReport");
    CLCLOG::OutputErrorMsg(nullptr);
    return hr;
  }
  r->Initialize(this, CComBSTR(location.c_str()));
  r->put_Id(text("id"));
  r->put_Name(text("name"));
  r->put_Order(number("order"));
  r->put_ReportId(CComBSTR(reportId.c_str()));
  r->put_ReportName(text("reportName"));
  r->put_ReportKind_Node(number("reportKind_Node"));
  r->put_ReportKind_View(number("reportKind_View"));
  r->put_ReportKind_Manage(number("reportKind_Manage"));
  r->put_ExclusionId(text("exclusionId"));
  r->put_Occurs(number("occurs"));
  r->put_Required(doc_.GetAttribute("required") == u"true");
  r->put_SideCount(number("sideCount"));
  r->put_Version(text("version"));
  r->put_XftFileName(text("xft"));
  r->put_NameSpace(text("nameSpace"));
  r->put_HelpFile(text("helpFile"));
  r->put_Verify(text("verify"));
  r->put_LimitedPage(text("limitedPage"));
  const std::u16string canDelete = doc_.GetAttribute("canDelete");
  const CComBSTR xsd = text("xsd"), substitute = text("substituteXpath"), client = text("clientXpath");
  const LONG csv = doc_.GetAttribute("csvSubmit") == u"1" ? 1 : 0;
  // The continuation sheet: the item's first element child, whatever its name.
  LONG leafType = 0, leafOccurs = 0;
  CComBSTR leafId, leafXft;
  if (doc_.MoveFirstChild()) {
    leafType = number("leafType");
    leafId = text("leafId");
    leafXft = text("xft");
    leafOccurs = number("occurs");
  }
  r->put_LeafType(leafType);
  r->put_LeafId(leafId);
  r->put_LeafXftFileName(leafXft);
  r->put_LeafOccurs(leafOccurs);
  r->put_CanDelete(canDelete.empty() || canDelete == u"true");
  r->put_Xsd(xsd);
  r->put_SubstituteXpath(substitute);
  r->put_ClientXpath(client);
  r->put_CsvSubmit(csv);
  if (StyleOutputOn()) r->OutputStyle(CComBSTR(title));
  *out = r.Detach();
  return S_OK;
}

}  // namespace qbcatalog

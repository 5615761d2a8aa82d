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

// CLIXTX members of the filing data document object.
// The dispatch table's argument code leaves a helper unused for members without parameters.
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#include "CLCXTX.h"

#include <cstring>

#include <qbcommon.h>
#include <xmlkit/text.h>

namespace qebo::qbfiling {

namespace {

using com::BstrView;
using com::MakeBstr;

bool Missing(const VARIANT& v) {
  return v.vt == VT_EMPTY || v.vt == VT_NULL || (v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND);
}

// A VARIANT's text (standard conversion); nullopt for empty, null or missing. False when the
// value has no text.
bool ToBstrView(const VARIANT& v, OptText& out) {
  out.reset();
  if (Missing(v)) return true;
  VARIANT tmp;
  VariantInit(&tmp);
  if (FAILED(VariantChangeType(&tmp, &v, 0, VT_BSTR))) return false;
  out = std::u16string(BstrView(tmp.bstrVal));
  VariantClear(&tmp);
  return true;
}

void SetBstrVariant(VARIANT* v, std::u16string_view s) {
  VariantInit(v);
  v->vt = VT_BSTR;
  v->bstrVal = MakeBstr(s);
}

const char16_t kMsgNullPointer[] = u"ポインタがNULLです。";

}  // namespace

HRESULT CLCXTX::Done(const Status& s) {
  if (!s.message.empty()) return Error(s.message, GUID_NULL, static_cast<HRESULT>(s.hr));
  return static_cast<HRESULT>(s.hr);
}

HRESULT CLCXTX::NullOut(bool withMessage, const diag::Where& where) {
  QEBO_LOG(CLLOG_ERRTYPE_POINTER, 0, withMessage ? kMsgNullPointer : u"", where);
  return withMessage ? Error(kMsgNullPointer, GUID_NULL, E_POINTER) : E_POINTER;
}

// ------------------------------------------------------------------ creation, loading, saving

STDMETHODIMP CLCXTX::Initialize() { return Done(doc_.Initialize()); }

STDMETHODIMP CLCXTX::CreateXtx(BSTR bstrNamespace, BSTR bstrSchemaLocation, BSTR bstrProcId, BSTR bstrVersion,
                               VARIANT vtITXml, VARIANT vtGeneralProcId) {
  OptText it, pid;
  if (!ToBstrView(vtITXml, it) || !ToBstrView(vtGeneralProcId, pid)) return E_INVALIDARG;
  return Done(doc_.CreateXtx(BstrView(bstrNamespace), BstrView(bstrSchemaLocation), BstrView(bstrProcId),
                             BstrView(bstrVersion), it, pid));
}

STDMETHODIMP CLCXTX::get_XTX(BSTR* pVal) {
  if (doc_.Dom() && !pVal) return NullOut();
  std::u16string s;
  Status st = doc_.GetXTX(s);
  if (st.hr == S_OK) *pVal = MakeBstr(s);
  return Done(st);
}

STDMETHODIMP CLCXTX::Load(BSTR bstrFileName) { return Done(doc_.Load(BstrView(bstrFileName))); }

STDMETHODIMP CLCXTX::Save(BSTR bstrFileName) { return Done(doc_.Save(BstrView(bstrFileName))); }

STDMETHODIMP CLCXTX::LoadXml(BSTR bstrXtx) {
  std::u16string text(BstrView(bstrXtx));
  return Done(doc_.LoadXml(bstrXtx ? text.c_str() : nullptr));
}

STDMETHODIMP CLCXTX::LoadXml2(LPSTR lpszXtx) { return Done(doc_.LoadXml2(lpszXtx)); }

STDMETHODIMP CLCXTX::CreateDoucmnet(BSTR bstrNamespace, BSTR bstrName) {
  return Done(doc_.CreateDoucmnet(BstrView(bstrNamespace), BstrView(bstrName)));
}

STDMETHODIMP CLCXTX::GetXml(BSTR bstrExpression, BSTR* pVal) {
  if (doc_.Dom() && !pVal) return NullOut(false);
  std::u16string s;
  Status st = doc_.GetXml(BstrView(bstrExpression), s);
  if (pVal && st.hr != E_FAIL) *pVal = MakeBstr(s);
  return Done(st);
}

STDMETHODIMP CLCXTX::GetSaveFileSize(LONG* lSaveFileSize) {
  long size = 0;
  Status st = doc_.GetSaveFileSize(size);
  if (st.hr == S_OK && !lSaveFileSize) return NullOut();
  if (st.hr == S_OK) *lSaveFileSize = static_cast<LONG>(size);
  return Done(st);
}

STDMETHODIMP CLCXTX::ConvertSaveFormatXml(BSTR* bstrOutXml) {
  if (doc_.Dom() && !bstrOutXml) return NullOut();
  std::u16string s;
  Status st = doc_.ConvertSaveFormatXml(s);
  if (st.hr == S_OK) *bstrOutXml = MakeBstr(s);
  return Done(st);
}

STDMETHODIMP CLCXTX::GetConvertXml(UINT* nLen, BYTE** lpbData) {
  if (doc_.Dom() && (!nLen || !lpbData)) return NullOut();
  unsigned int len = 0;
  unsigned char* data = nullptr;
  Status st = doc_.GetConvertXml(len, data);
  if (st.hr == S_OK) {
    *nLen = len;
    *lpbData = data;
  }
  return Done(st);
}

STDMETHODIMP CLCXTX::ClearRootPrefix() { return Done(doc_.ClearRootPrefix()); }

STDMETHODIMP CLCXTX::OutputDOM(LONG lState) { return Done(doc_.OutputDOM(lState)); }

STDMETHODIMP CLCXTX::ValidateXml(BSTR bstrFileName, BSTR bstrNamespace, BSTR bstrSchemaLocation,
                                 LONG* pStatus) {
  long status = 0;
  Status st =
      doc_.ValidateXml(BstrView(bstrFileName), BstrView(bstrNamespace), BstrView(bstrSchemaLocation), status);
  if (st.hr == S_OK) {
    if (!pStatus) return NullOut();
    *pStatus = static_cast<LONG>(status);
  }
  return Done(st);
}

STDMETHODIMP CLCXTX::ValidateXmlData(LPSTR lpszXmlData, BSTR bstrNamespace, BSTR bstrSchemaLocation,
                                     LONG* pStatus) {
  long status = 0;
  Status st =
      doc_.ValidateXmlData(lpszXmlData, BstrView(bstrNamespace), BstrView(bstrSchemaLocation), status);
  if (st.hr == S_OK) {
    if (!pStatus) return NullOut();
    *pStatus = static_cast<LONG>(status);
  }
  return Done(st);
}

// ------------------------------------------------------------------ properties and IT

namespace {
// An unset property reads as a null string.
HRESULT CopyOut(const std::optional<std::u16string>& s, BSTR* pVal) {
  if (s) return com::Out(pVal, *s, com::kNullQuiet);
  return com::Out(pVal, BSTR{}, com::kNullQuiet);
}
}  // namespace

STDMETHODIMP CLCXTX::get_SchemaPath(BSTR* pVal) { return CopyOut(doc_.SchemaPath(), pVal); }

STDMETHODIMP CLCXTX::put_SchemaPath(BSTR value) {
  doc_.SetSchemaPath(BstrView(value));
  return S_OK;
}

STDMETHODIMP CLCXTX::get_BaseExpression(BSTR* pVal) { return CopyOut(doc_.BaseExpression(), pVal); }

STDMETHODIMP CLCXTX::get_Namespace(BSTR* pVal) { return CopyOut(doc_.Namespace(), pVal); }

STDMETHODIMP CLCXTX::get_IT(BSTR bstrName, VARIANT* pVal) {
  if (doc_.Dom() && !pVal) return NullOut();
  OptText v;
  Status st = doc_.GetIT(BstrView(bstrName), v);
  if (pVal) {
    VariantInit(pVal);
    if (v) SetBstrVariant(pVal, *v);
  }
  return Done(st);
}

STDMETHODIMP CLCXTX::put_IT(BSTR bstrName, VARIANT value) {
  OptText v;
  if (!ToBstrView(value, v)) return E_INVALIDARG;
  return Done(doc_.PutIT(BstrView(bstrName), v));
}

STDMETHODIMP CLCXTX::GetITDataPKG() { return Done(doc_.GetITDataPKG()); }

// ------------------------------------------------------------------ XPath access

STDMETHODIMP CLCXTX::GetXmlValue(BSTR bstrExpression, VARIANT* pVal) {
  if (doc_.Dom() && !pVal) return NullOut();
  OptText v;
  Status st = doc_.GetXmlValue(BstrView(bstrExpression), v);
  if (pVal) {
    VariantInit(pVal);
    if (v) SetBstrVariant(pVal, *v);
  }
  return Done(st);
}

STDMETHODIMP CLCXTX::SetXmlValue(BSTR bstrExpression, VARIANT newVal) {
  OptText v;
  if (!ToBstrView(newVal, v)) return E_INVALIDARG;
  return Done(doc_.SetXmlValue(BstrView(bstrExpression), v));
}

STDMETHODIMP CLCXTX::SelectNode(BSTR bstrExpression) {
  return Done(doc_.SelectNode(BstrView(bstrExpression)));
}

STDMETHODIMP CLCXTX::SelectNodeAddPrifix(BSTR bstrExpression) {
  return Done(doc_.SelectNodeAddPrifix(BstrView(bstrExpression)));
}

STDMETHODIMP CLCXTX::GetAttribute(BSTR bstrName, BSTR* pVal) {
  if (doc_.Dom() && !pVal) return E_POINTER;
  std::u16string s;
  Status st = doc_.GetAttribute(BstrView(bstrName), s);
  if (st.hr == S_OK) *pVal = MakeBstr(s);
  return Done(st);
}

STDMETHODIMP CLCXTX::SetAttribute(BSTR bstrName, BSTR bstrValue) {
  return Done(doc_.SetAttribute(BstrView(bstrName), BstrView(bstrValue)));
}

STDMETHODIMP CLCXTX::CreateElement(BSTR bstrName) { return Done(doc_.CreateElement(BstrView(bstrName))); }

STDMETHODIMP CLCXTX::GetNodeCount(BSTR Expression, LONG* pVal) {
  if (doc_.Dom() && !pVal) return E_POINTER;
  long n = 0;
  Status st = doc_.GetNodeCount(BstrView(Expression), n);
  if (st.hr == S_OK) *pVal = static_cast<LONG>(n);
  return Done(st);
}

HRESULT CLCXTX::NameMember(XtxDocument::NameKind kind, const VARIANT& expression, BSTR* pVal) {
  if (doc_.Dom() && !pVal) return E_POINTER;
  OptText expr;
  if (!ToBstrView(expression, expr)) return E_INVALIDARG;
  std::u16string s;
  Status st = doc_.GetNodeName(kind, expr, s);
  if (st.hr == S_OK) *pVal = MakeBstr(s);
  return Done(st);
}

STDMETHODIMP CLCXTX::GetNodeName(VARIANT Expression, BSTR* pVal) {
  return NameMember(XtxDocument::NameKind::Qualified, Expression, pVal);
}
STDMETHODIMP CLCXTX::GetNodeLocalName(VARIANT Expression, BSTR* pVal) {
  return NameMember(XtxDocument::NameKind::Local, Expression, pVal);
}
STDMETHODIMP CLCXTX::GetNodeNamespaceUri(VARIANT Expression, BSTR* pVal) {
  return NameMember(XtxDocument::NameKind::NamespaceUri, Expression, pVal);
}

STDMETHODIMP CLCXTX::NodeWalk(CLCXTX_NODEWALK_TYPE WalkType, VARIANT_BOOL* pRet) {
  if (doc_.Dom() && !pRet) return E_POINTER;
  bool moved = false;
  Status st = doc_.NodeWalk(WalkType, moved);
  if (st.hr == S_OK) *pRet = moved ? 1 : 0;
  return Done(st);
}

STDMETHODIMP CLCXTX::MoveRootNode() { return Done(doc_.MoveRootNode()); }

STDMETHODIMP CLCXTX::RemoveNode(BSTR Expression) {
  return Done(doc_.Remove(XtxDocument::Removal::Node, BstrView(Expression)));
}
STDMETHODIMP CLCXTX::ForceRemoveNode(BSTR Expression) {
  return Done(doc_.Remove(XtxDocument::Removal::Force, BstrView(Expression)));
}
STDMETHODIMP CLCXTX::RemoveChildren(BSTR bstrExpression) {
  return Done(doc_.Remove(XtxDocument::Removal::Children, BstrView(bstrExpression)));
}

// ------------------------------------------------------------------ members of the next part

namespace {
// A page number or side count as text / integer; false when the value has no such form.
bool PageBstrView(const VARIANT& v, std::u16string& out) {
  OptText t;
  if (!ToBstrView(v, t)) return false;
  out = t.value_or(u"");
  return true;
}
bool CountOf(const VARIANT& v, long& out) {
  out = 0;
  if (Missing(v)) return true;
  VARIANT tmp;
  VariantInit(&tmp);
  if (FAILED(VariantChangeType(&tmp, &v, 0, VT_I4))) return false;
  out = tmp.lVal;
  return true;
}
bool IsTrue(const VARIANT& v) { return v.vt == VT_BOOL && v.boolVal != VARIANT_FALSE; }
}  // namespace

HRESULT CLCXTX::AddForm(XtxDocument::FormKind kind, BSTR creator, BSTR soft, BSTR updDate, BSTR reportId,
                        BSTR version, const VARIANT& page, const VARIANT& sideCount, const VARIANT* csvFile,
                        BSTR* pVal) {
  std::u16string pageText, id;
  long sides = 0;
  OptText csv;
  if (!PageBstrView(page, pageText) || !CountOf(sideCount, sides) || (csvFile && !ToBstrView(*csvFile, csv)))
    return E_INVALIDARG;
  if (doc_.Dom() && !pVal) return NullOut();
  Status st = doc_.AddForm(kind, BstrView(creator), BstrView(soft), BstrView(updDate), BstrView(reportId),
                           BstrView(version), pageText, sides, csv.value_or(u""), id);
  if (st.hr == S_OK) *pVal = MakeBstr(id);
  return Done(st);
}

STDMETHODIMP CLCXTX::AddReport(BSTR c, BSTR s, BSTR u, BSTR r, BSTR v, VARIANT page, VARIANT sides,
                               VARIANT csv, BSTR* pVal) {
  return AddForm(XtxDocument::FormKind::Report, c, s, u, r, v, page, sides, &csv, pVal);
}
STDMETHODIMP CLCXTX::AddGeneralReport(BSTR c, BSTR s, BSTR u, BSTR r, BSTR v, VARIANT page, VARIANT sides,
                                      BSTR* pVal) {
  return AddForm(XtxDocument::FormKind::General, c, s, u, r, v, page, sides, nullptr, pVal);
}
STDMETHODIMP CLCXTX::AddSendReport(BSTR c, BSTR s, BSTR u, BSTR r, BSTR v, VARIANT page, VARIANT sides,
                                   BSTR* pVal) {
  return AddForm(XtxDocument::FormKind::Send, c, s, u, r, v, page, sides, nullptr, pVal);
}
STDMETHODIMP CLCXTX::AddXbrlReport(BSTR c, BSTR s, BSTR u, BSTR r, BSTR v, VARIANT page, VARIANT sides,
                                   BSTR* pVal) {
  return AddForm(XtxDocument::FormKind::Xbrl, c, s, u, r, v, page, sides, nullptr, pVal);
}

HRESULT CLCXTX::DeleteForm(XtxDocument::FormKind kind, BSTR reportId, BSTR version, const VARIANT& page) {
  std::u16string pageText;
  if (!PageBstrView(page, pageText)) return E_INVALIDARG;
  return Done(doc_.DeleteForm(kind, BstrView(reportId), BstrView(version), pageText));
}
STDMETHODIMP CLCXTX::DeleteReport(BSTR r, BSTR v, VARIANT page) {
  return DeleteForm(XtxDocument::FormKind::Report, r, v, page);
}
STDMETHODIMP CLCXTX::DeleteGeneralReport(BSTR r, BSTR v, VARIANT page) {
  return DeleteForm(XtxDocument::FormKind::General, r, v, page);
}
STDMETHODIMP CLCXTX::DeleteSendReport(BSTR r, BSTR v, VARIANT page) {
  return DeleteForm(XtxDocument::FormKind::Send, r, v, page);
}

STDMETHODIMP CLCXTX::GetReportIdCount(BSTR bsReportId, LONG* lCount) {
  if (doc_.Dom() && !lCount) return E_INVALIDARG;
  long n = 0;
  Status st = doc_.GetReportIdCount(BstrView(bsReportId), n);
  if (st.hr == S_OK) *lCount = static_cast<LONG>(n);
  return Done(st);
}

STDMETHODIMP CLCXTX::NextReportPos(BSTR* bsId, BSTR* bsVersion, LONG* lKind, LONG* lPos) {
  if (!bsId || !bsVersion || !lKind || !lPos) return E_INVALIDARG;
  std::u16string id, version;
  long kind = 0, pos = -1;
  Status st = doc_.NextReportPos(id, version, kind, pos);
  if (st.hr != S_OK) return Done(st);
  if (pos == 0) {
    *bsId = MakeBstr(id);
    *bsVersion = MakeBstr(version);
    *lKind = static_cast<LONG>(kind);
  }
  *lPos = static_cast<LONG>(pos);
  return S_OK;
}

STDMETHODIMP CLCXTX::NextLeafPos(BSTR bsReportId, LONG* lPos) {
  if (!lPos) return E_INVALIDARG;
  long pos = -1;
  Status st = doc_.NextLeafPos(BstrView(bsReportId), pos);
  if (st.hr == S_OK) *lPos = static_cast<LONG>(pos);
  return Done(st);
}

STDMETHODIMP CLCXTX::ResetReportPos() { return Done(doc_.ResetReportPos()); }

STDMETHODIMP CLCXTX::SelectReportNode(LONG* lRetValue) {
  if (!lRetValue) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, 0);
    return E_INVALIDARG;
  }
  long ret = -1;
  Status st = doc_.SelectReportNode(ret);
  if (st.hr == S_OK) *lRetValue = static_cast<LONG>(ret);
  return Done(st);
}

STDMETHODIMP CLCXTX::SortTenpuNode() { return Done(doc_.SortTenpuNode()); }

STDMETHODIMP CLCXTX::DeleteEmptyNodes(BSTR bstrTopNode, VARIANT varOption) {
  // A null string is refused; an empty one is handed on (and selects nothing).
  std::u16string top(BstrView(bstrTopNode));
  return Done(doc_.DeleteEmptyNodes(bstrTopNode ? top.c_str() : nullptr, IsTrue(varOption)));
}

STDMETHODIMP CLCXTX::DeleteReportEmptyNodes() { return Done(doc_.DeleteReportEmptyNodes()); }

STDMETHODIMP CLCXTX::GetPid(BSTR* pVal) {
  if (!pVal) return E_POINTER;
  std::u16string pid;
  Status st = doc_.GetPid(pid);
  if (st.hr == S_OK) *pVal = MakeBstr(pid);
  return Done(st);
}

STDMETHODIMP CLCXTX::ImportNodeByXml(BSTR bstrExpression, BSTR bstrXml) {
  return Done(doc_.ImportNodeByXml(BstrView(bstrExpression), BstrView(bstrXml), u"/*[1]"));
}
STDMETHODIMP CLCXTX::PartialImportNodeByXml(BSTR bstrExprForTarget, BSTR bstrXml, BSTR bstrExprForSource) {
  return Done(
      doc_.ImportNodeByXml(BstrView(bstrExprForTarget), BstrView(bstrXml), BstrView(bstrExprForSource)));
}
STDMETHODIMP CLCXTX::ImportReportByXml(BSTR bsXml) { return Done(doc_.ImportReportByXml(BstrView(bsXml))); }
STDMETHODIMP CLCXTX::ImportAttachedByXml(BSTR bsXml, LONG lSignCount) {
  return Done(doc_.ImportAttachedByXml(BstrView(bsXml), lSignCount));
}
STDMETHODIMP CLCXTX::ImportCsvByXml(BSTR bsXml, BSTR bsTagName, LONG lPage) {
  return Done(doc_.ImportCsvByXml(BstrView(bsXml), BstrView(bsTagName), lPage));
}
STDMETHODIMP CLCXTX::ExchangeTenpuIdAttr(LONG* nStatus) {
  if (!nStatus) return E_POINTER;
  long status = 1;
  Status st = doc_.ExchangeTenpuIdAttr(status);
  if (st.hr == S_OK) *nStatus = static_cast<LONG>(status);
  return Done(st);
}

STDMETHODIMP CLCXTX::DeleteSignature(VARIANT SignId) {
  OptText id;
  if (!ToBstrView(SignId, id)) return E_INVALIDARG;
  return Done(doc_.DeleteSignature(id, false));
}
STDMETHODIMP CLCXTX::DeleteAttachmentSignature(VARIANT SignId) {
  OptText id;
  if (!ToBstrView(SignId, id)) return E_INVALIDARG;
  return Done(doc_.DeleteSignature(id, true));
}
STDMETHODIMP CLCXTX::GetSignatureCount(VARIANT vtHasSignature, LONG* pVal) {
  if (!pVal) return E_POINTER;
  long stop = 0;
  if (!CountOf(vtHasSignature, stop)) return E_INVALIDARG;
  long n = 0;
  Status st = doc_.GetSignatureCount(stop != 0, n);
  if (st.hr == S_OK) *pVal = static_cast<LONG>(n);
  return Done(st);
}

STDMETHODIMP CLCXTX::SortXTX(BSTR bstrSchemaFile, VARIANT varOption) {
  return Done(doc_.SortXTX(BstrView(bstrSchemaFile), IsTrue(varOption)));
}
STDMETHODIMP CLCXTX::SetXmlValueForXbrl(BSTR bstrExpression, VARIANT newVal) {
  OptText v;
  if (!ToBstrView(newVal, v)) return E_INVALIDARG;
  return Done(doc_.SetXmlValueForXbrl(BstrView(bstrExpression), v));
}
STDMETHODIMP CLCXTX::GetXmlValueForXbrl(BSTR bstrExpression, VARIANT* pVal) {
  if (doc_.Dom() && !pVal) return NullOut();
  OptText v;
  Status st = doc_.GetXmlValueForXbrl(BstrView(bstrExpression), v);
  if (pVal && v) SetBstrVariant(pVal, *v);
  return Done(st);
}
STDMETHODIMP CLCXTX::SetXbrlNamespace(BSTR bstrNamespacePrefix, BSTR bstrNamespaceURI) {
  return Done(doc_.SetXbrlNamespace(BstrView(bstrNamespacePrefix), BstrView(bstrNamespaceURI)));
}
STDMETHODIMP CLCXTX::ImportXbrlExt(BSTR bstrExpression, BSTR bstrXml) {
  return Done(doc_.ImportXbrlExt(BstrView(bstrExpression), BstrView(bstrXml)));
}
STDMETHODIMP CLCXTX::RemoveXbrlExt(BSTR Expression) { return Done(doc_.RemoveXbrlExt(BstrView(Expression))); }
STDMETHODIMP CLCXTX::EraseXbrlDom(BSTR bsExpr) { return Done(doc_.EraseXbrlDom(BstrView(bsExpr))); }
STDMETHODIMP CLCXTX::ReleaseXbrl() { return Done(doc_.ReleaseXbrl()); }
STDMETHODIMP CLCXTX::DeleteEmptyNodesInDirect(BSTR bstrRuleFile, BSTR bstrTargetExpression,
                                              VARIANT varOption) {
  return Done(doc_.DeleteEmptyNodesInDirect(BstrView(bstrRuleFile), BstrView(bstrTargetExpression),
                                            IsTrue(varOption)));
}
STDMETHODIMP CLCXTX::DeleteXbrlNamespace(BSTR bstrXPath, BSTR bstrNamespacePrefix) {
  return Done(doc_.DeleteXbrlNamespace(BstrView(bstrXPath), BstrView(bstrNamespacePrefix)));
}
STDMETHODIMP CLCXTX::IsXbrlNamespaceSetting(BSTR bstrXPath, BSTR bstrNamespacePrefix, LONG* bRet) {
  if (!bRet) return NullOut(false);
  long r = 0;
  Status st = doc_.IsXbrlNamespaceSetting(BstrView(bstrXPath), BstrView(bstrNamespacePrefix), r);
  *bRet = static_cast<LONG>(r);
  return Done(st);
}
STDMETHODIMP CLCXTX::SetXbrlNamespaceSetting(BSTR bstrXPath, BSTR bstrNamespace) {
  return Done(doc_.SetXbrlNamespaceSetting(BstrView(bstrXPath), BstrView(bstrNamespace)));
}
STDMETHODIMP CLCXTX::StructRdf() { return Done(doc_.StructRdf()); }

// ------------------------------------------------------------------ late-bound forms

HRESULT STDMETHODCALLTYPE CLCXTX::NodeWalkDispatch(LONG WalkType, VARIANT_BOOL* pRet) {
  return NodeWalk(static_cast<CLCXTX_NODEWALK_TYPE>(WalkType), pRet);
}

HRESULT STDMETHODCALLTYPE CLCXTX::ValidateXmlDataDispatch(BSTR bstrXmlData, BSTR bstrNamespace,
                                                          BSTR bstrSchemaLocation, LONG* pStatus) {
  std::string bytes = xml::utf8(BstrView(bstrXmlData));
  return ValidateXmlData(bstrXmlData ? bytes.data() : nullptr, bstrNamespace, bstrSchemaLocation, pStatus);
}

HRESULT STDMETHODCALLTYPE CLCXTX::LoadXml2Dispatch(BSTR bstrXtx) {
  std::string bytes = xml::utf8(BstrView(bstrXtx));
  return LoadXml2(bstrXtx ? bytes.data() : nullptr);
}

}  // namespace qebo::qbfiling

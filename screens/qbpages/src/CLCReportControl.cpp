#include "CLCReportControl.h"

#include <com/out.h>
#include <com/text.h>
#include <qbcommon.h>

#include "CLCAttachedPDFMultiReport.h"
#include "CLCAttachedPDFReport.h"
#include "CLCMultiSideReport.h"
#include "CLCMultiSideReportNoId.h"
#include "CLCMultiSideReportNoIdXBRL.h"
#include "CLCSingleSideReport.h"
#include "CLCSingleSideReportXBRL.h"
#include "CLCXBRL2_1Report.h"

namespace qebo::qbpages {

namespace {

bool Missing(const VARIANT& v) { return v.vt == VT_ERROR && v.scode == DISP_E_PARAMNOTFOUND; }

// A present optional argument as text; a value that does not convert raises its HRESULT.
std::u16string TextArg(const VARIANT& v) {
  if (Missing(v)) return {};
  CComVariant t;
  com::ThrowIfFailed(VariantChangeType(&t, &v, 0, VT_BSTR));
  return std::u16string(com::BstrView(t.bstrVal));
}

// The reader and writer kind of a report node kind, or -1 for none.
int ReaderKind(LONG node) {
  static constexpr int kinds[] = {-1, 0, 1, 3, 2, 4, 5, 6};
  return node >= 1 && node <= 7 ? kinds[node] : -1;
}

VARIANT_BOOL Bool(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }

}  // namespace

CLCPageManager* CLCReportControl::Need(const Where& where) {
  if (!kind_)
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::u16string_view(u"帳票の種類が初期化されていません。"), where);
  return kind_.get();
}

HRESULT CLCReportControl::Failed(const Where& where) {
  QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::string_view(), where);
  return E_FAIL;
}

HRESULT CLCReportControl::NullPointer(const Where& where) {
  QEBO_LOG(CLLOG_ERRTYPE_POINTER, 0, std::string_view(), where);
  return E_POINTER;
}

template <class F>
HRESULT CLCReportControl::Run(F&& body, const Where& where) {
  CLCPageManager* kind = Need(where);
  if (!kind) return E_FAIL;
  try {
    return body(*kind) ? S_OK : Failed(where);
  } catch (const com::ComError& e) {
    const long code = GetLastError() != 0 ? static_cast<long>(GetLastError()) : static_cast<long>(e.hr);
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(code), DescriptionOf(e), where);
    return e.hr;
  } catch (const std::bad_alloc&) {
    QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, static_cast<int>(E_OUTOFMEMORY), std::string_view(), where);
    return E_OUTOFMEMORY;
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_EXCEPTION, 0, std::u16string_view(u"システム例外が発生しました"), where);
    return E_FAIL;
  }
}

Filing CLCReportControl::DocumentOf(IDispatch* pDisp) {
  CLIXTX* doc = nullptr;
  if (pDisp) pDisp->QueryInterface(IID_CLIXTX, reinterpret_cast<void**>(&doc));
  Filing f(doc);
  if (doc) doc->Release();  // the Filing holds its own reference
  return f;
}

// ---- initialisation ---------------------------------------------------------------------------

HRESULT CLCReportControl::Make(LONG node, LONG manage, LONG sideCount) {
  reader_.reset();
  writer_.reset();
  if (int k = ReaderKind(node); k >= 0) {
    reader_ = std::make_unique<CLCReportReader>(k);
    writer_ = std::make_unique<CLCReportWriter>(k, false);
  }
  kind_.reset();
  if (node == 3 && manage == 4)
    kind_ = std::make_unique<CLCMultiSideReportNoIdXBRL>();
  else if (node == 3)
    kind_ = std::make_unique<CLCSingleSideReportXBRL>();
  else if (node == 6)
    kind_ = std::make_unique<CLCXBRL2_1Report>();
  else if (manage == 4)
    kind_ = std::make_unique<CLCMultiSideReportNoId>();
  else if (sideCount == 1)
    kind_ = std::make_unique<CLCSingleSideReport>();
  else
    kind_ = std::make_unique<CLCMultiSideReport>();
  return S_OK;
}

STDMETHODIMP CLCReportControl::Initialize(LONG node, LONG, LONG manage, BSTR reportId, BSTR leafId,
                                          LONG sideCount, BSTR reportName, VARIANT limitedPage) {
  try {
    const std::u16string limited = TextArg(limitedPage);
    Make(node, manage, sideCount);
    kind_->Initialize(com::BstrView(reportId), com::BstrView(leafId), com::BstrView(reportName), u"",
                      sideCount, limited);
    kind_->SetReader(reader_.get());
    kind_->SetWriter(writer_.get());
    return S_OK;
  } catch (const com::ComError& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(e.hr), DescriptionOf(e));
    return e.hr;
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(E_FAIL));
    return E_FAIL;
  }
}

STDMETHODIMP CLCReportControl::InitializeImageSendProc(LONG node, LONG view, LONG manage, BSTR reportId,
                                                       BSTR leafId, LONG sideCount, BSTR reportName,
                                                       VARIANT limitedPage) {
  HRESULT hr = Initialize(node, view, manage, reportId, leafId, sideCount, reportName, limitedPage);
  if (FAILED(hr)) return hr;
  try {
    if (sideCount == 1)
      kind_ = std::make_unique<CLCAttachedPDFReport>();
    else
      kind_ = std::make_unique<CLCAttachedPDFMultiReport>();
    kind_->Initialize(com::BstrView(reportId), com::BstrView(leafId), com::BstrView(reportName), u"",
                      sideCount, TextArg(limitedPage));
    kind_->SetReader(reader_.get());
    if (writer_) writer_->SetXLink(true);
    kind_->SetWriter(writer_.get());
    return S_OK;
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(E_FAIL));
    return E_FAIL;
  }
}

// ---- pages ----------------------------------------------------------------------------------------

STDMETHODIMP CLCReportControl::get_ReportId(BSTR* pVal) {
  if (!pVal) return NullPointer();
  CLCPageManager* k = Need();
  return k ? com::Out(pVal, k->ReportId()) : E_FAIL;
}

STDMETHODIMP CLCReportControl::SetPage(LONG page, VARIANT canDel, LONG* reportPage) {
  if (!reportPage) return NullPointer();
  return Run([&](CLCPageManager& k) {
    bool canDelete = false;
    if (!Missing(canDel)) {
      CComVariant b;
      com::ThrowIfFailed(VariantChangeType(&b, &canDel, 0, VT_BOOL));
      canDelete = b.boolVal != VARIANT_FALSE;
    }
    *reportPage = k.SetPage(page, canDelete);
    return true;
  });
}

STDMETHODIMP CLCReportControl::AddPage(VARIANT reportId) {
  return Run([&](CLCPageManager& k) {
    k.AddPage(TextArg(reportId));
    return true;
  });
}

STDMETHODIMP CLCReportControl::DeletePage(LONG page) {
  return Run([&](CLCPageManager& k) { return k.DeletePage(page); });
}

STDMETHODIMP CLCReportControl::get_Page(LONG* pVal) {
  if (!pVal) return NullPointer();
  CLCPageManager* k = Need();
  return k ? com::Out(pVal, static_cast<LONG>(k->Page())) : E_FAIL;
}

STDMETHODIMP CLCReportControl::SetStatus(LONG page, LONG status) {
  return Run([&](CLCPageManager& k) {
    k.SetStatus(page, status);
    return true;
  });
}

STDMETHODIMP CLCReportControl::get_Status(LONG* pVal) {
  if (!pVal) return NullPointer();
  CLCPageManager* k = Need();
  return k ? com::Out(pVal, static_cast<LONG>(k->Status())) : E_FAIL;
}

STDMETHODIMP CLCReportControl::get_PageCount(LONG* pVal) {
  if (!pVal) return NullPointer();
  CLCPageManager* k = Need();
  return k ? com::Out(pVal, static_cast<LONG>(k->PageCount())) : E_FAIL;
}

STDMETHODIMP CLCReportControl::CanAdd(VARIANT_BOOL* pVal) {
  if (!pVal) return NullPointer();
  CLCPageManager* k = Need();
  if (!k) return E_FAIL;
  *pVal = k->CanAdd() ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CLCReportControl::CanDelete(VARIANT_BOOL* pVal) {
  if (!pVal) return NullPointer();
  CLCPageManager* k = Need();
  if (!k) return E_FAIL;
  *pVal = k->CanDelete() ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CLCReportControl::CanMove(VARIANT_BOOL forward, VARIANT_BOOL* pVal) {
  if (!pVal) return NullPointer();
  CLCPageManager* k = Need();
  if (!k) return E_FAIL;
  *pVal = k->CanMove(forward != 0) ? 1 : 0;
  return S_OK;
}

STDMETHODIMP CLCReportControl::get_ReportType(LONG* pVal) {
  if (!pVal) return NullPointer();
  *pVal = reportType_;
  return S_OK;
}

STDMETHODIMP CLCReportControl::get_XftFileName(BSTR* pVal) {
  if (!pVal) return NullPointer();
  CLCPageManager* k = Need();
  return k ? com::Out(pVal, k->XftFileName()) : E_FAIL;
}

STDMETHODIMP CLCReportControl::get_CurrentPage(LONG* pVal) {
  if (!pVal) return E_POINTER;
  CLCPageManager* k = Need();
  return k ? com::Out(pVal, static_cast<LONG>(k->CurrentPage())) : E_FAIL;
}

STDMETHODIMP CLCReportControl::get_PageExpression(BSTR* pVal) {
  if (!pVal) return NullPointer();
  return Run([&](CLCPageManager& k) { return SUCCEEDED(com::Out(pVal, k.PageExpression())); });
}

STDMETHODIMP CLCReportControl::get_MaxPageNumber(LONG* pVal) {
  if (!pVal) return NullPointer();
  CLCPageManager* k = Need();
  return k ? com::Out(pVal, static_cast<LONG>(k->MaxPageNumber())) : E_FAIL;
}

STDMETHODIMP CLCReportControl::SetPageNumber(LONG pageNumber) {
  return Run([&](CLCPageManager& k) {
    k.SetPageNumber(pageNumber);
    return true;
  });
}

STDMETHODIMP CLCReportControl::GetLeafCount(LONG* pVal) {
  if (!pVal) return S_FALSE;
  CLCPageManager* k = Need();
  return k ? com::Out(pVal, static_cast<LONG>(k->GetLeafCount())) : E_FAIL;
}

// ---- stored texts -----------------------------------------------------------------------------

#define QBPAGES_TEXT_GET(member, expr)                \
  STDMETHODIMP CLCReportControl::member(BSTR* pVal) { \
    if (!pVal) return NullPointer();                  \
    CLCPageManager* k = Need();                       \
    return k ? com::Out(pVal, (expr)) : E_FAIL;       \
  }
#define QBPAGES_TEXT_PUT(member, stmt)                   \
  STDMETHODIMP CLCReportControl::member(BSTR newVal) {   \
    CLCPageManager* k = Need();                          \
    if (!k) return E_FAIL;                               \
    const std::u16string_view v = com::BstrView(newVal); \
    stmt;                                                \
    return S_OK;                                         \
  }

QBPAGES_TEXT_GET(get_Applicant, k->Applicant())
QBPAGES_TEXT_PUT(put_Applicant, k->SetApplicant(v))
QBPAGES_TEXT_GET(get_XtxId, k->XtxId())
QBPAGES_TEXT_PUT(SetXtxId, k->SetXtxId(v))
QBPAGES_TEXT_GET(get_XBRLExtends, k->XBRLExtends())
QBPAGES_TEXT_PUT(put_XBRLExtends, k->SetXBRLExtends(v))
QBPAGES_TEXT_PUT(PutVersion, k->SetVersion(v))
QBPAGES_TEXT_GET(get_SoftNM, k->SoftNM())
QBPAGES_TEXT_PUT(put_SoftNM, k->SetSoftNM(v))
QBPAGES_TEXT_GET(get_SakuseiDay, k->SakuseiDay())
QBPAGES_TEXT_PUT(put_SakuseiDay, k->SetSakuseiDay(v))
QBPAGES_TEXT_GET(GetXBRLNameSpace, k->GetXBRLNameSpace())
QBPAGES_TEXT_PUT(Set_DiscId, k->SetDiscId(v))
QBPAGES_TEXT_PUT(Set_SakuseiDayforAttach, k->Set_SakuseiDayforAttach(v))
QBPAGES_TEXT_PUT(Set_SakuseiNMforAttach, k->Set_SakuseiNMforAttach(v))
#undef QBPAGES_TEXT_GET
#undef QBPAGES_TEXT_PUT

STDMETHODIMP CLCReportControl::put_DetarCrtBlankPage(VARIANT_BOOL newVal) {
  CLCPageManager* k = Need();
  if (!k) return E_FAIL;
  k->SetBlankPage(newVal != 0);
  return S_OK;
}

STDMETHODIMP CLCReportControl::Set_KivoMode() {
  CLCPageManager* k = Need();
  if (!k) return E_FAIL;
  k->SetKivoMode();
  return S_OK;
}

STDMETHODIMP CLCReportControl::Set_PageCount(LONG page) {
  CLCPageManager* k = Need();
  if (!k) return E_FAIL;
  k->SetPageCountSetting(page);
  return S_OK;
}

// ---- text forms -----------------------------------------------------------------------------------

STDMETHODIMP CLCReportControl::ToString(VARIANT option, BSTR* pVal) {
  if (!pVal) return NullPointer();
  return Run([&](CLCPageManager& k) {
    k.SetOption(option.vt == VT_BOOL && option.boolVal != 0);
    std::u16string text;
    try {
      text = k.ToString();
    } catch (...) {
      k.SetOption(false);
      throw;
    }
    k.SetOption(false);
    return SUCCEEDED(com::Out(pVal, text));
  });
}

STDMETHODIMP CLCReportControl::FromString(BSTR newVal) {
  return Run([&](CLCPageManager& k) {
    k.ClearPages();
    return k.FromString(com::BstrView(newVal));
  });
}

STDMETHODIMP CLCReportControl::ToStringAttachXml(VARIANT option, BSTR* pVal) {
  if (!pVal) return NullPointer();
  return Run([&](CLCPageManager& k) {
    k.SetOption(option.vt == VT_BOOL && option.boolVal != 0);
    std::u16string text;
    try {
      text = k.ToStringAttachXml();
    } catch (...) {
      k.SetOption(false);
      throw;
    }
    k.SetOption(false);
    return SUCCEEDED(com::Out(pVal, text));
  });
}

STDMETHODIMP CLCReportControl::FromStringAttachXml(BSTR newVal) {
  return Run([&](CLCPageManager& k) { return k.FromStringAttachXml(com::BstrView(newVal)); });
}

// ---- filing data ----------------------------------------------------------------------------------

STDMETHODIMP CLCReportControl::LoadFromXtx(IDispatch* pDisp, VARIANT expression) {
  if (!pDisp) return NullPointer();
  return Run([&](CLCPageManager& k) { return k.LoadFromXtx(DocumentOf(pDisp), TextArg(expression)); });
}

STDMETHODIMP CLCReportControl::ImportFromXtx(IDispatch* pDisp, VARIANT expression) {
  if (!pDisp) return NullPointer();
  return Run([&](CLCPageManager& k) { return k.ImportFromXtx(DocumentOf(pDisp), TextArg(expression)); });
}

STDMETHODIMP CLCReportControl::SaveToXtx(IDispatch* pDisp) {
  if (!pDisp) return NullPointer();
  return Run([&](CLCPageManager& k) { return k.SaveToXtx(DocumentOf(pDisp)); });
}

STDMETHODIMP CLCReportControl::LoadFromCurrentReport(IDispatch* pDisp) {
  if (!pDisp) return NullPointer();
  return Run([&](CLCPageManager& k) { return k.LoadFromCurrentReport(DocumentOf(pDisp)); });
}

STDMETHODIMP CLCReportControl::ImportFromCurrentReport(IDispatch* pDisp) {
  if (!pDisp) return NullPointer();
  return Run([&](CLCPageManager& k) { return k.ImportFromCurrentReport(DocumentOf(pDisp)); });
}

STDMETHODIMP CLCReportControl::ExportToXtx(IDispatch* pDisp) {
  if (!pDisp) return NullPointer();
  return Run([&](CLCPageManager& k) { return k.ExportToXtx(DocumentOf(pDisp)); });
}

// ---- report data documents ----------------------------------------------------------------------

STDMETHODIMP CLCReportControl::SaveToMSXML(IDispatch* pDisp, VARIANT dataFlag) {
  if (!pDisp) return NullPointer();
  return Run([&](CLCPageManager& k) { return k.SaveToMSXML(pDisp, dataFlag); });
}

STDMETHODIMP CLCReportControl::LoadFromMSXMLData(BSTR xml) {
  return Run([&](CLCPageManager& k) { return k.LoadFromMSXML(com::BstrView(xml)); });
}

STDMETHODIMP CLCReportControl::LoadExportFromMSXML(BSTR xml) {
  return Run([&](CLCPageManager& k) { return k.LoadExportFromMSXML(com::BstrView(xml)); });
}

STDMETHODIMP CLCReportControl::LoadFromMSXMLDataforAttach(BSTR xml) {
  return Run([&](CLCPageManager& k) {
    if (!k.LoadFromMSXMLDataforAttach(com::BstrView(xml))) return false;
    k.UpdateAttachSoftNMHistory();
    return true;
  });
}

// ---- attachment records -------------------------------------------------------------------------

STDMETHODIMP CLCReportControl::InitializeAttachData(LONG count) {
  return Run([&](CLCPageManager& k) {
    k.InitializeAttachPageData(count);
    return true;
  });
}

STDMETHODIMP CLCReportControl::SetDeleteEmptyAttachMode() {
  return Run([&](CLCPageManager& k) {
    k.SetDeleteEmptyAttachMode(true);
    return true;
  });
}

STDMETHODIMP CLCReportControl::ResetDeleteEmptyAttachMode() {
  return Run([&](CLCPageManager& k) {
    k.SetDeleteEmptyAttachMode(false);
    return true;
  });
}

STDMETHODIMP CLCReportControl::IsValidAttachReport(IDispatch* pDisp, BSTR procExpr, VARIANT_BOOL* pVal) {
  if (!pDisp || !pVal) return NullPointer();
  return Run([&](CLCPageManager& k) {
    *pVal = Bool(k.IsValidAttachReport(pDisp, com::BstrView(procExpr)));
    return true;
  });
}

STDMETHODIMP CLCReportControl::UpdateVersionforAttach(BSTR attachReportId, BSTR value, VARIANT_BOOL* pVal) {
  if (!pVal) return NullPointer();  // a null output is refused rather than written through
  return Run([&](CLCPageManager& k) {
    *pVal = Bool(k.UpdateVersionforAttach(com::BstrView(attachReportId), com::BstrView(value)));
    return true;
  });
}

STDMETHODIMP CLCReportControl::IsBuiltInReport(VARIANT_BOOL* pVal) {
  if (!pVal) return NullPointer();
  *pVal = VARIANT_FALSE;
  return Run([&](CLCPageManager& k) {
    *pVal = Bool(k.IsBuiltInReport());
    return true;
  });
}

STDMETHODIMP CLCReportControl::GetDateTimeString(BSTR day, BSTR* pVal) {
  if (!pVal) return NullPointer();
  try {
    return com::Out(pVal, CLCPageManager::GetDateTimeString(com::BstrView(day)));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::u16string_view(u"例外発生"));
    return E_FAIL;
  }
}

STDMETHODIMP CLCReportControl::SetWriteMode(LONG writeMode) {
  if (!writer_) return Failed();
  writer_->SetWriteMode(writeMode);
  return S_OK;
}

}  // namespace qebo::qbpages

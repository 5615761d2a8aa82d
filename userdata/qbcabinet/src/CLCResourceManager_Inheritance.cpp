// Inheritance tax returns: the profile's inheritance tax block and the values the catalogue
// names for the reference forms of the procedure.
#include <qbcatalog.h>

#include "CLCResourceManager.h"
#include "ResourceSupport.h"
#include "ValueSets.h"

namespace qebo::qbcabinet {
namespace {

constexpr LPCOLESTR kSource = u"pfj.CLCResourceManager";
constexpr std::u16string_view kGeneral = u"納税者等情報内容部";
constexpr std::u16string_view kInheritance = u"納税者等情報内容部（相続税申告用）";
// The inheritance tax block's values without the agent's nine.
constexpr size_t kOwnValues = 17;

CComPtr<CLIItem> ChildItem(IDispatch* item, std::u16string_view name, std::u16string_view failure) {
  CComQIPtr<CLIItem> parent(item);
  if (!parent) ThrowError(E_POINTER);
  CComVariant v;
  HRESULT hr = parent->GetValue(TextBstr(name), &v);
  if (FAILED(hr)) ThrowError(hr, std::u16string(failure));
  if (FAILED(hr = v.ChangeType(VT_DISPATCH)) || !v.pdispVal)
    ThrowError(FAILED(hr) ? hr : E_POINTER, std::u16string(failure));
  CComQIPtr<CLIItem> child(v.pdispVal);
  if (!child) ThrowError(E_NOINTERFACE, std::u16string(failure));
  return CComPtr<CLIItem>(child);
}

void CopyValues(CLIItem* from, CLIItem* to, size_t count) {
  const auto& names = CLCProfileContentForKSValues();
  for (size_t i = 0; i < count && i < names.size(); ++i) {
    CComBSTR name = TextBstr(names[i].name);
    CComVariant v;
    HRESULT hr = from->GetValue(name, &v);
    if (FAILED(hr)) ThrowError(hr, u"GetValue失敗");
    hr = to->SetValue(name, v);
    if (FAILED(hr)) ThrowError(hr, u"SetValue失敗");
  }
}

// The catalogue's key of a version: its text before the first period.
std::u16string VersionKey(std::u16string_view version) {
  return std::u16string(version.substr(0, version.find(u'.')));
}

// A catalogue result: negative fails the call, positive is an anomaly the caller decides on.
void CheckNegative(LONG result, std::u16string_view failure) {
  if (result < 0) ThrowError(result, std::u16string(failure));
}

CComPtr<CLIXTX> FilingOf(IDispatch* statement) {
  CComVariant dom;
  ThrowIfFailed(CComQIPtr<CLIItem>(statement)->GetVolatile(TextBstr(u"C100.組み込みDOM"), &dom));
  ThrowIfFailed(dom.ChangeType(VT_DISPATCH));
  CComQIPtr<CLIXTX> doc(dom.pdispVal);
  if (!doc) ThrowError(E_NOINTERFACE);
  return CComPtr<CLIXTX>(doc);
}

std::u16string FormVersion(CLIXTX* doc, const std::u16string& procId, BSTR formId) {
  CComVariant v;
  ThrowIfFailed(doc->GetXmlValue(
      TextBstr(u"/DATA/" + procId + u"/CONTENTS/" + std::u16string(BstrView(formId)) + u"/@VR"), &v));
  std::u16string text;
  if (v.vt != VT_EMPTY) VariantToText(v, text);
  return text;
}

}  // namespace

void CLCResourceManager::CopyRequiredItemForKS() {
  CComPtr<IDispatch> profile;
  if (GetActiveProfile(&profile) != S_OK || !profile) ThrowError(E_POINTER);
  auto general = ChildItem(profile, kGeneral, u"納税者等情報内容部取得失敗");
  auto inheritance = ChildItem(profile, kInheritance, u"納税者等情報内容部（相続税申告用）取得失敗");
  auto copy = [&](std::u16string_view name) {
    CComBSTR n = TextBstr(name);
    CComVariant v;
    general->GetValue(n, &v);
    inheritance->SetValue(n, v);
  };
  for (std::u16string_view name : {u"利用者識別番号", u"氏名名称"}) {
    std::u16string text;
    CComVariant v;
    inheritance->GetValue(TextBstr(name), &v);
    if (v.vt != VT_EMPTY) VariantToText(v, text);
    if (text.empty()) copy(name);
  }
  copy(u"個人法人フラグ");
}

STDMETHODIMP CLCResourceManager::CopyFromProfileForKS(IDispatch* pStatement, LONG lRefFlg) {
  return com::Guard(kSource, [&] {
    CComPtr<IDispatch> profile;
    if (GetActiveProfile(&profile) != S_OK || !profile) ThrowError(E_POINTER);
    auto from = ChildItem(profile, kInheritance, u"納税者等情報内容部（相続税申告用）取得失敗");
    auto to = ChildItem(pStatement, kGeneral, u"納税者等情報内容部取得失敗");
    CopyValues(from, to, lRefFlg ? kOwnValues : CLCProfileContentForKSValues().size());
    return S_OK;
  });
}

STDMETHODIMP CLCResourceManager::CopyToProfileForKS(IDispatch* pStatement) {
  return com::Guard(kSource, [&] {
    CComPtr<IDispatch> profile;
    if (GetActiveProfile(&profile) != S_OK || !profile) ThrowError(E_POINTER);
    auto from = ChildItem(pStatement, kGeneral, u"納税者等情報内容部取得失敗");
    auto to = ChildItem(profile, kInheritance, u"納税者等情報内容部（相続税申告用）取得失敗");
    CopyValues(from, to, CLCProfileContentForKSValues().size());
    return S_OK;
  });
}

STDMETHODIMP CLCResourceManager::IsInheritanceTaxStatement(IDispatch* pStatement, LONG* lpState) {
  if (!lpState) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  *lpState = 1;
  return com::Guard(kSource, [&] {
    CComPtr<IDispatch> catalogue;
    HRESULT hr = get_Styles(&catalogue);
    if (FAILED(hr)) ThrowError(hr, u"get_Styles失敗");
    CComQIPtr<CLIStyleManager> styles(catalogue);
    if (ItemNumber(pStatement, u"申告等種類コード") != 1 || ItemText(pStatement, u"税目コード") != u"050")
      return S_OK;
    const std::u16string procId = ItemText(pStatement, u"手続きID");
    LONG result = 0;
    ThrowIfFailed(styles->SetSouzokuShinkokuProcParam(
        TextBstr(procId), TextBstr(VersionKey(ItemText(pStatement, u"バージョン"))), &result));
    LONG count = 0;
    ThrowIfFailed(styles->GetSouzokuShinkokuRefReportCount(&count, &result));
    CheckNegative(result, u"GetSouzokuShinkokuRefReportCount失敗");
    if (result > 0) {
      *lpState = result;
      QEBO_LOG(CLLOG_ERRTYPE_NONE, result, u"GetSouzokuShinkokuRefReportCount異常");
      return S_OK;
    }
    if (count == 0) return S_OK;
    auto doc = FilingOf(pStatement);
    for (LONG i = 0; i < count; ++i) {
      CComBSTR id, version;
      ThrowIfFailed(styles->GetSouzokuShinkokuRefReport(i, &id, &version, &result));
      CheckNegative(result, u"GetSouzokuShinkokuRefReport失敗");
      if (result > 0) {
        *lpState = result;
        QEBO_LOG(CLLOG_ERRTYPE_NONE, result, u"GetSouzokuShinkokuRefReport異常");
        return S_OK;
      }
      if (FormVersion(doc, procId, id) == BstrView(version)) {
        *lpState = 0;
        break;
      }
    }
    return S_OK;
  });
}

STDMETHODIMP CLCResourceManager::LoadInheritanceDataFromXtx(IDispatch* pStatement) {
  return com::Guard(kSource, [&] {
    CComPtr<IDispatch> catalogue;
    HRESULT hr = get_Styles(&catalogue);
    if (FAILED(hr)) ThrowError(hr, u"get_Styles失敗");
    CComQIPtr<CLIStyleManager> styles(catalogue);
    const std::u16string procId = ItemText(pStatement, u"手続きID");
    LONG result = 0;
    ThrowIfFailed(styles->SetSouzokuShinkokuProcParam(
        TextBstr(procId), TextBstr(VersionKey(ItemText(pStatement, u"バージョン"))), &result));
    auto anomaly = [&](LONG r, std::u16string_view failure, std::u16string_view odd) {
      CheckNegative(r, failure);
      if (r > 0) ThrowError(E_FAIL, std::u16string(odd));
    };
    LONG count = 0;
    ThrowIfFailed(styles->GetSouzokuShinkokuRefReportCount(&count, &result));
    anomaly(result, u"GetSouzokuShinkokuRefReportCount失敗", u"GetSouzokuShinkokuRefReportCount異常");
    if (count == 0) return S_OK;
    auto doc = FilingOf(pStatement);
    CComQIPtr<CLIItem> statement(pStatement);
    for (LONG i = 0; i < count; ++i) {
      CComBSTR id, version;
      ThrowIfFailed(styles->GetSouzokuShinkokuRefReport(i, &id, &version, &result));
      anomaly(result, u"GetSouzokuShinkokuRefReport失敗", u"GetSouzokuShinkokuRefReport異常");
      if (FormVersion(doc, procId, id) != BstrView(version)) continue;
      ThrowIfFailed(styles->SetSouzokuShinkokuRefReportParam(id, version, &result));
      LONG tags = 0;
      ThrowIfFailed(styles->GetSouzokuShinkokuRefReportTagCount(&tags, &result));
      anomaly(result, u"GetSouzokuShinkokuRefReportTagCount失敗", u"GetSouzokuShinkokuRefReportTagCount異常");
      for (LONG t = 0; t < tags; ++t) {
        CComBSTR name, path;
        ThrowIfFailed(styles->GetSouzokuShinkokuRefReportTag(t, &name, &path, &result));
        anomaly(result, u"GetSouzokuShinkokuRefReportTag失敗", u"GetSouzokuShinkokuRefReportTag異常");
        CComVariant value;
        ThrowIfFailed(
            doc->GetXmlValue(TextBstr(u"/DATA/" + procId + u"/CONTENTS/" + std::u16string(BstrView(id)) +
                                      u"/" + std::u16string(BstrView(path))),
                             &value));
        statement->SetValue(name, value);  // a name the statement does not define is skipped
      }
    }
    return S_OK;
  });
}

}  // namespace qebo::qbcabinet

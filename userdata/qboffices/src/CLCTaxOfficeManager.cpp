#include "CLCTaxOfficeManager.h"

#include <comdef.h>

#include <com/out.h>
#include <com/text.h>
#include <qbcommon.h>

#include <string>

#include "CLCTaxOffice.h"
#include "CLCTaxOffices.h"
#include "PrefectureTable.h"

namespace qebo::qboffices {

namespace {

std::u16string StandardText(HRESULT hr) {
  _com_error error(hr);
  const OLECHAR* m = error.ErrorMessage();
  return m ? std::u16string(m) : std::u16string();
}

std::u16string Decimal(LONG value) { return qebo::utf8ToWide(std::to_string(value)); }

}  // namespace

HRESULT CLCTaxOfficeManager::FinalConstruct() {
  if (!table_.Start()) {
    CLCLOG::AddFileInfo(__FILE__, __LINE__, "CLCTaxOfficeManager::CLCTaxOfficeManager",
                        "Xerces初期化中にエラーが発生しました", static_cast<int>(GetLastError()));
  }
  return S_OK;
}

STDMETHODIMP CLCTaxOfficeManager::get_PrefectureName(LONG nIndex, BSTR* pVal) {
  return Prefecture(nIndex, pVal, true);
}

STDMETHODIMP CLCTaxOfficeManager::get_PrefectureCode(LONG nIndex, BSTR* pVal) {
  return Prefecture(nIndex, pVal, false);
}

STDMETHODIMP CLCTaxOfficeManager::get_PerfectureCount(LONG* pVal) {
  return com::Out(pVal, static_cast<LONG>(kPrefectureCount));
}

STDMETHODIMP CLCTaxOfficeManager::Load(BSTR bstrDataFile) {
  if (!table_.Load(com::BstrView(bstrDataFile))) {
    const std::string message = qebo::wideToUtf8(u"XMLの読み込みに失敗しました。：" + table_.ErrorText());
    CLCLOG::AddFileInfo(__FILE__, __LINE__, "CLCTaxOfficeManager::load", message.c_str(),
                        static_cast<int>(GetLastError()));
    return E_FAIL;
  }
  return S_OK;
}

STDMETHODIMP CLCTaxOfficeManager::FindByOfficeNumber(BSTR code, BSTR* result) {
  if (!result) return E_POINTER;
  std::u16string answer;
  HRESULT hr = Scan(code, u"OfficeName", answer);
  if (FAILED(hr)) QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(GetLastError()));
  HRESULT copied = com::Out(result, answer);  // the answer as it stood, even on failure
  return FAILED(hr) ? E_FAIL : copied;
}

STDMETHODIMP CLCTaxOfficeManager::FindOfficeType(BSTR code, BSTR* result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  std::u16string answer;
  HRESULT hr = Scan(code, u"OfficeType", answer);
  if (FAILED(hr)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(GetLastError()));
    return E_FAIL;
  }
  return com::Out(result, answer);
}

STDMETHODIMP CLCTaxOfficeManager::Find(LONG type, VARIANT prefCode, CLITaxOffices** result) {
  const bool omitted = prefCode.vt == VT_ERROR && prefCode.scode == DISP_E_PARAMNOTFOUND;
  std::u16string pref;
  if (!omitted) {
    CComVariant v;
    HRESULT hr = v.ChangeType(VT_BSTR, &prefCode);
    if (FAILED(hr)) return Failed(hr, CLLOG_ERRTYPE_FAIL, Where::current());
    pref = com::BstrText(v.bstrVal);
  }
  const std::u16string typeText = Decimal(type);
  return Collect(
      [&](const Row& r, const std::vector<Row>&) {
        return omitted ? r.office.type == typeText : r.office.prefCode == pref;
      },
      result);
}

STDMETHODIMP CLCTaxOfficeManager::FindPrefectures(LONG type, CLITaxOffices** result) {
  const std::u16string typeText = Decimal(type);
  return Collect(
      [&](const Row& r, const std::vector<Row>& kept) {
        if (r.office.type != typeText) return false;
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
          if (it->office.prefCode == r.office.prefCode) return false;
        return true;
      },
      result);
}

STDMETHODIMP CLCTaxOfficeManager::FindTaxOfficeTypes(CLITaxOffices** result) {
  return Collect(
      [](const Row& r, const std::vector<Row>& kept) {
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
          if (it->typeValue == r.typeValue) return false;
        return true;
      },
      result, /*everyTypeMustConvert=*/true);
}

HRESULT CLCTaxOfficeManager::Failed(HRESULT hr, int kind, const Where& where) {
  const std::u16string text = StandardText(hr);
  CLCLOG::Log(kind, hr, text, where);
  return Error(text, IID_CLITaxOfficeManager, hr);
}

HRESULT CLCTaxOfficeManager::Prefecture(LONG index, BSTR* pVal, bool name, const Where& where) {
  if (!pVal) {
    CLCLOG::Log(CLLOG_ERRTYPE_POINTER, E_POINTER, std::string_view(), where);
    return Error(u"ポインタが不正です。", IID_CLITaxOfficeManager, E_POINTER);
  }
  if (index < 0 || index >= static_cast<LONG>(kPrefectureCount)) {
    CLCLOG::Log(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG, std::string_view(), where);
    return Error(u"インデックスが不正です。", IID_CLITaxOfficeManager, E_INVALIDARG);
  }
  return com::Out(pVal, name ? kPrefectures[index].name : kPrefectures[index].code);
}

HRESULT CLCTaxOfficeManager::Scan(BSTR code, const char16_t* attribute, std::u16string& answer) const {
  if (!table_.Loaded()) {
    SetLastError(ERROR_INVALID_DATA);
    return E_FAIL;
  }
  answer = table_.Lookup(com::BstrView(code), attribute);
  return S_OK;
}

template <class Match>
HRESULT CLCTaxOfficeManager::Collect(Match match, CLITaxOffices** result, bool everyTypeMustConvert,
                                     const Where& where) {
  if (!result) {
    CLCLOG::Log(CLLOG_ERRTYPE_POINTER, E_POINTER, std::string_view(), where);
    return E_POINTER;
  }
  *result = nullptr;
  if (!table_.Loaded()) {
    CLCLOG::Log(CLLOG_ERRTYPE_FAIL, E_FAIL, "データファイルが読み込まれていません。", where);
    return E_FAIL;
  }
  std::vector<Row> kept;
  std::vector<CComVariant> items;
  for (Office& o : table_.Offices()) {
    Row row{std::move(o)};
    CComVariant text(row.office.type.c_str()), value;
    row.typeResult = value.ChangeType(VT_I4, &text);
    if (SUCCEEDED(row.typeResult)) row.typeValue = value.lVal;
    if (everyTypeMustConvert && FAILED(row.typeResult))
      return Failed(row.typeResult, CLLOG_ERRTYPE_FAIL, where);
    if (!match(row, kept)) continue;
    if (FAILED(row.typeResult)) return Failed(row.typeResult, CLLOG_ERRTYPE_FAIL, where);
    CComPtr<CLITaxOffice> office;
    HRESULT hr = CLCTaxOffice::CreateInstance(&office);
    if (FAILED(hr)) return Failed(hr, CLLOG_ERRTYPE_FAIL, where);
    const Office& f = row.office;
    office->Initlialize(row.typeValue, CComBSTR(f.prefName.c_str()), CComBSTR(f.prefCode.c_str()),
                        CComBSTR(f.name.c_str()), CComBSTR(f.code.c_str()));
    items.emplace_back(static_cast<IDispatch*>(office.p));
    kept.push_back(std::move(row));
  }
  CComPtr<IEnumVARIANT> en;
  HRESULT hr = com::CreateVariantEnum(items, &en);
  if (FAILED(hr)) return Failed(hr, CLLOG_ERRTYPE_FAIL, where);
  CComPtr<CLITaxOffices> collection;
  hr = CLCTaxOffices::CreateInstance(&collection);
  if (FAILED(hr)) return Failed(hr, CLLOG_ERRTYPE_FAIL, where);
  collection->Initialize(en);
  *result = collection.Detach();
  return S_OK;
}

}  // namespace qebo::qboffices

#include "CLCTaxOfficeManager.h"

#include <comdef.h>

#include <string>

#include "CLCTaxOffice.h"
#include "CLCTaxOffices.h"
#include "Log.h"
#include "PrefectureTable.h"

namespace qebo::qboffices {

namespace {

constexpr const char* kSource = "CLCTaxOfficeManager";

std::u16string StandardText(HRESULT hr) {
  _com_error error(hr);
  const OLECHAR* m = error.ErrorMessage();
  return m ? std::u16string(m) : std::u16string();
}

HRESULT CopyText(std::u16string_view s, BSTR* out) {
  *out = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

std::u16string Text(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }

std::u16string Decimal(LONG value) { return qebo::utf8ToWide(std::to_string(value)); }

}  // namespace

HRESULT CLCTaxOfficeManager::FinalConstruct() {
  if (!table_.Start()) {
    CLCLOG::AddFileInfo(kSource, __LINE__, "CLCTaxOfficeManager::CLCTaxOfficeManager",
                        "Xerces初期化中にエラーが発生しました", static_cast<int>(GetLastError()));
  }
  return S_OK;
}

STDMETHODIMP CLCTaxOfficeManager::get_PrefectureName(LONG nIndex, BSTR* pVal) {
  return Prefecture(nIndex, pVal, true, "CLCTaxOfficeManager::get_PrefectureName");
}

STDMETHODIMP CLCTaxOfficeManager::get_PrefectureCode(LONG nIndex, BSTR* pVal) {
  return Prefecture(nIndex, pVal, false, "CLCTaxOfficeManager::get_PrefectureCode");
}

STDMETHODIMP CLCTaxOfficeManager::get_PerfectureCount(LONG* pVal) {
  if (!pVal) {
    QBOFFICES_LOG(5, E_POINTER, "CLCTaxOfficeManager::get_PerfectureCount");
    return E_POINTER;
  }
  *pVal = static_cast<LONG>(kPrefectureCount);
  return S_OK;
}

STDMETHODIMP CLCTaxOfficeManager::Load(BSTR bstrDataFile) {
  if (!table_.Load(Text(bstrDataFile))) {
    const std::string message = qebo::wideToUtf8(u"XMLの読み込みに失敗しました。：" + table_.ErrorText());
    CLCLOG::AddFileInfo(kSource, __LINE__, "CLCTaxOfficeManager::load", message.c_str(),
                        static_cast<int>(GetLastError()));
    return E_FAIL;
  }
  return S_OK;
}

STDMETHODIMP CLCTaxOfficeManager::FindByOfficeNumber(BSTR code, BSTR* result) {
  if (!result) return E_POINTER;
  std::u16string answer;
  HRESULT hr = Scan(code, u"OfficeName", answer);
  if (FAILED(hr)) QBOFFICES_LOG(8, GetLastError(), "CLCTaxOfficeManager::FindByOfficeNumber");
  HRESULT copied = CopyText(answer, result);
  return FAILED(hr) ? E_FAIL : copied;
}

STDMETHODIMP CLCTaxOfficeManager::FindOfficeType(BSTR code, BSTR* result) {
  if (!result) return E_POINTER;
  *result = nullptr;
  std::u16string answer;
  HRESULT hr = Scan(code, u"OfficeType", answer);
  if (FAILED(hr)) {
    QBOFFICES_LOG(8, GetLastError(), "CLCTaxOfficeManager::FindOfficeType");
    return E_FAIL;
  }
  return CopyText(answer, result);
}

STDMETHODIMP CLCTaxOfficeManager::Find(LONG type, VARIANT prefCode, CLITaxOffices** result) {
  const bool omitted = prefCode.vt == VT_ERROR && prefCode.scode == DISP_E_PARAMNOTFOUND;
  std::u16string pref;
  if (!omitted) {
    CComVariant v;
    HRESULT hr = v.ChangeType(VT_BSTR, &prefCode);
    if (FAILED(hr)) return Failed(hr, 8, "CLCTaxOfficeManager::Find");
    pref = Text(v.bstrVal);
  }
  const std::u16string typeText = Decimal(type);
  return Collect(
      "CLCTaxOfficeManager::Find",
      [&](const Row& r, const std::vector<Row>&) {
        return omitted ? r.office.type == typeText : r.office.prefCode == pref;
      },
      result);
}

STDMETHODIMP CLCTaxOfficeManager::FindPrefectures(LONG type, CLITaxOffices** result) {
  const std::u16string typeText = Decimal(type);
  return Collect(
      "CLCTaxOfficeManager::FindPrefectures",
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
      "CLCTaxOfficeManager::FindTaxOfficeTypes",
      [](const Row& r, const std::vector<Row>& kept) {
        for (auto it = kept.rbegin(); it != kept.rend(); ++it)
          if (it->typeValue == r.typeValue) return false;
        return true;
      },
      result, /*everyTypeMustConvert=*/true);
}

HRESULT CLCTaxOfficeManager::Failed(HRESULT hr, int kind, const char* method) {
  const std::u16string text = StandardText(hr);
  QBOFFICES_LOG(kind, hr, method, qebo::wideToUtf8(text));
  return Error(text, IID_CLITaxOfficeManager, hr);
}

HRESULT CLCTaxOfficeManager::Prefecture(LONG index, BSTR* pVal, bool name, const char* method) {
  if (!pVal) {
    QBOFFICES_LOG(5, E_POINTER, method);
    return Error(u"ポインタが不正です。", IID_CLITaxOfficeManager, E_POINTER);
  }
  if (index < 0 || index >= static_cast<LONG>(kPrefectureCount)) {
    QBOFFICES_LOG(3, E_INVALIDARG, method);
    return Error(u"インデックスが不正です。", IID_CLITaxOfficeManager, E_INVALIDARG);
  }
  return CopyText(name ? kPrefectures[index].name : kPrefectures[index].code, pVal);
}

HRESULT CLCTaxOfficeManager::Scan(BSTR code, const char16_t* attribute, std::u16string& answer) const {
  if (!table_.Loaded()) {
    SetLastError(ERROR_INVALID_DATA);
    return E_FAIL;
  }
  answer = table_.Lookup(Text(code), attribute);
  return S_OK;
}

template <class Match>
HRESULT CLCTaxOfficeManager::Collect(const char* method, Match match, CLITaxOffices** result,
                                     bool everyTypeMustConvert) {
  if (!result) {
    QBOFFICES_LOG(5, E_POINTER, method);
    return E_POINTER;
  }
  *result = nullptr;
  if (!table_.Loaded()) {
    QBOFFICES_LOG(8, E_FAIL, method, "データファイルが読み込まれていません。");
    return E_FAIL;
  }
  std::vector<Row> kept;
  std::vector<CComVariant> items;
  for (Office& o : table_.Offices()) {
    Row row{std::move(o)};
    CComVariant text(row.office.type.c_str()), value;
    row.typeResult = value.ChangeType(VT_I4, &text);
    if (SUCCEEDED(row.typeResult)) row.typeValue = value.lVal;
    if (everyTypeMustConvert && FAILED(row.typeResult)) return Failed(row.typeResult, 8, method);
    if (!match(row, kept)) continue;
    if (FAILED(row.typeResult)) return Failed(row.typeResult, 8, method);
    CComPtr<CLITaxOffice> office;
    HRESULT hr = CLCTaxOffice::CreateInstance(&office);
    if (FAILED(hr)) return Failed(hr, 8, method);
    const Office& f = row.office;
    office->Initlialize(row.typeValue, CComBSTR(f.prefName.c_str()), CComBSTR(f.prefCode.c_str()),
                        CComBSTR(f.name.c_str()), CComBSTR(f.code.c_str()));
    items.emplace_back(static_cast<IDispatch*>(office.p));
    kept.push_back(std::move(row));
  }
  CComPtr<IEnumVARIANT> en;
  HRESULT hr = qebo::com::CreateVariantEnum(items.empty() ? nullptr : &items[0], items.size(), &en);
  if (FAILED(hr)) return Failed(hr, 8, method);
  CComPtr<CLITaxOffices> collection;
  hr = CLCTaxOffices::CreateInstance(&collection);
  if (FAILED(hr)) return Failed(hr, 8, method);
  collection->Initialize(en);
  *result = collection.Detach();
  return S_OK;
}

}  // namespace qebo::qboffices

// The tax-office table server: the manager that loads "TaxOffices.xml" and answers lookups,
// the office record and the result collection.
#include <windows.h>

#include <comdef.h>
#include <xercesc/util/PlatformUtils.hpp>

#include <qbcommon.h>

#include <string>
#include <vector>

#include "XmlParse.h"
#include "qboffices.h"

using namespace xercesc;

namespace {

constexpr const char* kSource = "CLCTaxOfficeManager";

struct Prefecture {
  const char16_t* name;
  const char16_t* code;
};

const Prefecture kPrefectures[47] = {
    {u"北海道", u"041"}, {u"青森県", u"055"},   {u"岩手県", u"052"}, {u"宮城県", u"051"},
    {u"秋田県", u"054"}, {u"山形県", u"056"},   {u"福島県", u"053"}, {u"茨城県", u"022"},
    {u"栃木県", u"023"}, {u"群馬県", u"024"},   {u"千葉県", u"013"}, {u"埼玉県", u"021"},
    {u"東京都", u"011"}, {u"神奈川県", u"012"}, {u"新潟県", u"026"}, {u"富山県", u"073"},
    {u"石川県", u"071"}, {u"福井県", u"072"},   {u"山梨県", u"014"}, {u"長野県", u"025"},
    {u"岐阜県", u"064"}, {u"静岡県", u"062"},   {u"愛知県", u"061"}, {u"三重県", u"063"},
    {u"滋賀県", u"036"}, {u"京都府", u"032"},   {u"大阪府", u"031"}, {u"兵庫県", u"033"},
    {u"奈良県", u"034"}, {u"和歌山県", u"035"}, {u"鳥取県", u"084"}, {u"島根県", u"085"},
    {u"岡山県", u"083"}, {u"広島県", u"081"},   {u"山口県", u"082"}, {u"徳島県", u"093"},
    {u"香川県", u"091"}, {u"愛媛県", u"092"},   {u"高知県", u"094"}, {u"福岡県", u"101"},
    {u"佐賀県", u"102"}, {u"長崎県", u"103"},   {u"熊本県", u"111"}, {u"大分県", u"112"},
    {u"宮崎県", u"114"}, {u"鹿児島県", u"113"}, {u"沖縄県", u"121"},
};

void Log(int kind, int code, const char* method, const char* message = nullptr) {
  CLCLOG::EntryErrorInfo(kind, code);
  CLCLOG::AddFileInfo(kSource, __LINE__, method, message, 0);
}

std::string Utf8(const std::u16string& s) { return qebo::wideToUtf8(s); }

std::u16string StandardText(HRESULT hr) {
  _com_error error(hr);
  const OLECHAR* m = error.ErrorMessage();
  return m ? std::u16string(m) : std::u16string();
}

HRESULT CopyText(const std::u16string& s, BSTR* out) {
  *out = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
  return *out ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

// ---- the office record -------------------------------------------------------------------------

class ATL_NO_VTABLE CLCTaxOffice : public CComObjectRootEx<CComSingleThreadModel>,
                                   public CComCoClass<CLCTaxOffice, &CLSID_CLCTaxOffice>,
                                   public IDispatchImpl<CLITaxOffice, &IID_CLITaxOffice, &LIBID_QBOFFICESLib>,
                                   public ISupportErrorInfoImpl<&IID_CLITaxOffice> {
 public:
  DECLARE_REGISTRY(CLCTaxOffice, u"pfj.CLCTaxOffice.1", u"pfj.CLCTaxOffice", u"CLCTaxOffice Class",
                   THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCTaxOffice)
  COM_INTERFACE_ENTRY(CLITaxOffice)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_TaxOfficeType(LONG* pVal) override {
    if (!pVal) {
      Log(5, E_POINTER, "CLCTaxOffice::get_TaxOfficeType");
      return E_POINTER;
    }
    *pVal = type_;
    return S_OK;
  }
  STDMETHODIMP get_PrefectureName(BSTR* pVal) override {
    return Get(prefName_, pVal, "CLCTaxOffice::get_PrefectureName");
  }
  STDMETHODIMP get_PrefectureCode(BSTR* pVal) override {
    return Get(prefCode_, pVal, "CLCTaxOffice::get_PrefectureCode");
  }
  STDMETHODIMP get_TaxOfficeName(BSTR* pVal) override {
    return Get(name_, pVal, "CLCTaxOffice::get_TaxOfficeName");
  }
  STDMETHODIMP get_TaxOfficeCode(BSTR* pVal) override {
    return Get(code_, pVal, "CLCTaxOffice::get_TaxOfficeCode");
  }
  STDMETHODIMP Initlialize(LONG type, BSTR prefName, BSTR prefCode, BSTR name, BSTR code) override {
    type_ = type;
    prefName_ = prefName;
    prefCode_ = prefCode;
    name_ = name;
    code_ = code;
    return S_OK;
  }

 private:
  static HRESULT Get(const CComBSTR& value, BSTR* pVal, const char* method) {
    if (!pVal) {
      Log(5, E_POINTER, method);
      return E_POINTER;
    }
    return value.CopyTo(pVal);
  }
  LONG type_ = -1;
  CComBSTR prefName_{u""}, prefCode_{u""}, name_{u""}, code_{u""};
};
OBJECT_ENTRY_AUTO(CLSID_CLCTaxOffice, CLCTaxOffice)

// ---- the result collection ---------------------------------------------------------------------

class ATL_NO_VTABLE CLCTaxOffices
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CLCTaxOffices, &CLSID_CLCTaxOffices>,
      public IDispatchImpl<CLITaxOffices, &IID_CLITaxOffices, &LIBID_QBOFFICESLib>,
      public ISupportErrorInfoImpl<&IID_CLITaxOffices> {
 public:
  DECLARE_REGISTRY(CLCTaxOffices, u"pfj.CLCTaxOffices.1", u"pfj.CLCTaxOffices", u"CLCTaxOffices Class",
                   THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCTaxOffices)
  COM_INTERFACE_ENTRY(CLITaxOffices)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP get_Count(LONG*) override {
    Log(6, E_NOTIMPL, "CLCTaxOffices::get_Count");
    return E_NOTIMPL;
  }
  STDMETHODIMP Initialize(IEnumVARIANT* pEnum) override {
    enum_ = pEnum;
    return S_OK;
  }
  // The kept enumerator itself: a second walk goes on where the first stopped.
  STDMETHODIMP get__NewEnum(IUnknown** pVal) override {
    if (!pVal) {
      Log(5, E_POINTER, "CLCTaxOffices::get___NewEnum");
      return E_POINTER;
    }
    *pVal = nullptr;
    if (!enum_) {
      Log(8, E_FAIL, "CLCTaxOffices::get___NewEnum", "初期処理が完了してません。");
      return Error(u"初期処理が完了してません。", IID_CLITaxOffices, E_FAIL);
    }
    return enum_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(pVal));
  }

 private:
  CComPtr<IEnumVARIANT> enum_;
};
OBJECT_ENTRY_AUTO(CLSID_CLCTaxOffices, CLCTaxOffices)

// ---- the manager -------------------------------------------------------------------------------

class ATL_NO_VTABLE CLCTaxOfficeManager
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CLCTaxOfficeManager, &CLSID_CLCTaxOfficeManager>,
      public IDispatchImpl<CLITaxOfficeManager, &IID_CLITaxOfficeManager, &LIBID_QBOFFICESLib>,
      public ISupportErrorInfoImpl<&IID_CLITaxOfficeManager> {
 public:
  DECLARE_REGISTRY(CLCTaxOfficeManager, u"pfj.CLCTaxOfficeManager.1", u"pfj.CLCTaxOfficeManager",
                   u"CLCTaxOfficeManager Class", THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCTaxOfficeManager)
  COM_INTERFACE_ENTRY(CLITaxOfficeManager)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  HRESULT FinalConstruct() {
    platform_ = qboffices::InitializeXMLPlatform();
    if (!platform_) {
      CLCLOG::AddFileInfo(kSource, __LINE__, "CLCTaxOfficeManager::CLCTaxOfficeManager",
                          Utf8(qboffices::LastXmlErrorText()).c_str(), static_cast<int>(GetLastError()));
    }
    return S_OK;
  }
  void FinalRelease() {
    if (doc_) doc_->release();
    doc_ = nullptr;
    if (platform_) XMLPlatformUtils::Terminate();
  }

  STDMETHODIMP get_PrefectureName(LONG nIndex, BSTR* pVal) override {
    return Prefecture(nIndex, pVal, true, "CLCTaxOfficeManager::get_PrefectureName");
  }
  STDMETHODIMP get_PrefectureCode(LONG nIndex, BSTR* pVal) override {
    return Prefecture(nIndex, pVal, false, "CLCTaxOfficeManager::get_PrefectureCode");
  }
  STDMETHODIMP get_PerfectureCount(LONG* pVal) override {
    if (!pVal) {
      Log(5, E_POINTER, "CLCTaxOfficeManager::get_PerfectureCount");
      return E_POINTER;
    }
    *pVal = 47;
    return S_OK;
  }

  STDMETHODIMP Load(BSTR bstrDataFile) override {
    if (doc_) doc_->release();
    doc_ = qboffices::ParseDOMFromFile(bstrDataFile ? std::u16string(bstrDataFile, SysStringLen(bstrDataFile))
                                                    : std::u16string());
    if (!doc_) {
      const std::string message = Utf8(u"XMLの読み込みに失敗しました。：" + qboffices::LastXmlErrorText());
      CLCLOG::AddFileInfo(kSource, __LINE__, "CLCTaxOfficeManager::load", message.c_str(),
                          static_cast<int>(GetLastError()));
      return E_FAIL;
    }
    return S_OK;
  }

  STDMETHODIMP FindByOfficeNumber(BSTR code, BSTR* result) override {
    if (!result) return E_POINTER;
    std::u16string answer;
    HRESULT hr = Scan(code, u"OfficeName", answer);
    if (FAILED(hr)) Log(8, static_cast<int>(GetLastError()), "CLCTaxOfficeManager::FindByOfficeNumber");
    HRESULT copied = CopyText(answer, result);
    return FAILED(hr) ? E_FAIL : copied;
  }

  STDMETHODIMP FindOfficeType(BSTR code, BSTR* result) override {
    if (!result) return E_POINTER;
    *result = nullptr;
    std::u16string answer;
    HRESULT hr = Scan(code, u"OfficeType", answer);
    if (FAILED(hr)) {
      Log(8, static_cast<int>(GetLastError()), "CLCTaxOfficeManager::FindOfficeType");
      return E_FAIL;
    }
    return CopyText(answer, result);
  }

  STDMETHODIMP Find(LONG type, VARIANT prefCode, CLITaxOffices** result) override {
    const bool omitted = prefCode.vt == VT_ERROR && prefCode.scode == DISP_E_PARAMNOTFOUND;
    std::u16string pref;
    if (!omitted) {
      CComVariant v;
      HRESULT hr = v.ChangeType(VT_BSTR, &prefCode);
      if (FAILED(hr)) return Failed(hr, 8, "CLCTaxOfficeManager::Find");
      pref = v.bstrVal ? std::u16string(v.bstrVal, SysStringLen(v.bstrVal)) : std::u16string();
    }
    const std::u16string typeText = std::u16string(qebo::utf8ToWide(std::to_string(type)));
    return Collect(
        "CLCTaxOfficeManager::Find",
        [&](const Office& o, const std::vector<Office>&) {
          return omitted ? o.type == typeText : o.prefCode == pref;
        },
        result);
  }

  STDMETHODIMP FindPrefectures(LONG type, CLITaxOffices** result) override {
    const std::u16string typeText = qebo::utf8ToWide(std::to_string(type));
    return Collect(
        "CLCTaxOfficeManager::FindPrefectures",
        [&](const Office& o, const std::vector<Office>& kept) {
          if (o.type != typeText) return false;
          for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            if (it->prefCode == o.prefCode) return false;
          return true;
        },
        result);
  }

  STDMETHODIMP FindTaxOfficeTypes(CLITaxOffices** result) override {
    return Collect(
        "CLCTaxOfficeManager::FindTaxOfficeTypes",
        [&](const Office& o, const std::vector<Office>& kept) {
          for (auto it = kept.rbegin(); it != kept.rend(); ++it)
            if (it->typeValue == o.typeValue) return false;
          return true;
        },
        result, /*everyTypeMustConvert=*/true);
  }

 private:
  struct Office {
    std::u16string type, code, prefCode, prefName, name;
    LONG typeValue = 0;
    HRESULT typeResult = S_OK;  // the conversion of "OfficeType" to an integer
  };

  HRESULT Failed(HRESULT hr, int kind, const char* method) {
    const std::u16string text = StandardText(hr);
    Log(kind, hr, method, Utf8(text).c_str());
    return Error(text, IID_CLITaxOfficeManager, hr);
  }

  HRESULT Prefecture(LONG index, BSTR* pVal, bool name, const char* method) {
    if (!pVal) {
      Log(5, E_POINTER, method);
      return Error(u"ポインタが不正です。", IID_CLITaxOfficeManager, E_POINTER);
    }
    if (index < 0 || index > 46) {
      Log(3, E_INVALIDARG, method);
      return Error(u"インデックスが不正です。", IID_CLITaxOfficeManager, E_INVALIDARG);
    }
    return CopyText(name ? kPrefectures[index].name : kPrefectures[index].code, pVal);
  }

  // Every "TaxOffice" element in document order; false when no table is loaded.
  bool Offices(std::vector<Office>& out) const {
    if (!doc_) return false;
    DOMNodeList* list = doc_->getElementsByTagName(u"TaxOffice");
    const XMLSize_t n = list ? list->getLength() : 0;
    out.reserve(n);
    for (XMLSize_t i = 0; i < n; ++i) {
      auto* e = static_cast<DOMElement*>(list->item(i));
      Office o;
      o.type = e->getAttribute(u"OfficeType");
      o.code = e->getAttribute(u"OfficeCode");
      o.prefCode = e->getAttribute(u"PrefectureCode");
      o.prefName = e->getAttribute(u"PrefectureName");
      o.name = e->getAttribute(u"OfficeName");
      CComVariant text(o.type.c_str()), value;
      o.typeResult = value.ChangeType(VT_I4, &text);
      if (SUCCEEDED(o.typeResult)) o.typeValue = value.lVal;
      out.push_back(std::move(o));
    }
    return true;
  }

  HRESULT Scan(BSTR code, const char16_t* attribute, std::u16string& answer) const {
    if (!doc_) {
      SetLastError(ERROR_INVALID_DATA);
      return E_FAIL;
    }
    const std::u16string key = code ? std::u16string(code, SysStringLen(code)) : std::u16string();
    DOMNodeList* list = doc_->getElementsByTagName(u"TaxOffice");
    for (XMLSize_t i = 0; list && i < list->getLength(); ++i) {
      auto* e = static_cast<DOMElement*>(list->item(i));
      if (key == e->getAttribute(u"OfficeCode")) {
        answer = e->getAttribute(attribute);
        break;
      }
    }
    return S_OK;
  }

  template <class Match>
  HRESULT Collect(const char* method, Match match, CLITaxOffices** result,
                  bool everyTypeMustConvert = false) {
    if (!result) {
      Log(5, E_POINTER, method);
      return E_POINTER;
    }
    *result = nullptr;
    std::vector<Office> offices;
    if (!Offices(offices)) {
      Log(8, E_FAIL, method, "データファイルが読み込まれていません。");
      return E_FAIL;
    }
    std::vector<Office> kept;
    std::vector<CComVariant> items;
    for (const Office& o : offices) {
      if (everyTypeMustConvert && FAILED(o.typeResult)) return Failed(o.typeResult, 8, method);
      if (!match(o, kept)) continue;
      if (FAILED(o.typeResult)) return Failed(o.typeResult, 8, method);
      CComPtr<CLITaxOffice> office;
      HRESULT hr = CLCTaxOffice::CreateInstance(&office);
      if (FAILED(hr)) return Failed(hr, 8, method);
      office->Initlialize(o.typeValue, CComBSTR(o.prefName.c_str()), CComBSTR(o.prefCode.c_str()),
                          CComBSTR(o.name.c_str()), CComBSTR(o.code.c_str()));
      items.emplace_back(static_cast<IDispatch*>(office.p));
      kept.push_back(o);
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

  bool platform_ = false;
  DOMDocument* doc_ = nullptr;
};
OBJECT_ENTRY_AUTO(CLSID_CLCTaxOfficeManager, CLCTaxOfficeManager)

QEBO_COM_MODULE(&LIBID_QBOFFICESLib, 1, 0, u"QBOFFICES 1.0 Type Library")

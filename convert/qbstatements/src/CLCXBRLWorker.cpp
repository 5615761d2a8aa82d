#include "CLCXBRLWorker.h"

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string_view>

#include <com/latebound.h>
#include <qbcommon.h>

#include "CLCXercesSAXUtility.h"
#include "XDomWorker.h"
#include "XmlTextEscape.h"

namespace qebo::qbstatements {

namespace {

constexpr char kBadArgument[] = "入力引数が不正です";

void Log(const char* function, std::string_view message, HRESULT hr, int line) {
  const std::string text(message);
  CLCLOG::AddFileInfo(__FILE__, line, function, text.c_str(), static_cast<int>(hr));
}
void Log(const char* function, std::u16string_view message, HRESULT hr, int line) {
  Log(function, wideToUtf8(message), hr, line);
}
#define QEBO_XBRL_LOG(message, hr) Log(kFunction, message, hr, __LINE__)

// The system's text of an HRESULT, for the log.
std::u16string SystemText(HRESULT hr) {
  _com_error e(hr);
  return e.ErrorMessage() ? std::u16string(e.ErrorMessage()) : std::u16string();
}

// ---- late-bound calls; a failing call raises a COM error ----------------------------------

CComVariant Call(IDispatch* object, const OLECHAR* name, std::initializer_list<VARIANT> args = {}) {
  CComVariant r;
  com::ThrowIfFailed(object ? com::CallByName(object, name, r, args) : E_POINTER);
  return r;
}
CComVariant Get(IDispatch* object, const OLECHAR* name) {
  CComVariant r;
  com::ThrowIfFailed(object ? com::GetByName(object, name, r) : E_POINTER);
  return r;
}
void Put(IDispatch* object, const OLECHAR* name, const VARIANT& value) {
  com::ThrowIfFailed(object ? com::PutByName(object, name, value) : E_POINTER);
}
CComVariant Value(IDispatch* item, const std::u16string& name) {
  return Call(item, u"GetValue", {CComVariant(name.c_str())});
}
std::u16string Text(const VARIANT& v) {
  if (v.vt == VT_EMPTY || v.vt == VT_NULL) return {};
  CComVariant s;
  com::ThrowIfFailed(VariantChangeType(&s, &v, 0, VT_BSTR));
  return com::BstrText(s.bstrVal);
}
LONG Int(const VARIANT& v) {
  CComVariant i;
  com::ThrowIfFailed(VariantChangeType(&i, &v, 0, VT_I4));
  return i.lVal;
}
CComPtr<IDispatch> Object(const VARIANT& v) {
  if (v.vt == VT_DISPATCH && v.pdispVal) return CComPtr<IDispatch>(v.pdispVal);
  if (v.vt == VT_UNKNOWN && v.punkVal) {
    CComPtr<IDispatch> d;
    if (SUCCEEDED(v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d)))) return d;
  }
  return nullptr;
}
CComPtr<IDispatch> RequiredObject(const VARIANT& v) {
  CComPtr<IDispatch> d = Object(v);
  if (!d) com::ThrowError(E_POINTER);
  return d;
}

// "12" of "12.3", "" of ".3"; the value of its leading digits.
long LeadingNumber(std::u16string_view s) {
  long n = 0;
  for (char16_t c : s) {
    if (c < u'0' || c > u'9') break;
    n = n * 10 + (c - u'0');
    if (n > 1000000000) break;
  }
  return n;
}

std::u16string Number(long n) {
  const std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

bool Present(BSTR b) { return b != nullptr; }

}  // namespace

// ---- settings ---------------------------------------------------------------------------

STDMETHODIMP CLCXBRLWorker::SetInstanceFile(BSTR bstrReportID, BSTR bstrFileName) {
  constexpr char kFunction[] = "CLCXBRLWorker::SetInstanceFile";
  if (!Present(bstrReportID) || !Present(bstrFileName)) {
    QEBO_XBRL_LOG(kBadArgument, E_INVALIDARG);
    return E_INVALIDARG;
  }
  reportId_ = com::BstrText(bstrReportID);
  instanceFile_ = com::BstrText(bstrFileName);
  return S_OK;
}

STDMETHODIMP CLCXBRLWorker::SetTaxonomyFile(BSTR bstrFileName, BSTR bstrURI) {
  if (Present(bstrFileName) && Present(bstrURI))
    taxonomies_.push_back({com::BstrText(bstrFileName), com::BstrText(bstrURI)});
  return S_OK;
}

STDMETHODIMP CLCXBRLWorker::SetLinkBaseFile(BSTR bstrFileName, BSTR bstrURI) {
  if (Present(bstrFileName) && Present(bstrURI))
    linkbases_.push_back({com::BstrText(bstrFileName), com::BstrText(bstrURI)});
  return S_OK;
}

STDMETHODIMP CLCXBRLWorker::ClearSetting() {
  reportId_.clear();
  instanceFile_.clear();
  taxonomies_.clear();
  linkbases_.clear();
  return S_OK;
}

// ---- import -----------------------------------------------------------------------------

STDMETHODIMP CLCXBRLWorker::ImportXBRL(IDispatch* pStatement, IDispatch* pResourceManager) {
  constexpr char kFunction[] = "CLCXBRLWorker::ImportXBRL";
  if (!pStatement || !pResourceManager) {
    QEBO_XBRL_LOG(kBadArgument, E_INVALIDARG);
    return E_INVALIDARG;
  }
  try {
    return Import(pStatement, pResourceManager);
  } catch (const com::ComError& e) {
    QEBO_XBRL_LOG(SystemText(e.hr), e.hr);
  } catch (const _com_error& e) {
    QEBO_XBRL_LOG(SystemText(e.Error()), e.Error());
  } catch (const std::bad_alloc&) {
    QEBO_XBRL_LOG(SystemText(E_OUTOFMEMORY), E_OUTOFMEMORY);
  }
  return E_FAIL;
}

HRESULT CLCXBRLWorker::Import(IDispatch* statement, IDispatch* resourceManager) {
  constexpr char kFunction[] = "CLCXBRLWorker::ImportXBRL";
  // The catalogue, set up for the return's kind of procedure and taxpayer.
  CComPtr<IDispatch> styles = RequiredObject(Get(resourceManager, u"Styles"));
  const LONG kind = Int(Value(statement, u"申告等種類コード"));
  Put(styles, u"ProcKind", CComVariant(static_cast<LONG>(kind == 1 || kind == 2 ? kind : 0)));
  CComPtr<IDispatch> taxpayer = RequiredObject(Value(statement, u"納税者等情報内容部"));
  const std::u16string userId = Text(Value(taxpayer, u"利用者識別番号"));
  const LONG styleType = userId.starts_with(u'1') ? 1 : userId.starts_with(u'2') ? 2 : 0;
  Put(styles, u"StyleType", CComVariant(styleType));
  const std::u16string procId = Text(Value(statement, u"手続きID"));
  const std::u16string procVersion = Text(Value(statement, u"バージョン"));
  Call(styles, u"GetGroupByProcID", {CComVariant(procId.c_str()), CComVariant(procVersion.c_str())});

  const std::u16string formsFile = Text(Value(statement, u"様式集ファイル名"));
  const std::u16string taxCode = Text(Value(statement, u"税目コード"));
  CComPtr<IDispatch> tax = Object(
      formsFile.empty() ? Call(styles, u"GetTaxByCode", {CComVariant(taxCode.c_str()), CComVariant(u"")})
                        : Call(styles, u"GetTaxByFileName",
                               {CComVariant(taxCode.c_str()), CComVariant(formsFile.c_str())}));
  if (!tax) {
    QEBO_XBRL_LOG("対象となる手続きが発見できませんでした", E_INVALIDARG);
    return E_INVALIDARG;
  }

  // The form of the instance's report ID below the procedure's place in the catalogue.
  const std::u16string location = Text(Value(statement, u"様式集ロケーション"));
  CComPtr<IDispatch> report;
  {
    CComBSTR id(reportId_.c_str()), none(u""), base(location.c_str());
    const HRESULT hr = GetReportByLocation(tax, id, none, base, 3, &report);
    if (FAILED(hr) || !report) {
      QEBO_XBRL_LOG("対象となる帳票が取得できませんでした", E_FAIL);
      return FAILED(hr) ? hr : E_FAIL;
    }
  }

  // The limit of copies of the form in the return.
  const LONG occurs = Int(Get(report, u"Occurs"));
  CComPtr<IDispatch> forms = RequiredObject(Value(statement, u"帳票等管理"));
  const LONG count = Int(Get(forms, u"Count"));
  LONG same = 0;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IDispatch> form = RequiredObject(Call(forms, u"Item", {CComVariant(i)}));
    if (Text(Value(form, u"様式ID")) != reportId_) continue;
    if (++same == occurs && occurs != -1) {
      QEBO_XBRL_LOG("登録枚数が上限に達しています", E_INVALIDARG);
      return E_INVALIDARG;
    }
  }

  // The new form's number and the names of the embedded files.
  const std::u16string formName = Text(Get(report, u"Name"));
  CComPtr<IDispatch> names = RequiredObject(Value(statement, u"帳票名称管理"));
  LONG number = same + 1;
  {
    CComVariant found;
    if (SUCCEEDED(com::CallByName(names, u"GetItem", found, {CComVariant(formName.c_str())})))
      if (CComPtr<IDispatch> nameItem = Object(found)) number = Int(Value(nameItem, u"個数")) + 1;
  }
  const std::u16string sequence = reportId_ + u"-" + Number(number);
  const std::u16string prefix = procId + u"-" + sequence;

  auto dom = std::make_unique<pfj::XDomWorker>();
  for (size_t k = 0; k < taxonomies_.size(); ++k) {
    const std::u16string name = prefix + u"-taxonomy-" + Number(static_cast<long>(k + 1));
    dom->SetReplaceName(taxonomies_[k].uri, name);
    taxonomies_[k].uri = name;
  }
  for (size_t k = 0; k < linkbases_.size(); ++k) {
    const std::u16string name = prefix + u"-linkbase-" + Number(static_cast<long>(k + 1));
    dom->SetReplaceName(linkbases_[k].uri, name);
    linkbases_[k].uri = name;
  }

  // The instance: its time, its form, its version, its text.
  FILETIME written{};
  {
    HANDLE h = CreateFileW(instanceFile_.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_INVALIDARG, 0);
      QEBO_XBRL_LOG("ファイルが開けません", E_INVALIDARG);
      return E_INVALIDARG;
    }
    const BOOL ok = GetFileTime(h, nullptr, nullptr, &written);
    CloseHandle(h);
    if (!ok) {
      CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_INVALIDARG, 0);
      QEBO_XBRL_LOG("ファイルの日付が取得できません", E_INVALIDARG);
      return E_INVALIDARG;
    }
  }
  CLCXercesSAXUtility sax;
  if (!sax.ParseFile(instanceFile_)) {
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, 0);
    QEBO_XBRL_LOG(sax.LastError(), E_INVALIDARG);
    return E_INVALIDARG;
  }
  dom->SetKind(pfj::XDOM_INSTANCE);
  dom->LoadXmlFile(instanceFile_, u"instance");
  dom->ReplaceReferences();
  switch (dom->GetXbrlVersion()) {
    case 2:
      QEBO_XBRL_LOG(
          u"XBRL2.1でもXBRL2.0でもないまたは、インスタンス文書でもないので、組み込めません：" + instanceFile_,
          E_NOTIMPL);
      return E_NOTIMPL;
    case 1:
      QEBO_XBRL_LOG(u"XBRL2.1のインスタンス文書は組み込めません：" + instanceFile_, E_NOINTERFACE);
      return E_NOINTERFACE;
    default:
      break;
  }
  std::u16string instanceText;
  {
    const std::u16string serialised = acpToWide(dom->GetXmlShiftJis());
    CComPtr<IDispatch> xtx;
    const HRESULT hr = xtx.CoCreateInstance(u"pfj.CLCXTX", nullptr, CLSCTX_ALL);
    if (FAILED(hr)) {
      CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, hr);
      QEBO_XBRL_LOG("CreateInstance失敗（CLCXTX）", hr);
      com::ThrowError(hr);
    }
    Call(xtx, u"Initialize");
    Call(xtx, u"LoadXml", {CComVariant(serialised.c_str())});
    instanceText = Text(Call(xtx, u"GetXml", {CComVariant(u"/")}));
  }
  if (instanceText.empty()) {
    QEBO_XBRL_LOG(u"インスタンス文書の組み込みに失敗しました：" + instanceFile_, E_INVALIDARG);
    return E_INVALIDARG;
  }
  EscapeXmlText(instanceText);
  const std::u16string formText = u"<XBRLValue id=\"" + reportId_ + u"\" form=\"" + formName +
                                  u"\"><page reportId=\"" + reportId_ + u"\" reportName=\"" + formName +
                                  u"\" status=\"0\">" + instanceText + u"</page></XBRLValue>";

  // The taxonomies, then the linkbases, each in a block of its own.
  std::u16string extension;
  struct Family {
    const std::vector<FileEntry>& entries;
    pfj::XDomDocumentKind kind;
    const char16_t *buffer, *open, *close, *failure;
  } families[] = {
      {taxonomies_, pfj::XDOM_TAXONOMY, u"taxonomy", u"<XBRL_TAXONOMY id = \"", u"</XBRL_TAXONOMY>",
       u"タクソノミーの組み込みに失敗しました："},
      {linkbases_, pfj::XDOM_LINKBASE, u"linkbase", u"<XBRL_LINKBASE id = \"", u"</XBRL_LINKBASE>",
       u"リンクベースの組み込みに失敗しました："},
  };
  for (const Family& family : families) {
    for (const FileEntry& entry : family.entries) {
      if (!sax.ParseFile(entry.file)) {
        CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, 0);
        QEBO_XBRL_LOG(
            u"XBRL2.1でもXBRL2.0でもない、またはインスタンス文書でもないので組み込めません：" + entry.file,
            E_INVALIDARG);
        QEBO_XBRL_LOG(sax.LastError(), E_INVALIDARG);
        return E_INVALIDARG;
      }
      dom->SetKind(family.kind);
      dom->LoadXmlFile(entry.file, family.buffer);
      dom->ReplaceReferences();
      extension += family.open + entry.uri + u"\">";
      const std::string text = dom->GetXmlShiftJis();
      if (text.empty()) {
        QEBO_XBRL_LOG(family.failure + entry.file, E_INVALIDARG);
        return E_INVALIDARG;
      }
      extension += acpToWide(text) + family.close;
    }
  }
  if (!extension.empty()) EscapeXmlText(extension);
  dom.reset();

  // The new form item.
  CComPtr<IDispatch> naming = RequiredObject(Call(resourceManager, u"GetNamingManager"));
  CComPtr<IDispatch> item = RequiredObject(Call(
      naming, u"CreateNamedItem", {CComVariant(formName.c_str()), CComVariant(forms.p), CComVariant(2L)}));
  auto set = [&](const char16_t* name, const VARIANT& value) {
    Call(item, u"SetValue", {CComVariant(name), value});
  };
  auto text = [&](const char16_t* name, const std::u16string& value) {
    set(name, CComVariant(value.c_str()));
  };
  auto reportText = [&](const char16_t* name, const OLECHAR* property) {
    text(name, Text(Get(report, property)));
  };
  auto reportInt = [&](const char16_t* name, const OLECHAR* property) {
    set(name, CComVariant(Int(Get(report, property))));
  };
  text(u"順序数", sequence);
  text(u"様式名称", formName);
  text(u"様式名称略称", formName);
  text(u"様式ID", reportId_);
  set(u"ステータス", CComVariant(8L));
  reportText(u"バージョン", u"Version");
  reportText(u"XFTファイル名", u"XftFileName");
  reportText(u"XSDファイル名", u"Xsd");
  reportText(u"CHMファイル名", u"HelpFile");
  reportInt(u"種別", u"ReportType");
  reportInt(u"必須", u"Required");
  reportInt(u"複数帳票", u"Occurs");
  reportInt(u"面数", u"SideCount");
  reportText(u"次葉ID", u"LeafId");
  set(u"帳票数", CComVariant(1L));
  reportInt(u"帳票種別ノード作成用", u"ReportKind_Node");
  reportInt(u"帳票種別一覧表示用", u"ReportKind_View");
  reportInt(u"帳票種別管理単位", u"ReportKind_Manage");
  reportText(u"排他対象様式ID", u"ExclusionId");
  reportText(u"ネームスペース", u"NameSpace");
  reportText(u"検査スクリプトファイル名", u"Verify");
  reportText(u"多面面限定様式識別ID", u"LimitedPage");
  reportInt(u"合計表の削除可否", u"CanDelete");
  reportInt(u"次葉種別", u"LeafType");
  reportText(u"次葉XFTファイル名", u"LeafXftFileName");
  reportInt(u"次葉追加可能枚数", u"LeafOccurs");
  reportInt(u"CSVデータ追加種別", u"CsvSubmit");
  text(u"帳票データ", formText);
  if (!extension.empty()) text(u"XBRL拡張", extension);
  {
    FILETIME local{};
    SYSTEMTIME t{};
    FileTimeToLocalFileTime(&written, &local);
    FileTimeToSystemTime(&local, &t);
    char stamp[64];
    std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour,
                  t.wMinute, t.wSecond);
    text(u"更新日時", std::u16string(stamp, stamp + std::char_traits<char>::length(stamp)));
  }
  {
    BSTR soft = nullptr;
    CLCUtil::GetSoftNMFromRegistry(&soft);
    text(u"作成ソフト名", com::BstrText(soft));
    SysFreeString(soft);
  }
  text(u"作成者名", Text(Value(taxpayer, u"氏名名称")));
  return S_OK;
}

// ---- catalogue lookups ------------------------------------------------------------------

STDMETHODIMP CLCXBRLWorker::GetReportByLocation(IDispatch* pTax, BSTR ReportId, BSTR Version,
                                                BSTR BaseExpression, LONG KindNode, IDispatch** ppReport) {
  return Lookup("CLCXBRLWorker::GetReportByLocation", false, pTax, ReportId, Version, BaseExpression,
                KindNode, ppReport);
}

STDMETHODIMP CLCXBRLWorker::GetReportByLocationAndVersion(IDispatch* pTax, BSTR ReportId, BSTR Version,
                                                          BSTR BaseExpression, LONG KindNode,
                                                          IDispatch** ppReport) {
  return Lookup("CLCXBRLWorker::GetReportByLocationAndVersion", true, pTax, ReportId, Version, BaseExpression,
                KindNode, ppReport);
}

HRESULT CLCXBRLWorker::Lookup(const char* kFunction, bool exactVersion, IDispatch* pTax, BSTR ReportId,
                              BSTR Version, BSTR BaseExpression, LONG KindNode, IDispatch** ppReport) {
  if (!com::CheckOut(ppReport)) return E_POINTER;
  *ppReport = nullptr;
  const std::u16string id = com::BstrText(ReportId);
  const std::u16string version = com::BstrText(Version);
  const std::u16string base = com::BstrText(BaseExpression);
  if (exactVersion && version.empty()) {
    QEBO_XBRL_LOG("バージョン番号が空です", E_INVALIDARG);
    return E_INVALIDARG;
  }
  // Without a wanted major version the newest wins; with one, the newest of that major.
  const size_t dot = version.find(u'.');
  const std::u16string_view wantedText = std::u16string_view(version).substr(0, dot);
  const bool wantMajor = !wantedText.empty();
  const long wanted = LeadingNumber(wantedText);
  try {
    const std::u16string expression =
        base + u"/descendant::item[(@id='REPORT') and (@reportId='" + id + u"')]";
    const LONG count = Int(Call(pTax, u"_InternalGetCount", {CComVariant(expression.c_str())}));
    CComPtr<IDispatch> chosen;
    long bestMajor = 0, bestMinor = -1;
    for (LONG index = 1; index <= count; ++index) {
      CComPtr<IDispatch> candidate = Object(Call(pTax, u"GetReportByLocationWithIndex",
                                                 {CComVariant(id.c_str()), CComVariant(version.c_str()),
                                                  CComVariant(base.c_str()), CComVariant(index)}));
      if (!candidate || Int(Get(candidate, u"ReportKind_Node")) != KindNode) continue;
      const std::u16string v = Text(Get(candidate, u"Version"));
      if (v.empty()) continue;
      if (exactVersion) {
        if (v == version) {
          chosen = candidate;
          break;
        }
        continue;
      }
      const size_t d = v.find(u'.');
      const long major = LeadingNumber(std::u16string_view(v).substr(0, d));
      const long minor = d == std::u16string::npos ? 0 : LeadingNumber(std::u16string_view(v).substr(d + 1));
      if (wantMajor) {
        if (major == wanted && minor > bestMinor) {
          bestMinor = minor;
          chosen = candidate;
        }
      } else if (major > bestMajor || (major == bestMajor && minor > bestMinor)) {
        bestMajor = major;
        bestMinor = minor;
        chosen = candidate;
      }
    }
    if (!chosen) {
      QEBO_XBRL_LOG("適正な帳票が様式集から見つけられない", E_INVALIDARG);
      return E_INVALIDARG;
    }
    *ppReport = chosen.Detach();
    return S_OK;
  } catch (const com::ComError& e) {
    QEBO_XBRL_LOG(SystemText(e.hr), e.hr);
    return e.hr;
  } catch (const _com_error& e) {
    QEBO_XBRL_LOG(SystemText(e.Error()), e.Error());
    return e.Error();
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

// ---- schema-location services -----------------------------------------------------------

STDMETHODIMP CLCXBRLWorker::CreateFileDeletedSchemaLocation(BSTR bsrtLoadFileName, BSTR bsrtOutFileName,
                                                            LONG* pVal) {
  constexpr char kFunction[] = "CLCXBRLWorker::CreateFileDeletedSchemaLocation";
  if (!pVal) {
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_POINTER, E_POINTER);
    QEBO_XBRL_LOG(kBadArgument, E_POINTER);
    return E_POINTER;
  }
  *pVal = 0;
  try {
    pfj::XDomWorker dom;
    dom.LoadXmlFile(com::BstrText(bsrtLoadFileName), u"");
    if (dom.DeleteSchemaLocation()) *pVal = 1;
    const std::string bytes = dom.GetXml();
    const std::u16string out = com::BstrText(bsrtOutFileName);
    HANDLE h =
        CreateFileW(out.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
      QEBO_XBRL_LOG("ファイルが作成できません", E_FAIL);
      return E_FAIL;
    }
    DWORD done = 0;
    const BOOL ok =
        bytes.empty() || (WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &done, nullptr) &&
                          done == bytes.size());
    CloseHandle(h);
    if (!ok) {
      QEBO_XBRL_LOG("ファイルが書き込めません", E_FAIL);
      return E_FAIL;
    }
    return S_OK;
  } catch (...) {
    QEBO_XBRL_LOG("想定外のエラーが発生しました", E_FAIL);
    return E_FAIL;
  }
}

STDMETHODIMP CLCXBRLWorker::CreateDataDeletedSchemaLocation(BSTR bsrtLoadFileName, BSTR* bsXmlData,
                                                            LONG* pVal) {
  constexpr char kFunction[] = "CLCXBRLWorker::CreateDataDeletedSchemaLocation";
  if (com::BstrView(bsrtLoadFileName).empty()) {
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    QEBO_XBRL_LOG(kBadArgument, E_INVALIDARG);
    return E_INVALIDARG;
  }
  if (!bsXmlData || !pVal) {
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_POINTER, E_POINTER);
    QEBO_XBRL_LOG(kBadArgument, E_POINTER);
    return E_POINTER;
  }
  *pVal = 0;
  try {
    pfj::XDomWorker dom;
    if (!dom.LoadXmlFile(com::BstrText(bsrtLoadFileName), u"")) {
      QEBO_XBRL_LOG("ファイルが読み込めません", E_FAIL);
      return E_FAIL;
    }
    if (dom.DeleteSchemaLocation()) *pVal = 1;
    const std::optional<std::u16string> text = tryUtf8ToWide(dom.GetXml());
    if (!text || text->empty()) {
      QEBO_XBRL_LOG("文字列変換に失敗しました", E_FAIL);
      return E_FAIL;
    }
    BSTR out = com::MakeBstr(*text);
    if (!out) {
      QEBO_XBRL_LOG("メモリ確保に失敗しました", E_FAIL);
      return E_FAIL;
    }
    *bsXmlData = out;
    return S_OK;
  } catch (...) {
    QEBO_XBRL_LOG("想定外のエラーが発生しました", E_FAIL);
    return E_FAIL;
  }
}

}  // namespace qebo::qbstatements

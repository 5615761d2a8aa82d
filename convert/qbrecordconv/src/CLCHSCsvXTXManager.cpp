#include "CLCHSCsvXTXManager.h"

#include <dlfcn.h>
#include <algorithm>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <map>

#include "CLCConvertInfo.h"
#include "CLCHSCsvCommon.h"
#include "CLCHSCsvTaxOffices.h"
#include "CLCValidResult.h"
#include "Log.h"
#include "Tables.h"
#include "validator/CLCHSCsvValidator.h"

namespace qebo::qbrecordconv {

namespace {

constexpr int32_t kNone = 99999;
// Argument positions by kind of argument, in HSCsvCheck2 and in HSCsvConvXml.
constexpr int32_t ArgumentColumnsCheck2[16] = {kNone, 1, 2,  3,  4,  5,  6,     7,
                                               8,     9, 10, 11, 12, 13, kNone, kNone};
constexpr int32_t ArgumentColumnsConvXml[16] = {kNone, 1,     2, kNone, 3,  4,  5,  6,
                                                7,     kNone, 8, 9,     11, 13, 10, 12};
enum Arg {
  kCsvPath = 1,
  kPropertyPath,
  kDistKey,
  kKbn,
  kNenbun,
  kNengetsu,
  kFrom,
  kTo,
  kLoaded,
  kCode,
  kCommonId,
  kBundle,
  kResult,
  kSoftName,
  kTaxpayer
};

constexpr char kNoValue[] = "値が入力されていません。（HE70001E）";
constexpr char kOutOfRange[] = "値の範囲外です。（HE70009E）";
constexpr char kOutOfRangePlain[] = "値の範囲外です。";
constexpr char kWrongDigits[] = "入力された桁数が正しくありません。";
constexpr char kNoDate[] = "入力された日付は実在しません。";

constexpr char16_t kXsiNamespace[] = u"http://www.w3.org/2001/XMLSchema-instance";
constexpr char16_t kRdfNamespace[] = u"http://www.w3.org/1999/02/22-rdf-syntax-ns#";
constexpr char16_t kDeclaration[] = u"<?xml version=\"1.0\" encoding=\"UTF-16LE\"?>\n";

std::u16string DataStartTag() {
  const std::u16string host = qebo::utf8ToWide(kServiceNamespaceHost);
  return u"<DATA xmlns=\"" + host + u"/XSD/hoteishiryo\" xmlns:gen=\"" + host +
         u"/XSD/general\" xmlns:kyo=\"" + host + u"/XSD/kyotsu\" xmlns:xsi=\"" + kXsiNamespace +
         u"\" id=\"DATA\">";
}

std::u16string CatalogStart() {
  return std::u16string(u"<CATALOG id=\"CATALOG\"><rdf:RDF xmlns:rdf=\"") + kRdfNamespace +
         u"\"><rdf:description id=\"REPORT\"><SEND_DATA/><IT_SEC><rdf:description about=\"#IT\"/></IT_SEC>"
         u"<FORM_SEC><rdf:Seq>";
}
std::u16string CatalogLine(const std::u16string& reportId, int32_t n) {
  return u"<rdf:li><rdf:description about=\"#" + reportId + u"-" + utf8ToWide(std::to_string(n)) +
         u"\"/></rdf:li>";
}
std::u16string CatalogEnd(const std::u16string& tenpu) {
  std::u16string text = u"</rdf:Seq></FORM_SEC>";
  text +=
      tenpu.empty()
          ? u"<TENPU_SEC/>"
          : u"<TENPU_SEC><rdf:Seq><rdf:li><rdf:description about=\"#TENPU\"/></rdf:li></rdf:Seq></TENPU_SEC>";
  text += u"<XBRL_SEC/><XBRL2_1_SEC/><SOFUSHO_SEC/></rdf:description></rdf:RDF></CATALOG>";
  return text;
}

std::u16string ItItem(int32_t index) {
  auto* it = CLCConvertInfo::GetInstance().GetITData(0);
  return it ? it->GetItem(index) : std::u16string();
}

std::u16string TotalTableStart(const std::u16string& form, const std::u16string& version) {
  return u"<" + form + u" VR=\"" + version + u"\" id=\"" + form + u"-1\" page=\"1\" sakuseiDay=\"" +
         utf8ToWide(FormatLocalDate()) + u"\" sakuseiNM=\"" + EscapeXmlW(ItItem(4)) + u"\" softNM=\"" +
         EscapeXmlW(ItItem(15)) + u";rezuzorezOVE\">";
}

// The kind rows whose form code has loaded data, walked from `from`.
bool FormLoaded(int row) {
  return CLCConvertInfo::GetInstance().FindFileByReportId(HSCsvKindTable[row].formCode) != nullptr;
}

}  // namespace

CLCHSCsvXTXManager::CLCHSCsvXTXManager() : argumentColumns(ArgumentColumnsCheck2) {}
CLCHSCsvXTXManager::~CLCHSCsvXTXManager() = default;

void CLCHSCsvXTXManager::UseConvXmlColumns() { argumentColumns = ArgumentColumnsConvXml; }

// ---- argument checks ------------------------------------------------------------------------------

namespace {

// One failing rule of an argument check: the entry, the log line and the value.
void Fail(const char* operation, int32_t code, int32_t column, const char* logText, std::string_view value) {
  CLCValidResult::GetInstance().AddResult(code, CLCValidResult::kArgumentRecord, column, -1);
  OutputLog(__FILE__, __LINE__, operation, logText);
  OutputValidMessage(code, CLCValidResult::kArgumentRecord, column, value);
}

// A fixed check set on the trimmed value: 0, or -1 when it recorded an error.
int Preset(int32_t type, const std::u16string& trimmed, int32_t column) {
  CLCHSCsvValidator validator;
  validator.Initialize(type, 0);
  return validator.ValidateValueW(&trimmed, CLCValidResult::kArgumentRecord, column);
}
int PresetNarrow(int32_t type, const std::string& value, int32_t column) {
  CLCHSCsvValidator validator;
  validator.Initialize(type, 0);
  return validator.ValidateValue(&value, CLCValidResult::kArgumentRecord, column);
}

bool OneOf(const std::string& v, std::initializer_list<const char*> allowed) {
  for (const char* a : allowed)
    if (v == a) return true;
  return false;
}

// A required value, then a check set on its trimmed form.
void RequiredThenPreset(const char* op, const std::u16string& value, int32_t column, int32_t preset) {
  const std::string passed = wideToAcp(value);
  if (passed.empty())
    Fail(op, 1, column, kNoValue, passed);
  else
    Preset(preset, TrimWString(value), column);
}

// The bundle: "1" or "2"; an empty one is refused when required and passes otherwise.
void BundleRule(const char* op, const std::u16string& value, int32_t column, bool required) {
  const std::string passed = wideToAcp(value);
  if (passed.empty()) {
    if (required) Fail(op, 1, column, kNoValue, passed);
  } else if (!OneOf(passed, {"1", "2"})) {
    Fail(op, 9, column, kOutOfRange, passed);
  }
}

}  // namespace

int CLCHSCsvXTXManager::InitForCheck(const std::u16string& csvPath, const std::u16string& kbn,
                                     const std::u16string& year, int32_t loaded, const std::u16string& code,
                                     const std::u16string& commonId, const std::u16string& bundleText,
                                     int32_t distKey) {
  const char* op = "CLCHSCsvXTXManager::InitForCheck";
  auto& results = CLCValidResult::GetInstance();
  try {
    results.Clear();
    CLCHSCsvTaxOffices::GetInstance().Initialize();
    const std::string kbnM = wideToAcp(kbn), yearM = wideToAcp(year), codeM = wideToAcp(code),
                      idM = wideToAcp(commonId);
    Preset(1, TrimWString(csvPath), 1);
    if (kbnM.empty())
      Fail(op, 1, 3, kNoValue, kbnM);
    else if (!OneOf(kbnM, {"0", "1"}))
      Fail(op, 9, 3, kOutOfRange, kbnM);
    if (yearM.empty()) {
      Fail(op, 1, 4, kNoValue, yearM);
    } else if (TrimWString(year).size() != 2) {
      Fail(op, 8, 4, kWrongDigits, yearM);
    } else if (Preset(5, TrimWString(year), 4) == 0) {
      const int32_t y = ToInt(yearM);
      if (y < 1 || y > 31) Fail(op, 9, 4, kOutOfRangePlain, yearM);
    }
    if (codeM.empty()) {
      Fail(op, 1, 6, kNoValue, codeM);
    } else if (Preset(5, TrimWString(code), 6) == 0 && codeM.size() != 3) {
      Fail(op, 8, 6, kWrongDigits, codeM);
    }
    if (!idM.empty() && Preset(5, TrimWString(commonId), 7) == 0 && idM.size() != 12 && idM.size() != 13)
      Fail(op, 8, 7, kWrongDigits, idM);
    BundleRule(op, bundleText, 8, true);
    if (!results.IsEmpty()) return -1;
    csvDistKey = distKey;
    csvPathName = TrimWString(csvPath);
    teishutsuKbn = TrimWString(kbn);
    nenbun = TrimWString(year);
    loadedNumber = loaded;
    shikibetsuCD = TrimWString(code);
    kyoutuuID = TrimWString(commonId);
    bundle = TrimWString(bundleText);
    return 0;
  } catch (...) {
    results.SetUnexpectedError();
    QBRC_LOG(op, "想定外エラーが発生しました。");
    return -1;
  }
}

void CLCHSCsvXTXManager::CheckTeishutsuKbn(const std::string& code, const std::string& kbn) {
  if (kbn.empty()) return;
  const int32_t column = argumentColumns[kKbn];
  if (IsEmptyTeishutsuKbnCode(code)) {
    Fail(operation_, 55, column, "提出区分には空文字を設定してください。（HE80030E）", kbn);
    return;
  }
  if (!OneOf(kbn, {"0", "1"})) Fail(operation_, 9, column, kOutOfRange, kbn);
}

int CLCHSCsvXTXManager::InitForCheck2Common(bool xml, const CheckArgs& a) {
  const char* op = operation_;
  const int32_t* col = argumentColumns;
  auto& results = CLCValidResult::GetInstance();
  try {
    results.Clear();
    CLCHSCsvTaxOffices::GetInstance().Initialize();
    const std::string pathM = wideToAcp(a.propertyPathName), kbnM = wideToAcp(a.teishutsuKbn),
                      yearM = wideToAcp(a.nenbun), ymM = wideToAcp(a.nengetsu),
                      fromM = wideToAcp(a.keisanFrom), toM = wideToAcp(a.keisanTo),
                      codeM = wideToAcp(a.shikibetsuCD), idM = wideToAcp(a.kyoutuuID);
    if (Preset(2, TrimWString(a.csvPathName), col[kCsvPath]) == 0 && results.IsEmpty())
      CLCHSCsvCommon::CheckFileNameLength(TrimWString(a.csvPathName));
    if (pathM.empty())
      Fail(op, 1, col[kPropertyPath], kNoValue, pathM);
    else if (pathM != "MyProperty")
      Preset(3, TrimWString(a.propertyPathName), col[kPropertyPath]);
    CheckTeishutsuKbn(codeM, kbnM);
    const bool y = !yearM.empty(), m = !ymM.empty(), f = !fromM.empty(), t = !toM.empty();
    const char* oneOf = "年分、年月、計算期間（自～至）のいずれか１種を指定してください。";
    if (y && (m || f || t)) Fail(op, 49, col[kNenbun], oneOf, "");
    if (m && (y || f || t)) Fail(op, 49, col[kNengetsu], oneOf, "");
    if (f && (y || m)) Fail(op, 49, col[kFrom], oneOf, "");
    if (f && !t) Fail(op, 49, col[kFrom], oneOf, "");
    if (t && (y || m)) Fail(op, 49, col[kTo], oneOf, "");
    if (t && !f) Fail(op, 49, col[kTo], oneOf, "");
    if (y) {
      if (TrimWString(a.nenbun).size() != 2) {
        Fail(op, 8, col[kNenbun], kWrongDigits, yearM);
      } else if (Preset(5, TrimWString(a.nenbun), col[kNenbun]) == 0) {
        const int32_t v = ToInt(yearM);
        if (v < 1 || v > 31) Fail(op, 9, col[kNenbun], kOutOfRangePlain, "");
      }
    }
    if (m) {
      if (TrimWString(a.nengetsu).size() != 4) {
        Fail(op, 8, col[kNengetsu], kWrongDigits, ymM);
      } else if (Preset(5, TrimWString(a.nengetsu), col[kNengetsu]) == 0) {
        const int32_t yy = ToInt(ymM.substr(0, 2)), mm = ToInt(ymM.substr(2, 2));
        if (yy < 1 || yy > 31 || mm < 1 || mm > 12)
          Fail(op, 9, col[kNengetsu], kOutOfRangePlain, "");
        else if ((yy == 1 && mm <= 4) || (yy == 31 && mm >= 5))
          Fail(op, 12, col[kNengetsu], kNoDate, "");
      }
    }
    // The period's values: the checks of one end, its date number when all passed, else -1.
    auto period = [&](const std::u16string& wide, const std::string& passed, int32_t column) -> int64_t {
      if (TrimWString(wide).size() != 6) {
        Fail(op, 8, column, kWrongDigits, passed);
        return -1;
      }
      if (Preset(5, TrimWString(wide), column) != 0) return -1;
      const int32_t yy = ToInt(passed.substr(0, 2)), mm = ToInt(passed.substr(2, 2)),
                    dd = ToInt(passed.substr(4, 2));
      if (yy < 1 || yy > 31 || mm < 1 || mm > 12 || dd < 1 || dd > 31) {
        Fail(op, 9, column, kOutOfRangePlain, "");
        return -1;
      }
      const std::string eraText = wideToAcp(yy < 9 ? u"令和" : u"平成") + passed.substr(0, 2) + "/" +
                                  passed.substr(2, 2) + "/" + passed.substr(4, 2);
      if (PresetNarrow(6, eraText, column) != 0) return -1;
      return ToInt((yy < 9 ? "5" : "4") + passed);
    };
    int64_t fromNumber = -1, toNumber = -1;
    if (f) fromNumber = period(a.keisanFrom, fromM, col[kFrom]);
    if (t && fromNumber >= 0) toNumber = period(a.keisanTo, toM, col[kTo]);
    if (fromNumber >= 0 && toNumber >= 0 && toNumber < fromNumber)
      Fail(op, 25, col[kFrom], "入力された日付の関連性が正しくありません。", fromM);
    if (codeM.empty()) {
      Fail(op, 1, col[kCode], kNoValue, codeM);
    } else if (Preset(5, TrimWString(a.shikibetsuCD), col[kCode]) == 0 && codeM.size() != 3) {
      Fail(op, 8, col[kCode], kWrongDigits, codeM);
    }
    if (!idM.empty() && Preset(5, TrimWString(a.kyoutuuID), col[kCommonId]) == 0 && idM.size() != 12 &&
        idM.size() != 13)
      Fail(op, 8, col[kCommonId], kWrongDigits, idM);
    if (xml) RequiredThenPreset(op, a.softNM, col[kSoftName], 21);
    BundleRule(op, a.bundle, col[kBundle], xml);
    if (xml) RequiredThenPreset(op, a.nouzeishaNM, col[kTaxpayer], 4);
    if (!results.IsEmpty()) return -1;
    csvPathName = TrimWString(a.csvPathName);
    teishutsuKbn = TrimWString(a.teishutsuKbn);
    nenbun = TrimWString(a.nenbun);
    nengetsu = TrimWString(a.nengetsu);
    keisanFrom = TrimWString(a.keisanFrom);
    keisanTo = TrimWString(a.keisanTo);
    loadedNumber = a.loadedNumber;
    shikibetsuCD = TrimWString(a.shikibetsuCD);
    kyoutuuID = TrimWString(a.kyoutuuID);
    bundle = TrimWString(a.bundle);
    return 0;
  } catch (...) {
    results.SetUnexpectedError();
    QBRC_LOG(op, "想定外エラーが発生しました。");
    return -1;
  }
}

int CLCHSCsvXTXManager::InitForCheck2(const std::u16string& csvPath, const std::u16string& propertyPath,
                                      const std::u16string& kbn, const std::u16string& year,
                                      const std::u16string& yearMonth, const std::u16string& from,
                                      const std::u16string& to, int32_t loaded, const std::u16string& code,
                                      const std::u16string& commonId, const std::u16string& bundleText) {
  operation_ = "CLCHSCsvXTXManager::InitForCheck2";
  return InitForCheck2Common(
      false,
      {csvPath, propertyPath, kbn, year, yearMonth, from, to, code, commonId, bundleText, {}, {}, loaded});
}

int CLCHSCsvXTXManager::InitForCheckXml(const std::u16string& csvPath, const std::u16string& propertyPath,
                                        const std::u16string& kbn, const std::u16string& year,
                                        const std::u16string& yearMonth, const std::u16string& from,
                                        const std::u16string& to, int32_t loaded, const std::u16string& code,
                                        const std::u16string& commonId, const std::u16string& bundleText,
                                        const std::u16string& softNM, const std::u16string& nouzeishaNM) {
  operation_ = "CLCHSCsvXTXManager::InitForCheckXml";
  return InitForCheck2Common(true, {csvPath, propertyPath, kbn, year, yearMonth, from, to, code, commonId,
                                    bundleText, softNM, nouzeishaNM, loaded});
}

int CLCHSCsvXTXManager::InitForCheckXtx(const std::u16string& softNM, const std::u16string& itData,
                                        const std::u16string& nouzeishaNM, const std::u16string& gokeiData,
                                        const std::u16string& bundleText) {
  const char* op = "CLCHSCsvXTXManager::InitForCheckXtx";
  auto& results = CLCValidResult::GetInstance();
  try {
    results.Clear();
    const std::string itM = wideToAcp(itData), gokeiM = wideToAcp(gokeiData);
    if (itM.empty()) Fail(op, 1, 1, kNoValue, itM);
    RequiredThenPreset(op, nouzeishaNM, 2, 4);
    if (gokeiM.empty()) Fail(op, 1, 3, kNoValue, gokeiM);
    RequiredThenPreset(op, softNM, 5, 21);
    BundleRule(op, bundleText, 6, true);
    return results.IsEmpty() ? 1 : -1;
  } catch (...) {
    results.SetUnexpectedError();
    QBRC_LOG(op, "想定外エラーが発生しました。");
    return -1;
  }
}

void CLCHSCsvXTXManager::CheckGokeiData(const std::string& gokeiData) {
  for (int row = 0; HSCsvKindTable[row].formCode[0]; ++row) {
    if (!FormLoaded(row)) continue;
    const bool hasTotal = HSCsvKindTable[row].totalFormCode[0] != 0;
    if (!hasTotal && !gokeiData.empty()) {
      Fail(operation_, 53, 4, "合計表データには空文字を設定してください。（HE80028E）", gokeiData);
      return;
    }
    if (hasTotal && gokeiData.empty()) {
      Fail(operation_, 1, 4, kNoValue, gokeiData);
      return;
    }
  }
}

int CLCHSCsvXTXManager::InitForCheckXtx2(const std::u16string& propertyPath, const std::u16string& itData,
                                         const std::u16string& nouzeishaNM, const std::u16string& gokeiData,
                                         const std::u16string& softNM, const std::u16string& bundleText) {
  const char* op = operation_ = "CLCHSCsvXTXManager::InitForCheckXtx2";
  auto& results = CLCValidResult::GetInstance();
  try {
    results.Clear();
    const std::string pathM = wideToAcp(propertyPath), itM = wideToAcp(itData);
    if (pathM.empty())
      Fail(op, 1, 1, kNoValue, pathM);
    else if (pathM != "MyProperty")
      Preset(3, TrimWString(propertyPath), 1);
    if (itM.empty()) Fail(op, 1, 2, kNoValue, itM);
    RequiredThenPreset(op, nouzeishaNM, 3, 4);
    CheckGokeiData(wideToAcp(gokeiData));
    RequiredThenPreset(op, softNM, 6, 21);
    BundleRule(op, bundleText, 7, true);
    return results.IsEmpty() ? 1 : -1;
  } catch (...) {
    results.SetUnexpectedError();
    QBRC_LOG(op, "想定外エラーが発生しました。");
    return -1;
  }
}

int CLCHSCsvXTXManager::InitForCheckClear(const std::u16string& reportId) {
  const char* op = "CLCHSCsvXTXManager::InitForCheckClear";
  auto& results = CLCValidResult::GetInstance();
  try {
    results.Clear();
    const std::string idM = wideToAcp(reportId);
    if (idM.empty())
      Fail(op, 1, 1, kNoValue, idM);
    else if (Preset(5, TrimWString(reportId), 1) == 0 && idM.size() != 3)
      Fail(op, 8, 1, kWrongDigits, idM);
    return results.IsEmpty() ? 1 : -1;
  } catch (...) {
    results.SetUnexpectedError();
    QBRC_LOG(op, "想定外エラーが発生しました。");
    return -1;
  }
}

std::u16string CLCHSCsvXTXManager::GetSumTotal(int32_t n, int32_t key) {
  const double sum = CLCConvertInfo::GetInstance().GetFile(key)->GetSum(n);
  char text[64];
  std::snprintf(text, sizeof text, "%.15g", sum);
  return utf8ToWide(text);
}

// ---- set-up, loading and validation ---------------------------------------------------------------

int CLCHSCsvXTXManager::InitForXtx(const std::u16string& text1, int32_t key) {
  return InitForConversion(text1, false, 0, key, "CLCHSCsvXTXManager::InitForXtx");
}

int CLCHSCsvXTXManager::InitForXtx2(const std::u16string& text1, bool keepResults, int32_t key) {
  return InitForConversion(text1, keepResults, 1, key, "CLCHSCsvXTXManager::InitForXtx2");
}

int CLCHSCsvXTXManager::InitForConversion(const std::u16string& text1, bool keepResults, int32_t generation,
                                          int32_t key, const char* operation) {
  try {
    if (!keepResults) CLCValidResult::GetInstance().Clear();
    CLCHSCsvTaxOffices::GetInstance().Initialize();
    // Every loaded entry (an empty one under key 1 when none is) gets fresh IT items.
    auto& info = CLCConvertInfo::GetInstance();
    const int32_t n = std::max(info.GetCount(), 1);
    for (int32_t i = 0; i < n; ++i) info.GetITData(info.GetKeyAt(i))->Initialize(generation);
    csvPathName = TrimWString(text1);
    csvDistKey = key;
    return 0;
  } catch (...) {
    CLCValidResult::GetInstance().SetUnexpectedError();
    OutputLog(__FILE__, __LINE__, operation, "想定外エラーが発生しました。");
    return -1;
  }
}

int CLCHSCsvXTXManager::SetITData(int32_t index, const std::u16string& value) {
  const std::u16string trimmed = TrimWString(value);
  int result = 0;
  for (auto& [key, entry] : CLCConvertInfo::GetInstance().entries) {
    result = entry.itData->SetItem(index, trimmed);
    if (result == -1) break;
  }
  return result;
}

int CLCHSCsvXTXManager::LoadCsvWithDefinition(int32_t key) {
  try {
    auto& entry = CLCConvertInfo::GetInstance().GetEntry(key);
    CLCHSCsvFile::ScreenValues values{
        wideToAcp(teishutsuKbn), wideToAcp(nenbun), {},          {}, {}, wideToAcp(shikibetsuCD),
        wideToAcp(kyoutuuID),    wideToAcp(bundle), loadedNumber};
    if (int rc = entry.file->ReadFile(wideToAcp(csvPathName), values); rc != 0) return rc;
    const int32_t bundleNumber = ToInt(wideToAcp(bundle));
    if (entry.definition->CreateDefinition(entry.file->GetShikibetsuCD(), true,
                                           entry.file->SubmitterNumberMode(), bundleNumber) != 0)
      throw -1;
    return 0;
  } catch (...) {
    CLCValidResult::GetInstance().SetUnexpectedError();
    QBRC_LOG("CLCHSCsvXTXManager::LoadCsvWithDefinition", "想定外エラーが発生しました。");
    return -1;
  }
}

std::string CLCHSCsvXTXManager::PropertyFolder(const std::u16string& propertyPath) const {
  return propertyPath == u"MyProperty" ? GetPropertyFolderPath() : wideToAcp(propertyPath);
}

std::string CLCHSCsvXTXManager::GetPropertyFolderPath() {
  // The folder of this library (where the server is installed) with "CSVConv/hoteishiryo".
  Dl_info info{};
  if (!dladdr(reinterpret_cast<void*>(&CLCHSCsvXTXManager::GetPropertyFolderPath), &info) || !info.dli_fname)
    throw -1;
  const auto folder = std::filesystem::path(info.dli_fname).parent_path() / "CSVConv" / "hoteishiryo";
  return wideToAcp(utf8ToWide(folder.string()));
}

int CLCHSCsvXTXManager::LoadCsvWithDefinitionEx(const std::u16string& propertyPath, int32_t key) {
  try {
    const std::string folder = PropertyFolder(propertyPath);
    auto& entry = CLCConvertInfo::GetInstance().GetEntry(key);
    CLCHSCsvFile::ScreenValues values{wideToAcp(teishutsuKbn), wideToAcp(nenbun),   wideToAcp(nengetsu),
                                      wideToAcp(keisanFrom),   wideToAcp(keisanTo), wideToAcp(shikibetsuCD),
                                      wideToAcp(kyoutuuID),    wideToAcp(bundle),   loadedNumber};
    if (int rc = entry.file->ReadExpansionFile(wideToAcp(csvPathName), values, folder); rc != 0) return rc;
    if (entry.definition->CreateExpansionDefinition(entry.file->GetShikibetsuCD(), folder, "vld.xml",
                                                    ToInt(wideToAcp(bundle))) != 0)
      return -1;
    return 0;
  } catch (...) {
    CLCValidResult::GetInstance().SetUnexpectedError();
    QBRC_LOG("CLCHSCsvXTXManager::LoadCsvWithDefinitionEx", "想定外エラーが発生しました。");
    return -1;
  }
}

int CLCHSCsvXTXManager::ValidateCsv(int32_t key) {
  try {
    auto& entry = CLCConvertInfo::GetInstance().GetEntry(key);
    if (entry.definition->ValidateCsv(entry.file.get()) != 0) return -1;
    auto& results = CLCValidResult::GetInstance();
    entry.file->SetSum(1, results.GetSum(1));
    entry.file->SetSum(2, results.GetSum(2));
    return 0;
  } catch (...) {
    CLCValidResult::GetInstance().SetUnexpectedError();
    QBRC_LOG("CLCHSCsvXTXManager::ValidateCsv", "想定外エラーが発生しました。");
    return -1;
  }
}

bool CLCHSCsvXTXManager::HasErrorMsg() { return !CLCValidResult::GetInstance().IsEmpty(); }

std::u16string CLCHSCsvXTXManager::GetRecordCount(int32_t key) {
  int32_t n = 0;
  for (const auto& r : CLCConvertInfo::GetInstance().GetFile(key)->records)
    if (!r.empty() && !r[0].empty()) ++n;
  return utf8ToWide(std::to_string(n));
}

std::u16string CLCHSCsvXTXManager::GetErrorMsg() {
  return acpToWide(CLCValidResult::GetInstance().GetErrorList());
}

void CLCHSCsvXTXManager::ReleaseData(bool releaseResults, bool releaseAll, bool releaseKey, int32_t key) {
  if (releaseResults) CLCValidResult::Release();
  if (releaseAll) {
    CLCConvertInfo::Release();
    CLCHSCsvTaxOffices::Release();
  } else if (releaseKey) {
    CLCConvertInfo::GetInstance().EraseKey(key);
  }
}

int CLCHSCsvXTXManager::ClearCsvData(const std::u16string& formCode) {
  if (!CLCConvertInfo::GetInstance().EraseByReportId(wideToAcp(formCode))) {
    QBRC_LOG("CLCHSCsvXTXManager::ClearCsvData", "削除するデータがありませんでした。");
    return -1;
  }
  return 0;
}

int CLCHSCsvXTXManager::FindLoadedKind() {
  for (int row = 0; HSCsvKindTable[row].formCode[0]; ++row)
    if (FormLoaded(row)) return row;
  return -1;
}

// ---- writers ------------------------------------------------------------------------------------------

int CLCHSCsvXTXManager::CommonEnd(const std::u16string& source, const char* writer) {
  if (xtxDom->ParseString(source) != 0) {
    OutputLog(__FILE__, __LINE__, writer, "XTXファイルの読み込みに失敗。");
    throw -1;
  }
  if (!xtxDom->SaveXml(serialised_)) {
    OutputLog(__FILE__, __LINE__, writer, "XTXファイルの保存に失敗。");
    throw -1;
  }
  if (serialised_.size() > kMaxOutputBytes) {
    CLCValidResult::GetInstance().AddResult(35, 0, 0, -1);
    OutputLog(__FILE__, __LINE__, writer, "XTXファイルが19MBを超えています。（HE80010E）");
    OutputValidMessageNum(35, 0, static_cast<long>(serialised_.size()));
    return -1;
  }
  return 0;
}

namespace {
// The writer's failure: HE70016E added to what the list holds.
int WriterFailure(const char* writer) {
  CLCValidResult::GetInstance().AddResult(16, 0, 0, -1);
  OutputLog(__FILE__, __LINE__, writer, "想定外の事象によりXTXファイルの作成に失敗しました。（HE70016E）");
  OutputValidMessage(16, 0, 0, "");
  return -1;
}
}  // namespace

int CLCHSCsvXTXManager::MakeXtx() {
  const char* writer = "CLCHSCsvXTXManager::MakeXtx";
  try {
    auto& info = CLCConvertInfo::GetInstance();
    info.RemoveEmptyRecords();
    xtxDom = std::make_unique<CLCHSCsvXDOM>();
    if (xtxDom->Initialize() != 0) throw -1;
    std::u16string source = kDeclaration;
    source += DataStartTag();
    CLCHSCsvDefinition* first = info.GetDefinition(0);
    if (!first) throw -1;
    if (first->IsEmpty()) first->CreateDefinition(HSCsvKindTable[0].recordKindCode, false, 1, 1);
    source += u"<" + first->GetProcId() + u" VR=\"" + acpToWide(first->procVR) + u"\" id=\"" +
              first->GetProcId() + u"\">";
    source += CatalogStart();
    std::vector<std::string> handled;
    auto isHandled = [&](const std::string& form) {
      return std::find(handled.begin(), handled.end(), form) != handled.end();
    };
    for (int row = 0; HSCsvKindTable[row].formCode[0]; ++row) {
      const std::string form = HSCsvKindTable[row].formCode;
      CLCHSCsvFile* file = info.FindFileByReportId(form);
      if (!file || isHandled(form)) continue;
      const std::u16string reportId = info.FindDefinitionByReportId(form)->GetReportId();
      for (int32_t i = 1; i <= file->GetRecordCount(); ++i) source += CatalogLine(reportId, i);
      handled.push_back(form);
    }
    const std::u16string gokei = ItItem(13), tenpu = ItItem(14);
    if (!gokei.empty()) source += CatalogLine(u"HSZ600", 1);
    source += CatalogEnd(tenpu);
    source += u"<CONTENTS id=\"CONTENTS\">" + ItItem(12);
    handled.clear();
    std::u16string lastProcId = first->GetProcId();
    for (int row = 0; HSCsvKindTable[row].formCode[0]; ++row) {
      const std::string form = HSCsvKindTable[row].formCode;
      CLCHSCsvFile* file = info.FindFileByReportId(form);
      if (!file || isHandled(form)) continue;
      CLCHSCsvDefinition* definition = info.FindDefinitionByReportId(form);
      source += definition->MakeReportToCsv(file, info.GetITData(0));
      lastProcId = definition->GetProcId();
      handled.push_back(form);
    }
    if (!gokei.empty()) source += TotalTableStart(u"HSZ600", u"3.0") + gokei + u"</HSZ600>";
    source += tenpu + u"</CONTENTS></" + lastProcId + u"></DATA>";
    return CommonEnd(source, writer);
  } catch (...) {
    return WriterFailure(writer);
  }
}

std::u16string CLCHSCsvXTXManager::CatalogTag(int k, const std::string& folder, int32_t bundleNumber) {
  auto& info = CLCConvertInfo::GetInstance();
  std::u16string text = CatalogStart();
  std::vector<std::string> handled;
  for (int row = 0; HSCsvKindTable[row].formCode[0]; ++row) {
    const std::string form = HSCsvKindTable[row].formCode;
    if (!FormLoaded(row) || std::find(handled.begin(), handled.end(), form) != handled.end()) continue;
    CLCHSCsvFile* file = info.FindFileByReportId(form);
    CLCHSCsvDefinition* definition = info.FindDefinitionByReportId(form);
    if (definition->CreateExpansionDefinition(file->GetShikibetsuCD(), folder, "tpl.xml", bundleNumber) !=
        0) {
      WriterFailure("CLCHSCsvXTXManager::getCatalogTag");
      throw -1;
    }
    const std::u16string reportId = definition->GetReportId();
    const int32_t s = ToInt(definition->stepRow), n = file->GetRecordCount();
    if (s <= 0) {
      for (int32_t i = 1; i <= n; ++i) text += CatalogLine(reportId, i);
    } else {
      int32_t skipped = 0;
      for (int32_t i = 1; i <= n; ++i) {
        if (i % s == 1 || i == 1)
          text += CatalogLine(reportId, i - skipped);
        else
          ++skipped;
      }
    }
    handled.push_back(form);
  }
  if (!ItItem(13).empty() && k >= 0 && HSCsvKindTable[k].totalFormCode[0])
    text += CatalogLine(acpToWide(HSCsvKindTable[k].totalFormCode), 1);
  return text + CatalogEnd(ItItem(14));
}

std::u16string CLCHSCsvXTXManager::TotalTableTag(int k) {
  const std::u16string gokei = ItItem(13);
  if (gokei.empty() || k < 0 || !HSCsvKindTable[k].totalFormCode[0]) return {};
  const std::u16string form = acpToWide(HSCsvKindTable[k].totalFormCode);
  return TotalTableStart(form, acpToWide(HSCsvKindTable[k].totalFormVersion)) + gokei + u"</" + form + u">";
}

std::u16string CLCHSCsvXTXManager::ContentsTag(int k, const std::string& folder, int32_t bundleNumber) {
  auto& info = CLCConvertInfo::GetInstance();
  std::u16string text = u"<CONTENTS id=\"CONTENTS\">" + ItItem(12);
  std::map<std::string, std::u16string> kept;
  std::vector<std::string> handled;
  for (int row = std::max(k, 0); k >= 0 && HSCsvKindTable[row].formCode[0]; ++row) {
    const std::string form = HSCsvKindTable[row].formCode;
    if (!FormLoaded(row) || std::find(handled.begin(), handled.end(), form) != handled.end()) continue;
    CLCHSCsvFile* file = info.FindFileByReportId(form);
    CLCHSCsvDefinition* definition = info.FindDefinitionByReportId(form);
    if (definition->CreateExpansionDefinition(file->GetShikibetsuCD(), folder, "tpl.xml", bundleNumber) !=
        0) {
      WriterFailure("CLCHSCsvXTXManager::getContentsTag");
      throw -1;
    }
    const std::u16string report = ToInt(definition->stepRow) <= 0
                                      ? definition->MakeReportToCsv(file, info.GetITData(0))
                                      : definition->MakeReportToCsvStepRow(file, info.GetITData(0));
    kept.emplace(form, report);
    handled.push_back(form);
    reportIndexes.push_back(row);
  }
  const std::u16string total = TotalTableTag(k);
  const auto order = k >= 0 ? getReportOrder(HSCsvKindTable[k].totalFormCode) : std::vector<std::string>{};
  if (order.empty()) {
    for (const auto& [form, report] : kept) text += report;
    text += total;
  } else {
    kept.emplace(HSCsvKindTable[k].totalFormCode, total);
    for (const auto& form : order)
      if (auto it = kept.find(form); it != kept.end()) text += it->second;
  }
  return text + ItItem(14) + u"</CONTENTS>";
}

int CLCHSCsvXTXManager::MakeXtx2(const std::u16string& propertyPath, const std::u16string& bundleText) {
  const char* writer = "CLCHSCsvXTXManager::MakeXtx2";
  try {
    reportIndexes.clear();
    CLCConvertInfo::GetInstance().RemoveEmptyRecords();
    xtxDom = std::make_unique<CLCHSCsvXDOM>();
    if (xtxDom->Initialize() != 0) throw -1;
    const std::string folder = PropertyFolder(propertyPath);
    const int32_t bundleNumber = ToInt(wideToAcp(bundleText));
    const int k = FindLoadedKind();
    // Without a loaded kind there is no procedure to write: the conversion fails.
    if (k < 0) throw -1;
    const std::u16string procId = acpToWide(HSCsvKindTable[k].procedureId);
    std::u16string source = kDeclaration;
    source += DataStartTag();
    source += u"<" + procId + u" VR=\"" + acpToWide(HSCsvKindTable[k].procedureVersion) + u"\" id=\"" +
              procId + u"\">";
    source += CatalogTag(k, folder, bundleNumber);
    source += ContentsTag(k, folder, bundleNumber);
    source += u"</" + procId + u"></DATA>";
    return CommonEnd(source, writer);
  } catch (...) {
    return WriterFailure(writer);
  }
}

int CLCHSCsvXTXManager::MakeXml(const std::u16string& propertyPath, const std::u16string& bundleText) {
  const char* writer = "CLCHSCsvXTXManager::MakeXml";
  try {
    auto& info = CLCConvertInfo::GetInstance();
    info.RemoveEmptyRecords();
    xtxDom = std::make_unique<CLCHSCsvXDOM>();
    if (xtxDom->Initialize() != 0) throw -1;
    const std::string folder = PropertyFolder(propertyPath);
    const int32_t bundleNumber = ToInt(wideToAcp(bundleText));
    std::u16string reports;
    std::vector<std::string> handled;
    for (int row = 0; HSCsvKindTable[row].formCode[0]; ++row) {
      const std::string form = HSCsvKindTable[row].formCode;
      if (!FormLoaded(row) || std::find(handled.begin(), handled.end(), form) != handled.end()) continue;
      CLCHSCsvFile* file = info.FindFileByReportId(form);
      CLCHSCsvDefinition* definition = info.FindDefinitionByReportId(form);
      if (definition->CreateExpansionDefinition(file->GetShikibetsuCD(), folder, "tpl.xml", bundleNumber) !=
          0)
        return WriterFailure(writer);
      reports += ToInt(definition->stepRow) <= 0
                     ? definition->MakeReportToCsv(file, info.GetITData(0))
                     : definition->MakeReportToCsvStepRow(file, info.GetITData(0));
      handled.push_back(form);
    }
    return CommonEnd(std::u16string(kDeclaration) + DataStartTag() + reports + u"</DATA>", writer);
  } catch (...) {
    return WriterFailure(writer);
  }
}

int CLCHSCsvXTXManager::GetXtx(std::u16string& out) {
  try {
    // The document as the writer serialised it (the same text a second serialisation gives).
    if (!xtxDom || serialised_.empty()) throw -1;
    auto wide = tryUtf8ToWide(std::string_view(serialised_).substr(0, serialised_.find('\0')));
    if (!wide) throw -1;
    out = std::move(*wide);
    return 0;
  } catch (...) {
    CLCValidResult::GetInstance().SetUnexpectedError();
    QBRC_LOG("CLCHSCsvXTXManager::GetXtx", "想定外エラーが発生しました。");
    return -1;
  }
}

}  // namespace qebo::qbrecordconv

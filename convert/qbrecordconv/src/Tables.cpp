#include "Tables.h"

#include <windows.h>

#include <array>
#include <cstring>

namespace qebo::qbrecordconv {

const MessageRow MessageCodeTable[kMessageCount] = {
    {0, "", ""},
    {1, "HE70001E", "値が入力されていません。"},
    {2, "HE70002E", "入力された局署名称は正しくありません。"},
    {3, "HE70003E", "全角カタカナ以外の文字が含まれています。"},
    {4, "HE70004E", "半角数字以外の文字が含まれています。"},
    {5, "HE70005E", "入力が不要な項目です。"},
    {6, "HE70006E", "使用できない文字が含まれています。"},
    {7, "HE70007E", "入力できる文字数を超えています。"},
    {8, "HE70008E", "入力された桁数が正しくありません。"},
    {9, "HE70009E", "値の範囲外です。"},
    {10, "HE70010E", "入力内容が正しくありません。"},
    {11, "HE70011E", "入力された局署番号は正しくありません。"},
    {12, "HE70012E", "入力された日付は実在しません。"},
    {13, "HE70013E", "ファイルが存在しません。"},
    {14, "HE70014E", "ファイルにアクセス権がありません。"},
    {15, "HE70015E", "拡張子が正しくありません。"},
    {16, "HE70016E", "xtxファイルの作成に失敗しました。"},
    {17, "HE70017E", "詳細エラー情報が存在しません。"},
    {18, "HE70018E", "想定しないエラーが発生しました。"},
    {19, "HE70019E", "申請区分に対するCSVのフォーマットが正しくありません。"},
    {20, "HE70020E", "作成可能なデータ数(5000件)を超えてしまうため、読み込むことができません。"},
    {21, "HE70021E", "CSVファイルに異なる申請区分の情報が含まれています。"},
    {22, "HE70022E", "詳細エラー情報が2MBを超えています。"},
    {23, "HE70023E", "変換後のファイルサイズが10MBを超えています。"},
    {24, "HE70024E", "空のCSVファイルです。"},
    {25, "HE70025E", "入力された日付の関連性が正しくありません。"},
    {26, "HE80001E", "入力できる桁数を超えています。"},
    {27, "HE80002E", "半角以外の文字が含まれています。"},
    {28, "HE80003E", "半角スペース、半角数字以外の文字が含まれています。"},
    {29, "HE80004E", "提出先税務署等の入力画面で入力した提出区分と異なる提出区分の情報が含まれています。"},
    {30, "HE80005E", "提出先税務署等の入力画面で入力した年分と異なる年分の情報が含まれています。"},
    {31, "HE80006E", "CSVファイル情報の削除に失敗しました。"},
    {32, "HE80007E", "XML構造チェックエラーです。作成したxtxファイルのXML構造に誤りがあります。"},
    {33, "HE80008E", "CSVファイルに異なる法定資料の情報が含まれています。"},
    {34, "HE80009E", "法定資料の種類に対するCSVのフォーマットが正しくありません。"},
    {35, "HE80010E", "変換後のデータサイズが上限を超えています。"},
    {36, "HE80011E", "異なる提出義務者の個人番号又は法人番号の情報が含まれています。"},
    {37, "HE80012E", "提出義務者の個人番号又は法人番号の値が利用者情報と異なります。"},
    {38, "HE80013E", "上1桁は「0」が設定されている必要があります。"},
    {39, "HE80014E", "詳細エラー情報が100,000件を超えています。"},
    {40, "HE80015E", "出力先フォルダーが存在しません。"},
    {41, "HE80016E", "ファイルへのアクセス権がありません。"},
    {42, "HE80017E", "ファイルの書き込みに失敗しました。"},
    {43, "HE80018E", "ファイル名が長すぎます。"},
    {44, "HE80019E",
     "前回HSCsvCheck2関数で読み込んだ調書と異なる手続きの紐づく調書が読み込まれています。Terminate関数を利用"
     "して１度クリアしてから読み込んでください。"},
    {45, "HE80020E",
     "前回HSCsvCheck2関数で読み込んだ調書と同一の調書が読み込まれています。Terminate関数を利用して１度クリア"
     "してから読み込んでください。"},
    {46, "HE80021E", "提出先税務署等の入力画面で入力した年月と異なる年月の情報が含まれています。"},
    {47, "HE80022E",
     "提出先税務署等の入力画面で入力した計算期間（自）と異なる計算期間（自）の情報が含まれています。"},
    {48, "HE80023E",
     "提出先税務署等の入力画面で入力した計算期間（至）と異なる計算期間（至）の情報が含まれています。"},
    {49, "HE80024E", "年分、年月、計算期間（自～至）のいずれか１種を指定してください。"},
    {50, "HE80025E", "フォルダが存在しません。"},
    {51, "HE80026E", "全角数字または半角数字以外の文字が含まれています。"},
    {52, "HE80027E", "プロパティファイルが存在しません。"},
    {53, "HE80028E", "合計表データには空文字を設定してください。"},
    {54, "HE80029E", "暦上存在しない年月が入力されています。正しい年月を設定してください。"},
    {55, "HE80030E", "提出区分には空文字を設定してください。"},
    {56, "HE99999E", "エラーが発生しました。"},
    {57, "HE80001W", "勤続年数が退職した年から就職した年を差し引いた年数と同年数ではありません。"},
    {58, "HE80002W", "退職年月日に就職年月日より前の日付が入力されている可能性があります。"},
    {59, "HE80003W", "提出義務者の個人番号又は法人番号の入力は不要のため、送信データに反映されません。"},
    {60, "HE80004W", "個人番号の入力が必要です。"},
    {61, "HE80005W", "個人番号の入力は不要です。"},
    {62, "HE80007W", "法人番号の入力は不要です。"},
    {63, "HE80008W", "個人番号または法人番号の入力が必要です。"},
    {64, "HE80009W", "提出義務者の個人番号又は法人番号の入力が必要です。"},
    {65, "HE80010W",
     "設定されている電話番号から市外局番・市内局番・加入者番号を識別することが出来なかったため、電話番号はXML"
     "形式データに出力されません。"},
    {66, "HE80011W",
     "令和元年分以前のCSVファイルが読み込まれました。この設定値は最新の帳票レイアウトに存在しないため、送信デ"
     "ータには反映されません。"},
};

std::string_view MessageCodeOf(int code) {
  return code >= 0 && code < kMessageCount ? MessageCodeTable[code].messageCode : "";
}
std::string_view MessageTextOf(int code) {
  return code >= 0 && code < kMessageCount ? MessageCodeTable[code].text : "";
}
int MessageIndexOf(std::string_view messageCode) {
  for (int i = 1; i < kMessageCount; ++i)
    if (messageCode == MessageCodeTable[i].messageCode) return i;
  return 0;
}

const KindRow HSCsvKindTable[kKindCount + 1] = {
    {"HSZ062", "315", true, "PHS0051", "", "HSZ600", "3.0"},
    {"HSZ062", "375", true, "PHS0051", "", "HSZ600", "3.0"},
    {"HSZ441", "316", true, "PHS0051", "", "HSZ600", "3.0"},
    {"HSZ581", "313", true, "PHS0051", "", "HSZ600", "3.0"},
    {"HSZ592", "322", true, "PHS0051", "", "HSZ600", "3.0"},
    {"HSZ592", "376", true, "PHS0051", "", "HSZ600", "3.0"},
    {"HSZ601", "314", true, "PHS0051", "", "HSZ600", "3.0"},
    {"HSZ610", "309", true, "PHS0051", "", "HSZ600", "3.0"},
    {"HSZ661", "374", true, "PHS0401", "23.1.0", "HSZ660", "2.0"},
    {"HSZ111", "327", true, "PHS0090", "23.1.0", "HSZ110", "5.0"},
    {"HSZ501", "359", true, "PHS0290", "23.1.0", "HSZ500", "7.0"},
    {"HSZ121", "328", true, "PHS0100", "23.1.0", "HSZ120", "5.0"},
    {"HSZ021", "360", true, "PHS0011", "23.1.0", "HSZ020", "2.0"},
    {"HSZ012", "379", true, "PHS0011", "23.1.0", "HSZ020", "2.0"},
    {"HSZ031", "362", true, "PHS0020", "23.1.0", "HSZ030", "6.0"},
    {"HSZ451", "332", true, "PHS0250", "23.1.0", "HSZ450", "5.0"},
    {"HSZ461", "320", true, "PHS0260", "23.1.0", "HSZ460", "6.0"},
    {"HSZ361", "310", true, "PHS0190", "23.1.0", "HSZ360", "5.0"},
    {"HSZ831", "366", true, "PHS0540", "23.1.0", "HSZ830", "4.0"},
    {"HSZ401", "312", true, "PHS0230", "23.1.0", "HSZ400", "5.0"},
    {"HSZ841", "367", true, "PHS0550", "23.1.0", "HSZ840", "4.0"},
    {"HSZ411", "321", true, "PHS0410", "23.1.0", "HSZ410", "5.0"},
    {"HSZ751", "353", true, "PHS0470", "23.1.0", "HSZ750", "4.0"},
    {"HSZ551", "334", true, "PHS0340", "23.1.0", "HSZ550", "5.0"},
    {"HSZ561", "335", true, "PHS0350", "23.1.0", "HSZ560", "5.0"},
    {"HSZ541", "336", true, "PHS0330", "23.1.0", "HSZ540", "5.0"},
    {"HSZ531", "337", true, "PHS0320", "23.1.0", "HSZ530", "5.0"},
    {"HSZ511", "338", true, "PHS0300", "23.1.0", "HSZ510", "5.0"},
    {"HSZ521", "339", true, "PHS0310", "23.1.0", "HSZ520", "5.0"},
    {"HSZ571", "340", true, "PHS0360", "23.1.0", "HSZ570", "5.0"},
    {"HSZ151", "381", true, "PHS0041", "23.1.0", "HSZ150", "3.0"},
    {"HSZ711", "348", true, "PHS0430", "23.1.0", "HSZ710", "5.0"},
    {"HSZ741", "352", true, "PHS0460", "23.1.0", "HSZ740", "4.0"},
    {"HSZ701", "347", true, "PHS0420", "23.1.0", "HSZ700", "7.0"},
    {"HSZ821", "368", true, "PHS0530", "23.1.0", "HSZ820", "5.0"},
    {"HSZ201", "377", true, "PHS0081", "23.1.0", "HSZ200", "3.0"},
    {"HSZ791", "357", true, "PHS0510", "23.1.0", "HSZ790", "4.0"},
    {"HSZ761", "354", true, "PHS0480", "23.1.0", "HSZ760", "5.0"},
    {"HSZ641", "329", true, "PHS0390", "23.1.0", "HSZ640", "5.0"},
    {"HSZ631", "318", true, "PHS0380", "23.1.0", "HSZ630", "5.0"},
    {"HSZ681", "378", true, "PHS0521", "23.1.0", "HSZ680", "3.0"},
    {"HSZ321", "319", true, "PHS0150", "23.1.0", "HSZ320", "6.0"},
    {"HSZ721", "349", true, "PHS0440", "23.1.0", "HSZ720", "5.0"},
    {"HSZ771", "355", true, "PHS0490", "23.1.0", "HSZ770", "4.0"},
    {"HSZ851", "369", true, "PHS0560", "23.1.0", "HSZ850", "3.0"},
    {"HSZ351", "323", true, "PHS0180", "23.1.0", "HSZ350", "6.0"},
    {"HSZ381", "324", true, "PHS0210", "23.1.0", "HSZ380", "5.0"},
    {"HSZ421", "325", true, "PHS0240", "23.1.0", "HSZ420", "5.0"},
    {"HSZ931", "386", true, "PHS0610", "23.1.0", "HSZ930", "2.0"},
    {"HSZ781", "358", true, "PHS0500", "23.1.0", "HSZ780", "4.0"},
    {"HSZ811", "364", true, "PHS0425", "23.1.0", "HSZ810", "5.0"},
    {"HSZ041", "342", true, "PHS0030", "23.1.0", "HSZ040", "8.0"},
    {"HSZ471", "343", true, "PHS0270", "23.1.0", "HSZ470", "7.0"},
    {"HSZ432", "385", true, "PHS0452", "23.1.0", "HSZ430", "2.0"},
    {"HSZ922", "387", true, "PHS0592", "23.1.0", "HSZ920", "2.0"},
    {"HSZ131", "350", true, "PHS0110", "23.1.0", "HSZ130", "5.0"},
    {"HSZ871", "373", true, "PHS0580", "23.1.0", "HSZ870", "3.0"},
    {"HSZ161", "388", true, "PHS0415", "23.1.0", "HSZ160", "1.0"},
    {"HSZ171", "389", true, "PHS0620", "23.1.0", "HSZ170", "1.0"},
    {"HSZ941", "390", true, "PHS0920", "23.1.0", "", ""},
    {"HSZ923", "392", true, "PHS0593", "23.0.0", "HSZ920", "2.0"},
    {"HSZ311", "391", true, "PHS0630", "23.1.0", "HSZ310", "1.0"},
    {"", "", false, "", "", "", ""},
};

int FindKindByRecordCode(std::string_view code) {
  for (int i = 0; HSCsvKindTable[i].formCode[0]; ++i)
    if (code == HSCsvKindTable[i].recordKindCode) return i;
  return -1;
}
int FindKindByFormCode(std::string_view formCode) {
  for (int i = 0; HSCsvKindTable[i].formCode[0]; ++i)
    if (formCode == HSCsvKindTable[i].formCode) return i;
  return -1;
}
std::string GetFormIdOfRecordCode(std::string_view code) {
  int k = FindKindByRecordCode(code);
  return k < 0 ? std::string() : HSCsvKindTable[k].formCode;
}

const RecordCodeForm RecordCodeFormTable[kKindCount] = {
    {u"HSZ610", u"309"}, {u"HSZ581", u"313"}, {u"HSZ601", u"314"}, {u"HSZ062", u"315"}, {u"HSZ062", u"375"},
    {u"HSZ441", u"316"}, {u"HSZ592", u"322"}, {u"HSZ592", u"376"}, {u"HSZ661", u"374"}, {u"HSZ111", u"327"},
    {u"HSZ501", u"359"}, {u"HSZ121", u"328"}, {u"HSZ021", u"360"}, {u"HSZ012", u"379"}, {u"HSZ031", u"362"},
    {u"HSZ451", u"332"}, {u"HSZ461", u"320"}, {u"HSZ361", u"310"}, {u"HSZ831", u"366"}, {u"HSZ401", u"312"},
    {u"HSZ841", u"367"}, {u"HSZ411", u"321"}, {u"HSZ751", u"353"}, {u"HSZ551", u"334"}, {u"HSZ561", u"335"},
    {u"HSZ541", u"336"}, {u"HSZ531", u"337"}, {u"HSZ511", u"338"}, {u"HSZ521", u"339"}, {u"HSZ571", u"340"},
    {u"HSZ151", u"381"}, {u"HSZ711", u"348"}, {u"HSZ741", u"352"}, {u"HSZ701", u"347"}, {u"HSZ821", u"368"},
    {u"HSZ201", u"377"}, {u"HSZ791", u"357"}, {u"HSZ761", u"354"}, {u"HSZ641", u"329"}, {u"HSZ631", u"318"},
    {u"HSZ681", u"378"}, {u"HSZ321", u"319"}, {u"HSZ721", u"349"}, {u"HSZ771", u"355"}, {u"HSZ851", u"369"},
    {u"HSZ351", u"323"}, {u"HSZ381", u"324"}, {u"HSZ421", u"325"}, {u"HSZ931", u"386"}, {u"HSZ781", u"358"},
    {u"HSZ811", u"364"}, {u"HSZ041", u"342"}, {u"HSZ471", u"343"}, {u"HSZ432", u"385"}, {u"HSZ922", u"387"},
    {u"HSZ131", u"350"}, {u"HSZ871", u"373"}, {u"HSZ161", u"388"}, {u"HSZ171", u"389"}, {u"HSZ941", u"390"},
    {u"HSZ923", u"392"}, {u"HSZ311", u"391"},
};

bool IsEmptyTeishutsuKbnCode(std::string_view code) { return code == "390"; }

std::vector<std::string> getReportOrder(std::string_view totalFormCode) {
  if (totalFormCode == "HSZ020") return {"HSZ012", "HSZ020", "HSZ021"};
  return {};
}

namespace {
struct ProcedureSchema {
  const char* procedureId;
  uint16_t own;
};
const ProcedureSchema kProcedureSchemas[] = {
    {"PHS0051", 208}, {"PHS0401", 236}, {"PHS0090", 214}, {"PHS0290", 226}, {"PHS0100", 215},
    {"PHS0011", 209}, {"PHS0020", 210}, {"PHS0250", 223}, {"PHS0260", 224}, {"PHS0190", 219},
    {"PHS0540", 251}, {"PHS0230", 221}, {"PHS0550", 252}, {"PHS0410", 237}, {"PHS0470", 244},
    {"PHS0340", 231}, {"PHS0350", 232}, {"PHS0330", 230}, {"PHS0320", 229}, {"PHS0300", 227},
    {"PHS0310", 228}, {"PHS0360", 233}, {"PHS0041", 212}, {"PHS0430", 240}, {"PHS0460", 243},
    {"PHS0420", 238}, {"PHS0530", 250}, {"PHS0081", 213}, {"PHS0510", 248}, {"PHS0480", 245},
    {"PHS0390", 235}, {"PHS0380", 234}, {"PHS0521", 249}, {"PHS0150", 217}, {"PHS0440", 241},
    {"PHS0490", 246}, {"PHS0560", 253}, {"PHS0180", 218}, {"PHS0210", 220}, {"PHS0240", 222},
    {"PHS0610", 256}, {"PHS0500", 247}, {"PHS0425", 239}, {"PHS0030", 211}, {"PHS0270", 225},
    {"PHS0452", 242}, {"PHS0592", 255}, {"PHS0110", 216}, {"PHS0580", 254}, {"PHS0415", 268},
    {"PHS0620", 269}, {"PHS0920", 270}, {"PHS0593", 271}, {"PHS0630", 272},
};
}  // namespace

std::vector<SchemaEntry> LookupGrammars(std::string_view procedureId) {
  for (const auto& row : kProcedureSchemas) {
    if (procedureId != row.procedureId) continue;
    const bool first = procedureId == "PHS0051";
    return {{204, u"xmlns:gen"},
            {207, u"xmlns:dsig"},
            {static_cast<uint16_t>(first ? 267 : 265), u"xmlns:som"},
            {static_cast<uint16_t>(first ? 266 : 205), u"xmlns:kyo"},
            {row.own, u"xmlns"}};
  }
  return {};
}

namespace {

// The full-width forms of 0x21-0x7E and of 0xA1-0xDF, in key order.
constexpr char16_t kFullAscii[] =
    u"！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴ"
    u"ＵＶＷＸＹＺ［￥］＾＿‘"
    u"ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝￣";
constexpr char16_t kFullKana[] =
    u"。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテトナニヌネノハヒフヘホマミムメモ"
    u"ヤユヨラリルレロワン゛゜";
static_assert(sizeof(kFullAscii) / sizeof(char16_t) == 95);
static_assert(sizeof(kFullKana) / sizeof(char16_t) == 64);

struct WidthMaps {
  std::array<std::string, 256> full;  // single byte -> two-byte text, "" when no key
  WidthMaps() {
    full[0x20] = "\x81\x40";
    for (int b = 0x21; b <= 0x7E; ++b) full[b] = wideToAcp(std::u16string_view(&kFullAscii[b - 0x21], 1));
    for (int b = 0xA1; b <= 0xDF; ++b) full[b] = wideToAcp(std::u16string_view(&kFullKana[b - 0xA1], 1));
  }
};
const WidthMaps& Maps() {
  static const WidthMaps maps;
  return maps;
}

}  // namespace

std::string ToHalfWidthDigits(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (isAcpLeadByte(b) && i + 1 < text.size()) {
      const auto t = static_cast<unsigned char>(text[i + 1]);
      if (b == 0x82 && t >= 0x4F && t <= 0x58)
        out += static_cast<char>('0' + (t - 0x4F));
      else if (b == 0x81 && t == 0x44)
        out += '.';
      else
        out.append(text.substr(i, 2));
      ++i;
    } else {
      out += text[i];
    }
  }
  return out;
}

std::string ToFullWidth(std::string_view text) {
  const auto& maps = Maps();
  std::string out;
  out.reserve(text.size() * 2);
  for (size_t i = 0; i < text.size(); ++i) {
    const auto b = static_cast<unsigned char>(text[i]);
    if (isAcpLeadByte(b) && i + 1 < text.size()) {
      out.append(text.substr(i, 2));
      ++i;
    } else if (!maps.full[b].empty()) {
      out += maps.full[b];
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace qebo::qbrecordconv

#pragma once
// Text helpers shared by the converter, the definitions and the rules: code-page conversion
// (CP932 multibyte text <-> UTF-16), XML escaping, trimming, splitting, version comparison and
// the newest property file, the file-name length check, the era tables and half-width katakana.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qebo::qbrecordconv {

class CLCHSCsvCommon {
 public:
  static std::u16string MtoWString(std::string_view text);
  static std::string WtoMString(std::u16string_view text);
  // A path whose file name (after the last backslash or slash) has more than 125 characters
  // adds {9999, 1, -1, 43} to the error list.
  static void CheckFileNameLength(std::u16string_view path);
  // Half-width katakana (with voicing marks) and the space to full width, appended to `out`.
  static void Hankana2Zenkana(std::string& out, std::string_view text);
};

std::string EscapeXml(std::string_view text);
std::u16string EscapeXmlW(std::u16string_view text);
std::string TrimString(std::string_view text);
std::u16string TrimWString(std::u16string_view text);
// Every piece between delimiters, empty ones kept; an empty delimiter gives the text alone.
std::vector<std::string> SplitString(std::string_view text, std::string_view delimiter);
// Pieces between single blanks, empty ones dropped.
std::vector<std::string> SplitWords(std::string_view text);
// The C library's atoi/atof on a text that need not end in a NUL.
int32_t ToInt(std::string_view text);
double ToDouble(std::string_view text);
// 1 when a is the higher version, -1 when b is, 0 when equal ("3.0" equals "3").
int CompareVersion(std::string_view a, std::string_view b);
// The newest "<form>_<version>_<suffix>" file in the folder, "" when none.
std::string FindLatestPropertyFile(std::string_view folder, std::string_view formCode,
                                   std::string_view suffix);
// The folder path (CP932, Windows or native style) as a native path.
std::string NativeFolder(std::string_view folder);

std::string GetEraCodeOfYearMonth(int kind, std::string_view year, std::string_view month);
std::string GetEraCodeOfDate(int kind, std::string_view year, std::string_view month, std::string_view day);
std::string GetReiwaEraCodeOfDate(std::string_view year, std::string_view month, std::string_view day);
std::string GetEraName(std::string_view code);  // CP932
struct JapaneseEraDate {
  std::string code;
  int32_t year = -1;
};
JapaneseEraDate ToJapaneseEra(std::string_view year, std::string_view month, std::string_view day);

// Characters of CP932 text: a lead byte and its non-NUL trail byte count once.
size_t CountMbChars(std::string_view text);

}  // namespace qebo::qbrecordconv

#pragma once
// Display text of values from service replies: amounts in yen, era dates, replacements.
#include <string>
#include <string_view>

namespace qebo::screenkit {

// "1,234,567円" from a number text: blanks before the first significant digit are skipped and
// end the number after it; the first "-" anywhere before the end makes it negative ("△");
// leading zeros are dropped; any other character is skipped before the first significant digit
// and ends the number after it. No significant digit: "0円" ("△0円") when a zero was seen, else
// the empty text.
std::u16string FormatAmountWithSeparate(std::u16string_view amount);
inline std::u16string FormatYenAmount(std::u16string_view amount) { return FormatAmountWithSeparate(amount); }

// "令和6年03月01日" from the era code ("1" to "5": 明治 大正 昭和 平成 令和; any other: two
// ideographic spaces), year, month and day; an empty or one-blank part becomes two blanks, a
// one-character month or day gets a leading "0".
std::u16string MakeDateString(std::u16string_view era, std::u16string_view year, std::u16string_view month,
                              std::u16string_view day);

// Every `from` replaced by `to`, searching on behind each inserted `to`; an empty `from` changes
// nothing.
std::u16string ReplaceString(std::u16string_view source, std::u16string_view from, std::u16string_view to);

}  // namespace qebo::screenkit

namespace qebo::screenkit {
// The folder of the running program with a trailing separator (QEBO_PROGRAM_DIR, when set,
// names it: tests and portable installs).
std::u16string ProgramFolder();
}  // namespace qebo::screenkit

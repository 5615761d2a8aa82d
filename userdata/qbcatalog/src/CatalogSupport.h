#pragma once
// What the catalogue's classes share: its number and version rules, its data folder and the
// style dump.
#include <windows.h>

#include <string>
#include <string_view>

#include <com/kit.h>

namespace qebo::qbcatalog {

// Getters whose callers expect E_INVALIDARG for a null pointer, without a log entry.
inline constexpr com::OutRule kNullIsInvalidArgQuiet{E_INVALIDARG, false};

// The decimal integer at the start of a text (blanks and one sign allowed; none gives 0). Digits
// past the ninth stop counting: the catalogue's numbers are small, and an overlong one is
// capped rather than refused.
long LeadingInt(std::u16string_view s);
// The major number of a version: the integer before the first ".".
long MajorOf(const std::u16string& version);
// Whether version a is at least version b by major and minor number (the CSV rule files).
bool VersionAtLeast(const std::u16string& a, const std::u16string& b);
bool FileExists(const std::u16string& path);

// The program's folder with a trailing backslash, and the data folder "pfj\" below it.
// QEBO_PROGRAM_DIR, when set, names the program folder (tests and portable installs).
std::u16string ProgramFolder();
std::u16string DataFolder();

// True when "QEBO_CLSTYLE_OUTPUT" is set; then entries dump themselves after a lookup.
bool StyleOutputOn();
void StyleOutput(const std::u16string& title, const std::u16string& text);
// One line of a dump: the label, the value, a line feed.
std::u16string StyleLine(const char16_t* label, const std::u16string& value);
std::u16string StyleLine(const char16_t* label, LONG value);

}  // namespace qebo::qbcatalog

#pragma once
// Helpers shared by the catalogue's classes: logging, text conversions, the data folder and the
// style debug output.
#include <windows.h>

#include <oleauto.h>

#include <string>

namespace qbcatalog {

// One log entry: kind (3 argument, 5 pointer, 6 not implemented, 8 processing), code, the
// member as "Class::Member" and an optional message.
void Log(const char* source, int kind, int code, const char* method, const std::u16string& message = {});

std::u16string Text(BSTR b);
HRESULT CopyOut(const std::u16string& s, BSTR* out);
// ANSI (CP932) text for the document's expressions and paths.
std::string Acp(const std::u16string& s);
// The decimal integer at the start of a text (blanks and one sign allowed; none gives 0).
long LeadingInt(const std::u16string& s);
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

}  // namespace qbcatalog

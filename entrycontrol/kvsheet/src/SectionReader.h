// Reading one section of a sheet package: lines up to the start marker are skipped, the
// non-empty lines up to the end marker collected.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qebo::kvsheet {

class CStdioFileEx;

// False when either marker is missing. Throws the file's exceptions.
bool ReadSection(CStdioFileEx& file, std::u16string_view name, std::vector<std::u16string>& lines);
// The section's non-empty lines, each followed by "\n".
bool ReadSectionText(CStdioFileEx& file, std::u16string_view name, std::u16string& text);

}  // namespace qebo::kvsheet

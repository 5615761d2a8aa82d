#pragma once
// Conversions shared by the loader and the writer.
#include <string>

#include "kvdom.h"

namespace qebo::kvdom {

// Unmappable characters become "?" (lossy set when one did).
std::string ToCodePage(const text& s, unsigned codePage, bool* lossy);
bool FromCodePage(const std::string& bytes, unsigned codePage, text& out);
std::string ToUtf16Bytes(const text& s, bool bom);
bool ReadFileBytes(const std::string& path, std::string& out);
bool WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace qebo::kvdom

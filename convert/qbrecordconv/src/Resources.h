#pragma once
// The library's embedded data, keyed as the resources of the original library were: "XML_DAT"
// 202 (the built-in conversion definition) and 203 (the tax-office table).
#include <string>

namespace qebo::qbrecordconv {

// The resource's bytes; throws int -1 when there is none.
std::string LoadXmlDatResource(int id);
// The schema of that number (UTF-8); throws int -1 when the library carries none.
std::string LoadXsdResource(int id);

}  // namespace qebo::qbrecordconv

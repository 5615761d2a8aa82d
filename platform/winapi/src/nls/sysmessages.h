#pragma once
#include <optional>
#include <string>

#include <winapi/wintypes.h>

namespace qebo::nls {

// The system message text of an id; on failure error is ERROR_RESOURCE_LANG_NOT_FOUND (a
// language we have no texts in) or ERROR_MR_MID_NOT_FOUND (an unknown id).
std::optional<std::u16string> lookupSystemMessage(DWORD messageId, DWORD languageId, DWORD& error);

}  // namespace qebo::nls

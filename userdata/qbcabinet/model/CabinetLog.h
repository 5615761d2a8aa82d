#pragma once
// Log entries of the store: an error type and the member ("CLCItemBase::GetValue"), with an
// optional detail. One place, so that the entries reach the system's log facility.
#include <string_view>

namespace qebo::cabinet {

void CabinetLog(int errorType, std::string_view source, std::string_view where, std::string_view detail = {});

}  // namespace qebo::cabinet

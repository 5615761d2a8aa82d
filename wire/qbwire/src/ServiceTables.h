#pragma once
// The service tables of the session: which request ids make which request class, which reply
// roots make a response, and the classes this library offers so far.
#include <winapi/guiddef.h>

#include <cstddef>

#include <string>
#include <string_view>

namespace qebo::qbwire {

// The service of a request id ("XU00S110" -> "SU00S100"); null when the id is not accepted.
const char16_t* RequestServiceOf(std::u16string_view requestId);
// True for the 86 reply roots that make a response class.
bool IsResponseRoot(std::u16string_view root);
// The class identifier of a request class ("SU00S010") or response class ("SU00S010", "JSON",
// "JznChkKekka"); null when the library does not offer that class.
const CLSID* RequestClsid(std::u16string_view service);
const CLSID* ResponseClsid(std::u16string_view service);
// The screen id of a service id ("SU00S030" -> "XU00S030"; "SU00S110" and "SU00S120" share
// "XU00S100"); empty for an id that is not one of the 86 known services.
std::u16string ServiceIdToDisplayId(std::u16string_view serviceId);
// Sizes of the tables, for their checks.
size_t RequestIdCount();
size_t RequestServiceCount();
size_t ResponseRootCount();
size_t ServiceIdCount();

}  // namespace qebo::qbwire

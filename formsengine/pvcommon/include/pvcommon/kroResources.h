#pragma once
// Message texts are compiled into the library (kroMessageText); what remains of the language
// resource modules is their naming: the candidates tried for a locale, and the version check
// between engine libraries that share this library.
#include <string>
#include <string_view>
#include <vector>

namespace qebo::pvcommon {

inline constexpr std::u16string_view kLibraryVersion = u"1.3.1308.0";

// True when `version` agrees with this build's version up to its own last '.'; a text without
// '.' must equal it exactly.
bool kroIsLibraryVersion(std::u16string_view version);

// The base name of the language modules: "Resources", or "pvtexts" in the object model's form.
std::u16string_view kroResourceBaseName();

// The module names tried, in order, for a base name ("Resources") and the user's and the
// system's language and country (ISO 639 / ISO 3166, e.g. "en", "US").
std::vector<std::u16string> kroResourceCandidates(std::u16string_view base, std::u16string_view userLanguage,
                                                  std::u16string_view userCountry,
                                                  std::u16string_view systemLanguage,
                                                  std::u16string_view systemCountry);

}  // namespace qebo::pvcommon

#include <pvcommon/kroLibraryVariant.h>
#include <pvcommon/kroResources.h>

namespace qebo::pvcommon {

std::u16string_view kroResourceBaseName() {
  return kroGetLibraryVariant() == kroLibraryVariant::ObjectModel ? u"pvtexts" : u"Resources";
}

bool kroIsLibraryVersion(std::u16string_view version) {
  size_t dot = version.rfind(u'.');
  if (dot == std::u16string_view::npos) return version == kLibraryVersion;
  return kLibraryVersion.substr(0, dot) == version.substr(0, dot) && kLibraryVersion.size() > dot &&
         kLibraryVersion[dot] == u'.';
}

std::vector<std::u16string> kroResourceCandidates(std::u16string_view base, std::u16string_view userLanguage,
                                                  std::u16string_view userCountry,
                                                  std::u16string_view systemLanguage,
                                                  std::u16string_view systemCountry) {
  std::vector<std::u16string> names;
  auto locale = [&](std::u16string_view language, std::u16string_view country) {
    std::u16string two(language.substr(0, 2));
    if (two.empty()) return;
    names.push_back(std::u16string(base) + two + std::u16string(country.substr(0, 5)));
    names.push_back(std::u16string(base) + two);
  };
  locale(userLanguage, userCountry);
  locale(systemLanguage, systemCountry);
  names.push_back(std::u16string(base) + u"En");
  names.push_back(std::u16string(base) + u"Intl");
  return names;
}

}  // namespace qebo::pvcommon

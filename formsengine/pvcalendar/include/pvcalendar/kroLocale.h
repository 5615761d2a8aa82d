#pragma once
// Locales of the date and time library: the table of language tags ("en-us", "ja", ...) with
// their locale identifiers, and the locale texts (month and weekday names, designators) read
// from the system.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <pvcommon/kroString.h>

namespace qebo::pvcalendar {

using pvcommon::kroString;

// One row of the locale table. Row 0 is the user's default locale (tag empty, name "C",
// identifier 0x400); an unknown or empty tag selects it.
class kroLocaleName {
 public:
  kroLocaleName() = default;
  explicit kroLocaleName(std::u16string_view tag) { SetFromTag(tag); }

  // Case-insensitive; '_' reads as '-', a code-page suffix after '.' is dropped. False (and
  // row 0) when the tag is not in the table.
  bool SetFromTag(std::u16string_view tag);
  uint32_t Lcid() const;
  std::u16string_view Tag() const;
  std::u16string_view Name() const;
  bool operator==(const kroLocaleName& other) const { return row_ == other.row_; }

 private:
  size_t row_ = 0;
};

// The tag of the thread's current locale ("ja" unless a thread locale was set).
kroString kroThreadLocaleTag();

// The locale identifier of a tag; an empty tag means the thread's current locale.
uint32_t kroLcidOfTag(std::u16string_view tag);

// A locale text of the system (at most maxChars characters). Where the system has no text for a
// French locale the French names are used; for any other locale it does not know, US English.
kroString kroLocaleInfo(uint32_t lcid, uint32_t type, size_t maxChars = 64);

}  // namespace qebo::pvcalendar

// Date and time texts from outside read against pictures: the first byte chooses the locale,
// the split and the format number; the rest is "picture\ntext" in UTF-8.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <pvcalendar/kroDate.h>
#include <pvcalendar/kroDatePicture.h>
#include <pvcalendar/kroTime.h>
#include <pvcalendar/kroTimePicture.h>
#include <pvcommon/kroException.h>
#include <winapi/winnls.h>

using namespace qebo::pvcalendar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const uint8_t choice = data[0];
  std::u16string input =
      qebo::utf8ToWide(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  size_t cut = input.find(u'\n');
  std::u16string picture = cut == input.npos ? input : input.substr(0, cut);
  std::u16string text = cut == input.npos ? input : input.substr(cut + 1);
  constexpr std::u16string_view kLocales[] = {u"en-us", u"ja", u"fr", u"ko"};
  const std::u16string_view locale = kLocales[choice & 3];
  const int32_t split = (choice >> 2) % 4 * 25;
  const int32_t number = choice % 33;

  kroDatePicture byPicture(text, picture, locale, split);
  byPicture.Format(picture);
  kroDatePicture canonical(text);
  canonical.Format(picture);
  kroTimePicture time(text);
  time.Format(picture);
  time.UseLocalZone();
  time.Format(picture);
  kroConvertSystemDatePicture(picture);
  try {
    kroDate date(2003, 5, 28);
    date.SetLocale(locale);
    date.SetCenturySplit(split);
    if (date.Parse(text, number)) date.Format(number);
    date.Parse(text, 25);
    date.Format(25);
  } catch (const qebo::pvcommon::kroExFull&) {
  }
  try {
    kroTime t(0, 0, 0, 0);
    if (t.ParseText(text)) t.Format(choice % 8);
  } catch (const qebo::pvcommon::kroExFull&) {
  }
  return 0;
}

// Masks and texts from outside: "mask\ntext" in UTF-8 (the first byte is the prompt character)
// compiled and put through every operation of the mask engine.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include <pvpatternfield/kroEditMask.h>
#include <winapi/winnls.h>

using qebo::pvpatternfield::kroEditMask;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 4096) return 0;
  const char16_t prompt = data[0] % 4 == 0 ? 0 : char16_t(data[0]);
  std::u16string input =
      qebo::utf8ToWide(std::string_view(reinterpret_cast<const char*>(data + 1), size - 1));
  size_t cut = input.find(u'\n');
  std::u16string mask = cut == input.npos ? input : input.substr(0, cut);
  std::u16string text = cut == input.npos ? input : input.substr(cut + 1);

  kroEditMask m;
  m.SetMask(mask);
  m.SetPromptChar(prompt);
  m.IsMaskValid();
  const size_t length = m.TemplateLength();
  for (size_t p = 0; p <= length + 1; ++p) {
    m.IsPlaceholderAt(p);
    m.IsInputPositionAt(p);
    m.IsValidChar(text.empty() ? u'1' : text[0], p, true, true);
    m.IsValidChar(text.empty() ? u'1' : text[0], p, false, false);
    size_t pos = p;
    m.StepToInputPosition(pos, int(p % 3) - 1);
  }
  for (size_t k = 0; k <= m.InputCount(); ++k) m.TemplatePosOfInput(k);
  kroEditMask copy(m);
  std::u16string display = copy.FormatText(text);
  copy.ExtractData(display, true);
  copy.ExtractData(text, false);
  copy.MatchFormatted(display, true);
  copy.MatchFormatted(text, false);
  copy.ValidateData(text, true);
  copy.CountValidData(text, length, true);
  copy.CountValidData(text, SIZE_MAX, false);
  copy.CheckAt(text, data[0] % 8);
  copy.FilterChars(text, data[0] % 8, true);
  const size_t count = copy.SplitElements(text);
  copy.GetElement(text, count);
  return 0;
}

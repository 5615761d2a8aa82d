#pragma once
// The mask of a masked text field. Mask language: placeholders 9 (digit), A (letter), X (any
// character U+0020-U+007E or U+0080-U+00FF), O (letter or digit); separators space , - . / :
// stand as literals; "..." or '...' quote literal text. Nothing else may stand unquoted.
//   kroEditMask m;  m.SetMask(u"99/99/9999");  m.SetPromptChar(u'_');
//   m.FormatText(u"12")            == u"12/__/____"    (display text)
//   m.ExtractData(u"12/3_/____", false) == u"123"       (data)
// The template is the mask without its quotes: one character per display position. Template
// positions count characters of the template as left by the last SetMask or FormatText.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include <pvcommon/kroString.h>

namespace qebo::pvpatternfield {

using pvcommon::kroString;

class kroEditMask {
 public:
  kroEditMask() { Reset(); }
  // Copies mask, template, prompt and input count; the copy starts with no elements.
  kroEditMask(const kroEditMask& other);
  kroEditMask& operator=(const kroEditMask&) = delete;
  virtual ~kroEditMask() = default;

  void Reset();
  // Builds the template and input count; validity is asked separately (IsMaskValid).
  void SetMask(std::u16string_view mask);
  const kroString& GetMask() const { return mask_; }
  const kroString& Template() const { return template_; }
  size_t TemplateLength() const { return template_.size(); }
  uint32_t InputCount() const { return inputCount_; }
  void SetPromptChar(char16_t prompt) { prompt_ = prompt; }
  char16_t GetPromptChar() const { return prompt_; }

  // Whether c is acceptable at a template position (inTemplate) or mask index; where no
  // placeholder stands, only , - . / : and only when allowSeparator is set.
  virtual bool IsValidChar(char16_t c, size_t index, bool inTemplate, bool allowSeparator) const;
  virtual bool IsPlaceholderChar(char16_t c) const;
  virtual bool IsPlaceholderAt(size_t pos) const;
  // Data laid into the mask; rebuilds the template (a placeholder that received nothing, with
  // no prompt character, leaves no position).
  virtual kroString FormatText(std::u16string_view data);
  // Whether the text may stand from template position start on (its last character is not
  // examined, so a text of one character gives false).
  virtual bool CheckAt(std::u16string_view text, size_t start) const;
  // Whether the text is a display text of the mask (quoted literals compared ignoring case).
  virtual bool MatchFormatted(std::u16string_view text, bool allowPrompt) const;
  virtual bool IsMaskValid() const;
  // The text without quotes and separators and, with check, without unacceptable characters.
  virtual kroString FilterChars(std::u16string_view text, size_t start, bool check) const;
  virtual bool IsInputPositionAt(size_t pos) const;

  // The data of a display text; empty when a character is not acceptable.
  kroString ExtractData(std::u16string_view displayText, bool keepPrompts) const;
  // Whether the data fits the input positions (shorter data fits, longer or empty does not).
  bool ValidateData(std::u16string_view data, bool allowPrompt) const;
  // How many data characters are accepted within the first n template positions.
  size_t CountValidData(std::u16string_view data, size_t n, bool allowPrompt) const;
  // The template position of input position k (from 0); the template length past the last.
  size_t TemplatePosOfInput(size_t k) const;
  // Moves pos to the nearest input position: at or after it (dir 0 or 1), at or before it
  // (dir -1, else at or after). False, pos unchanged, when the mask has no input position.
  bool StepToInputPosition(size_t& pos, int dir) const;
  // The runs of data between quoted literals; GetElement numbers them from 1.
  size_t SplitElements(std::u16string_view data);
  kroString GetElement(std::u16string_view data, size_t n);
  const std::vector<kroString>& Elements() const { return elements_; }

 private:
  struct Literal {
    std::u16string_view content;
    size_t next;  // mask index after the closing quote (or the mask's end)
  };
  Literal ReadQuoted(size_t openIndex) const;
  // The pattern character at a template position; 0 beyond the end or inside a quoted literal.
  char16_t PatternAt(size_t pos) const;

  kroString mask_;
  kroString template_;
  std::vector<bool> quoted_;  // per template position: taken from a quoted literal
  char16_t prompt_ = 0;
  uint32_t inputCount_ = 0;
  std::vector<kroString> elements_;
};

}  // namespace qebo::pvpatternfield

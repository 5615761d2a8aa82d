#include <gtest/gtest.h>

#include <string>

#include <winapi/winnls.h>

#include <pvpatternfield/kroEditMask.h>

using namespace qebo::pvpatternfield;

namespace {

std::string U8(std::u16string_view s) { return qebo::wideToUtf8(s); }

kroEditMask Mask(std::u16string_view mask, char16_t prompt = 0) {
  kroEditMask m;
  m.SetMask(mask);
  m.SetPromptChar(prompt);
  return m;
}

}  // namespace

TEST(EditMask, CompilesTemplatesAndChecksMasks) {
  struct Case {
    std::u16string_view mask;
    bool valid;
    std::u16string_view templ;
    uint32_t inputs;
  };
  const Case cases[] = {
      {u"99/99/9999", true, u"99/99/9999", 8},
      {u"AA'-'999", true, u"AA-999", 5},
      {u"(999)", false, u"(999)", 5},
      {u"'('999')' 999-9999", true, u"(999) 999-9999", 10},
      {u"99'abc", true, u"99abc", 2},     // an unclosed quote takes the rest
      {u"\"it's\"X", true, u"it'sX", 1},  // the other quote is text inside
      {u"''9\"\"", true, u"9", 1},        // empty literals
      {u"", true, u"", 0},
      {u"O9AX ,-./:", true, u"O9AX ,-./:", 4},
      {u"9a", false, u"9a", 2},
      {u"99_99", false, u"99_99", 5},
      {u"99\u3042", false, u"99\u3042", 3},
  };
  for (const Case& c : cases) {
    kroEditMask m = Mask(c.mask);
    EXPECT_EQ(m.IsMaskValid(), c.valid) << U8(c.mask);
    EXPECT_EQ(U8(m.Template()), U8(c.templ)) << U8(c.mask);
    EXPECT_EQ(m.TemplateLength(), c.templ.size());
    EXPECT_EQ(m.InputCount(), c.inputs) << U8(c.mask);
    EXPECT_EQ(m.GetMask(), c.mask);
  }
  kroEditMask m = Mask(u"99/99", u'_');
  m.SplitElements(u"1234");
  m.Reset();
  EXPECT_EQ(m.GetMask(), u"");
  EXPECT_EQ(m.TemplateLength(), 0u);
  EXPECT_EQ(m.GetPromptChar(), 0);
  EXPECT_EQ(m.InputCount(), 0u);
  EXPECT_TRUE(m.Elements().empty());
}

TEST(EditMask, AcceptsAndRefusesCharacters) {
  const kroEditMask m = Mask(u"9AXO");
  struct Case {
    char16_t c;
    size_t index;
    bool allowSeparator;
    bool accepted;
  };
  const Case cases[] = {
      {u'0', 0, false, true},       {u'9', 0, false, true},       {u'a', 0, false, false},
      {u'\uFF11', 0, false, false}, {u'a', 1, false, true},       {u'Z', 1, false, true},
      {u'5', 1, false, false},      {u'\u00E9', 1, false, false}, {u' ', 2, false, true},
      {u'~', 2, false, true},       {0x7F, 2, false, false},      {0x1F, 2, false, false},
      {0x80, 2, false, true},       {u'\u00E9', 2, false, true},  {0x100, 2, false, false},
      {u'\u3042', 2, false, false}, {u'z', 3, false, true},       {u'5', 3, false, true},
      {u'-', 3, false, false},      {u'_', 3, false, false},      {u'-', 9, true, true},
      {u',', 9, true, true},        {u'.', 9, true, true},        {u'/', 9, true, true},
      {u':', 9, true, true},        {u' ', 9, true, false},       {u'\'', 9, true, false},
      {u'"', 9, true, false},       {u'a', 9, true, false},       {u'-', 9, false, false},
      {u'-', 0, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m.IsValidChar(c.c, c.index, false, c.allowSeparator), c.accepted)
        << int(c.c) << " at " << c.index;
    EXPECT_EQ(m.IsValidChar(c.c, c.index, true, c.allowSeparator), c.accepted);  // template = mask here
  }
  for (char16_t c : std::u16string_view(u"9AXO")) EXPECT_TRUE(m.IsPlaceholderChar(c));
  for (char16_t c : std::u16string_view(u"8axo#/ '")) EXPECT_FALSE(m.IsPlaceholderChar(c));
}

TEST(EditMask, QuotedPositionsAreLiterals) {
  // A quoted letter that looks like a placeholder takes no input.
  const kroEditMask m = Mask(u"'A9'-9X");
  EXPECT_EQ(U8(m.Template()), "A9-9X");
  struct Case {
    size_t pos;
    bool placeholder, input;
    char16_t tried;
    bool accepted;
  };
  const Case cases[] = {
      {0, false, false, u'b', false}, {1, false, false, u'5', false}, {2, false, false, u'-', true},
      {3, true, true, u'5', true},    {4, true, true, u'#', true},    {5, false, false, u'-', true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(m.IsPlaceholderAt(c.pos), c.placeholder) << c.pos;
    EXPECT_EQ(m.IsInputPositionAt(c.pos), c.input) << c.pos;
    EXPECT_EQ(m.IsValidChar(c.tried, c.pos, true, true), c.accepted) << c.pos;
  }
  EXPECT_FALSE(Mask(u"99/99").IsInputPositionAt(2));
}

TEST(EditMask, FormatsDataIntoTheMask) {
  struct Case {
    std::u16string_view mask;
    char16_t prompt;
    std::u16string_view data, display, templ;
  };
  const Case cases[] = {
      {u"99/99/9999", 0, u"12", u"12//", u"99//"},
      {u"99/99/9999", u'_', u"12", u"12/__/____", u"99/99/9999"},
      {u"99/99/9999", u'_', u"12345678", u"12/34/5678", u"99/99/9999"},
      {u"99/99/9999", u'_', u"1234567890", u"12/34/5678", u"99/99/9999"},
      {u"'('999')' 999", u'_', u"0312", u"(031) 2__", u"(999) 999"},
      {u"AA'-'999", 0, u"ab1", u"ab-1", u"AA-9"},
      {u"99'abc", 0, u"12", u"12abc", u"99abc"},
      {u"99#99", u'_', u"1234", u"12", u"99"},  // formatting stops at a character of no class
      {u"", u'_', u"12", u"", u""},
      {u"9", 0, u"\u3042", u"\u3042", u"9"},  // data is laid in as it stands
  };
  for (const Case& c : cases) {
    kroEditMask m = Mask(c.mask, c.prompt);
    EXPECT_EQ(U8(m.FormatText(c.data)), U8(c.display)) << U8(c.mask) << " " << U8(c.data);
    EXPECT_EQ(U8(m.Template()), U8(c.templ)) << U8(c.mask) << " " << U8(c.data);
  }
}

TEST(EditMask, ExtractsAndValidatesData) {
  struct Extract {
    std::u16string_view mask, display;
    bool keepPrompts;
    std::u16string_view data;
  };
  const Extract extracts[] = {
      {u"99/99/9999", u"12/3_/____", false, u"123"},
      {u"99/99/9999", u"12/3_/____", true, u"123_____"},
      {u"99/99/9999", u"1a/3_/____", false, u""},
      {u"99/99/9999", u"12-34-5678", false, u"12345678"},  // separators are not compared
      {u"'ID'-999", u"XX-123", false, u"123"},             // nor quoted literals
      {u"99/99", u"12/34/56", false, u"1234"},
      {u"99/99", u"1", false, u"1"},
      {u"X", u"\u3042", false, u""},
  };
  for (const Extract& c : extracts) {
    const kroEditMask m = Mask(c.mask, u'_');
    EXPECT_EQ(U8(m.ExtractData(c.display, c.keepPrompts)), U8(c.data)) << U8(c.display);
  }
  struct Validate {
    std::u16string_view mask, data;
    bool allowPrompt, valid;
  };
  const Validate validates[] = {
      {u"99/99", u"", false, false},      {u"99/99", u"1", false, true},   {u"99/99", u"1234", false, true},
      {u"99/99", u"12345", false, false}, {u"99/99", u"1a", false, false}, {u"99/99", u"1_", true, true},
      {u"99/99", u"1_", false, false},    {u"'x'", u"1", false, false},    {u"'x'9", u"1", false, true},
      {u"X", u"\u3042", false, false},    {u"AO", u"b2", false, true},
  };
  for (const Validate& c : validates) {
    const kroEditMask m = Mask(c.mask, u'_');
    EXPECT_EQ(m.ValidateData(c.data, c.allowPrompt), c.valid) << U8(c.mask) << " " << U8(c.data);
  }
  // Without a prompt character the end of a text never passes for one.
  EXPECT_FALSE(Mask(u"99").ValidateData(std::u16string(1, u'\0'), true));
}

TEST(EditMask, MatchesDisplayTexts) {
  struct Case {
    std::u16string_view mask, text;
    bool allowPrompt, matches;
  };
  const Case cases[] = {
      {u"99/99", u"12/34", false, true},
      {u"99/99", u"12-34", false, false},
      {u"99/99", u"12/3", false, false},
      {u"99/99", u"12/345", false, true},
      {u"99/99", u"1_/__", true, true},
      {u"99/99", u"1_/__", false, false},
      {u"99/99", u"__/_3", true, true},
      {u"'ID'-999", u"id-123", false, true},
      {u"'ID'-999", u"IX-123", false, false},
      {u"'ID'-999", u"I", false, false},
      {u"", u"", false, false},
      {u"AA", u"A1", false, false},
      {u"9(9", u"1(2", false, true},  // an invalid mask character matches itself
  };
  for (const Case& c : cases)
    EXPECT_EQ(Mask(c.mask, u'_').MatchFormatted(c.text, c.allowPrompt), c.matches)
        << U8(c.mask) << " " << U8(c.text);
  EXPECT_FALSE(Mask(u"99").MatchFormatted(u"1", true));  // no prompt character: shorter fails
}

TEST(EditMask, ChecksAndFiltersTextAtPositions) {
  struct Check {
    std::u16string_view mask, text;
    size_t start;
    bool ok;
  };
  const Check checks[] = {
      {u"99/99", u"12", 0, true},   {u"99/99", u"a2", 0, false},   {u"99/99", u"1a", 0, true},
      {u"99/99", u"1", 0, false},   {u"99/99", u"", 0, false},     {u"99/99", u"1-3", 1, true},
      {u"99/99", u"1a3", 1, false}, {u"99/99", u"12345", 3, true}, {u"99/99", u"12", 4, false},
      {u"99/99", u"12", 9, false},  {u"'ab'99", u"ab1", 0, true},  {u"'ab'99", u"xb1", 0, false},
      {u"", u"12", 0, false},
  };
  for (const Check& c : checks)
    EXPECT_EQ(Mask(c.mask).CheckAt(c.text, c.start), c.ok)
        << U8(c.mask) << " " << U8(c.text) << " @" << c.start;

  struct Filter {
    std::u16string_view mask, text;
    size_t start;
    bool check;
    std::u16string_view out;
  };
  const Filter filters[] = {
      {u"99/99", u"1/2a-3", 0, false, u"12a3"},
      {u"99/99", u"1/2a-3", 0, true, u"1"},  // every character counts a position, dropped ones too
      {u"99/99", u"12\"34'", 0, false, u"1234"},
      {u"99/99", u"34", 3, true, u"34"},
      {u"99/99", u"x4", 3, true, u"4"},
  };
  for (const Filter& f : filters)
    EXPECT_EQ(U8(Mask(f.mask).FilterChars(f.text, f.start, f.check)), U8(f.out)) << U8(f.text);
}

TEST(EditMask, CountsDataAndFindsInputPositions) {
  struct Count {
    std::u16string_view mask, data;
    size_t n;
    bool allowPrompt;
    size_t count;
  };
  const Count counts[] = {
      {u"99/99", u"123", 5, false, 3}, {u"99/99", u"123", 2, false, 2},    {u"99/99", u"1a", 5, false, 0},
      {u"99/99", u"123", 0, false, 0}, {u"'ID'999", u"12", 3, false, 1},   {u"'ID'999", u"12", 5, false, 2},
      {u"99", u"12345", 10, false, 0}, {u"99", u"12", SIZE_MAX, false, 2}, {u"99/99", u"1_", 5, true, 2},
      {u"99/99", u"1_", 5, false, 0},  {u"99", u"", 2, false, 0},
  };
  for (const Count& c : counts)
    EXPECT_EQ(Mask(c.mask, u'_').CountValidData(c.data, c.n, c.allowPrompt), c.count)
        << U8(c.mask) << " " << U8(c.data) << " " << c.n;

  const kroEditMask m = Mask(u"'ID'-99/9");  // template ID-99/9, inputs at 3, 4, 6
  const size_t positions[] = {3, 4, 6, 7, 7};
  for (size_t k = 0; k < 5; ++k) EXPECT_EQ(m.TemplatePosOfInput(k), positions[k]) << k;

  struct Step {
    size_t from;
    int dir;
    size_t to;
  };
  const Step steps[] = {
      {0, 1, 3}, {0, 0, 3}, {5, 1, 6}, {7, 1, 6}, {5, -1, 4}, {1, -1, 3}, {6, -1, 6}, {5, 7, 6}, {5, -9, 6},
  };
  for (const Step& s : steps) {
    size_t pos = s.from;
    EXPECT_TRUE(m.StepToInputPosition(pos, s.dir));
    EXPECT_EQ(pos, s.to) << s.from << " dir " << s.dir;
  }
  size_t pos = 2;
  EXPECT_FALSE(Mask(u"'abc'/").StepToInputPosition(pos, 1));
  EXPECT_EQ(pos, 2u);
}

TEST(EditMask, SplitsDataIntoElements) {
  struct Case {
    std::u16string_view mask, data;
    std::vector<std::u16string> elements;
  };
  const Case cases[] = {
      {u"999'-'9999", u"1234567", {u"123", u"4567"}},
      {u"999'-'9999", u"12", {u"12", u""}},
      {u"99/99", u"1234", {u"1234"}},
      {u"'('999')'", u"123", {u"123"}},
      {u"'x'", u"1", {}},
      {u"9'a'9'b'9", u"123", {u"1", u"2", u"3"}},
  };
  for (const Case& c : cases) {
    kroEditMask m = Mask(c.mask);
    EXPECT_EQ(m.SplitElements(c.data), c.elements.size()) << U8(c.mask);
    ASSERT_EQ(m.Elements().size(), c.elements.size());
    for (size_t i = 0; i < c.elements.size(); ++i) {
      EXPECT_EQ(m.Elements()[i], c.elements[i]);
      EXPECT_EQ(m.GetElement(c.data, i + 1), c.elements[i]);
    }
    EXPECT_EQ(m.GetElement(c.data, 0), u"");
    EXPECT_EQ(m.GetElement(c.data, c.elements.size() + 1), u"");
  }
}

TEST(EditMask, CopiesKeepTheMaskButNotTheElements) {
  kroEditMask m = Mask(u"99'-'99", u'_');
  m.FormatText(u"1");
  m.SplitElements(u"1234");
  const kroEditMask copy(m);
  EXPECT_EQ(copy.GetMask(), u"99'-'99");
  EXPECT_EQ(U8(copy.Template()), "99-99");
  EXPECT_EQ(copy.GetPromptChar(), u'_');
  EXPECT_EQ(copy.InputCount(), 4u);
  EXPECT_TRUE(copy.Elements().empty());
  EXPECT_EQ(m.Elements().size(), 2u);
}

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "CRexpMatcher.h"
#include "PathUtil.h"

using namespace qebo::kvsheet;

namespace {
int compileError(std::u16string_view pattern) {
  CRexpMatcher m;
  try {
    m.Compile(pattern);
  } catch (const CRexpException& e) {
    return e.code;
  }
  return 0;
}
}  // namespace

TEST(Rexp, Matches) {
  struct Case {
    const char16_t* pattern;
    const char16_t* text;
    int match;
  } cases[] = {
      {u"abc", u"xabcx", 1},       {u"ab.d", u"xxabcdxx", 1},     {u"^ab.d", u"xxabcdxx", 0},
      {u"^ab.d$", u"abcd", 1},     {u"^ab.d$", u"abcde", 0},      {u"a\\.b", u"a.b", 1},
      {u"a\\.b", u"axb", 0},       {u"^abc$", u"x\nabc", 1},      {u"[^0-9]+", u"123", 0},
      {u"[^0-9]+", u"12a", 1},     {u"[]a]", u"x]", 1},           {u"[]a]", u"xa", 1},
      {u"[]a]", u"xb", 0},         {u"^(ab|cd)+$", u"abcdab", 1}, {u"^(ab|cd)+$", u"abc", 0},
      {u"^a(|b)c$", u"ac", 1},     {u"^a()c$", u"ac", 1},         {u"^x\\ty$", u"x\ty", 1},
      {u"^colou?r$", u"color", 1}, {u"^a{2}$", u"a{2}", 1},       {u"^[a\\]]$", u"]", 1},
      {u"", u"anything", 1},
  };
  for (const auto& c : cases) {
    CRexpMatcher m;
    ASSERT_EQ(m.Compile(c.pattern), 0);
    EXPECT_EQ(m.Match(c.text), c.match)
        << std::string(c.pattern, c.pattern + std::char_traits<char16_t>::length(c.pattern)).c_str();
  }
  CRexpMatcher lit;
  lit.Compile(u"a\\.b");
  EXPECT_TRUE(lit.IsLiteral());
}

TEST(Rexp, Errors) {
  EXPECT_EQ(compileError(u"[a-"), 2);
  EXPECT_EQ(compileError(u"(ab"), 4);
  EXPECT_EQ(compileError(u"a)"), 0);  // no metacharacter: a literal
  EXPECT_EQ(compileError(u"a)b*"), 5);
  EXPECT_EQ(compileError(u"a|*"), 5);
  EXPECT_EQ(compileError(std::u16string(300, u'x')), 3);                // literal longer than 255
  EXPECT_EQ(compileError(u"^" + std::u16string(600, u'x') + u"$"), 3);  // more than 512 nodes
  std::u16string classes;
  for (int i = 0; i < 200; ++i) classes += u"[ab]";
  EXPECT_EQ(compileError(classes), 1);
}

TEST(Rexp, FileSearch) {
  std::u16string folder;
  ASSERT_TRUE(CreateUniqueTempFolder(folder));
  std::string root = NativePath(folder);
  std::filesystem::create_directories(root + "/sub/deeper");
  for (const char* f :
       {"a.XML", "NOTE.XML", "ANXMLB.TXT", "c.xmlx", "sub/b.xml", "sub/deeper/d.xml", "ｆｕｌｌ.xml"}) {
    std::ofstream(root + "/" + f) << "x";
  }
  std::u16string base = folder.substr(0, folder.size() - 1);
  std::replace(base.begin(), base.end(), u'/', u'\\');
  std::vector<std::u16string> found;
  FindFilesByExtension(base, u"xml", true, found);
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found,
            (std::vector<std::u16string>{base + u"\\NOTE.XML", base + u"\\a.XML", base + u"\\sub\\b.xml",
                                         base + u"\\sub\\deeper\\d.xml", base + u"\\ｆｕｌｌ.xml"}));
  found.clear();
  FindFilesByPattern(base + u"\\*.xml", found, false);
  EXPECT_EQ(found, (std::vector<std::u16string>{base + u"\\ｆｕｌｌ.xml"}));
  found.clear();
  // Width- and case-insensitive, the whole name: ANXMLB.TXT and c.xmlx are not found.
  FindFilesByPattern(base + u"\\*.xml", found, true);
  EXPECT_EQ(found,
            (std::vector<std::u16string>{base + u"\\NOTE.XML", base + u"\\a.XML", base + u"\\ｆｕｌｌ.xml"}));
  found.clear();
  FindFilesByPattern(base + u"\\s*\\*.xml", found, false);
  EXPECT_EQ(found, (std::vector<std::u16string>{base + u"\\sub\\b.xml"}));
  found.clear();
  FindFilesByPattern(base + u"\\FULL.XML", found, true);
  EXPECT_EQ(found.size(), 1u);
  std::filesystem::remove_all(root);
}

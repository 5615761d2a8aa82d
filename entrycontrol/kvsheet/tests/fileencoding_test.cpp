#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "FileEncoding.h"
#include "PathUtil.h"

using namespace qebo::kvsheet;

namespace {

class FileEncoding : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateUniqueTempFolder(folder)); }
  void TearDown() override { std::filesystem::remove_all(NativePath(folder)); }
  std::u16string put(const char* name, const std::string& bytes) {
    std::u16string p = folder + std::u16string(name, name + strlen(name));
    std::ofstream(NativePath(p), std::ios::binary) << bytes;
    return p;
  }
  std::string get(const std::u16string& p) {
    std::ifstream in(NativePath(p), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::u16string folder;
};

}  // namespace

TEST_F(FileEncoding, SixModes) {
  const std::string sjis = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>\x82\xA0\x87\x40</a>";
  const std::string utf8 = "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>\xE3\x81\x82\xE2\x91\xA0</a>";
  std::string utf16 = "\xFF\xFE";
  for (char16_t c : std::u16string(u"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a>あ①</a>")) {
    utf16.push_back(char(c & 0xFF));
    utf16.push_back(char(c >> 8));
  }
  struct Case {
    int mode;
    std::string in, out;
  } cases[] = {
      {0, sjis, utf8},
      {1, sjis, utf16},
      {2, sjis, sjis},
      {3, utf16, sjis},
      {4, utf16, utf8},
      {5, sjis, utf16},
      {2, "\xEF\xBB\xBF<?xml version=\"1.0\"?><a>\xE3\x81\x82</a>", "<?xml version=\"1.0\"?><a>\x82\xA0</a>"},
      {2, "<?xml version='1.0' encoding='EUC-JP'?><a>\xA4\xA2</a>",
       "<?xml version='1.0' encoding='EUC-JP'?><a>\x82\xA0</a>"},
      {2, "<?xml version=\"1.0\"?><a>\xF0\x9F\x98\x80\xC3\xA9</a>", "<?xml version=\"1.0\"?><a>?\x3F</a>"},
  };
  for (const auto& c : cases) {
    std::u16string in = put("in", c.in), out = folder + u"out";
    ASSERT_TRUE(ConvertFileEncoding(in, out, c.mode, 0)) << c.mode;
    EXPECT_EQ(get(out), c.out) << c.mode;
  }
  EXPECT_FALSE(ConvertFileEncoding(folder + u"in", folder + u"out", 6, 0));
  EXPECT_FALSE(ConvertFileEncoding(folder + u"in", folder + u"out", 0, 4));
  EXPECT_FALSE(ConvertFileEncoding(folder + u"absent", folder + u"out", 0, 0));
  std::u16string p = put("inplace", sjis);
  ASSERT_TRUE(ConvertFileEncodingInPlace(p, 0, 1));
  EXPECT_EQ(get(p), utf8);
}

TEST_F(FileEncoding, InsertsTheDocumentType) {
  auto utf16 = [](std::u16string_view t) {
    std::string s = "\xFF\xFE";
    for (char16_t c : t) {
      s.push_back(char(c & 0xFF));
      s.push_back(char(c >> 8));
    }
    return s;
  };
  std::u16string p = put("doc.xml", utf16(u"<?xml version=\"1.0\"?>\r\n<a/>"));
  ASSERT_TRUE(InsertDoctype(p, u"  <!DOCTYPE a [\n<!ELEMENT a EMPTY>]>\n"));
  EXPECT_EQ(get(p), utf16(u"<?xml version=\"1.0\"?>\r\n<!DOCTYPE a [\r\n<!ELEMENT a EMPTY>]>\r\n<a/>"));
  EXPECT_FALSE(InsertDoctype(p, u"<!DOCTYPE a>"));  // already there
  EXPECT_TRUE(InsertDoctype(p, u"  "));
  std::u16string bare = put("bare.xml", utf16(u"<a/>"));
  EXPECT_FALSE(InsertDoctype(bare, u"<!DOCTYPE a>"));
}

// Base64 and the syntax checks of paths.
#include <gtest/gtest.h>

#include "qbcommon.h"
#include "src/internal.h"

namespace {

TEST(Base64, KnownVectors) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"f", "Zg=="},
      {"fo", "Zm8="},
      {"foo", "Zm9v"},
      {"foob", "Zm9vYg=="},
      {"fooba", "Zm9vYmE="},
      {"foobar", "Zm9vYmFy"},
      {std::string("\x00\xff\xfe", 3), "AP/+"},
  };
  for (const auto& [plain, coded] : cases) {
    EXPECT_EQ(qbc::base64Encode(plain.data(), plain.size()), coded);
    std::string back;
    ASSERT_TRUE(qbc::base64Decode(coded, &back)) << coded;
    EXPECT_EQ(back, plain);
  }
}

TEST(Base64, DecodeLayoutAndErrors) {
  std::string out;
  ASSERT_TRUE(qbc::base64Decode("Zm9v\r\nYmFy\n", &out));  // line breaks of mail-style layout
  EXPECT_EQ(out, "foobar");
  for (const char* bad : {"Zm9", "Zm=v", "Zg==Zg==", "Zm9v!", "Z===", "Zh=="})
    EXPECT_FALSE(qbc::base64Decode(bad, &out)) << bad;
}

TEST(PathSyntax, ReasonCodes) {
  struct Case {
    const char16_t* path;
    int reason;
  } cases[] = {
      {u"c:\\data\\申告.xtx", CLCFILE_OK},
      {u"relative/file.txt", CLCFILE_OK},
      {u"", CLCFILE_EMPTY},
      {u"c:\\a<b.txt", CLCFILE_BADCHAR},
      {u"c:\\a?.txt", CLCFILE_BADCHAR},
      {u"c:\\a\\b:c", CLCFILE_BADCHAR},
      {u"c:\\a\tb", CLCFILE_BADCHAR},
      {u"c:\\dir\\CON", CLCFILE_DEVICE},
      {u"c:\\dir\\con.txt", CLCFILE_DEVICE},
      {u"c:\\Lpt9 .log", CLCFILE_DEVICE},
      {u"c:\\com1\\file.txt", CLCFILE_DEVICE},
      {u"c:\\dir\\COM10.txt", CLCFILE_OK},
      {u"c:\\dir\\CONSOLE.txt", CLCFILE_OK},
      {u"c:\\dir\\LPT0", CLCFILE_OK},
      {u"c:\\dir\\", CLCFILE_BADNAME},
      {u"c:\\dir\\..", CLCFILE_BADNAME},
      {u"c:\\dir\\name.", CLCFILE_BADNAME},
      {u"c:\\dir\\name ", CLCFILE_BADNAME},
  };
  for (const auto& c : cases) {
    std::u16string p = c.path;
    EXPECT_EQ(qbc::checkPathSyntax(p), c.reason) << std::string(p.begin(), p.end());
  }
  EXPECT_EQ(qbc::checkPathSyntax(std::u16string(259, u'a')), CLCFILE_OK);
  EXPECT_EQ(qbc::checkPathSyntax(std::u16string(260, u'a')), CLCFILE_TOOLONG);
}

}  // namespace

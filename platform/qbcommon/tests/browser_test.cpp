// Table files, the browser hand-over and plain-text printing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <oleauto.h>
#include <winapi/qeboroot.h>
#include <winuser.h>

#include "qbcommon.h"
#include "src/internal.h"

namespace fs = std::filesystem;

namespace {

std::string readFile(const std::string& native) {
  std::ifstream in(native, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(TableFile, LoadedFromTheDataRoot) {
  fs::create_directories(qebo::dataRoot() / "pfj");
  std::ofstream(qebo::dataRoot() / "pfj" / "generalproctable.csv", std::ios::binary)
      << "A01,\x90\x5c\x8d\x90\r\n";
  char* text = nullptr;
  ASSERT_TRUE(CLCUtil::loadTableFile("pfj\\generalproctable.csv", &text));
  EXPECT_STREQ(text, "A01,\x90\x5c\x8d\x90\r\n");  // the file's bytes as they are
  CLCTableList* rows = nullptr;
  ASSERT_TRUE(CLCUtil::convertList(text, &rows));
  EXPECT_EQ(*rows, (CLCTableList{{"A01", "\x90\x5c\x8d\x90"}}));
  CLCUtil::Dealloc(rows);
  CLCUtil::Dealloc(text);

  EXPECT_FALSE(CLCUtil::loadTableFile("porttable.csv", &text));
  EXPECT_EQ(text, nullptr);
  std::ofstream(qebo::dataRoot() / "empty.csv");
  ASSERT_TRUE(CLCUtil::loadTableFile("empty.csv", &text));
  EXPECT_STREQ(text, "");
  CLCUtil::Dealloc(text);
}

// Captures what would go to the desktop's opener.
struct Opened {
  std::vector<std::string> targets;
  bool answer = true;
  Opened() {
    CLCUtil::SetOpenHook([this](const std::string& t) {
      targets.push_back(t);
      return answer;
    });
  }
  ~Opened() { CLCUtil::SetOpenHook({}); }
};

TEST(Browser, HtmlPageGoesThroughATemporaryFile) {
  Opened opened;
  ASSERT_TRUE(CLCUtil::openIE(u"<html><body>ログイン</body></html>"));
  ASSERT_EQ(opened.targets.size(), 1u);
  fs::path file(opened.targets[0]);
  EXPECT_EQ(file.parent_path(), qebo::tempFolder());
  EXPECT_EQ(readFile(file), "\xEF\xBB\xBF<html><body>ログイン</body></html>");
  opened.answer = false;
  EXPECT_FALSE(CLCUtil::openEdge(u"<html/>"));
  EXPECT_FALSE(CLCUtil::canUseEdge());
  EXPECT_FALSE(CLCUtil::openIE(static_cast<const WCHAR*>(nullptr)));
}

TEST(Browser, XmlWithItsStyleSheet) {
  Opened opened;
  ASSERT_TRUE(CLCUtil::openIE(u"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><doc>通知</doc>",
                              u"/styles/a b&c.xsl"));
  ASSERT_EQ(opened.targets.size(), 1u);
  EXPECT_EQ(readFile(opened.targets[0]),
            "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><?xml-stylesheet type=\"text/xsl\" "
            "href=\"file:///styles/a%20b%26c.xsl\"?><doc>通知</doc>");
  // A text that names its style sheet keeps it.
  const char16_t* own = u"<?xml-stylesheet type=\"text/xsl\" href=\"x.xsl\"?><doc/>";
  ASSERT_TRUE(CLCUtil::openIE(own, u"/styles/other.xsl"));
  EXPECT_EQ(readFile(opened.targets[1]), "\xEF\xBB\xBF" + qbc::wideToUtf8(own));
}

TEST(Browser, AddressesAndPostedForms) {
  Opened opened;
  VARIANT none;
  VariantInit(&none);
  ASSERT_TRUE(CLCUtil::openIE(u"https://example.jp/pay?x=1", &none, &none, &none, &none));
  ASSERT_EQ(opened.targets.size(), 1u);
  EXPECT_EQ(opened.targets[0], "https://example.jp/pay?x=1");

  // Only http and https addresses are opened.
  for (const char16_t* bad : {u"file:///etc/passwd", u"javascript:alert(1)", u"ftp://x/", u"https://a b/",
                              u"-https://x", u"C:\\x.exe"})
    EXPECT_FALSE(CLCUtil::openIE(bad, &none, &none, &none, &none)) << qbc::wideToUtf8(bad);
  EXPECT_EQ(opened.targets.size(), 1u);

  // With post data a page posting the fields is opened instead.
  VARIANT post, target;
  const char body[] = "id=a%26b&name=%E5%90%8D+x&q=\"<>";
  ASSERT_EQ(CLCUtil::ConvertLPBYTEtoVARIANT(reinterpret_cast<const BYTE*>(body), sizeof body - 1, &post), 0);
  VariantInit(&target);
  target.vt = VT_BSTR;
  target.bstrVal = SysAllocString(u"ilink");
  ASSERT_TRUE(CLCUtil::openIE(u"https://bank.example/p?a=1&b=2", &none, &target, &post, &none));
  ASSERT_EQ(opened.targets.size(), 2u);
  std::string page = readFile(opened.targets[1]);
  EXPECT_NE(page.find("action=\"https://bank.example/p?a=1&amp;b=2\" target=\"ilink\""), std::string::npos)
      << page;
  EXPECT_NE(page.find("name=\"id\" value=\"a&amp;b\""), std::string::npos) << page;
  EXPECT_NE(page.find("name=\"name\" value=\"名 x\""), std::string::npos) << page;
  EXPECT_NE(page.find("name=\"q\" value=\"&quot;&lt;&gt;\""), std::string::npos) << page;
  VariantClear(&post);
  VariantClear(&target);
}

TEST(Printing, PlainTextJob) {
  CLCWStringList* list = nullptr;
  CLCUtil::MakePrintData(u"一行目", list);
  CLCUtil::MakePrintData(u"二行目", list);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(CLCUtil::HasPrinter());
  EXPECT_FALSE(CLCUtil::PrintData(u"題名", list));  // no printer known

  std::u16string printed;
  CLCUtil::SetPrintHook([&](const std::u16string& text) {
    printed = text;
    return true;
  });
  EXPECT_TRUE(CLCUtil::HasPrinter());
  EXPECT_TRUE(CLCUtil::PrintData(u"題名", list));
  EXPECT_EQ(printed, u"題名\n\n一行目\n二行目\n");
  CLCUtil::SetPrintHook({});
  CLCUtil::ClearPrintData(list);
  EXPECT_EQ(list, nullptr);
  CLCUtil::ClearPrintData(list);  // twice is harmless

  EXPECT_FALSE(CLCPrintUtil::KVPrintWithKyotsuBango(nullptr, nullptr, u"123456789018", 0, nullptr, 0, u"A4",
                                                    0, 0, 0, 0, 100, 0, 0, 1));
}

TEST(WaitCursor, ShownWhileAnObjectLives) {
  HCURSOR before = LoadCursorW(nullptr, IDC_IBEAM), wait = LoadCursorW(nullptr, IDC_WAIT),
          other = LoadCursorW(nullptr, IDC_ARROW);
  SetCursor(before);
  {
    CLCWaitCursor outer;
    EXPECT_EQ(GetCursor(), wait);
    SetCursor(other);                                // changed meanwhile
    auto inner = std::make_unique<CLCWaitCursor>();  // nested: no second change
    EXPECT_EQ(CLCWaitCursor::ActiveCount(), 2);
    EXPECT_EQ(GetCursor(), other);
    inner.reset();
    EXPECT_EQ(GetCursor(), other);
  }
  EXPECT_EQ(GetCursor(), before);  // the cursor from before the first one
  EXPECT_EQ(CLCWaitCursor::ActiveCount(), 0);
}

}  // namespace

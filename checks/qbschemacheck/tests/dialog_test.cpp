// The schema-check error dialog: its lines (locations and translated messages), the print job,
// the saved file's bytes and the refusals of a save, and a modal run through the validator with a
// console double answering the save dialog and showing messages.
#include <gtest/gtest.h>
#include <windows.h>

#include <testsupport/testroot.h>
#include <uitest.h>

#include <fstream>
#include <sstream>

#include <com/kit.h>
#include <qbcommon.h>
#include "CLCValidateDialog.h"
#include "console_double.h"
#include "CLCXSValidator.h"

namespace {

using namespace qebo::qbschemacheck;
using qebo::qbschemacheck::test::TestConsole;

std::string U8(const std::u16string& s) { return qebo::wideToUtf8(s); }
std::filesystem::path Fixture(const std::string& name) {
  return qebo::test::sourceDir() / "testdata/checks" / name;
}
CComBSTR Bstr(const std::filesystem::path& p) { return CComBSTR(qebo::utf8ToWide(p.string()).c_str()); }
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

const std::vector<std::string> kLines = {
    "申告・申請等基本情報",
    "値 '12345678901' の長さ '11' が最大長を超えています。最大長 '10'",
    "",
    "ABC010/ABC010-1　　3ページ",
    "値 'abc' は形式に合いません。形式 '[+\\-]?[0-9]+'",
    "",
    "ABC010/ABC010-1　　3ページ",
    "宣言されていない要素です。要素 'ZZZ'",
    "",
    "ABC010/ABC010-1　　3ページ",
    "要素 'ZZZ' はこの位置に置けません。内容モデル '(AAA00010,AAA00020?)'",
    "",
    "値 '0' は最小値より小さい値です。最小値 '1'",
    "",
    "必須の属性がありません。属性 'VR'",
};

class ErrorDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    ASSERT_EQ(CComObject<CLCXSValidator>::CreateInstance(&v_), S_OK);
    v_->AddRef();
    ASSERT_EQ(CComObject<TestConsole>::CreateInstance(&console_), S_OK);
    console_->AddRef();
    v_->setDispMode(1);
    v_->setDictionary(Bstr(Fixture("changeJapaneseTab.txt")));
    v_->setExternalSchemaLocationFilename(Bstr(Fixture("schema/PROC001.xsd")));
    v_->setExternalSchemaLocationNS(CComBSTR(u"urn:qebo:test:proc"));
    LONG status = 0;
    ASSERT_EQ(v_->validate(Bstr(Fixture("invalid.xtx")), &status), S_OK);
    ASSERT_EQ(status, 1);
  }
  void TearDown() override {
    qebo::ui::clearModalHandlers();
    console_->Release();
    v_->Release();
    CoUninitialize();
  }
  CComObject<CLCXSValidator>* v_ = nullptr;
  CComObject<TestConsole>* console_ = nullptr;
};

TEST_F(ErrorDialog, LinesPrintJobAndSavedBytes) {
  const ErrorListText text = ErrorListText::Build(v_->handler(), console_);
  std::vector<std::string> lines;
  for (const auto& l : text.list) lines.push_back(U8(l));
  EXPECT_EQ(lines, kLines);
  std::vector<std::string> print;
  for (const auto& l : text.print) print.push_back(U8(l));
  std::vector<std::string> expectedPrint = kLines;
  for (auto& l : expectedPrint)
    if (l.empty()) l = " ";
  EXPECT_EQ(print, expectedPrint);
  std::string saved;
  for (const auto& l : kLines) saved += l + "\r\n";
  EXPECT_EQ(text.SavedBytes(), saved);

  // Without a console there are no locations.
  const ErrorListText bare = ErrorListText::Build(v_->handler(), nullptr);
  EXPECT_EQ(U8(bare.list[0]), kLines[1]);
  EXPECT_EQ(bare.list.size(), 11u);
}

TEST_F(ErrorDialog, SaveRefusesWhatItCannotWrite) {
  const auto dir = qebo::test::dataRoot() / "saves";
  std::filesystem::create_directories(dir);
  const auto readOnly = dir / "readonly.txt";
  std::ofstream(readOnly) << "keep";
  std::filesystem::permissions(readOnly, std::filesystem::perms::owner_read);
  struct {
    std::filesystem::path path;
    const char* code;
  } cases[] = {
      {dir / "ok.txt", ""},   {dir / "NUL.txt", "HCL3410E"},           {dir / "LPT1" / "x.txt", "HCL3410E"},
      {readOnly, "HCL8000E"}, {dir / "missing" / "x.txt", "HCL3330E"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(U8(SaveErrorList(u"  " + qebo::utf8ToWide(c.path.string()) + u" ", "a\r\n")), c.code) << c.path;
  EXPECT_EQ(Read(dir / "ok.txt"), "a\r\n");
  EXPECT_EQ(Read(readOnly), "keep");
}

TEST_F(ErrorDialog, ModalRunShowsPrintsSavesAndCloses) {
  const auto saved = qebo::test::dataRoot() / "スキーマチェックエラー.txt";
  console_->savePath = qebo::utf8ToWide(saved.string());
  std::u16string printed;
  CLCUtil::SetPrintHook([&](const std::u16string& job) {
    printed = job;
    return true;
  });
  std::vector<std::string> shown;
  std::string intro;
  qebo::ui::onNextModal([&](HWND dlg) {
    HWND list = GetDlgItem(dlg, 202);
    const LRESULT n = SendMessageW(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < n; ++i) {
      char16_t buf[512] = {};
      SendMessageW(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(buf));
      shown.push_back(U8(buf));
    }
    EXPECT_GT(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0), 0);
    char16_t buf[512] = {};
    GetDlgItemTextW(dlg, 207, buf, 512);
    intro = U8(buf);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dlg, 203)));
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(203, BN_CLICKED), 0);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(204, BN_CLICKED), 0);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(205, BN_CLICKED), 0);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  });
  LONG result = 0;
  ASSERT_EQ(v_->showValidationErrorDialog(CComBSTR(u"所得税申告"), 0, console_, CComVariant(), &result),
            S_OK);
  CLCUtil::SetPrintHook({});
  EXPECT_EQ(result, 1);
  EXPECT_EQ(shown, kLines);
  EXPECT_EQ(intro,
            "XML構造チェックエラーです。\nエラーの内容はヘルプ（トラブルシューティング ： "
            "スキーマチェックエラーが出てしまった）を参照してください。\n\n申告・申請等名称：所得税申告");
  EXPECT_NE(printed.find(u"必須の属性がありません。属性 'VR'"), std::u16string::npos);
  EXPECT_EQ(console_->calls,
            (std::vector<std::string>{"save 保存ファイル設定: SC00K032 128 スキーマチェックエラー.txt",
                                      "help '' 93"}));
  std::string expected;
  for (const auto& l : kLines) expected += l + "\r\n";
  EXPECT_EQ(Read(saved), expected);
  // Closing the dialog emptied the list.
  EXPECT_TRUE(v_->handler().records().empty());
}

TEST_F(ErrorDialog, WithoutAConsolePrintAndSaveAreOff) {
  bool enabledPrint = true, enabledSave = true;
  qebo::ui::onNextModal([&](HWND dlg) {
    enabledPrint = IsWindowEnabled(GetDlgItem(dlg, 203));
    enabledSave = IsWindowEnabled(GetDlgItem(dlg, 204));
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(205, BN_CLICKED), 0);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  });
  LONG result = 0;
  ASSERT_EQ(v_->showValidationErrorDialog(CComBSTR(u"x"), 0, nullptr, CComVariant(), &result), S_OK);
  EXPECT_EQ(result, 2);
  EXPECT_FALSE(enabledPrint);
  EXPECT_FALSE(enabledSave);
}

}  // namespace

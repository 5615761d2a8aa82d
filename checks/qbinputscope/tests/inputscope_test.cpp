// The input-mode object through its registered server, on windows of the window layer: modes as
// input scopes of the focus window, the input-context path of the one screen that asks for it,
// and the raw status members.
#include <gtest/gtest.h>
#include <windows.h>
#include <winuser.h>

#include <uitest.h>

#include <com/kit.h>
#include "qbinputscope.h"

namespace {

std::string LastError() {
  CComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, &info) != S_OK || !info) return "";
  CComBSTR d;
  info->GetDescription(&d);
  return qebo::wideToUtf8(qebo::com::BstrView(d));
}

class InputMode : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    ASSERT_EQ(ime_.CoCreateInstance(u"pfj.CLCIME"), S_OK);
  }
  void TearDown() override {
    if (IsWindow(top_)) DestroyWindow(top_);
    ime_.Release();
    CoUninitialize();
  }
  // A screen with one field that has the focus.
  void Screen(const char16_t* caption) {
    const char16_t* cls = qebo::ui::testWindowClass(u"inputscope.test", DefWindowProcW);
    top_ = CreateWindowExW(0, cls, caption, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr,
                           nullptr, nullptr, nullptr);
    field_ =
        CreateWindowExW(0, cls, u"", WS_CHILD | WS_VISIBLE, 10, 10, 100, 20, top_, nullptr, nullptr, nullptr);
    SetActiveWindow(top_);
    SetFocus(field_);
    ASSERT_EQ(GetActiveWindow(), top_);
    ASSERT_EQ(GetFocus(), field_);
    imc_ = ImmGetContext(top_);
    ASSERT_NE(imc_, nullptr);
  }
  void Status(BOOL open, DWORD conversion, DWORD sentence) {
    ImmSetOpenStatus(imc_, open);
    ImmSetConversionStatus(imc_, conversion, sentence);
  }
  DWORD Conversion() {
    DWORD c = 0, s = 0;
    ImmGetConversionStatus(imc_, &c, &s);
    return c;
  }

  CComPtr<CLIIME> ime_;
  HWND top_ = nullptr, field_ = nullptr;
  HIMC imc_ = nullptr;
};

TEST_F(InputMode, ModesBecomeInputScopesOfTheFocusField) {
  Screen(u"SC00X010 申告書の作成");
  struct {
    CLCIME_MODE mode;
    InputScope scope;
    BOOL open;
    DWORD conversion;
  } cases[] = {
      {CLCIME_MODE_HIRAGANA, IS_HIRAGANA, TRUE, 0x19},
      {CLCIME_MODE_ZENKANA, IS_KATAKANA_FULLWIDTH, TRUE, 0x1B},
      {CLCIME_MODE_ZENEISU, IS_ALPHANUMERIC_FULLWIDTH, TRUE, 0x08},
      {CLCIME_MODE_HANKANA, IS_KATAKANA_HALFWIDTH, TRUE, 0x13},
      {CLCIME_MODE_NONCONV, IS_ONECHAR, FALSE, 0x13},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ime_->put_Mode(c.mode), S_OK);
    EXPECT_EQ(qebo::ui::inputScopeOf(field_), c.scope);
    EXPECT_EQ(qebo::ui::inputScopeOf(top_), IS_DEFAULT);
    EXPECT_EQ(ImmGetOpenStatus(imc_), c.open);
    EXPECT_EQ(Conversion(), c.conversion);
  }
  EXPECT_EQ(ime_->put_Mode(static_cast<CLCIME_MODE>(5)), E_INVALIDARG);
  EXPECT_EQ(LastError(), "指定された変換モードの値が不正です");
  EXPECT_EQ(ime_->put_Mode(static_cast<CLCIME_MODE>(-1)), E_INVALIDARG);
  EXPECT_EQ(qebo::ui::inputScopeOf(field_), IS_ONECHAR);

  // Late-bound, as the console's ImeMode property sets it.
  LPOLESTR name = const_cast<LPOLESTR>(u"Mode");
  DISPID id = 0;
  ASSERT_EQ(ime_->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
  CComVariant value(2L);
  DISPID put = DISPID_PROPERTYPUT;
  DISPPARAMS params{&value, &put, 1, 1};
  EXPECT_EQ(ime_->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYPUT, &params, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(qebo::ui::inputScopeOf(field_), IS_KATAKANA_FULLWIDTH);
}

TEST_F(InputMode, TheContextScreenSetsConversionModes) {
  Screen(u"SC00E070 財務諸表の選択");
  Status(FALSE, 0, 0x08);
  EXPECT_EQ(ime_->put_Mode(CLCIME_MODE_HIRAGANA), S_OK);
  EXPECT_TRUE(ImmGetOpenStatus(imc_));
  EXPECT_EQ(Conversion(), 0x19u);
  EXPECT_EQ(qebo::ui::inputScopeOf(field_), IS_DEFAULT);
  EXPECT_EQ(ime_->put_Mode(CLCIME_MODE_HANKANA), S_OK);
  EXPECT_EQ(Conversion(), 0x13u);
  EXPECT_EQ(ime_->put_Mode(CLCIME_MODE_NONCONV), S_OK);
  EXPECT_FALSE(ImmGetOpenStatus(imc_));
  // An invalid mode opens the closed input method first, then fails.
  EXPECT_EQ(ime_->put_Mode(static_cast<CLCIME_MODE>(5)), E_INVALIDARG);
  EXPECT_TRUE(ImmGetOpenStatus(imc_));
  EXPECT_EQ(Conversion(), 0x13u);
}

TEST_F(InputMode, RawStatus) {
  Screen(u"SC00X020");
  ULONG mode = 9, sentence = 9;
  Status(FALSE, 0x19, 0x08);
  EXPECT_EQ(ime_->GetIMEStaus(&mode, &sentence), S_OK);
  EXPECT_EQ(mode, 0u);
  EXPECT_EQ(sentence, 0u);
  EXPECT_EQ(ime_->SetIMEStaus(0, 0), S_OK);
  EXPECT_FALSE(ImmGetOpenStatus(imc_));
  EXPECT_EQ(ime_->SetIMEStaus(0x1B, 0x01), S_OK);
  EXPECT_TRUE(ImmGetOpenStatus(imc_));
  EXPECT_EQ(ime_->GetIMEStaus(&mode, &sentence), S_OK);
  EXPECT_EQ(mode, 0x1Bu);
  EXPECT_EQ(sentence, 0x01u);
  EXPECT_EQ(ime_->GetIMEStaus(nullptr, nullptr), S_OK);
  EXPECT_EQ(ime_->SetIMEStaus(0, 0), S_OK);
  EXPECT_FALSE(ImmGetOpenStatus(imc_));

  // Without an active window nothing happens.
  DestroyWindow(top_);
  EXPECT_EQ(ime_->SetIMEStaus(0x19, 0x08), S_OK);
  EXPECT_EQ(ime_->GetIMEStaus(&mode, &sentence), S_OK);
  EXPECT_EQ(mode, 0u);
}

}  // namespace

// Signing with an IC card through the signer: a SoftHSM2 token as the card, the PIN typed into
// the signer's dialog.
#include <gtest/gtest.h>
#include <uitest.h>
#include <winuser.h>

#include "qbsigner.h"
#include "softhsm.h"
#include "testpki.h"

namespace {

namespace pki = qebo::test::pki;

constexpr int kPinEdit = 1001;

// Answers the next PIN dialog: types the PIN and presses OK, or presses Cancel.
void answerPin(const char16_t* pin, std::u16string* caption) {
  qebo::ui::onNextModal([pin, caption](HWND dlg) {
    char16_t text[64] = {};
    GetWindowTextW(dlg, text, 64);
    *caption = text;
    if (pin) {
      SetDlgItemTextW(dlg, kPinEdit, pin);
      SendMessageW(dlg, WM_COMMAND, IDOK, 0);
    } else {
      SendMessageW(dlg, WM_COMMAND, IDCANCEL, 0);
    }
  });
}

TEST(CardSigner, PinDialogAnswersAndSigning) {
  CoInitialize(nullptr);
  pki::CertPlan plan;
  plan.subject = {{"C", "JP"}, {"CN", "Card Holder"}};
  plan.keyIndex = 7;
  auto holder = pki::make(plan);
  if (!qebo::test::softhsm::prepare(holder, "signkey", u"Test Card Provider")) GTEST_SKIP() << "no SoftHSM2";
  CComPtr<ICLCXtxSigner2> signer;
  ASSERT_EQ(signer.CoCreateInstance(CLSID_CLCXtxSigner), S_OK);
  CComVariant container(u"signkey");
  struct Case {
    const char* what;
    const char16_t* provider;
    const char16_t* pin;  // null: cancel
    HRESULT hr;
    bool asked;
  } cases[] = {
      {"unknown provider", u"No Such Provider", u"1234", E_ACCESSDENIED, false},
      {"cancelled", u"Test Card Provider", nullptr, static_cast<HRESULT>(0x800704C7), true},
      {"wrong pin", u"Test Card Provider", u"0000", static_cast<HRESULT>(0x8010006B), true},
      {"right pin", u"Test Card Provider", u"1234", S_OK, true},
  };
  CComPtr<IDispatch> info;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::u16string caption;
    answerPin(c.pin, &caption);
    info.Release();
    EXPECT_EQ(signer->SetCertificateICCard(CComBSTR(c.provider), container, &info), c.hr);
    qebo::ui::clearModalHandlers();
    EXPECT_EQ(caption, c.asked ? u"ICカードの暗証番号" : u"");
    EXPECT_EQ(info != nullptr, c.hr == S_OK);
  }
  CComQIPtr<ICLCCertificateInfo> ci(info);
  ASSERT_NE(ci, nullptr);
  CComBSTR name;
  ci->get_SubjectName(&name);
  EXPECT_EQ(std::u16string(name.m_str), u"Card Holder");

  // Signed on the card, and the signature verifies (the holder is not under a trusted CA: 0x01).
  const char doc[] = "<DATA><A id=\"A1\">x</A></DATA>";
  CComVariant data;
  data.vt = VT_ARRAY | VT_UI1;
  data.parray = SafeArrayCreateVector(VT_UI1, 0, sizeof doc - 1);
  std::memcpy(data.parray->pvData, doc, sizeof doc - 1);
  CComVariant out;
  ASSERT_EQ(signer->Sign(data, &out, CComBSTR(u""), CComBSTR(u"1234567890123456")), S_OK);
  CComPtr<ICLCXtxSigner> verifier;
  ASSERT_EQ(verifier.CoCreateInstance(CLSID_CLCXtxSigner), S_OK);
  LONG status = -99;
  ASSERT_EQ(verifier->VerifyData(out, &status), S_OK);
  EXPECT_EQ(status, 0x01);
}

}  // namespace

// The server-signing library through its exports, loaded as the communication library loads it.
#include "sigling.h"

#include <atlbase.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "crypto/xmlsig.h"
#include "testpki.h"
#include "testvariants.h"

namespace fs = std::filesystem;

namespace {

namespace pki = qebo::test::pki;

const char kFiling[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<DATA xmlns=\"http://example.jp/filing\" xmlns:gen=\"http://example.jp/general\">"
    "<ABC0010 id=\"ABC0010\"><gen:NAME>山田</gen:NAME></ABC0010></DATA>";

std::u16string take(LPWSTR p) {
  std::u16string s = p ? p : u"";
  if (p) GlobalFree(p);
  return s;
}

template <typename F>
F proc(HMODULE module, const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

struct Sigling {
  HMODULE module = LoadLibraryW(qebo::utf8ToWide(QEBO_SIGLING_PATH).c_str());
  PFN_ComputeDigestValue compute = proc<PFN_ComputeDigestValue>(module, "ComputeDigestValue");
  PFN_ComputeDigestValueFromData computeData =
      proc<PFN_ComputeDigestValueFromData>(module, "ComputeDigestValueFromData");
  PFN_VerifyDigestAndSignatureValue verify =
      proc<PFN_VerifyDigestAndSignatureValue>(module, "VerifyDigestAndSignatureValue");
  PFN_VerifyDigestAndSignatureValueFromData verifyData =
      proc<PFN_VerifyDigestAndSignatureValueFromData>(module, "VerifyDigestAndSignatureValueFromData");
  ~Sigling() { FreeLibrary(module); }
};

TEST(Sigling, DigestTemplateAndCheckOfTheServiceSignature) {
  Sigling lib;
  ASSERT_NE(lib.module, nullptr);
  ASSERT_TRUE(lib.compute && lib.computeData && lib.verify && lib.verifyData);

  LPWSTR digest = nullptr, id = nullptr, tmpl = nullptr;
  ASSERT_EQ(lib.computeData(bytesVariant(kFiling), &digest, &id, &tmpl), SIGLING_OK);
  std::u16string digestText = take(digest), idText = take(id), tmplText = take(tmpl);
  EXPECT_EQ(idText, u"ABC0010");
  EXPECT_EQ(digestText.size(), 44u);

  // The file form gives the same answers.
  fs::path file = qebo::dataRoot() / "filing.xml";
  std::ofstream(file, std::ios::binary) << kFiling;
  std::string ansiPath = qebo::wideToAcp(qebo::windowsPath(file.string()));
  ASSERT_EQ(lib.compute(ansiPath.c_str(), &digest, &id, &tmpl), SIGLING_OK);
  EXPECT_EQ(take(digest), digestText);
  EXPECT_EQ(take(id), idText);
  EXPECT_EQ(take(tmpl), tmplText);

  // The service completes the template; the element goes in before "</DATA>".
  pki::CertPlan plan;
  plan.subject = {{"CN", "Filing Service"}};
  plan.keyIndex = 6;
  auto service = pki::make(plan);
  std::string element;
  ASSERT_EQ(qebo::crypto::xmlsig::completeServerTemplate(qebo::wideToUtf8(tmplText), service.context().get(),
                                                         element),
            S_OK);
  std::string signedData = kFiling;
  signedData.insert(signedData.rfind("</DATA>"), element);
  std::string digest8(digestText.begin(), digestText.end());
  std::string tampered = signedData;
  tampered.replace(tampered.find("山田"), std::string("山田").size(), "田中");
  struct Case {
    const char* what;
    std::string data;
    std::string digest;
    int answer;
  } cases[] = {
      {"signed", signedData, digest8, SIGLING_OK},
      {"other digest", signedData, "AAAA", SIGLING_FAILED},
      {"content changed", tampered, digest8, SIGLING_FAILED},
      {"unsigned", kFiling, digest8, SIGLING_FAILED},
      {"not xml", "<DATA", digest8, SIGLING_FAILED},
  };
  for (const auto& c : cases)
    EXPECT_EQ(lib.verifyData(bytesVariant(c.data), c.digest.c_str()), c.answer) << c.what;
  std::ofstream(file, std::ios::binary) << signedData;
  EXPECT_EQ(lib.verify(ansiPath.c_str(), digest8.c_str()), SIGLING_OK);

  // Data signed already, and data that cannot be read.
  digest = id = tmpl = nullptr;
  EXPECT_EQ(lib.computeData(bytesVariant(signedData), &digest, &id, &tmpl), SIGLING_ALREADY_SIGNED);
  EXPECT_EQ(digest, nullptr);
  EXPECT_EQ(lib.compute(ansiPath.c_str(), &digest, &id, &tmpl), SIGLING_ALREADY_SIGNED);
  EXPECT_EQ(lib.compute("/no/such/file.xml", &digest, &id, &tmpl), SIGLING_FAILED);
  EXPECT_EQ(lib.computeData(bytesVariant("<DATA><A>no id</A></DATA>"), &digest, &id, &tmpl), SIGLING_FAILED);
  EXPECT_EQ(lib.computeData(CComVariant(u"text"), &digest, &id, &tmpl), SIGLING_FAILED);
  EXPECT_EQ(lib.verify("/no/such/file.xml", digest8.c_str()), SIGLING_FAILED);
}

}  // namespace

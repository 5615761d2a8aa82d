// XML signatures of a 1 MB filing data document, and the same digest and RSA work done with bare
// OpenSSL calls on the canonical bytes: the ratio shows what the DOM, canonicalisation and the
// signature library cost on top (aim: within 1.3x).
#include <benchmark/benchmark.h>
#include <openssl/evp.h>

#include <string>

#include "crypto/xmlsig.h"
#include "testpki.h"

namespace {

namespace pki = qebo::test::pki;
namespace xmlsig = qebo::crypto::xmlsig;
using namespace xercesc;

std::string filing() {
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DATA xmlns=\"http://example.jp/filing\">"
      "<ABC0010 id=\"ABC0010\" VR=\"1.0\"><CONTENTS>";
  for (int k = 0; s.size() < (1 << 20); ++k)
    s += "<ROW n=\"" + std::to_string(k) + "\"><NAME>山田 太郎</NAME><AMOUNT>" + std::to_string(k * 37) +
         "</AMOUNT></ROW>";
  return s + "</CONTENTS></ABC0010></DATA>";
}

struct Fixture {
  std::string text = filing();
  pki::Cert cert;
  qebo::crypto::ContextPtr context;
  Fixture() {
    xmlsig::initialise();
    pki::CertPlan plan;
    plan.subject = {{"CN", "Bench"}};
    cert = pki::make(plan);
    context = cert.context(true);
  }
};

Fixture& fixture() {
  static Fixture f;
  return f;
}

struct Parsed {
  qebo::xml::DocumentPtr owner;
  xercesc::DOMDocument* doc;
  explicit Parsed(const std::string& text)
      : owner(xmlsig::parse(text.data(), text.size())), doc(owner.get()) {}
};

void BM_XmlSign(benchmark::State& state) {
  auto& f = fixture();
  Parsed p(f.text);
  for (auto _ : state) {
    xmlsig::sign(p.doc, f.context.get(), u"0000000000000001");
    state.PauseTiming();
    xmlsig::remove(p.doc, u"");
    state.ResumeTiming();
  }
}
BENCHMARK(BM_XmlSign)->Unit(benchmark::kMillisecond);

void BM_XmlVerify(benchmark::State& state) {
  auto& f = fixture();
  Parsed p(f.text);
  xmlsig::sign(p.doc, f.context.get(), u"0000000000000001");
  for (auto _ : state) benchmark::DoNotOptimize(xmlsig::verifyAll(p.doc));
}
BENCHMARK(BM_XmlVerify)->Unit(benchmark::kMillisecond);

// The canonical form and digest of the content alone: the share of the DOM walk.
void BM_ContentDigest(benchmark::State& state) {
  auto& f = fixture();
  Parsed p(f.text);
  xercesc::DOMElement* content = xmlsig::contentElement(p.doc);
  for (auto _ : state) benchmark::DoNotOptimize(xmlsig::contentDigest(content));
}
BENCHMARK(BM_ContentDigest)->Unit(benchmark::kMillisecond);

// The bare work: SHA-256 of the canonical bytes (the document as written is already canonical
// here but for its declaration), then an RSA signature or verification over a small digest.
void BM_BareSign(benchmark::State& state) {
  auto& f = fixture();
  std::string canonical = f.text.substr(f.text.find("<DATA"));
  for (auto _ : state) {
    auto d = qebo::crypto::digest("SHA256", canonical.data(), canonical.size());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    size_t len = 512;
    unsigned char sig[512];
    EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, f.cert.key.get());
    EVP_DigestSign(ctx, sig, &len, d.data(), d.size());
    EVP_MD_CTX_free(ctx);
    benchmark::DoNotOptimize(sig);
  }
}
BENCHMARK(BM_BareSign)->Unit(benchmark::kMillisecond);

void BM_BareVerify(benchmark::State& state) {
  auto& f = fixture();
  std::string canonical = f.text.substr(f.text.find("<DATA"));
  auto d0 = qebo::crypto::digest("SHA256", canonical.data(), canonical.size());
  unsigned char sig[512];
  size_t len = sizeof sig;
  EVP_MD_CTX* sctx = EVP_MD_CTX_new();
  EVP_DigestSignInit(sctx, nullptr, EVP_sha256(), nullptr, f.cert.key.get());
  EVP_DigestSign(sctx, sig, &len, d0.data(), d0.size());
  EVP_MD_CTX_free(sctx);
  for (auto _ : state) {
    auto d = qebo::crypto::digest("SHA256", canonical.data(), canonical.size());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, f.cert.key.get());
    benchmark::DoNotOptimize(EVP_DigestVerify(ctx, sig, len, d.data(), d.size()));
    EVP_MD_CTX_free(ctx);
  }
}
BENCHMARK(BM_BareVerify)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

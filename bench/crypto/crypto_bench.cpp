// XML signatures of a 1 MB filing data document, and the same digest and RSA work done with bare
// OpenSSL calls on the canonical bytes: the ratio shows what the DOM walk, canonicalisation and
// the signature elements cost on top.
//
// Goals, printed as "RATIO <goal> <median> <min> <max> <limit>" (see bench/run):
//   xml-sign    signing the parsed document over the bare digest and RSA signature: at most 1.3
//   xml-verify  verifying its signature over the bare digest and RSA verification: at most 1.3
#include <benchmark/benchmark.h>
#include <benchratio.h>
#include <openssl/evp.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "crypto/c14n.h"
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

// The canonical form and digest of the content alone.
void BM_ContentDigest(benchmark::State& state) {
  auto& f = fixture();
  Parsed p(f.text);
  xercesc::DOMElement* content = xmlsig::contentElement(p.doc);
  for (auto _ : state) benchmark::DoNotOptimize(xmlsig::contentDigest(content));
}
BENCHMARK(BM_ContentDigest)->Unit(benchmark::kMillisecond);

// The canonical form alone, into a sink that only counts: the share of the DOM walk.
void BM_Canonicalise(benchmark::State& state) {
  auto& f = fixture();
  Parsed p(f.text);
  xercesc::DOMElement* content = xmlsig::contentElement(p.doc);
  for (auto _ : state) {
    size_t bytes = 0;
    qebo::crypto::c14n::canonicalise(content, qebo::crypto::c14n::Method::Inclusive,
                                     [&](const char*, size_t size) { bytes += size; });
    benchmark::DoNotOptimize(bytes);
  }
}
BENCHMARK(BM_Canonicalise)->Unit(benchmark::kMillisecond);

std::string canonicalText() {
  const std::string& text = fixture().text;
  return text.substr(text.find("<DATA"));
}

void bareSign(const std::string& canonical, EVP_PKEY* key) {
  auto d = qebo::crypto::digest("SHA256", canonical.data(), canonical.size());
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  size_t len = 512;
  unsigned char sig[512];
  EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key);
  EVP_DigestSign(ctx, sig, &len, d.data(), d.size());
  EVP_MD_CTX_free(ctx);
  benchmark::DoNotOptimize(sig);
}

struct BareSignature {
  unsigned char sig[512];
  size_t len = sizeof sig;
  BareSignature(const std::string& canonical, EVP_PKEY* key) {
    auto d = qebo::crypto::digest("SHA256", canonical.data(), canonical.size());
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestSignInit(ctx, nullptr, EVP_sha256(), nullptr, key);
    EVP_DigestSign(ctx, sig, &len, d.data(), d.size());
    EVP_MD_CTX_free(ctx);
  }
};

bool bareVerify(const std::string& canonical, EVP_PKEY* key, const BareSignature& s) {
  auto d = qebo::crypto::digest("SHA256", canonical.data(), canonical.size());
  EVP_MD_CTX* ctx = EVP_MD_CTX_new();
  EVP_DigestVerifyInit(ctx, nullptr, EVP_sha256(), nullptr, key);
  bool ok = EVP_DigestVerify(ctx, s.sig, s.len, d.data(), d.size()) == 1;
  EVP_MD_CTX_free(ctx);
  return ok;
}

// The bare work: SHA-256 of the canonical bytes (the document as written is already canonical
// here but for its declaration), then an RSA signature or verification over a small digest.
void BM_BareSign(benchmark::State& state) {
  auto& f = fixture();
  std::string canonical = canonicalText();
  for (auto _ : state) bareSign(canonical, f.cert.key.get());
}
BENCHMARK(BM_BareSign)->Unit(benchmark::kMillisecond);

void BM_BareVerify(benchmark::State& state) {
  auto& f = fixture();
  std::string canonical = canonicalText();
  BareSignature s(canonical, f.cert.key.get());
  for (auto _ : state) benchmark::DoNotOptimize(bareVerify(canonical, f.cert.key.get(), s));
}
BENCHMARK(BM_BareVerify)->Unit(benchmark::kMillisecond);

double seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Each repetition times a batch of our operations and a batch of the bare ones, alternating
// which goes first so that neither always finds warm caches.
void ratios() {
  constexpr int kRepetitions = 15, kBatch = 10;
  auto& f = fixture();
  std::string canonical = canonicalText();
  EVP_PKEY* key = f.cert.key.get();
  BareSignature bare(canonical, key);
  Parsed toSign(f.text), toVerify(f.text);
  xmlsig::sign(toVerify.doc, f.context.get(), u"0000000000000001");
  auto verdicts = xmlsig::verifyAll(toVerify.doc);
  if (verdicts.size() != 1 || verdicts[0].status != S_OK || !bareVerify(canonical, key, bare)) {
    std::fprintf(stderr, "crypto_bench: the signature does not verify\n");
    std::exit(1);
  }
  std::vector<double> sign, verify;
  for (int r = 0; r < kRepetitions; ++r) {
    auto oursSign = [&] {
      double t = 0;
      for (int i = 0; i < kBatch; ++i) {
        auto start = std::chrono::steady_clock::now();
        xmlsig::sign(toSign.doc, f.context.get(), u"0000000000000001");
        t += seconds(start);
        xmlsig::remove(toSign.doc, u"");
      }
      return t;
    };
    auto bareSignRun = [&] {
      auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kBatch; ++i) bareSign(canonical, key);
      return seconds(start);
    };
    auto oursVerify = [&] {
      auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(xmlsig::verifyAll(toVerify.doc));
      return seconds(start);
    };
    auto bareVerifyRun = [&] {
      auto start = std::chrono::steady_clock::now();
      for (int i = 0; i < kBatch; ++i) benchmark::DoNotOptimize(bareVerify(canonical, key, bare));
      return seconds(start);
    };
    double a, b, c, d;
    if (r % 2) {
      b = bareSignRun(), a = oursSign(), d = bareVerifyRun(), c = oursVerify();
    } else {
      a = oursSign(), b = bareSignRun(), c = oursVerify(), d = bareVerifyRun();
    }
    sign.push_back(a / b);
    verify.push_back(c / d);
  }
  qebo::bench::printRatio("xml-sign", sign, 1.3);
  qebo::bench::printRatio("xml-verify", verify, 1.3);
}

}  // namespace

int main(int argc, char** argv) {
  ratios();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

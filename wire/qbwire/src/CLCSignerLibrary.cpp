#include "CLCSignerLibrary.h"

#include <dlfcn.h>
#include <sigling.h>
#include <winapi/memoryapi.h>
#include <winapi/winnls.h>

#include <filesystem>

namespace qebo::qbwire {

const char* CLCSignerLibrary::FileName() { return "Sigling.so"; }

CLCSignerLibrary::~CLCSignerLibrary() {
  if (m_module) dlclose(m_module);
}

bool CLCSignerLibrary::Load() {
  if (m_module) {
    dlclose(m_module);
    m_module = nullptr;
  }
  // Beside this library's own file, never from the search path.
  Dl_info self{};
  if (!dladdr(reinterpret_cast<void*>(&CLCSignerLibrary::FileName), &self) || !self.dli_fname) return false;
  std::error_code ec;
  const std::filesystem::path path = std::filesystem::absolute(self.dli_fname, ec).parent_path() / FileName();
  if (ec || !std::filesystem::exists(path, ec)) return false;
  m_module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  return m_module != nullptr;
}

void* CLCSignerLibrary::Proc(const char* name) const { return m_module ? dlsym(m_module, name) : nullptr; }

void CLCSignerLibrary::Take(LPWSTR digest, LPWSTR reference, LPWSTR signatureTemplate) {
  auto take = [](LPWSTR p, std::u16string& into) {
    if (!p) return;
    into = p;
    GlobalFree(p);
  };
  take(digest, m_digest);
  take(reference, m_reference);
  take(signatureTemplate, m_template);
}

int CLCSignerLibrary::ComputeDigestValue(std::u16string_view path) {
  m_digest.clear(), m_reference.clear(), m_template.clear();
  auto compute = reinterpret_cast<PFN_ComputeDigestValue>(Proc("ComputeDigestValue"));
  if (path.empty() || !compute) return -1;
  LPWSTR digest = nullptr, reference = nullptr, signatureTemplate = nullptr;
  const int rc = compute(wideToAcp(path).c_str(), &digest, &reference, &signatureTemplate);
  if (rc == 0) Take(digest, reference, signatureTemplate);
  return rc;
}

int CLCSignerLibrary::ComputeDigestValueFromData(const VARIANT& data) {
  m_digest.clear(), m_reference.clear(), m_template.clear();
  auto compute = reinterpret_cast<PFN_ComputeDigestValueFromData>(Proc("ComputeDigestValueFromData"));
  if (!compute) return -1;
  LPWSTR digest = nullptr, reference = nullptr, signatureTemplate = nullptr;
  const int rc = compute(data, &digest, &reference, &signatureTemplate);
  if (rc == 0) Take(digest, reference, signatureTemplate);
  return rc;
}

int CLCSignerLibrary::VerifyDigestAndSignatureValue(std::u16string_view path, std::u16string_view digest) {
  auto verify = reinterpret_cast<PFN_VerifyDigestAndSignatureValue>(Proc("VerifyDigestAndSignatureValue"));
  if (!verify) return -1;
  return verify(wideToAcp(path).c_str(), wideToAcp(digest).c_str());
}

int CLCSignerLibrary::VerifyDigestAndSignatureValueFromData(const VARIANT& data, std::u16string_view digest) {
  auto verify = reinterpret_cast<PFN_VerifyDigestAndSignatureValueFromData>(
      Proc("VerifyDigestAndSignatureValueFromData"));
  if (!verify) return -1;
  return verify(data, wideToAcp(digest).c_str());
}

}  // namespace qebo::qbwire

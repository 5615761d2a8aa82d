#include "softhsm.h"

#include <libp11.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "crypto/card.h"

namespace fs = std::filesystem;

namespace qebo::test::softhsm {

std::string modulePath() {
  for (const char* p :
       {"/usr/lib/softhsm/libsofthsm2.so", "/usr/lib/x86_64-linux-gnu/softhsm/libsofthsm2.so"})
    if (fs::exists(p)) return p;
  return {};
}

bool prepare(const pki::Cert& cert, const char* keyLabel, const std::u16string& provider) {
  std::string module = modulePath();
  if (module.empty()) return false;
  fs::path dir = qebo::dataRoot() / "softhsm";
  fs::create_directories(dir / "tokens");
  std::ofstream(dir / "softhsm2.conf") << "directories.tokendir = " << (dir / "tokens").string()
                                       << "\nobjectstore.backend = file\nlog.level = ERROR\n";
  setenv("SOFTHSM2_CONF", (dir / "softhsm2.conf").c_str(), 1);

  PKCS11_CTX* ctx = PKCS11_CTX_new();
  if (PKCS11_CTX_load(ctx, module.c_str()) != 0) throw std::runtime_error("SoftHSM2 does not load");
  PKCS11_SLOT* slots = nullptr;
  unsigned int n = 0;
  PKCS11_enumerate_slots(ctx, &slots, &n);
  PKCS11_SLOT* slot = PKCS11_find_token(ctx, slots, n);
  if (!slot || PKCS11_init_token(slot->token, "5678", kLabel) != 0) throw std::runtime_error("init token");
  PKCS11_release_all_slots(ctx, slots, n);
  PKCS11_enumerate_slots(ctx, &slots, &n);
  slot = nullptr;
  for (unsigned int k = 0; k < n; ++k)
    if (slots[k].token && slots[k].token->initialized) slot = &slots[k];
  if (!slot || PKCS11_open_session(slot, 1) != 0 || PKCS11_login(slot, 1, "5678") != 0 ||
      PKCS11_init_pin(slot->token, kUserPin) != 0)
    throw std::runtime_error("init pin");
  PKCS11_logout(slot);
  unsigned char id[] = {0x01};
  if (PKCS11_login(slot, 0, kUserPin) != 0 ||
      PKCS11_store_private_key(slot->token, cert.key.get(), const_cast<char*>(keyLabel), id, sizeof id) !=
          0 ||
      PKCS11_store_certificate(slot->token, cert.cert.get(), const_cast<char*>(keyLabel), id, sizeof id,
                               nullptr) != 0)
    throw std::runtime_error("store key");
  PKCS11_logout(slot);
  PKCS11_release_all_slots(ctx, slots, n);
  // The module stays initialised for the code under test, which loads it again.
  PKCS11_CTX_free(ctx);

  HKEY key = nullptr;
  std::u16string path = std::u16string(qebo::crypto::card::kProvidersKey) + u"\\" + provider;
  RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
  std::u16string modulePath16 = qebo::utf8ToWide(module);
  std::u16string token = qebo::utf8ToWide(kLabel);
  RegSetValueExW(key, u"Module", 0, REG_SZ, reinterpret_cast<const BYTE*>(modulePath16.c_str()),
                 static_cast<DWORD>((modulePath16.size() + 1) * 2));
  RegSetValueExW(key, u"TokenLabel", 0, REG_SZ, reinterpret_cast<const BYTE*>(token.c_str()),
                 static_cast<DWORD>((token.size() + 1) * 2));
  RegCloseKey(key);
  return true;
}

}  // namespace qebo::test::softhsm

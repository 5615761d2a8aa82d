// IC cards through libp11: the configured module, token and key; the PIN from the caller.
#include "crypto/card.h"

#include <libp11.h>

#include <map>
#include <memory>
#include <mutex>

#include "internal.h"

namespace qebo::crypto::card {

namespace {

constexpr unsigned long kCkrPinIncorrect = 0xA0;
constexpr unsigned long kCkrPinInvalid = 0xA1;
constexpr unsigned long kCkrPinLenRange = 0xA2;
constexpr unsigned long kCkrPinLocked = 0xA4;

std::u16string regText(HKEY key, const char16_t* name) {
  DWORD type = 0, size = 0;
  if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
    return u"";
  std::u16string value(size / sizeof(char16_t), u'\0');
  if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &size) !=
      ERROR_SUCCESS)
    return u"";
  while (!value.empty() && value.back() == 0) value.pop_back();
  return value;
}

// A loaded module and its slots, kept for the life of the process: the keys handed out refer
// to them.
struct Module {
  PKCS11_CTX* ctx = nullptr;
  PKCS11_SLOT* slots = nullptr;
  unsigned int count = 0;
  ~Module() {
    if (slots) PKCS11_release_all_slots(ctx, slots, count);
    if (ctx) {
      PKCS11_CTX_unload(ctx);
      PKCS11_CTX_free(ctx);
    }
  }
};

std::mutex g_lock;
std::map<std::string, std::unique_ptr<Module>>& modules() {
  static std::map<std::string, std::unique_ptr<Module>> m;
  return m;
}

Module* loadModule(const std::string& path) {
  auto& all = modules();
  auto it = all.find(path);
  if (it != all.end()) return it->second.get();
  auto m = std::make_unique<Module>();
  m->ctx = PKCS11_CTX_new();
  if (!m->ctx || PKCS11_CTX_load(m->ctx, path.c_str()) != 0) {
    if (m->ctx) PKCS11_CTX_free(m->ctx);
    m->ctx = nullptr;
    return nullptr;
  }
  if (PKCS11_enumerate_slots(m->ctx, &m->slots, &m->count) != 0) return nullptr;
  return all.emplace(path, std::move(m)).first->second.get();
}

struct WipedUtf8 {
  std::string text;
  ~WipedUtf8() { OPENSSL_cleanse(text.data(), text.size()); }
};

}  // namespace

HRESULT loginError(unsigned long ckr) {
  switch (ckr) {
    case kCkrPinIncorrect:
    case kCkrPinInvalid:
    case kCkrPinLenRange:
      return kWrongPin;
    case kCkrPinLocked:
      return kPinLocked;
    default:
      return kNoCard;
  }
}

HRESULT open(const std::u16string& provider, const std::u16string& container, const PinPrompt& prompt,
             ContextPtr& out) {
  out.reset();
  HKEY key = nullptr;
  std::u16string path = std::u16string(kProvidersKey) + u"\\" + provider;
  if (provider.empty() || RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
    return kNoProvider;
  std::u16string modulePath = regText(key, u"Module");
  std::u16string tokenLabel = regText(key, u"TokenLabel");
  std::u16string keyLabel = regText(key, u"KeyLabel");
  RegCloseKey(key);
  if (modulePath.empty()) return kNoProvider;
  if (keyLabel.empty()) keyLabel = container;

  std::lock_guard guard(g_lock);
  Module* m = loadModule(qebo::nativePath(modulePath));
  if (!m) {
    ERR_clear_error();
    return kNoCard;
  }
  // The token: the one of that label, else the first present.
  PKCS11_SLOT* slot = nullptr;
  for (unsigned int k = 0; k < m->count && !slot; ++k) {
    PKCS11_SLOT* s = &m->slots[k];
    if (!s->token || !s->token->initialized) continue;
    std::u16string label = qebo::tryUtf8ToWide(s->token->label ? s->token->label : "").value_or(u"");
    while (!label.empty() && label.back() == u' ') label.pop_back();
    if (tokenLabel.empty() || label == tokenLabel) slot = s;
  }
  if (!slot) return kNoCard;
  if (slot->token->userPinLocked) return kPinLocked;

  int loggedIn = 0;
  PKCS11_is_logged_in(slot, 0, &loggedIn);
  if (!loggedIn) {
    std::u16string pin;
    bool given = prompt && prompt(pin);
    WipedUtf8 pin8;
    if (given) pin8.text = qebo::wideToUtf8(pin);
    std::fill(pin.begin(), pin.end(), u'\0');
    if (!given) return kCancelled;
    ERR_clear_error();
    if (PKCS11_login(slot, 0, pin8.text.c_str()) != 0) {
      unsigned long err = ERR_peek_last_error();
      HRESULT hr = ERR_GET_LIB(err) == ERR_get_CKR_code() ? loginError(ERR_GET_REASON(err)) : kWrongPin;
      ERR_clear_error();
      return hr;
    }
  }

  PKCS11_CERT* certs = nullptr;
  unsigned int count = 0;
  if (PKCS11_enumerate_certs(slot->token, &certs, &count) != 0) {
    ERR_clear_error();
    return kNoCard;
  }
  std::string wanted = qebo::wideToUtf8(keyLabel);
  for (unsigned int k = 0; k < count; ++k) {
    PKCS11_CERT* c = &certs[k];
    if (!wanted.empty() && (!c->label || wanted != c->label)) continue;
    PKCS11_KEY* pk = PKCS11_find_key(c);
    if (!pk) continue;
    PKeyPtr priv(PKCS11_get_private_key(pk));
    if (!priv) continue;
    out.reset(makeContext(c->x509, priv.get()));
    ERR_clear_error();
    return out ? S_OK : CRYPT_E_BAD_ENCODE;
  }
  ERR_clear_error();
  return CRYPT_E_NOT_FOUND;
}

}  // namespace qebo::crypto::card

#pragma once
// IC cards as PKCS #11 tokens. A card provider is named by the system as on Windows; here each
// name is configured in the registry under HKEY_CURRENT_USER "Software\Qebo\CardProviders\<name>":
//   "Module"      the PKCS #11 module (OpenSC's for real cards, SoftHSM's in tests)
//   "TokenLabel"  the token to use (optional: the first token present)
//   "KeyLabel"    the label of the key and certificate (optional: the container name given,
//                 else the first certificate that has a private key)
// The PIN is asked through the caller's prompt for each opening and is not kept.
#include <functional>
#include <string>

#include "crypto/certbridge.h"

namespace qebo::crypto::card {

inline constexpr char16_t kProvidersKey[] = u"Software\\Qebo\\CardProviders";

// Smart-card answers (the card system's codes).
inline constexpr HRESULT kWrongPin = static_cast<HRESULT>(0x8010006B);    // SCARD_W_WRONG_CHV
inline constexpr HRESULT kPinLocked = static_cast<HRESULT>(0x8010006C);   // SCARD_W_CHV_BLOCKED
inline constexpr HRESULT kNoCard = static_cast<HRESULT>(0x8010000C);      // SCARD_E_NO_SMARTCARD
inline constexpr HRESULT kNoProvider = static_cast<HRESULT>(0x80090019);  // NTE_KEYSET_NOT_DEF
inline constexpr HRESULT kCancelled = static_cast<HRESULT>(0x800704C7);   // ERROR_CANCELLED

// Asks the user for the PIN: false when the user cancels. The caller's buffer is wiped after use.
using PinPrompt = std::function<bool(std::u16string& pin)>;

// The card's certificate with its private key on the card. kNoProvider when the name is not
// configured; kNoCard when the module cannot be loaded or no token is present; CRYPT_E_NOT_FOUND
// when the token has no such certificate with a key; kCancelled, kWrongPin, kPinLocked from the
// PIN step.
HRESULT open(const std::u16string& provider, const std::u16string& container, const PinPrompt& prompt,
             ContextPtr& out);

// The HRESULT of a PKCS #11 return value met at login.
HRESULT loginError(unsigned long ckr);

}  // namespace qebo::crypto::card

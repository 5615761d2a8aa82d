#pragma once
// A SoftHSM2 token made for the tests: its own token folder in the data root, initialised with
// a user PIN, holding a key and certificate made at run time, and a card provider naming it.
#include <string>

#include "testpki.h"

namespace qebo::test::softhsm {

inline constexpr char kUserPin[] = "1234";
inline constexpr char kLabel[] = "qebo-card";

// The SoftHSM2 module, or empty when it is not installed.
std::string modulePath();

// Makes the token (once per process) with the certificate and key under keyLabel, and
// registers the card provider `provider` for it. False when SoftHSM2 is missing.
bool prepare(const pki::Cert& cert, const char* keyLabel, const std::u16string& provider);

}  // namespace qebo::test::softhsm

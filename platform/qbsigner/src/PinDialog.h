#pragma once
// The IC card PIN dialog.
#include <string>

#include "signerbase.h"

namespace qebo::qbsigner {

inline constexpr int kPinEditId = 1001;
inline constexpr int kPinMaxLength = 16;

// Shows the dialog modally over owner; true and the PIN when the user pressed OK.
bool askPin(HWND owner, std::u16string& pin);

}  // namespace qebo::qbsigner

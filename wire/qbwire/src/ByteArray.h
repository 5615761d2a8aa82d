#pragma once
// Bytes and the byte-array VARIANTs (VT_ARRAY | VT_UI1) that carry them across the interfaces.
#include <oleauto.h>

#include <string>
#include <string_view>

namespace qebo::qbwire {

// Clears the destination and stores a new one-dimensional byte array holding a copy.
HRESULT SetByteArrayToVariant(std::string_view bytes, VARIANT* out);
// The bytes of a byte-array VARIANT; empty for any other VARIANT.
std::string BytesOf(const VARIANT& v);

}  // namespace qebo::qbwire

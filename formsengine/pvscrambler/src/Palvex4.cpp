#include "Palvex4.h"

namespace qebo::pvscrambler {

HRESULT Scramble(unsigned char* out, const unsigned char* in, long length) {
  if (length < 0) return E_INVALIDARG;
  if (length == 0) return S_OK;
  if (!out || !in) return E_POINTER;
  for (long i = 0; i < length; ++i)
    out[i] = static_cast<unsigned char>(
        in[i] ^ static_cast<unsigned char>(static_cast<unsigned long>(i) % kPeriod) ^ kMask);
  return S_OK;
}

STDMETHODIMP Palvex4::EncryptBuffer(unsigned char* out, unsigned char* in, long length) {
  return Scramble(out, in, length);
}

STDMETHODIMP Palvex4::DecryptBuffer(unsigned char* out, unsigned char* in, long length) {
  return Scramble(out, in, length);
}

}  // namespace qebo::pvscrambler

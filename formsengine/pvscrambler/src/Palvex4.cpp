#include <winapi/winreg.h>

#include "Palvex4.h"

namespace qebo::pvscrambler {

CipherKey CurrentKey() {
  CipherKey key{kPeriod, kMask};
  DWORD value = 0, size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kSettingsKey, u"Period", RRF_RT_REG_DWORD, nullptr, &value, &size) ==
          ERROR_SUCCESS &&
      value >= 1 && value <= 255)
    key.period = value;
  size = sizeof value;
  if (RegGetValueW(HKEY_LOCAL_MACHINE, kSettingsKey, u"Mask", RRF_RT_REG_DWORD, nullptr, &value, &size) ==
          ERROR_SUCCESS &&
      value <= 255)
    key.mask = static_cast<unsigned char>(value);
  return key;
}

HRESULT Scramble(unsigned char* out, const unsigned char* in, long length) {
  if (length < 0) return E_INVALIDARG;
  if (length == 0) return S_OK;
  if (!out || !in) return E_POINTER;
  CipherKey key = CurrentKey();
  for (long i = 0; i < length; ++i)
    out[i] = static_cast<unsigned char>(
        in[i] ^ static_cast<unsigned char>(static_cast<unsigned long>(i) % key.period) ^ key.mask);
  return S_OK;
}

STDMETHODIMP Palvex4::EncryptBuffer(unsigned char* out, unsigned char* in, long length) {
  return Scramble(out, in, length);
}

STDMETHODIMP Palvex4::DecryptBuffer(unsigned char* out, unsigned char* in, long length) {
  return Scramble(out, in, length);
}

}  // namespace qebo::pvscrambler

#pragma once
// The envelope's cipher: out[i] = in[i] ^ (i mod P) ^ K, its own inverse. The period and mask
// are a setting (HKLM "Software\Palvex\pvscrambler", DWORD values "Period" 1-255 and "Mask"
// 0-255) whose defaults every installation shares so that files move between them; they
// protect nothing.
#include <com/properties.h>

#include "pvscrambler.h"

namespace qebo::pvscrambler {

inline constexpr unsigned kPeriod = 251;
inline constexpr unsigned char kMask = 0x5A;
inline constexpr char16_t kSettingsKey[] = u"Software\\Palvex\\pvscrambler";

struct CipherKey {
  unsigned period;
  unsigned char mask;
};
// The setting, or the defaults where it is missing or out of range.
CipherKey CurrentKey();

// The transformation on a buffer; a negative length reads and writes nothing (E_INVALIDARG).
HRESULT Scramble(unsigned char* out, const unsigned char* in, long length);

class ATL_NO_VTABLE Palvex4 : public CComObjectRootEx<CComSingleThreadModel>,
                              public CComCoClass<Palvex4, &CLSID_Palvex4>,
                              public IDispatchImpl<IPalvex4, &__uuidof(IPalvex4), &LIBID_PVSCRAMBLERLib> {
 public:
  DECLARE_REGISTRY(Palvex4, u"pvscrambler.Palvex4.1", u"pvscrambler.Palvex4", u"Palvex4 Class",
                   THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(Palvex4)
  COM_INTERFACE_ENTRY(IPalvex4)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHODIMP EncryptBuffer(unsigned char* out, unsigned char* in, long length) override;
  STDMETHODIMP DecryptBuffer(unsigned char* out, unsigned char* in, long length) override;
};

}  // namespace qebo::pvscrambler

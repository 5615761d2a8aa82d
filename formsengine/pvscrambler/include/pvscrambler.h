#pragma once
// The buffer encryption object: the cipher class named by the forms engine's encryption
// envelope. It is a byte-wise XOR with a short repeating key stream, an obfuscation for
// reading and writing files of the old format: it gives no secrecy and no integrity.
#include <atlcom.h>

struct IPalvex4 : IDispatch {
  // Writes len bytes to out from len bytes of in (out may be in); the same in both directions.
  STDMETHOD(EncryptBuffer)(unsigned char* pOutBuffer, unsigned char* pInBuffer, long lInBufferLen) PURE;
  STDMETHOD(DecryptBuffer)(unsigned char* pOutBuffer, unsigned char* pInBuffer, long lInBufferLen) PURE;
};
QEBO_DEFINE_IID(IPalvex4, "CF3222A6-20FA-11D4-ABC1-00D0B71D6ABB");

QEBO_DEFINE_CLSID(CLSID_Palvex4, "CF3222A7-20FA-11D4-ABC1-00D0B71D6ABB");
inline constexpr GUID LIBID_PVSCRAMBLERLib = qebo_guid("CF32229A-20FA-11D4-ABC1-00D0B71D6ABB");

// Byte pointers cannot pass through late-bound calls: the members are described only.
BEGIN_DISPATCH_TABLE(IPalvex4)
DISP_DESCRIBE(1, u"EncryptBuffer", DISPATCH_METHOD)
DISP_DESCRIBE(2, u"DecryptBuffer", DISPATCH_METHOD)
END_DISPATCH_TABLE()

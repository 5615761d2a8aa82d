#pragma once
// Creating a class of this library by its class identifier: through the library's own class
// objects when the library is the loaded server (no registry lookup for every request and
// reply), else through COM activation as any class.
#include <objbase.h>

namespace qebo::qbwire {

HRESULT CreateOwn(REFCLSID clsid, REFIID iid, void** out);

template <class I>
HRESULT CreateOwn(REFCLSID clsid, I** out) {
  return CreateOwn(clsid, __uuidof(I), reinterpret_cast<void**>(out));
}

}  // namespace qebo::qbwire

#pragma once
// The registered classes of the library, by class id and ProgID.
#include <span>

#include "CLCCabinet.h"
#include "ContainerClasses.h"

namespace qebo::qbcabinet {

// One registered class of the library.
struct StoreClass {
  const char* className;
  CLSID clsid;
  const char16_t* progId;  // versioned
  IDispatch* (*create)();  // a new object with one reference
};
std::span<const StoreClass> StoreClasses();

}  // namespace qebo::qbcabinet

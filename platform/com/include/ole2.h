#pragma once
// The COM runtime: objbase.h.
#include <objbase.h>

#pragma once
// IUnknown and the Automation types: oleauto.h.
#include <oleauto.h>

#pragma once
// The compiler COM support classes live in comdef.h.
#include <comdef.h>

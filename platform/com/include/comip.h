#pragma once
// Windows-style name for the compiler COM support classes.
#include "com/comdef.h"

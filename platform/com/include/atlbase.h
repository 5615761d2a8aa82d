#pragma once
// Windows-style name for the ATL-style helpers.
#include "com/atlbase.h"

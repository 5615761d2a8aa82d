#pragma once
// Tooltip control ("tooltips_class32").
#include "winui/winuser.h"

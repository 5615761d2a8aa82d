#pragma once
// Tab control ("SysTabControl32").
#include "winui/winuser.h"

#pragma once
// Rich edit control ("RichEdit20W", "RICHEDIT50W").
#include "winui/winuser.h"

#pragma once
// Windows-style name for the ActiveX control classes.
#include "winui/atlctl.h"

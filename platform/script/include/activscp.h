#pragma once
// Windows-style name for the Active Scripting interfaces.
#include "script/activscp.h"

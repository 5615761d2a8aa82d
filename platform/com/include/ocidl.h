#pragma once
// Windows-style name for the OLE control and persistence interfaces.
#include "com/typeinfo.h"
#include "com/objidl.h"

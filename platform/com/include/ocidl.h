#pragma once
// Windows-style name for the OLE control and persistence interfaces.
#include "com/typeinfo.h"
#if __has_include("com/objidl.h")
#include "com/objidl.h"
#endif

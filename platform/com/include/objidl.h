#pragma once
// Windows-style name for the stream and persistence interfaces.
#include "com/typeinfo.h"
#include "com/objidl.h"

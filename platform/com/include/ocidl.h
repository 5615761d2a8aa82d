#pragma once
// The OLE control and persistence interfaces live in objidl.h.
#include <objidl.h>

#pragma once
// Streams, storage and persistence interfaces (declared in com/objidl.h, which only this header
// includes) with the type information interfaces they use.
#include <com/typeinfo.h>
#include <com/objidl.h>

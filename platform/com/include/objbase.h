#pragma once
// Windows-style name for the COM runtime headers.
#include "com/oleauto.h"
#include "com/objbase.h"
#include "com/activation.h"
#include "com/typeinfo.h"
#include "com/objidl.h"

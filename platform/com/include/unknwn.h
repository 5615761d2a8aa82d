#pragma once
// Windows-style name for the Automation runtime header.
#include "com/oleauto.h"

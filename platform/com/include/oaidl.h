#pragma once
// The Automation interfaces live in oleauto.h.
#include <oleauto.h>

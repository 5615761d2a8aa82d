#pragma once
// Earlier name of the XML kit's parsing guards.
#include <xmlkit/parse.h>

#pragma once
// The XML kit: library text, start and stop, guarded parsing, writing, escaping.
#include <xmlkit/escape.h>
#include <xmlkit/parse.h>
#include <xmlkit/platform.h>
#include <xmlkit/text.h>
#include <xmlkit/write.h>

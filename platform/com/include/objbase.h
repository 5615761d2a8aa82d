#pragma once
// The COM runtime: task memory and GUID text, Automation types, activation, streams.
#include <com/runtime.h>
#include <oleauto.h>
#include <com/activation.h>
#include <objidl.h>

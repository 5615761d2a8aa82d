#pragma once
// The request and response classes this library offers.
#include "RequestClasses.h"
#include "ResponseClasses.h"

#pragma once
// The response classes: one template over the rows of the class table (see ResponseTables.h).
#include "CLCHttpResponseBase.h"
#include "ResponseTables.h"

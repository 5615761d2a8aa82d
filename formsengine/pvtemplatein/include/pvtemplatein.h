#pragma once
// The template reader's public identifiers.
#include <atlcom.h>

inline constexpr GUID LIBID_pvtemplateinLib = qebo_guid("6D34CB13-98BD-11D1-A1D5-080009DF6ADA");

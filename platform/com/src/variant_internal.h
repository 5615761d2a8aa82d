#pragma once
// Helpers shared by the runtime's sources.
#include <string>

#include "com/oleauto.h"

namespace qebo::com {

// Reads "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces required, any case of hex digits).
bool parseGuid(const OLECHAR* s, GUID& g);

struct DateParts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, dayOfWeek = 0;
  bool hasDate = false, hasTime = false;
};

bool validDate(double v);
bool dateToParts(double v, DateParts& p);
bool partsToDate(int y, int mo, int d, int h, int mi, int s, double& out);
std::u16string dateText(double v, ULONG flags);
HRESULT parseDate(const OLECHAR* s, double& out);
// The value a VT_BYREF variant points at, as a variant that does not own it.
HRESULT derefShallow(const VARIANT& src, VARIANT& out);

}  // namespace qebo::com

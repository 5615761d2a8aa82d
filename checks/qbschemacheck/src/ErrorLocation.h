#pragma once
// The line that names where in a filing an error lies (basic information, an attachment, XBRL or
// CSV data, or a form by name and page), from the elements around the error; the form names
// come from the resource manager of the console for the selected filing. Empty when the place
// cannot be named.
#include <oaidl.h>

#include <string>
#include <vector>

#include "CLCElementInfo.h"

namespace qebo::qbschemacheck {

std::u16string ErrorLocation(const std::vector<CLCElementInfo>& context, IDispatch* console);

}  // namespace qebo::qbschemacheck

#include <windows.h>

#include "internal.h"

namespace qebo::ui::detail {

void registerRichEditClasses() {}

}  // namespace qebo::ui::detail

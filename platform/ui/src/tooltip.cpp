#include <windows.h>

#include "internal.h"

namespace qebo::ui::detail {

void registerTooltipClass() {}

}  // namespace qebo::ui::detail

#include <windows.h>

#include "internal.h"

namespace qebo::ui::detail {

void registerTabClass() {}

}  // namespace qebo::ui::detail

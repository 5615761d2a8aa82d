#include <winui/commctrl.h>

#include "internal.h"

namespace qebo::ui::detail {
void registerToolbarClass() {}
}  // namespace qebo::ui::detail

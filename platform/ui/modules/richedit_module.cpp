// An empty module under the names of the rich edit libraries, so that loading them succeeds: the
// rich edit classes are built into the window system and exist without it.
namespace qebo::ui {
int richEditModule = 0;
}  // namespace qebo::ui

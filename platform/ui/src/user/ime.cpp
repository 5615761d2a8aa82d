// The input method context: one per thread, carrying the current composition.
#include "internal.h"

namespace qebo::ui::detail {

namespace {
struct ImeState {
  std::u16string composition;
  std::u16string result;
  bool open = true;
};
thread_local ImeState ime;
}  // namespace

void setComposition(const std::u16string& comp, const std::u16string& result) {
  ime.composition = comp;
  ime.result = result;
}

std::u16string compositionResult() { return ime.result; }

}  // namespace qebo::ui::detail

using namespace qebo::ui::detail;

HIMC ImmGetContext(HWND hwnd) {
  return IsWindow(hwnd) ? reinterpret_cast<HIMC>(static_cast<uintptr_t>(0x1000)) : nullptr;
}
BOOL ImmReleaseContext(HWND, HIMC) { return TRUE; }
LONG ImmGetCompositionStringW(HIMC imc, DWORD index, LPVOID buffer, DWORD bufferLength) {
  if (!imc) return -1;
  const std::u16string* s = nullptr;
  if (index == GCS_COMPSTR || index == GCS_COMPREADSTR) s = &ime.composition;
  if (index == GCS_RESULTSTR || index == GCS_RESULTREADSTR) s = &ime.result;
  if (index == GCS_CURSORPOS) return static_cast<LONG>(ime.composition.size());
  if (!s) return 0;
  LONG bytes = static_cast<LONG>(s->size() * 2);
  if (!buffer || bufferLength == 0) return bytes;
  LONG n = std::min<LONG>(bytes, static_cast<LONG>(bufferLength) & ~1);
  std::memcpy(buffer, s->data(), n);
  return n;
}
BOOL ImmGetOpenStatus(HIMC imc) { return imc && ime.open; }
BOOL ImmSetOpenStatus(HIMC imc, BOOL open) {
  if (!imc) return FALSE;
  ime.open = open;
  return TRUE;
}
BOOL ImmNotifyIME(HIMC imc, DWORD action, DWORD, DWORD value) {
  if (!imc) return FALSE;
  if (action == NI_COMPOSITIONSTR && value == CPS_CANCEL) ime.composition.clear();
  return TRUE;
}

// The input method context: one per thread, carrying the current composition.
#include "internal.h"

namespace qebo::ui::detail {

namespace {
struct ImeState {
  std::u16string composition;
  std::u16string result;
  bool open = true;
  DWORD conversion = IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN;
  DWORD sentence = IME_SMODE_PHRASEPREDICT;
};
thread_local ImeState ime;
constexpr char16_t kInputScopeProp[] = u"qebo.InputScope";
}  // namespace

void setComposition(const std::u16string& comp, const std::u16string& result) {
  ime.composition = comp;
  ime.result = result;
}

std::u16string compositionResult() { return ime.result; }

InputScope inputScope(HWND hwnd) {
  HANDLE h = GetPropW(hwnd, kInputScopeProp);
  return h ? static_cast<InputScope>(reinterpret_cast<uintptr_t>(h) - 1) : IS_DEFAULT;
}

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
BOOL ImmGetConversionStatus(HIMC imc, LPDWORD conversion, LPDWORD sentence) {
  if (!imc) return FALSE;
  if (conversion) *conversion = ime.conversion;
  if (sentence) *sentence = ime.sentence;
  return TRUE;
}
BOOL ImmSetConversionStatus(HIMC imc, DWORD conversion, DWORD sentence) {
  if (!imc) return FALSE;
  ime.conversion = conversion;
  ime.sentence = sentence;
  return TRUE;
}

HRESULT SetInputScope(HWND hwnd, InputScope scope) {
  if (!IsWindow(hwnd)) return E_INVALIDARG;
  if (scope == IS_DEFAULT)
    RemovePropW(hwnd, kInputScopeProp);
  else
    SetPropW(hwnd, kInputScopeProp, reinterpret_cast<HANDLE>(static_cast<uintptr_t>(scope) + 1));
  // The input context follows the Japanese scopes: closed for single characters and half-width
  // alphanumerics, open in the matching conversion mode otherwise.
  constexpr struct {
    InputScope scope;
    bool open;
    DWORD conversion;
  } kModes[] = {
      {IS_ONECHAR, false, 0},
      {IS_ALPHANUMERIC_HALFWIDTH, false, 0},
      {IS_ALPHANUMERIC_FULLWIDTH, true, IME_CMODE_FULLSHAPE},
      {IS_HIRAGANA, true, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN},
      {IS_KATAKANA_HALFWIDTH, true, IME_CMODE_NATIVE | IME_CMODE_KATAKANA | IME_CMODE_ROMAN},
      {IS_KATAKANA_FULLWIDTH, true,
       IME_CMODE_NATIVE | IME_CMODE_KATAKANA | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN},
  };
  for (const auto& m : kModes) {
    if (m.scope != scope) continue;
    ime.open = m.open;
    if (m.open) ime.conversion = m.conversion;
  }
  return S_OK;
}

#include "CLCIME.h"

#include <winuser.h>

#include <cstring>

#include <qbcommon.h>

namespace qebo::qbinputscope {

namespace {

// The screen whose fields are driven through the input context rather than a scope.
constexpr char kContextScreen[] = "SC00E070";

struct ModeRow {
  InputScope scope;
  DWORD conversion;  // IME_CMODE_*; unused for the closed mode
};
constexpr ModeRow kModes[] = {
    {IS_ONECHAR, 0},
    {IS_HIRAGANA, IME_CMODE_NATIVE | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN},
    {IS_KATAKANA_FULLWIDTH, IME_CMODE_NATIVE | IME_CMODE_KATAKANA | IME_CMODE_FULLSHAPE | IME_CMODE_ROMAN},
    {IS_ALPHANUMERIC_FULLWIDTH, IME_CMODE_FULLSHAPE},
    {IS_KATAKANA_HALFWIDTH, IME_CMODE_NATIVE | IME_CMODE_KATAKANA | IME_CMODE_ROMAN},
};

bool ValidMode(long mode) { return mode >= CLCIME_MODE_NONCONV && mode <= CLCIME_MODE_HANKANA; }

// Windows 8 (6.2) or later: input scopes are honoured.
bool ScopesAvailable() {
  OSVERSIONINFOW info{};
  info.dwOSVersionInfoSize = sizeof info;
  if (!GetVersionExW(&info)) return false;
  return info.dwMajorVersion > 6 || (info.dwMajorVersion == 6 && info.dwMinorVersion >= 2);
}

// The active window's input context for the length of a call.
class Context {
 public:
  Context() : hwnd_(GetActiveWindow()), imc_(IsWindow(hwnd_) ? ImmGetContext(hwnd_) : nullptr) {}
  ~Context() {
    if (imc_) ImmReleaseContext(hwnd_, imc_);
  }
  HIMC get() const { return imc_; }

 private:
  HWND hwnd_;
  HIMC imc_;
};

}  // namespace

HRESULT CLCIME::InvalidMode() {
  CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
  CLCLOG::AddFileInfo(__FILE__, __LINE__, "CLCIME::put_Mode", nullptr, 0);
  return Error(u"指定された変換モードの値が不正です", IID_CLIIME, E_INVALIDARG);
}

void CLCIME::SetInputScopeMode(HWND focus, int scope) {
  // A failure is told through the error information and the log; the caller still sees S_OK.
  if (FAILED(SetInputScope(focus, static_cast<InputScope>(scope)))) {
    Error(u"IME入力モードの変更に失敗しました。", IID_CLIIME, E_FAIL);
    CLCLOG::AddFileInfo(__FILE__, __LINE__, "CLCIME::SetInputScopeMode", nullptr, 0);
  }
}

STDMETHODIMP CLCIME::put_Mode(CLCIME_MODE newVal) {
  char caption[256] = {};
  HWND active = GetActiveWindow();
  if (IsWindow(active)) GetWindowTextA(active, caption, 255);
  const long mode = newVal;
  if (ScopesAvailable() && !std::strstr(caption, kContextScreen)) {
    if (!ValidMode(mode)) return InvalidMode();
    SetInputScopeMode(GetFocus(), kModes[mode].scope);
    return S_OK;
  }
  {
    Context context;
    HIMC imc = context.get();
    if (!imc) return S_OK;
    if (!ImmGetOpenStatus(imc)) ImmSetOpenStatus(imc, TRUE);
    DWORD conversion = 0, sentence = 0;
    ImmGetConversionStatus(imc, &conversion, &sentence);
    if (mode == CLCIME_MODE_NONCONV)
      ImmSetOpenStatus(imc, FALSE);
    else if (ValidMode(mode))
      ImmSetConversionStatus(imc, kModes[mode].conversion, sentence);
    if (ValidMode(mode)) return S_OK;
  }
  return InvalidMode();
}

STDMETHODIMP CLCIME::SetIMEStaus(ULONG dwMode, ULONG dwSentence) {
  Context context;
  HIMC imc = context.get();
  if (!imc) return S_OK;
  if (!ImmGetOpenStatus(imc)) {
    if (dwMode == 0 && dwSentence == 0) return S_OK;
    ImmSetOpenStatus(imc, TRUE);
  }
  if (dwMode != 0 || dwSentence != 0)
    ImmSetConversionStatus(imc, dwMode, dwSentence);
  else
    ImmSetOpenStatus(imc, FALSE);
  return S_OK;
}

STDMETHODIMP CLCIME::GetIMEStaus(ULONG* dwMode, ULONG* dwSentence) {
  DWORD conversion = 0, sentence = 0;
  {
    Context context;
    HIMC imc = context.get();
    if (imc && ImmGetOpenStatus(imc)) ImmGetConversionStatus(imc, &conversion, &sentence);
  }
  if (dwMode) *dwMode = conversion;
  if (dwSentence) *dwSentence = sentence;
  return S_OK;
}

}  // namespace qebo::qbinputscope

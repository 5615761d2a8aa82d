// The dialog and F5 message hooks and the edit-box chains.
#include "screenkit/CLCWindowHook.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include <qbcommon.h>
#include <winui/winctl.h>

#include <winapi/memoryapi.h>
#include <winapi/processthreadsapi.h>

namespace {

// One set of registered windows with the hook that serves them.
struct HookSet {
  std::vector<HWND> windows;
  HHOOK hook = nullptr;
};

HookSet& dialogSet() {
  static HookSet s;
  return s;
}
HookSet& noRefreshSet() {
  static HookSet s;
  return s;
}
bool moving = false;

bool popupMenuShown() {
  HWND menu = FindWindowW(u"#32768", nullptr);
  return menu && IsWindowVisible(menu);
}

bool lookedAt(int code, WPARAM removing, const MSG* msg) {
  if (code < 0 || !(removing & PM_REMOVE) || !msg) return false;
  return (msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST) || msg->message == WM_SYSCOMMAND;
}

void blank(MSG* msg) {
  msg->hwnd = nullptr;
  msg->message = 0;
  msg->wParam = 0;
  msg->lParam = 0;
}

LRESULT CALLBACK dialogHookProc(int code, WPARAM wParam, LPARAM lParam) {
  MSG* msg = reinterpret_cast<MSG*>(lParam);
  if (lookedAt(code, wParam, msg)) {
    std::vector<HWND> windows = dialogSet().windows;  // a handler may unregister
    for (HWND dialog : windows) {
      if (!IsWindow(dialog)) continue;
      if (popupMenuShown()) break;
      if (msg->hwnd) SendMessageW(msg->hwnd, WM_GETDLGCODE, 0, 0);
      UINT m = msg->message;
      if (m == WM_SYSCOMMAND && ((msg->wParam & 0xFFF0) == SC_MOVE || (msg->wParam & 0xFFF0) == SC_SIZE)) {
        moving = true;
        continue;
      }
      if (moving) {
        if (m == WM_KEYDOWN && msg->wParam == VK_RETURN) moving = false;
        continue;
      }
      if (m == WM_SYSCOMMAND) continue;
      if (IsDialogMessageW(dialog, msg)) {
        blank(msg);
        break;
      }
    }
  }
  return CallNextHookEx(dialogSet().hook, code, wParam, lParam);
}

LRESULT CALLBACK noRefreshHookProc(int code, WPARAM wParam, LPARAM lParam) {
  MSG* msg = reinterpret_cast<MSG*>(lParam);
  if (lookedAt(code, wParam, msg)) {
    for (HWND window : noRefreshSet().windows) {
      if (!IsWindow(window)) continue;
      if (popupMenuShown()) break;
      if (msg->hwnd) SendMessageW(msg->hwnd, WM_GETDLGCODE, 0, 0);
      if (msg->message == WM_KEYDOWN && msg->wParam == VK_F5) {
        blank(msg);
        break;
      }
    }
  }
  return CallNextHookEx(noRefreshSet().hook, code, wParam, lParam);
}

HRESULT registerIn(HookSet& set, HOOKPROC proc, HWND hwnd) {
  if (!set.hook) {
    set.hook = SetWindowsHookExW(WH_GETMESSAGE, proc, nullptr, GetCurrentThreadId());
    if (!set.hook) return E_UNEXPECTED;
  }
  if (std::find(set.windows.begin(), set.windows.end(), hwnd) == set.windows.end())
    set.windows.push_back(hwnd);
  return S_OK;
}

HRESULT unregisterFrom(HookSet& set, HWND hwnd) {
  auto it = std::find(set.windows.begin(), set.windows.end(), hwnd);
  if (it == set.windows.end()) return E_INVALIDARG;
  set.windows.erase(it);
  if (set.windows.empty() && set.hook) {
    HHOOK hook = set.hook;
    set.hook = nullptr;
    if (!UnhookWindowsHookEx(hook)) return HRESULT_FROM_WIN32(GetLastError());
  }
  return S_OK;
}

// A failure inside a chain routine: logged with its place, the routine then does nothing.
void logFailure(int line, const char* function) {
  CLCLOG::AddFileInfo("CLCWindowHook", line, function, " ", static_cast<int>(GetLastError()));
}

// The ASCII digits of the clipboard's text, at most `limit`; false when there is no text.
bool clipboardDigits(HWND owner, size_t limit, std::string& digits) {
  if (!IsClipboardFormatAvailable(CF_TEXT)) return false;
  if (!OpenClipboard(owner)) return false;
  HANDLE data = GetClipboardData(CF_TEXT);
  const char* text = data ? static_cast<const char*>(GlobalLock(data)) : nullptr;
  if (!text) {
    CloseClipboard();
    return false;
  }
  size_t size = GlobalSize(data);
  digits.clear();
  for (size_t i = 0; i < size && text[i] && digits.size() < limit; ++i)
    if (text[i] >= '0' && text[i] <= '9') digits.push_back(text[i]);
  GlobalUnlock(data);
  CloseClipboard();
  return true;
}

void setBoxText(HWND box, const std::string& digits) {
  std::u16string wide(digits.begin(), digits.end());
  SetWindowTextW(box, wide.c_str());
}

void focusSelected(HWND box) {
  SetFocus(box);
  SendMessageW(box, EM_SETSEL, 0, -1);
}

void focusAtStart(HWND box) {
  SetFocus(box);
  SendMessageW(box, EM_SETSEL, 0, 0);
}

// The fixed chain.
struct FixedSlot {
  HWND box = nullptr;
  WNDPROC saved = nullptr;
};
FixedSlot fixedSlots[4];

int fixedSlotOf(HWND box) {
  for (int i = 0; i < 4; ++i)
    if (fixedSlots[i].box == box) return i;
  return -1;
}

LRESULT CALLBACK fixedChainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  int slot = fixedSlotOf(hwnd);
  if (slot < 0) return 0;
  CLCEditBoxCtrProc chain;
  if (msg == WM_KEYDOWN && wParam == VK_BACK && chain.SetBackFocus(slot)) return 0;
  if (msg == WM_PASTE && chain.PastEditID(slot)) return 0;
  return CallWindowProcW(fixedSlots[slot].saved, hwnd, msg, wParam, lParam);
}

// The general chain.
struct ChainBox {
  int tag = 0;
  int length = -1;
  HWND box = nullptr;
  WNDPROC saved = nullptr;
};
std::map<int, ChainBox> chainBoxes;
int pasteLength = 0;

std::map<int, ChainBox>::iterator chainEntryOf(HWND box) {
  return std::find_if(chainBoxes.begin(), chainBoxes.end(),
                      [&](const auto& e) { return e.second.box == box; });
}

// The chain's state is shared, so its routines need no object.
bool chainPrevFocus(HWND box);
bool chainPasteNumber(HWND box);

LRESULT CALLBACK generalChainProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto it = chainEntryOf(hwnd);
  if (it == chainBoxes.end()) return 0;
  WNDPROC saved = it->second.saved;
  if (msg == WM_KEYDOWN && wParam == VK_BACK && chainPrevFocus(hwnd)) return 0;
  if (msg == WM_PASTE && chainPasteNumber(hwnd)) return 0;
  return CallWindowProcW(saved, hwnd, msg, wParam, lParam);
}

}  // namespace

CLCDialogWindowHook::CLCDialogWindowHook() { moving = false; }
CLCDialogWindowHook::~CLCDialogWindowHook() = default;

HRESULT CLCDialogWindowHook::RegisterDialog(HWND hwnd) {
  return registerIn(dialogSet(), &dialogHookProc, hwnd);
}
HRESULT CLCDialogWindowHook::UnregisterDialog(HWND hwnd) { return unregisterFrom(dialogSet(), hwnd); }
HRESULT CLCDialogWindowHook::RegisterNoRefreshWindow(HWND hwnd) {
  return registerIn(noRefreshSet(), &noRefreshHookProc, hwnd);
}
HRESULT CLCDialogWindowHook::UnregisterNoRefreshWindow(HWND hwnd) {
  return unregisterFrom(noRefreshSet(), hwnd);
}
bool CLCDialogWindowHook::IsMoving() { return moving; }
bool CLCDialogWindowHook::DialogHookInstalled() { return dialogSet().hook != nullptr; }
bool CLCDialogWindowHook::NoRefreshHookInstalled() { return noRefreshSet().hook != nullptr; }

int CLCEditBoxCtrProc::InstallProc(HWND box, int index) {
  try {
    if (index < 0 || index > 3 || !IsWindow(box)) return 0;
    SendMessageW(box, EM_LIMITTEXT, 4, 0);
    fixedSlots[index].box = box;
    fixedSlots[index].saved = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&fixedChainProc)));
  } catch (...) {
    logFailure(604, "CLCEditBoxCtrProc::InstallProc");
  }
  return 0;
}

void CLCEditBoxCtrProc::SetNextFocus(int index) {
  try {
    if (index < 0 || index >= 3 || !fixedSlots[index].box) return;
    if (GetWindowTextLengthW(fixedSlots[index].box) > 3 && fixedSlots[index + 1].box)
      focusSelected(fixedSlots[index + 1].box);
  } catch (...) {
    logFailure(577, "CLCEditBoxCtrProc::SetNextFocus");
  }
}

bool CLCEditBoxCtrProc::SetBackFocus(int index) {
  try {
    if (index <= 0 || index > 3 || !fixedSlots[index].box || !fixedSlots[index - 1].box) return false;
    if (GetWindowTextLengthW(fixedSlots[index].box) != 0) return false;
    focusSelected(fixedSlots[index - 1].box);
    return true;
  } catch (...) {
    logFailure(547, "CLCEditBoxCtrProc::SetBackFocus");
  }
  return false;
}

bool CLCEditBoxCtrProc::PastEditID(int index) {
  try {
    if (index != 0 || !fixedSlots[0].box) return false;
    std::string digits;
    if (!clipboardDigits(fixedSlots[0].box, 16, digits)) return false;
    for (size_t i = 0; i < 4; ++i) {
      if (!fixedSlots[i].box) continue;
      setBoxText(fixedSlots[i].box, i * 4 < digits.size() ? digits.substr(i * 4, 4) : std::string());
    }
    focusAtStart(fixedSlots[0].box);
    return true;
  } catch (...) {
    logFailure(517, "CLCEditBoxCtrProc::PastEditID");
  }
  return false;
}

int CLCEditBoxCtrProc::UninstallProc() {
  for (FixedSlot& s : fixedSlots) {
    if (s.box && IsWindow(s.box) && s.saved)
      SetWindowLongPtrW(s.box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(s.saved));
    s = FixedSlot{};
  }
  return 0;
}

CLCEditBoxCtrl::CLCEditBoxCtrl() {
  pasteLength = 0;
  chainBoxes.clear();
}

CLCEditBoxCtrl::~CLCEditBoxCtrl() {
  for (auto& [key, e] : chainBoxes)
    if (e.box && IsWindow(e.box) && e.saved)
      SetWindowLongPtrW(e.box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(e.saved));
  chainBoxes.clear();
}

int CLCEditBoxCtrl::InstallProc(HWND box, int tag, int length) {
  try {
    if (!IsWindow(box)) return 0;
    if (length != -1) SendMessageW(box, EM_LIMITTEXT, static_cast<WPARAM>(length), 0);
    ChainBox e{tag, length, box, nullptr};
    e.saved = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&generalChainProc)));
    int key = chainBoxes.empty() ? 0 : chainBoxes.rbegin()->first + 1;
    chainBoxes[key] = e;
  } catch (...) {
    logFailure(756, "CLCEditBoxCtrl::InstallProc");
  }
  return 0;
}

int CLCEditBoxCtrl::SetPasteLength(int count) {
  pasteLength = count;
  return 0;
}

void CLCEditBoxCtrl::SetNextFocus(HWND box) {
  try {
    auto it = chainEntryOf(box);
    if (it == chainBoxes.end() || it->second.length == -1) return;
    auto next = std::next(it);
    if (next == chainBoxes.end()) return;
    if (GetWindowTextLengthW(box) >= it->second.length) focusSelected(next->second.box);
  } catch (...) {
    logFailure(849, "CLCEditBoxCtrl::SetNextFocus");
  }
}

bool CLCEditBoxCtrl::SetPrevFocus(HWND box) { return chainPrevFocus(box); }
bool CLCEditBoxCtrl::PastEditNumber(HWND box) { return chainPasteNumber(box); }

namespace {

bool chainPrevFocus(HWND box) {
  try {
    auto it = chainEntryOf(box);
    if (it == chainBoxes.end() || it == chainBoxes.begin()) return false;
    if (GetWindowTextLengthW(box) != 0) return false;
    focusSelected(std::prev(it)->second.box);
    return true;
  } catch (...) {
    logFailure(797, "CLCEditBoxCtrl::SetPrevFocus");
  }
  return false;
}

bool chainPasteNumber(HWND box) {
  try {
    if (pasteLength <= 0 || chainBoxes.empty() || chainBoxes.begin()->second.box != box) return false;
    std::string digits;
    if (!clipboardDigits(box, static_cast<size_t>(pasteLength), digits)) return false;
    size_t at = 0;
    for (auto& [key, e] : chainBoxes) {
      if (e.length == -1) {
        setBoxText(e.box, digits.substr(std::min(at, digits.size())));
        break;
      }
      size_t n = static_cast<size_t>(std::max(e.length, 0));
      setBoxText(e.box, at < digits.size() ? digits.substr(at, n) : std::string());
      at += n;
    }
    focusAtStart(box);
    return true;
  } catch (...) {
    logFailure(950, "CLCEditBoxCtrProc::PastEditNumber");
  }
  return false;
}

}  // namespace

namespace qebo::screenkit {
void SetFocusToEnabledItem(HWND window, int itemId) {
  HWND item = itemId != -1 ? GetDlgItem(window, itemId) : nullptr;
  if (item && IsWindowEnabled(item))
    SetFocus(item);
  else
    SetFocus(GetDlgItem(window, 201));
}
}  // namespace qebo::screenkit

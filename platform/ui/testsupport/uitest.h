#pragma once
// Helpers that let a test drive the window layer as a user would: type, click, compose with the
// input method, run messages and answer modal dialogs. Linked by tests only.
#include <qeboui.h>
#include <winuser.h>

#include <functional>
#include <string>
#include <vector>

namespace qebo::ui {

// Keys go to the thread's focus window through the queue, as typed keys do.
void pressKey(BYTE vk, bool shift = false, bool control = false, bool alt = false);
void typeText(const std::u16string& text);
// A click (press and release) of the left or right button at a point of the window's client
// area, through the queue as the mouse's clicks come.
void clickMouse(HWND hwnd, int x, int y, bool right = false);
// An input-method composition: the preedit strings in turn, then the result.
void compose(HWND hwnd, const std::vector<std::u16string>& preedit, const std::u16string& result);
// The input scope last set on a window with SetInputScope (IS_DEFAULT when none).
InputScope inputScopeOf(HWND hwnd);
// Runs every message waiting for this thread (and the display's events); returns how many ran.
int pumpMessages();
// Runs messages until the condition holds or the time runs out.
bool pumpUntil(const std::function<bool()>& condition, int timeoutMs = 5000);
// Registers a window class for a test's windows, the first time its name is asked for, and
// returns the name.
const char16_t* testWindowClass(const char16_t* name, WNDPROC proc, HBRUSH background = nullptr);
// Calls the handler from inside the next modal loop (dialog box, message box, file dialog,
// popup menu) once it has started, with the modal window; lets a test answer it.
void onNextModal(std::function<void(HWND)> handler);
// Drops the handlers no modal loop has taken yet (a test's handlers must not outlive it).
void clearModalHandlers();
// Calls the handler with a modal window for which no onNextModal handler waits (empty: such a
// window is left alone). Lets a test fail on, and close, a dialog it did not expect.
void onUnexpectedModal(std::function<void(HWND)> handler);
// The number of onNextModal handlers still waiting.
size_t pendingModalHandlers();

}  // namespace qebo::ui

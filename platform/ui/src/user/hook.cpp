// Hooks: the chains of hook procedures of a thread, by kind.
#include <algorithm>

#include "internal.h"

namespace qebo::ui::detail {

namespace {
std::vector<Hook>& hooks() {
  static std::vector<Hook>* h = new std::vector<Hook>;
  return *h;
}

std::vector<Hook> chainFor(int type) {
  Lock l(mutex());
  std::vector<Hook> out;
  DWORD me = currentThread();
  for (auto it = hooks().rbegin(); it != hooks().rend(); ++it)
    if (it->type == type && it->thread == me) out.push_back(*it);
  return out;
}
}  // namespace

LRESULT callHooks(int type, int code, WPARAM wParam, LPARAM lParam, bool* called) {
  auto chain = chainFor(type);
  if (called) *called = !chain.empty();
  if (chain.empty()) return 0;
  return chain.front().proc(code, wParam, lParam);
}

}  // namespace qebo::ui::detail

using namespace qebo::ui::detail;

HHOOK SetWindowsHookExW(int idHook, HOOKPROC proc, HINSTANCE, DWORD threadId) {
  if (!proc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  Lock l(mutex());
  HHOOK h = reinterpret_cast<HHOOK>(newHandle());
  hooks().push_back(Hook{h, idHook, proc, threadId ? threadId : currentThread()});
  return h;
}

BOOL UnhookWindowsHookEx(HHOOK hook) {
  Lock l(mutex());
  auto& hs = hooks();
  auto it = std::find_if(hs.begin(), hs.end(), [&](const Hook& h) { return h.handle == hook; });
  if (it == hs.end()) {
    SetLastError(ERROR_INVALID_HOOK_HANDLE);
    return FALSE;
  }
  hs.erase(it);
  return TRUE;
}

LRESULT CallNextHookEx(HHOOK hook, int code, WPARAM wParam, LPARAM lParam) {
  std::vector<Hook> chain;
  {
    Lock l(mutex());
    auto& hs = hooks();
    auto it = std::find_if(hs.begin(), hs.end(), [&](const Hook& h) { return h.handle == hook; });
    if (it == hs.end()) return 0;
    chain = chainFor(it->type);
  }
  auto pos = std::find_if(chain.begin(), chain.end(), [&](const Hook& h) { return h.handle == hook; });
  if (pos == chain.end() || pos + 1 == chain.end()) return 0;
  return (pos + 1)->proc(code, wParam, lParam);
}

BOOL CallMsgFilterW(LPMSG msg, int code) {
  return callHooks(WH_MSGFILTER, code, 0, reinterpret_cast<LPARAM>(msg)) ? TRUE : FALSE;
}

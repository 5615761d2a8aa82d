#include <fcntl.h>
#include <unistd.h>
#include <sys/syscall.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <thread>
#include <unordered_map>

#include <pvcommon/kroException.h>
#include <pvcommon/kroFileUrl.h>
#include <winapi/winnls.h>

namespace qebo::pvcommon {

namespace {

std::mutex gHandlersLock;
std::unordered_map<std::thread::id, std::unique_ptr<kroUrlHandler>>& Handlers() {
  static std::unordered_map<std::thread::id, std::unique_ptr<kroUrlHandler>> handlers;
  return handlers;
}

bool StartsNoCase(std::u16string_view text, std::u16string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    char16_t a = text[i], b = prefix[i];
    if (a >= u'A' && a <= u'Z') a += 32;
    if (b >= u'A' && b <= u'Z') b += 32;
    if (a != b) return false;
  }
  return true;
}

void AppendBase32(uint32_t value, std::u16string& out) {
  static constexpr char16_t kAlphabet[] = u"0123456789abcdefghijklmnopqrstuv";
  bool started = false;
  for (int shift = 28; shift >= 0; shift -= 4) {
    uint32_t digit = (value >> shift) & 15;
    if (shift == 0) {
      out += kAlphabet[digit + 16];
    } else if (digit || started) {
      out += kAlphabet[digit];
      started = true;
    }
  }
}

}  // namespace

void kroSetUrlHandler(std::unique_ptr<kroUrlHandler> handler) {
  std::lock_guard lock(gHandlersLock);
  if (handler)
    Handlers()[std::this_thread::get_id()] = std::move(handler);
  else
    Handlers().erase(std::this_thread::get_id());
}

kroUrlHandler* kroUrlHandlerForCurrentThread() {
  std::lock_guard lock(gHandlersLock);
  auto it = Handlers().find(std::this_thread::get_id());
  return it == Handlers().end() ? nullptr : it->second.get();
}

kroFileUrl::~kroFileUrl() { DropCopy(); }

void kroFileUrl::DropCopy() {
  if (downloaded_ && !local_.empty()) std::remove(wideToUtf8(local_).c_str());
  downloaded_ = false;
}

void kroFileUrl::FromUrl(std::u16string_view name) {
  DropCopy();
  url_.assign(name);
  local_.clear();
  bool url = name.find(u"://") != std::u16string_view::npos || StartsNoCase(name, u"File:/");
  if (url) {
    if (!StartsNoCase(name, u"File:///")) {
      kroUrlHandler* handler = kroUrlHandlerForCurrentThread();
      if (!handler) throw kroExFull(kMsgNoUrlHandler);
      local_ = handler->MakeLocalCopy(name);
      downloaded_ = true;
      return;
    }
    local_.assign(name.substr(8));
    if (local_.size() > 1 && local_[1] == u'|') local_[1] = u':';
    return;
  }
  if (!name.empty() && (name.back() == u'\\' || name.back() == u'/')) {
    local_.assign(name);
    return;
  }
  local_.assign(name);
  url_ = u"File:///" + local_;
}

void kroFileUrl::StoreBack() {
  if (StartsNoCase(url_, u"File:///") || !downloaded_) return;
  kroUrlHandler* handler = kroUrlHandlerForCurrentThread();
  if (!handler) throw kroExFull(kMsgNoUrlHandler);
  handler->StoreBack(local_, url_);
}

std::u16string kroMakeTempName(std::u16string_view folder, std::u16string_view extension) {
  static std::atomic<uint32_t> counter{0};
  auto now = std::chrono::system_clock::now();
  std::time_t t = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  uint32_t date =
      static_cast<uint32_t>((tm.tm_year + 1900) * 11346 + (tm.tm_mon + 1) * 31 + tm.tm_mday - 22692032);
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 86400000;
  std::u16string name = u"_";
  AppendBase32(static_cast<uint32_t>(::syscall(SYS_gettid)), name);
  AppendBase32(date, name);
  AppendBase32(static_cast<uint32_t>(ms), name);
  AppendBase32(++counter, name);
  if (!extension.empty() && extension.front() == u'.') extension.remove_prefix(1);
  name += extension.empty() ? std::u16string(u".tmp") : u"." + std::u16string(extension);
  std::u16string dir(folder);
  if (dir.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    dir = utf8ToWide(tmp && *tmp ? tmp : "/tmp");
    if (dir.size() > 259) throw kroExFull(kMsgNoTempFolder);
  }
  if (dir.back() != u'/' && dir.back() != u'\\') dir += u'/';
  return dir + name;
}

std::u16string kroCreateTempFile(std::u16string_view folder, std::u16string_view extension) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::u16string name = kroMakeTempName(folder, extension);
    int fd = ::open(wideToUtf8(name).c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) break;
  }
  kroThrowSystemError(errno, kMsgOpenFailed, folder);
}

}  // namespace qebo::pvcommon

// Processes, the command line, and system information.
#include <pwd.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

#include "sys/ansi.h"
#include "sys/handles.h"
#include "sys/textutil.h"
#include <winapi/libloaderapi.h>
#include <winapi/memoryapi.h>
#include <winapi/processthreadsapi.h>
#include <winapi/qeboroot.h>

namespace fs = std::filesystem;
using qebo::sys::fail;

extern char** environ;

namespace {

// A child process. Its state is learned by polling waitpid.
struct Process : qebo::sys::Waitable {
  pid_t pid = -1;
  bool done = false;
  bool terminated = false;
  DWORD exitCode = STILL_ACTIVE;
  DWORD terminateCode = 0;

  // Called under the wait lock.
  bool signaled(DWORD) override {
    if (!done) {
      int status = 0;
      pid_t r = ::waitpid(pid, &status, WNOHANG);
      if (r == pid) {
        done = true;
        if (terminated)
          exitCode = terminateCode;
        else if (WIFEXITED(status))
          exitCode = static_cast<DWORD>(WEXITSTATUS(status));
        else
          exitCode = static_cast<DWORD>(128 + WTERMSIG(status));
      } else if (r < 0 && errno == ECHILD) {
        done = true;  // reaped elsewhere: the code is unknown
        exitCode = terminated ? terminateCode : 0;
      }
    }
    return done;
  }
  bool needsPolling() const override { return true; }

  // A child still running when its last handle closes is reaped by a small thread, so it does
  // not stay a zombie.
  ~Process() override {
    if (done || pid <= 0) return;
    int status = 0;
    if (::waitpid(pid, &status, WNOHANG) != 0) return;
    std::thread([p = pid] {
      int st = 0;
      ::waitpid(p, &st, 0);
    }).detach();
  }
};

// ---- Command lines -------------------------------------------------------------------------

bool isBlank(char16_t c) { return c == u' ' || c == u'\t'; }

// Splits a command line as the Windows C runtime does: the program name ends at the next
// blank or, when quoted, at the next quote; in the other arguments 2n backslashes before a quote
// give n backslashes and the quote delimits, 2n+1 give n and a literal quote; "" inside quotes is
// a literal quote.
std::vector<std::u16string> splitCommandLine(std::u16string_view s) {
  std::vector<std::u16string> args;
  size_t i = 0, n = s.size();
  std::u16string first;
  if (i < n && s[i] == u'"') {
    ++i;
    while (i < n && s[i] != u'"') first += s[i++];
    if (i < n) ++i;
  } else {
    while (i < n && !isBlank(s[i])) first += s[i++];
  }
  args.push_back(first);
  for (;;) {
    while (i < n && isBlank(s[i])) ++i;
    if (i >= n) break;
    std::u16string arg;
    bool quoted = false;
    while (i < n) {
      char16_t c = s[i];
      if (isBlank(c) && !quoted) break;
      if (c == u'\\') {
        size_t k = 0;
        while (i < n && s[i] == u'\\') ++k, ++i;
        if (i < n && s[i] == u'"') {
          arg.append(k / 2, u'\\');
          if (k % 2) {
            arg += u'"';
            ++i;
          }
        } else {
          arg.append(k, u'\\');
        }
      } else if (c == u'"') {
        if (quoted && i + 1 < n && s[i + 1] == u'"') {
          arg += u'"';
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else {
        arg += c;
        ++i;
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

// One argument quoted so that splitCommandLine gives it back.
std::u16string quoteArgument(const std::u16string& a) {
  if (!a.empty() && a.find_first_of(u" \t\"") == std::u16string::npos) return a;
  std::u16string out = u"\"";
  size_t backslashes = 0;
  for (char16_t c : a) {
    if (c == u'\\') {
      ++backslashes;
      continue;
    }
    if (c == u'"') {
      out.append(backslashes * 2 + 1, u'\\');
    } else {
      out.append(backslashes, u'\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, u'\\');
  out += u'"';
  return out;
}

bool isExecutableFile(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

std::string programFolder() {
  char16_t buf[4096];
  DWORD n = GetModuleFileNameW(nullptr, buf, 4096);
  return fs::path(qebo::sys::toUtf8(std::u16string_view(buf, n))).parent_path().string();
}

// The program file for a name, or "" when there is none.
std::string findProgram(const std::u16string& name) {
  std::vector<std::u16string> names{name};
  if (name.size() > 4 && qebo::sys::equalsNoCase(std::u16string_view(name).substr(name.size() - 4), u".exe"))
    names.push_back(name.substr(0, name.size() - 4));
  if (name.find_first_of(u"\\/:") != std::u16string::npos) {
    for (const auto& n : names) {
      std::string p = qebo::nativePath(n);
      if (isExecutableFile(p)) return p;
    }
    return {};
  }
  std::vector<std::string> folders{programFolder(), "."};
  if (const char* path = std::getenv("PATH")) {
    std::stringstream ss(path);
    std::string dir;
    while (std::getline(ss, dir, ':'))
      if (!dir.empty()) folders.push_back(dir);
  }
  for (const auto& dir : folders)
    for (const auto& n : names) {
      std::string p = qebo::resolvePathCase(dir + "/" + qebo::sys::toUtf8(n));
      if (isExecutableFile(p)) return p;
    }
  return {};
}

std::vector<std::string> environmentBlock(LPVOID env, bool unicode) {
  std::vector<std::string> out;
  if (unicode) {
    for (auto* p = static_cast<const char16_t*>(env); *p; p += std::char_traits<char16_t>::length(p) + 1)
      out.push_back(qebo::sys::toUtf8(p));
  } else {
    for (auto* p = static_cast<const char*>(env); *p; p += std::strlen(p) + 1)
      out.push_back(qebo::sys::toUtf8(qebo::acpToWide(p)));
  }
  return out;
}

}  // namespace

BOOL CreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine, LPSECURITY_ATTRIBUTES,
                    LPSECURITY_ATTRIBUTES, BOOL, DWORD dwCreationFlags, LPVOID lpEnvironment,
                    LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                    LPPROCESS_INFORMATION lpProcessInformation) {
  if (!lpProcessInformation || (!lpApplicationName && !lpCommandLine))
    return fail(ERROR_INVALID_PARAMETER, FALSE);
  std::vector<std::u16string> args = splitCommandLine(lpCommandLine ? lpCommandLine : lpApplicationName);
  std::u16string programName = lpApplicationName ? std::u16string(lpApplicationName) : args[0];
  std::string program = findProgram(programName);
  if (program.empty()) return fail(ERROR_FILE_NOT_FOUND, FALSE);
  if (!lpCommandLine) args[0] = programName;

  std::vector<std::string> argStore;
  for (const auto& a : args) argStore.push_back(qebo::sys::toUtf8(a));
  std::vector<char*> argv;
  for (auto& a : argStore) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> envStore;
  std::vector<char*> envp;
  char** envPointer = environ;
  if (lpEnvironment) {
    envStore = environmentBlock(lpEnvironment, dwCreationFlags & CREATE_UNICODE_ENVIRONMENT);
    for (auto& e : envStore) envp.push_back(e.data());
    envp.push_back(nullptr);
    envPointer = envp.data();
  }

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  std::string cwd;
  if (lpCurrentDirectory) {
    cwd = qebo::nativePath(lpCurrentDirectory);
    struct stat st;
    if (::stat(cwd.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
      posix_spawn_file_actions_destroy(&actions);
      return fail(ERROR_DIRECTORY, FALSE);
    }
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
  }
  if (lpStartupInfo && (lpStartupInfo->dwFlags & STARTF_USESTDHANDLES)) {
    HANDLE std[3] = {lpStartupInfo->hStdInput, lpStartupInfo->hStdOutput, lpStartupInfo->hStdError};
    for (int i = 0; i < 3; ++i) {
      int fd = qebo::sys::fileDescriptorOf(std[i]);
      if (fd >= 0) posix_spawn_file_actions_adddup2(&actions, fd, i);
    }
  }
  pid_t pid = -1;
  int rc = ::posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envPointer);
  posix_spawn_file_actions_destroy(&actions);
  if (rc != 0) return fail(rc == ENOENT ? ERROR_FILE_NOT_FOUND : qebo::sys::errorFromErrno(rc), FALSE);
  auto process = std::make_shared<Process>();
  process->pid = pid;
  lpProcessInformation->hProcess = qebo::sys::addHandle(process);
  lpProcessInformation->hThread = qebo::sys::addHandle(process);  // the main thread ends with the process
  lpProcessInformation->dwProcessId = static_cast<DWORD>(pid);
  lpProcessInformation->dwThreadId = static_cast<DWORD>(pid);
  SetLastError(ERROR_SUCCESS);
  return TRUE;
}

BOOL CreateProcessA(LPCSTR lpApplicationName, LPSTR lpCommandLine, LPSECURITY_ATTRIBUTES pa,
                    LPSECURITY_ATTRIBUTES ta, BOOL bInheritHandles, DWORD dwCreationFlags,
                    LPVOID lpEnvironment, LPCSTR lpCurrentDirectory, LPSTARTUPINFOA lpStartupInfo,
                    LPPROCESS_INFORMATION lpProcessInformation) {
  qebo::sys::Wide app(lpApplicationName), dir(lpCurrentDirectory);
  std::u16string cmd = lpCommandLine ? qebo::acpToWide(lpCommandLine) : u"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  if (lpStartupInfo) {
    si.dwFlags = lpStartupInfo->dwFlags;
    si.wShowWindow = lpStartupInfo->wShowWindow;
    si.hStdInput = lpStartupInfo->hStdInput;
    si.hStdOutput = lpStartupInfo->hStdOutput;
    si.hStdError = lpStartupInfo->hStdError;
  }
  return CreateProcessW(app, lpCommandLine ? cmd.data() : nullptr, pa, ta, bInheritHandles, dwCreationFlags,
                        lpEnvironment, dir, &si, lpProcessInformation);
}

BOOL GetExitCodeProcess(HANDLE hProcess, LPDWORD lpExitCode) {
  if (!lpExitCode) return fail(ERROR_INVALID_PARAMETER, FALSE);
  if (hProcess == GetCurrentProcess()) {
    *lpExitCode = STILL_ACTIVE;
    return TRUE;
  }
  auto p = qebo::sys::handleAs<Process>(hProcess);
  if (!p) return fail(ERROR_INVALID_HANDLE, FALSE);
  std::lock_guard<std::mutex> lock(qebo::sys::waitLock());
  p->signaled(0);
  *lpExitCode = p->exitCode;
  return TRUE;
}

BOOL TerminateProcess(HANDLE hProcess, UINT uExitCode) {
  if (hProcess == GetCurrentProcess()) ExitProcess(uExitCode);
  auto p = qebo::sys::handleAs<Process>(hProcess);
  if (!p) return fail(ERROR_INVALID_HANDLE, FALSE);
  std::lock_guard<std::mutex> lock(qebo::sys::waitLock());
  if (p->signaled(0)) return fail(ERROR_ACCESS_DENIED, FALSE);  // already ended, as Windows answers
  p->terminated = true;
  p->terminateCode = uExitCode;
  ::kill(p->pid, SIGKILL);
  qebo::sys::waitChanged().notify_all();
  return TRUE;
}

void ExitProcess(UINT uExitCode) { std::exit(static_cast<int>(uExitCode)); }

DWORD GetProcessId(HANDLE hProcess) {
  if (hProcess == GetCurrentProcess()) return static_cast<DWORD>(::getpid());
  auto p = qebo::sys::handleAs<Process>(hProcess);
  return p ? static_cast<DWORD>(p->pid) : fail(ERROR_INVALID_HANDLE, 0u);
}

namespace {

const std::u16string& commandLine() {
  static const std::u16string line = [] {
    std::ifstream in("/proc/self/cmdline", std::ios::binary);
    std::string raw((std::istreambuf_iterator<char>(in)), {});
    std::u16string out;
    size_t pos = 0;
    while (pos < raw.size()) {
      size_t end = raw.find('\0', pos);
      if (end == std::string::npos) end = raw.size();
      if (!out.empty()) out += u' ';
      out += quoteArgument(qebo::sys::toUtf16(raw.substr(pos, end - pos)));
      pos = end + 1;
    }
    return out;
  }();
  return line;
}

}  // namespace

LPWSTR GetCommandLineW() { return const_cast<LPWSTR>(commandLine().c_str()); }

LPSTR GetCommandLineA() {
  static const std::string line = qebo::wideToAcp(commandLine());
  return const_cast<LPSTR>(line.c_str());
}

LPWSTR* CommandLineToArgvW(LPCWSTR lpCmdLine, int* pNumArgs) {
  if (!pNumArgs) return fail(ERROR_INVALID_PARAMETER, static_cast<LPWSTR*>(nullptr));
  std::vector<std::u16string> args;
  if (!lpCmdLine || !*lpCmdLine) {
    char16_t buf[4096];
    DWORD n = GetModuleFileNameW(nullptr, buf, 4096);
    args.emplace_back(buf, n);
  } else {
    args = splitCommandLine(lpCmdLine);
  }
  // One block: the pointer array, then the strings.
  size_t bytes = (args.size() + 1) * sizeof(LPWSTR);
  for (const auto& a : args) bytes += (a.size() + 1) * sizeof(char16_t);
  auto* block = static_cast<LPWSTR*>(LocalAlloc(LMEM_FIXED, bytes));
  if (!block) return fail(ERROR_NOT_ENOUGH_MEMORY, static_cast<LPWSTR*>(nullptr));
  auto* text = reinterpret_cast<char16_t*>(block + args.size() + 1);
  for (size_t i = 0; i < args.size(); ++i) {
    block[i] = text;
    std::memcpy(text, args[i].c_str(), (args[i].size() + 1) * sizeof(char16_t));
    text += args[i].size() + 1;
  }
  block[args.size()] = nullptr;
  *pNumArgs = static_cast<int>(args.size());
  return block;
}

// ---- System information --------------------------------------------------------------------

namespace {

std::u16string userName() {
  if (passwd* pw = ::getpwuid(::geteuid()); pw && pw->pw_name) return qebo::sys::toUtf16(pw->pw_name);
  if (const char* u = std::getenv("USER")) return qebo::sys::toUtf16(u);
  return u"user";
}

// The size convention of GetUserName: in and out, characters with the terminator.
template <typename C>
BOOL giveName(const std::basic_string<C>& name, C* buf, LPDWORD size) {
  if (!size) return fail(ERROR_INVALID_PARAMETER, FALSE);
  DWORD need = static_cast<DWORD>(name.size() + 1);
  if (!buf || *size < need) {
    *size = need;
    return fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
  }
  std::memcpy(buf, name.c_str(), need * sizeof(C));
  *size = need;
  return TRUE;
}

UINT giveFolder(const fs::path& p, char16_t* buf, UINT size) {
  return qebo::sys::copyOutOrNeeded(qebo::windowsPath(p.string()), buf, size);
}

}  // namespace

BOOL GetUserNameW(LPWSTR lpBuffer, LPDWORD pcbBuffer) { return giveName(userName(), lpBuffer, pcbBuffer); }

BOOL GetUserNameA(LPSTR lpBuffer, LPDWORD pcbBuffer) {
  return giveName(qebo::wideToAcp(userName()), lpBuffer, pcbBuffer);
}

BOOL GetComputerNameW(LPWSTR lpBuffer, LPDWORD nSize) {
  if (!nSize) return fail(ERROR_INVALID_PARAMETER, FALSE);
  char host[256] = {};
  ::gethostname(host, sizeof host - 1);
  std::string h(host);
  if (auto dot = h.find('.'); dot != std::string::npos) h.resize(dot);
  for (auto& c : h) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::u16string name = qebo::sys::toUtf16(h);
  if (!lpBuffer || *nSize < name.size() + 1) {
    *nSize = static_cast<DWORD>(name.size() + 1);
    return fail(ERROR_BUFFER_OVERFLOW, FALSE);
  }
  std::memcpy(lpBuffer, name.c_str(), (name.size() + 1) * sizeof(char16_t));
  *nSize = static_cast<DWORD>(name.size());
  return TRUE;
}

BOOL GetVersionExW(LPOSVERSIONINFOW info) {
  if (!info || (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOW) &&
                info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOEXW)))
    return fail(ERROR_INSUFFICIENT_BUFFER, FALSE);
  DWORD size = info->dwOSVersionInfoSize;
  std::memset(reinterpret_cast<char*>(info) + sizeof(DWORD), 0, size - sizeof(DWORD));
  info->dwMajorVersion = 10;
  info->dwMinorVersion = 0;
  info->dwBuildNumber = 19045;
  info->dwPlatformId = VER_PLATFORM_WIN32_NT;
  if (size == sizeof(OSVERSIONINFOEXW))
    reinterpret_cast<LPOSVERSIONINFOEXW>(info)->wProductType = VER_NT_WORKSTATION;
  return TRUE;
}

DWORD GetVersion() { return (19045u << 16) | (0u << 8) | 10u; }

UINT GetWindowsDirectoryW(LPWSTR lpBuffer, UINT uSize) {
  return giveFolder(qebo::windowsFolder(), lpBuffer, uSize);
}

UINT GetWindowsDirectoryA(LPSTR lpBuffer, UINT uSize) {
  return qebo::sys::copyOutAnsi(qebo::windowsPath(qebo::windowsFolder().string()), lpBuffer, uSize);
}

UINT GetSystemDirectoryW(LPWSTR lpBuffer, UINT uSize) {
  fs::path p = qebo::windowsFolder() / "system32";
  std::error_code ec;
  fs::create_directories(p, ec);
  return giveFolder(p, lpBuffer, uSize);
}

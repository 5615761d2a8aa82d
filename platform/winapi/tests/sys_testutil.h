#pragma once
// Helpers of the system tests: the second-process helper program and text conversion.
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "windows.h"

extern char** environ;

namespace systest {

// ASCII text as UTF-16, for names built in tests.
inline std::u16string w(const std::string& s) { return std::u16string(s.begin(), s.end()); }

inline std::filesystem::path helperPath() {
  char16_t buf[4096];
  DWORD n = GetModuleFileNameW(nullptr, buf, 4096);
  std::string self(buf, buf + n);  // build paths are ASCII
  return std::filesystem::path(self).parent_path() / "sys_helper";
}

// Starts the helper with `args`; returns its process id.
inline pid_t startHelper(const std::vector<std::string>& args) {
  std::string exe = helperPath().string();
  std::vector<char*> argv{exe.data()};
  std::vector<std::string> copy(args);
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  if (posix_spawn(&pid, exe.c_str(), nullptr, nullptr, argv.data(), environ) != 0) return -1;
  return pid;
}

// The helper's exit code, or -1 if it did not exit normally.
inline int waitHelper(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

inline int runHelper(const std::vector<std::string>& args) { return waitHelper(startHelper(args)); }

}  // namespace systest

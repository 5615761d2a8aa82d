// Processes: creation with a command line split as Windows splits it, working folder,
// environment, exit codes, termination; command-line parsing; system information.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "sys_testutil.h"
#include "testsupport/testroot.h"
#include "windows.h"

namespace fs = std::filesystem;
using systest::w;

namespace {

DWORD runToEnd(const std::u16string& commandLine, DWORD* exitCode, const char16_t* cwd = nullptr,
               void* env = nullptr) {
  std::u16string cmd = commandLine;
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, env ? CREATE_UNICODE_ENVIRONMENT : 0, env,
                      cwd, &si, &pi))
    return GetLastError();
  EXPECT_NE(0u, pi.dwProcessId);
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(pi.hProcess, 30000));
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(pi.hThread, 0));
  GetExitCodeProcess(pi.hProcess, exitCode);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return ERROR_SUCCESS;
}

std::vector<std::string> lines(const fs::path& p) {
  std::ifstream in(p);
  std::vector<std::string> out;
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

}  // namespace

TEST(Processes, ExitCodeWaitAndTerminate) {
  std::u16string helper = u"\"" + w(systest::helperPath().string()) + u"\"";
  DWORD code = 0;
  ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), runToEnd(helper + u" exit 42", &code));
  EXPECT_EQ(42u, code);

  std::u16string cmd = helper + u" sleep 20000";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  ASSERT_TRUE(GetExitCodeProcess(pi.hProcess, &code));
  EXPECT_EQ(static_cast<DWORD>(STILL_ACTIVE), code);
  EXPECT_EQ(static_cast<DWORD>(WAIT_TIMEOUT), WaitForSingleObject(pi.hProcess, 50));
  ASSERT_TRUE(TerminateProcess(pi.hProcess, 9));
  EXPECT_EQ(static_cast<DWORD>(WAIT_OBJECT_0), WaitForSingleObject(pi.hProcess, 10000));
  GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(9u, code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);

  // A program found by name in the program's folder, ".exe" and all.
  ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), runToEnd(u"SYS_HELPER.EXE exit 3", &code));
  EXPECT_EQ(3u, code);
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), runToEnd(u"no_such_program_here arg", &code));
  EXPECT_EQ(static_cast<DWORD>(ERROR_DIRECTORY), runToEnd(helper + u" exit 0", &code, u"/no/such/folder"));
}

TEST(Processes, ArgumentsFolderAndEnvironment) {
  fs::path dir = qebo::test::dataRoot() / "proc";
  fs::create_directories(dir);
  fs::path out = dir / "report.txt";
  std::u16string cmd = u"\"" + w(systest::helperPath().string()) + u"\" report \"" + w(out.string()) +
                       uR"(" plain "with space" a\"b "c\\" d\\e 日本)";
  const char16_t env[] = u"QEBO_CHILD=値\0OTHER=1\0";
  DWORD code = 99;
  ASSERT_EQ(static_cast<DWORD>(ERROR_SUCCESS), runToEnd(cmd, &code, w(dir.string()).c_str(), (void*)env));
  EXPECT_EQ(0u, code);
  EXPECT_EQ(
      (std::vector<std::string>{dir.string(), "plain", "with space", "a\"b", "c\\", "d\\\\e", "日本", "値"}),
      lines(out));
}

TEST(Processes, CommandLineToArgv) {
  struct Case {
    const char16_t* line;
    std::vector<std::u16string> args;
  } cases[] = {
      {u"prog a b", {u"prog", u"a", u"b"}},
      {u"\"C:\\Program Files\\x.exe\" \"a b\"  c", {u"C:\\Program Files\\x.exe", u"a b", u"c"}},
      {uR"(p a\\b a\\\"b a\\\\"b c")", {u"p", uR"(a\\b)", uR"(a\"b)", uR"(a\\b c)"}},
      {uR"(p "a""b" "")", {u"p", u"a\"b", u""}},
      {u"p\t\"x\"y", {u"p", u"xy"}},
  };
  for (const auto& c : cases) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(c.line, &argc);
    ASSERT_NE(nullptr, argv);
    std::vector<std::u16string> got(argv, argv + argc);
    EXPECT_EQ(c.args, got) << std::string(c.line, c.line + std::char_traits<char16_t>::length(c.line));
    EXPECT_EQ(nullptr, argv[argc]);
    EXPECT_EQ(nullptr, LocalFree(argv));
  }
  // This program's own command line splits back into its arguments.
  int argc = 0;
  LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  ASSERT_GE(argc, 1);
  EXPECT_TRUE(std::u16string(argv[0]).ends_with(u"winapi_tests"));
  LocalFree(argv);
}

TEST(Processes, SystemInformation) {
  char16_t buf[MAX_PATH];
  DWORD size = 1;
  EXPECT_FALSE(GetUserNameW(buf, &size));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  DWORD need = size;
  EXPECT_GT(need, 1u);
  size = MAX_PATH;
  ASSERT_TRUE(GetUserNameW(buf, &size));
  EXPECT_EQ(need, size);
  EXPECT_EQ(size - 1, std::char_traits<char16_t>::length(buf));

  size = MAX_PATH;
  ASSERT_TRUE(GetComputerNameW(buf, &size));
  EXPECT_EQ(size, std::char_traits<char16_t>::length(buf));
  for (DWORD i = 0; i < size; ++i) EXPECT_FALSE(buf[i] >= u'a' && buf[i] <= u'z');

  OSVERSIONINFOEXW v{};
  v.dwOSVersionInfoSize = sizeof v;
  ASSERT_TRUE(GetVersionExW(reinterpret_cast<LPOSVERSIONINFOW>(&v)));
  EXPECT_EQ(10u, v.dwMajorVersion);
  EXPECT_EQ(0u, v.dwMinorVersion);
  EXPECT_EQ(static_cast<DWORD>(VER_PLATFORM_WIN32_NT), v.dwPlatformId);
  OSVERSIONINFOW bad{};
  bad.dwOSVersionInfoSize = 3;
  EXPECT_FALSE(GetVersionExW(&bad));

  UINT n = GetWindowsDirectoryW(buf, MAX_PATH);
  EXPECT_EQ(w((qebo::test::dataRoot() / "windows").string()), std::u16string(buf, n));
  EXPECT_EQ(n + 1, GetWindowsDirectoryW(buf, 3));
  n = GetSystemDirectoryW(buf, MAX_PATH);
  EXPECT_EQ(w((qebo::test::dataRoot() / "windows" / "system32").string()), std::u16string(buf, n));
  EXPECT_EQ(GetCurrentProcessId(), GetProcessId(GetCurrentProcess()));
}

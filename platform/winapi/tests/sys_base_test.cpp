// Data root and path mapping, modules, memory blocks and the environment.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "sys_testutil.h"
#include "testsupport/testroot.h"
#include "windows.h"

namespace fs = std::filesystem;
using systest::w;

TEST(DataRoot, FollowsTheEnvironmentAndMapsWindowsPaths) {
  fs::path root = qebo::test::dataRoot();
  EXPECT_EQ(root, qebo::dataRoot());
  EXPECT_EQ(root / "tmp", qebo::tempFolder());
  EXPECT_EQ(0700u, static_cast<unsigned>(fs::status(qebo::tempFolder()).permissions()) & 0777u);

  fs::create_directories(root / "CaseDir" / "Sub");
  std::ofstream(root / "CaseDir" / "Sub" / "File.TXT") << "x";
  std::string r = root.string();
  struct Case {
    std::u16string in;
    std::string out;
  } cases[] = {
      {w(r) + u"\\casedir\\SUB\\file.txt", r + "/CaseDir/Sub/File.TXT"},  // found without regard to case
      {w(r) + u"/CASEDIR/sub/New.txt", r + "/CaseDir/Sub/New.txt"},       // the missing last name stays
      {w(r) + u"\\casedir\\Missing\\sub", r + "/CaseDir/Missing/sub"},    // nothing below a missing folder
      {u"C:\\Temp\\a.txt", r + "/drives/c/Temp/a.txt"},                   // a drive lives in the data root
      {u"d:/x", r + "/drives/d/x"},
      {u"\\usr\\lib", "/usr/lib"},
      {u"rel\\path", "rel/path"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.out, qebo::nativePath(c.in));
}

TEST(Modules, LoadFindAndName) {
  HMODULE libm = LoadLibraryW(u"libm.so.6");
  ASSERT_NE(nullptr, libm);
  auto cosine = reinterpret_cast<double (*)(double)>(reinterpret_cast<void*>(GetProcAddress(libm, "cos")));
  ASSERT_NE(nullptr, cosine);
  EXPECT_DOUBLE_EQ(1.0, cosine(0.0));
  EXPECT_EQ(nullptr, GetProcAddress(libm, "no_such_function_here"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PROC_NOT_FOUND), GetLastError());
  char16_t path[4096];
  DWORD n = GetModuleFileNameW(libm, path, 4096);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(u'/', path[0]);
  EXPECT_TRUE(std::u16string(path, n).ends_with(u"/libm.so.6"));
  EXPECT_TRUE(FreeLibrary(libm));

  EXPECT_EQ(nullptr, LoadLibraryW(u"no_such_library.dll"));
  EXPECT_EQ(static_cast<DWORD>(ERROR_MOD_NOT_FOUND), GetLastError());

  // A ".dll" name finds the shared library of the same name, without regard to case.
  HMODULE byDllName = LoadLibraryExW(u"WINAPI.DLL", nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  ASSERT_NE(nullptr, byDllName);
  EXPECT_EQ(byDllName, GetModuleHandleW(u"libwinapi.so"));
  FreeLibrary(byDllName);
  EXPECT_EQ(nullptr, GetModuleHandleW(u"not_loaded.dll"));
}

namespace {
void functionInTheProgram() {}
}  // namespace

TEST(Modules, HandleFromAddressAndFileNames) {
  HMODULE lib = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&RegCloseKey), &lib));
  char16_t path[4096];
  DWORD n = GetModuleFileNameW(lib, path, 4096);
  EXPECT_TRUE(std::u16string(path, n).ends_with(u"/libwinapi.so")) << std::string(path, path + n);

  HMODULE self = nullptr;
  ASSERT_TRUE(GetModuleHandleExW(
      GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
      reinterpret_cast<LPCWSTR>(&functionInTheProgram), &self));
  char16_t program[4096];
  DWORD pn = GetModuleFileNameW(nullptr, program, 4096);
  EXPECT_TRUE(std::u16string(program, pn).ends_with(u"/winapi_tests"));
  n = GetModuleFileNameW(self, path, 4096);
  EXPECT_EQ(std::u16string(program, pn), std::u16string(path, n));
  EXPECT_EQ(GetModuleHandleW(nullptr), self);

  // Too small a buffer: cut, terminated, nSize returned.
  char16_t small[5];
  SetLastError(0);
  EXPECT_EQ(5u, GetModuleFileNameW(nullptr, small, 5));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER), GetLastError());
  EXPECT_EQ(std::u16string(program, 4), std::u16string(small));
}

TEST(Memory, MoveableGlobalBlocks) {
  HGLOBAL h = GlobalAlloc(GHND, 16);
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(16u, GlobalSize(h));
  auto* p = static_cast<BYTE*>(GlobalLock(h));
  ASSERT_NE(nullptr, p);
  EXPECT_NE(static_cast<void*>(p), h);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(0, p[i]);
  std::memcpy(p, "0123456789abcdef", 16);
  EXPECT_EQ(p, GlobalLock(h));
  EXPECT_TRUE(GlobalUnlock(h));   // still locked once
  EXPECT_FALSE(GlobalUnlock(h));  // now unlocked
  EXPECT_EQ(static_cast<DWORD>(NO_ERROR), GetLastError());
  EXPECT_EQ(h, GlobalReAlloc(h, 64, GMEM_MOVEABLE | GMEM_ZEROINIT));
  EXPECT_EQ(64u, GlobalSize(h));
  p = static_cast<BYTE*>(GlobalLock(h));
  EXPECT_EQ(0, std::memcmp(p, "0123456789abcdef", 16));
  EXPECT_EQ(0, p[63]);
  GlobalUnlock(h);
  EXPECT_EQ(h, GlobalHandle(p));
  EXPECT_EQ(nullptr, GlobalFree(h));
  // A freed or unknown handle is refused and handed back.
  EXPECT_EQ(h, GlobalFree(h));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_EQ(0u, GlobalSize(h));
}

TEST(Memory, FixedGlobalLocalAndHeapBlocks) {
  HGLOBAL f = GlobalAlloc(GPTR, 8);
  ASSERT_NE(nullptr, f);
  EXPECT_EQ(f, GlobalLock(f));
  EXPECT_EQ(0, static_cast<BYTE*>(f)[7]);
  EXPECT_EQ(f, GlobalReAlloc(f, 4, 0));  // shrinking keeps the address
  EXPECT_EQ(4u, GlobalSize(f));
  EXPECT_EQ(nullptr, GlobalReAlloc(f, 4096, 0));  // growing may not move it
  EXPECT_EQ(nullptr, GlobalFree(f));

  HLOCAL l = LocalAlloc(LPTR, 10);
  ASSERT_NE(nullptr, l);
  EXPECT_EQ(10u, LocalSize(l));
  EXPECT_EQ(nullptr, LocalFree(l));

  HANDLE heap = GetProcessHeap();
  auto* p = static_cast<BYTE*>(HeapAlloc(heap, HEAP_ZERO_MEMORY, 3));
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(3u, HeapSize(heap, 0, p));
  p[0] = 42;
  p = static_cast<BYTE*>(HeapReAlloc(heap, HEAP_ZERO_MEMORY, p, 100));
  ASSERT_NE(nullptr, p);
  EXPECT_EQ(42, p[0]);
  EXPECT_EQ(0, p[99]);
  EXPECT_EQ(100u, HeapSize(heap, 0, p));
  EXPECT_TRUE(HeapFree(heap, 0, p));
  EXPECT_FALSE(HeapFree(heap, 0, p));
  EXPECT_TRUE(HeapFree(heap, 0, nullptr));
}

TEST(Environment, GetSetAndExpand) {
  ASSERT_TRUE(SetEnvironmentVariableW(u"QEBO_ENV_TEST", u"値123"));
  char16_t buf[64];
  EXPECT_EQ(4u, GetEnvironmentVariableW(u"QEBO_ENV_TEST", buf, 64));
  EXPECT_EQ(u"値123", std::u16string(buf));
  EXPECT_EQ(4u, GetEnvironmentVariableW(u"qebo_env_test", buf, 64));  // names ignore case
  EXPECT_EQ(5u, GetEnvironmentVariableW(u"QEBO_ENV_TEST", buf, 4));   // size needed with terminator
  // Setting through another case changes the same variable.
  ASSERT_TRUE(SetEnvironmentVariableW(u"Qebo_Env_Test", u"new"));
  EXPECT_EQ(std::string("new"), std::getenv("QEBO_ENV_TEST"));

  struct Case {
    const char16_t* in;
    const char16_t* out;
  } cases[] = {
      {u"a%QEBO_ENV_TEST%b", u"anewb"},
      {u"%qebo_env_test%%QEBO_ENV_TEST%", u"newnew"},
      {u"%QEBO_UNDEFINED_VAR%x", u"%QEBO_UNDEFINED_VAR%x"},
      {u"100% sure", u"100% sure"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    DWORD need = ExpandEnvironmentStringsW(c.in, nullptr, 0);
    EXPECT_EQ(std::char_traits<char16_t>::length(c.out) + 1, need);
    std::u16string out(need, u'\0');
    EXPECT_EQ(need, ExpandEnvironmentStringsW(c.in, out.data(), need));
    EXPECT_EQ(std::u16string(c.out), out.c_str());
  }

  ASSERT_TRUE(SetEnvironmentVariableW(u"QEBO_ENV_TEST", nullptr));
  EXPECT_EQ(0u, GetEnvironmentVariableW(u"QEBO_ENV_TEST", buf, 64));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ENVVAR_NOT_FOUND), GetLastError());
  EXPECT_FALSE(SetEnvironmentVariableW(u"A=B", u"x"));
}

TEST(Modules, DllNameWithFolder) {
  // "<folder>/winapi.dll" finds "<folder>/libwinapi.so".
  char16_t path[4096];
  DWORD n = GetModuleFileNameW(GetModuleHandleW(u"libwinapi.so"), path, 4096);
  std::u16string folder(path, n);
  folder.resize(folder.rfind(u'/'));
  HMODULE h = LoadLibraryW((folder + u"\\WinApi.dll").c_str());
  ASSERT_NE(nullptr, h);
  EXPECT_EQ(GetModuleHandleW(u"libwinapi.so"), h);
  FreeLibrary(h);
}

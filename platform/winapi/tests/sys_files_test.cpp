// Files, folders and paths: dispositions, share modes (also across processes), wildcards,
// case-insensitive names, temporary names, attributes, copy/move/delete, path names.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "sys_testutil.h"
#include "testsupport/testroot.h"
#include "windows.h"

namespace fs = std::filesystem;
using systest::w;

namespace {

// An empty folder of the data root for one test.
fs::path folder(const std::string& name) {
  fs::path p = qebo::test::dataRoot() / "files" / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

std::u16string wp(const fs::path& p) { return w(p.string()); }

std::string contents(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

HANDLE open(const fs::path& p, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0) {
  return CreateFileW(wp(p).c_str(), access, share, nullptr, disposition, flags, nullptr);
}

}  // namespace

TEST(Files, DispositionsReadWriteAndSeek) {
  fs::path dir = folder("rw");
  fs::path f = dir / "a.bin";
  HANDLE h = open(f, GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  DWORD n = 0;
  ASSERT_TRUE(WriteFile(h, "hello world", 11, &n, nullptr));
  EXPECT_EQ(11u, n);
  EXPECT_EQ(6u, SetFilePointer(h, 6, nullptr, FILE_BEGIN));
  char buf[16] = {};
  ASSERT_TRUE(ReadFile(h, buf, 10, &n, nullptr));
  EXPECT_EQ(5u, n);
  EXPECT_EQ("world", std::string(buf, n));
  ASSERT_TRUE(ReadFile(h, buf, 10, &n, nullptr));  // at the end: success, nothing read
  EXPECT_EQ(0u, n);
  EXPECT_EQ(11u, GetFileSize(h, nullptr));
  EXPECT_EQ(static_cast<DWORD>(FILE_TYPE_DISK), GetFileType(h));
  EXPECT_EQ(INVALID_SET_FILE_POINTER, SetFilePointer(h, -1, nullptr, FILE_BEGIN));
  EXPECT_EQ(static_cast<DWORD>(ERROR_NEGATIVE_SEEK), GetLastError());
  EXPECT_EQ(9u, SetFilePointer(h, -2, nullptr, FILE_END));
  LARGE_INTEGER pos{}, moved{};
  pos.QuadPart = -4;
  ASSERT_TRUE(SetFilePointerEx(h, pos, &moved, FILE_CURRENT));
  EXPECT_EQ(5, moved.QuadPart);
  ASSERT_TRUE(SetEndOfFile(h));
  ASSERT_TRUE(FlushFileBuffers(h));
  LARGE_INTEGER size{};
  ASSERT_TRUE(GetFileSizeEx(h, &size));
  EXPECT_EQ(5, size.QuadPart);
  ASSERT_TRUE(CloseHandle(h));
  EXPECT_FALSE(CloseHandle(h));
  EXPECT_EQ(static_cast<DWORD>(ERROR_INVALID_HANDLE), GetLastError());
  EXPECT_EQ("hello", contents(f));

  EXPECT_EQ(INVALID_HANDLE_VALUE, open(f, GENERIC_WRITE, 0, CREATE_NEW));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_EXISTS), GetLastError());
  h = open(f, GENERIC_READ, 0, OPEN_ALWAYS);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
  EXPECT_FALSE(WriteFile(h, "x", 1, &n, nullptr));  // opened for reading only
  CloseHandle(h);
  h = open(f, GENERIC_WRITE, 0, CREATE_ALWAYS);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
  EXPECT_EQ(0u, GetFileSize(h, nullptr));
  CloseHandle(h);
  EXPECT_EQ(INVALID_HANDLE_VALUE, open(dir / "missing", GENERIC_READ, 0, OPEN_EXISTING));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
  EXPECT_EQ(INVALID_HANDLE_VALUE, open(dir / "nofolder" / "x", GENERIC_WRITE, 0, CREATE_ALWAYS));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
  EXPECT_EQ(INVALID_HANDLE_VALUE, open(dir / "missing", GENERIC_WRITE, 0, TRUNCATE_EXISTING));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

TEST(Files, ShareModesInOneProcess) {
  fs::path f = folder("share") / "s.txt";
  writeText(f, "data");
  const DWORD R = GENERIC_READ, W = GENERIC_WRITE, SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
  struct Case {
    DWORD access1, share1, access2, share2;
    bool secondOpens;
  } cases[] = {
      {R, SR, R, SR, true},      {R, SR, W, SR | SW, false}, {R, SR | SW, W, SR | SW, true},
      {W, SR, R, SR | SW, true}, {W, SR, R, SR, false},      {W, SR | SW, R, SR | SW, true},
      {R, 0, R, SR | SW, false}, {W, 0, R, SR, false},       {R, SR, R, 0, false},
      {W, SR, R, SW, true},  // the second shares writing with the first writer
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.access1 << "/" << c.share1 << " then " << c.access2 << "/"
                                    << c.share2);
    HANDLE first = open(f, c.access1, c.share1, OPEN_EXISTING);
    ASSERT_NE(INVALID_HANDLE_VALUE, first);
    HANDLE second = open(f, c.access2, c.share2, OPEN_EXISTING);
    EXPECT_EQ(c.secondOpens, second != INVALID_HANDLE_VALUE);
    if (second == INVALID_HANDLE_VALUE) {
      EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
    } else {
      CloseHandle(second);
    }
    CloseHandle(first);
  }
  // A refused CREATE_ALWAYS leaves the file as it was.
  HANDLE reader = open(f, R, SR, OPEN_EXISTING);
  EXPECT_EQ(INVALID_HANDLE_VALUE, open(f, W, SR, CREATE_ALWAYS));
  EXPECT_EQ("data", contents(f));
  // Deleting and moving need the holder to share deletion.
  EXPECT_FALSE(DeleteFileW(wp(f).c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
  EXPECT_FALSE(MoveFileW(wp(f).c_str(), wp(f.parent_path() / "moved").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
  CloseHandle(reader);
  reader = open(f, R, SR | FILE_SHARE_DELETE, OPEN_EXISTING);
  EXPECT_TRUE(MoveFileW(wp(f).c_str(), wp(f.parent_path() / "moved").c_str()));
  CloseHandle(reader);
}

TEST(Files, ShareModesAcrossProcesses) {
  fs::path dir = folder("share2");
  fs::path f = dir / "held.txt";
  writeText(f, "x");
  auto ready = dir / "ready", release = dir / "release";
  // The other process reads and lets others only read.
  pid_t pid = systest::startHelper({"hold", f.string(), "r", "r", ready.string(), release.string()});
  for (int i = 0; i < 3000 && !fs::exists(ready); ++i) Sleep(10);
  ASSERT_TRUE(fs::exists(ready));
  EXPECT_EQ(INVALID_HANDLE_VALUE, open(f, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING));
  EXPECT_EQ(static_cast<DWORD>(ERROR_SHARING_VIOLATION), GetLastError());
  HANDLE reader = open(f, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  EXPECT_NE(INVALID_HANDLE_VALUE, reader);
  CloseHandle(reader);
  writeText(release, "");
  EXPECT_EQ(0, systest::waitHelper(pid));
  // Once it has closed the file, writing is possible again.
  HANDLE writer = open(f, GENERIC_WRITE, 0, OPEN_EXISTING);
  ASSERT_NE(INVALID_HANDLE_VALUE, writer);
  // And the other process is refused while this one holds it unshared.
  fs::remove(ready);
  fs::remove(release);
  pid = systest::startHelper({"hold", f.string(), "r", "rw", ready.string(), release.string()});
  for (int i = 0; i < 3000 && !fs::exists(ready); ++i) Sleep(10);
  writeText(release, "");
  EXPECT_EQ(1, systest::waitHelper(pid));
  CloseHandle(writer);
}

TEST(Files, DeleteOnClose) {
  fs::path f = folder("doc") / "temp.dat";
  HANDLE h = open(f, GENERIC_WRITE, FILE_SHARE_DELETE, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  EXPECT_TRUE(fs::exists(f));
  CloseHandle(h);
  EXPECT_FALSE(fs::exists(f));
}

TEST(Files, WildcardsAndCaseInsensitiveNames) {
  fs::path dir = folder("find");
  for (const char* n : {"Alpha.txt", "beta.TXT", "gamma.log", "a1.txt", "ab.txt", "abc.txt"})
    writeText(dir / n, n);
  fs::create_directories(dir / "Sub");
  auto find = [&](const std::u16string& pattern) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW d;
    HANDLE h = FindFirstFileW(pattern.c_str(), &d);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
      std::u16string n(d.cFileName);
      names.emplace_back(n.begin(), n.end());
    } while (FindNextFileW(h, &d));
    EXPECT_EQ(static_cast<DWORD>(ERROR_NO_MORE_FILES), GetLastError());
    FindClose(h);
    return names;
  };
  using V = std::vector<std::string>;
  std::u16string base = wp(dir) + u"\\";
  EXPECT_EQ((V{"a1.txt", "ab.txt", "abc.txt", "Alpha.txt", "beta.TXT"}), find(base + u"*.txt"));
  EXPECT_EQ((V{"a1.txt", "ab.txt"}), find(base + u"A?.TXT"));
  EXPECT_EQ((V{"Alpha.txt"}), find(base + u"ALPHA.TXT"));
  EXPECT_EQ((V{".", "..", "a1.txt", "ab.txt", "abc.txt", "Alpha.txt", "beta.TXT", "gamma.log", "Sub"}),
            find(base + u"*.*"));
  EXPECT_EQ((V{"Sub"}), find(wp(dir) + u"/s*"));
  WIN32_FIND_DATAW d;
  EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileW((base + u"*.none").c_str(), &d));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
  EXPECT_EQ(INVALID_HANDLE_VALUE, FindFirstFileW((base + u"nofolder\\*").c_str(), &d));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
  HANDLE h = FindFirstFileW((base + u"sub").c_str(), &d);
  ASSERT_NE(INVALID_HANDLE_VALUE, h);
  EXPECT_TRUE(d.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  FindClose(h);

  // Opening through another case finds the file, in a folder of another case too.
  writeText(dir / "Sub" / "Inner.Txt", "inner");
  HANDLE f = CreateFileW((base + u"SUB\\inner.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(INVALID_HANDLE_VALUE, f);
  char buf[8];
  DWORD n = 0;
  ReadFile(f, buf, sizeof buf, &n, nullptr);
  EXPECT_EQ("inner", std::string(buf, n));
  CloseHandle(f);
  EXPECT_NE(INVALID_FILE_ATTRIBUTES, GetFileAttributesW((base + u"sub/INNER.TXT").c_str()));
}

TEST(Files, TemporaryNamesAreCreatedExclusively) {
  char16_t tmp[MAX_PATH];
  DWORD n = GetTempPathW(MAX_PATH, tmp);
  ASSERT_GT(n, 0u);
  EXPECT_EQ(wp(qebo::tempFolder()) + u"/", std::u16string(tmp, n));
  EXPECT_EQ(n + 1, GetTempPathW(2, tmp));

  std::set<std::u16string> names;
  for (int i = 0; i < 20; ++i) {
    char16_t name[MAX_PATH];
    UINT unique = GetTempFileNameW(tmp, u"QBTEMP", 0, name);
    ASSERT_NE(0u, unique);
    std::u16string s(name);
    EXPECT_TRUE(s.starts_with(std::u16string(tmp) + u"QBT")) << i;
    EXPECT_TRUE(s.ends_with(u".TMP"));
    EXPECT_TRUE(fs::exists(std::string(s.begin(), s.end())));  // created: no one else can take it
    names.insert(s);
  }
  EXPECT_EQ(20u, names.size());
  // A number given by the caller only makes the name.
  char16_t name[MAX_PATH];
  EXPECT_EQ(0x1Au, GetTempFileNameW(tmp, u"ab", 0x1A, name));
  EXPECT_EQ(std::u16string(tmp) + u"ab1A.TMP", std::u16string(name));
  EXPECT_FALSE(fs::exists(qebo::tempFolder() / "ab1A.TMP"));
  EXPECT_EQ(0u, GetTempFileNameW((std::u16string(tmp) + u"nofolder").c_str(), u"x", 0, name));
  EXPECT_EQ(static_cast<DWORD>(ERROR_DIRECTORY), GetLastError());
}

TEST(Files, Attributes) {
  fs::path dir = folder("attr");
  fs::path f = dir / "file.txt";
  writeText(f, "x");
  std::u16string fw = wp(f);
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_ARCHIVE), GetFileAttributesW(fw.c_str()));
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY), GetFileAttributesW(wp(dir).c_str()));
  EXPECT_EQ(INVALID_FILE_ATTRIBUTES, GetFileAttributesW(wp(dir / "none").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());

  ASSERT_TRUE(SetFileAttributesW(fw.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN),
            GetFileAttributesW(fw.c_str()));
  // A read-only file refuses writing and deletion, even to a privileged user.
  EXPECT_EQ(INVALID_HANDLE_VALUE, open(f, GENERIC_WRITE, 0, OPEN_EXISTING));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
  EXPECT_FALSE(DeleteFileW(fw.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ACCESS_DENIED), GetLastError());
  HANDLE r = open(f, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING);
  EXPECT_NE(INVALID_HANDLE_VALUE, r);
  CloseHandle(r);

  ASSERT_TRUE(SetFileAttributesW(fw.c_str(), FILE_ATTRIBUTE_NORMAL));
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL), GetFileAttributesW(fw.c_str()));
  WIN32_FILE_ATTRIBUTE_DATA data;
  ASSERT_TRUE(GetFileAttributesExW(fw.c_str(), GetFileExInfoStandard, &data));
  EXPECT_EQ(1u, data.nFileSizeLow);
  EXPECT_TRUE(DeleteFileW(fw.c_str()));
  EXPECT_FALSE(DeleteFileW(fw.c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());

  writeText(dir / ".dotted", "");
  EXPECT_TRUE(GetFileAttributesW(wp(dir / ".dotted").c_str()) & FILE_ATTRIBUTE_HIDDEN);
  HANDLE h = open(dir / "made", GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_HIDDEN);
  CloseHandle(h);
  EXPECT_EQ(static_cast<DWORD>(FILE_ATTRIBUTE_HIDDEN), GetFileAttributesW(wp(dir / "made").c_str()));
}

TEST(Files, CopyMoveAndTimes) {
  fs::path dir = folder("copy");
  fs::path a = dir / "a.txt", b = dir / "b.txt", c = dir / "c.txt";
  writeText(a, "first");
  writeText(b, "second");
  EXPECT_FALSE(CopyFileW(wp(a).c_str(), wp(b).c_str(), TRUE));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_EXISTS), GetLastError());
  EXPECT_EQ("second", contents(b));
  ASSERT_TRUE(CopyFileW(wp(a).c_str(), wp(b).c_str(), FALSE));
  EXPECT_EQ("first", contents(b));
  EXPECT_FALSE(CopyFileW(wp(dir / "none").c_str(), wp(c).c_str(), FALSE));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
  // Copying a file onto itself must not empty it.
  EXPECT_FALSE(CopyFileW(wp(a).c_str(), wp(a).c_str(), FALSE));
  EXPECT_EQ("first", contents(a));

  writeText(c, "third");
  EXPECT_FALSE(MoveFileW(wp(a).c_str(), wp(c).c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
  EXPECT_FALSE(MoveFileExW(wp(a).c_str(), wp(c).c_str(), 0));
  EXPECT_EQ("third", contents(c));
  ASSERT_TRUE(MoveFileExW(wp(a).c_str(), wp(c).c_str(), MOVEFILE_REPLACE_EXISTING));
  EXPECT_EQ("first", contents(c));
  EXPECT_FALSE(fs::exists(a));
  ASSERT_TRUE(MoveFileW(wp(c).c_str(), wp(dir / "D.txt").c_str()));
  EXPECT_TRUE(fs::exists(dir / "D.txt"));

  HANDLE h = open(dir / "D.txt", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
  FILETIME set{0x12345670, 0x01D00000}, got{};  // a time in 2015
  ASSERT_TRUE(SetFileTime(h, nullptr, nullptr, &set));
  ASSERT_TRUE(GetFileTime(h, nullptr, nullptr, &got));
  EXPECT_EQ(set.dwHighDateTime, got.dwHighDateTime);
  EXPECT_EQ(set.dwLowDateTime, got.dwLowDateTime);
  CloseHandle(h);
}

TEST(Files, FoldersAndPathNames) {
  fs::path dir = folder("paths");
  std::u16string d = wp(dir);
  ASSERT_TRUE(CreateDirectoryW((d + u"\\New").c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryW((d + u"\\new").c_str(), nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_ALREADY_EXISTS), GetLastError());
  EXPECT_FALSE(CreateDirectoryW((d + u"\\a\\b").c_str(), nullptr));
  EXPECT_EQ(static_cast<DWORD>(ERROR_PATH_NOT_FOUND), GetLastError());
  writeText(dir / "New" / "f", "");
  EXPECT_FALSE(RemoveDirectoryW((d + u"\\NEW").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_DIR_NOT_EMPTY), GetLastError());
  EXPECT_FALSE(RemoveDirectoryW((d + u"\\New\\f").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_DIRECTORY), GetLastError());
  fs::remove(dir / "New" / "f");
  EXPECT_TRUE(RemoveDirectoryW((d + u"\\NEW\\").c_str()));

  char16_t saved[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryW(MAX_PATH, saved), 0u);
  ASSERT_TRUE(SetCurrentDirectoryW(d.c_str()));
  char16_t cwd[MAX_PATH];
  EXPECT_EQ(d, std::u16string(cwd, GetCurrentDirectoryW(MAX_PATH, cwd)));
  char16_t full[MAX_PATH];
  char16_t* filePart = nullptr;
  DWORD n = GetFullPathNameW(u"sub\\..\\.\\x\\file.txt", MAX_PATH, full, &filePart);
  EXPECT_EQ(d + u"/x/file.txt", std::u16string(full, n));
  ASSERT_NE(nullptr, filePart);
  EXPECT_EQ(u"file.txt", std::u16string(filePart));
  EXPECT_EQ(n + 1, GetFullPathNameW(u"sub\\..\\.\\x\\file.txt", 4, full, nullptr));
  n = GetFullPathNameW(u"folder\\", MAX_PATH, full, &filePart);
  EXPECT_EQ(d + u"/folder/", std::u16string(full, n));
  EXPECT_EQ(nullptr, filePart);
  ASSERT_TRUE(SetCurrentDirectoryW(saved));
  EXPECT_FALSE(SetCurrentDirectoryW((d + u"\\none").c_str()));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());

  writeText(dir / "LongName.Document", "");
  char16_t longName[MAX_PATH];
  n = GetLongPathNameW((d + u"\\LONGNAME.DOCUMENT").c_str(), longName, MAX_PATH);
  EXPECT_EQ(d + u"/LongName.Document", std::u16string(longName, n));
  EXPECT_EQ(n, GetShortPathNameW((d + u"\\longname.document").c_str(), longName, MAX_PATH));
  EXPECT_EQ(0u, GetLongPathNameW((d + u"\\missing").c_str(), longName, MAX_PATH));
  EXPECT_EQ(static_cast<DWORD>(ERROR_FILE_NOT_FOUND), GetLastError());
}

// File helpers over a folder of the test's data root.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>

#include <oleauto.h>
#include <windows.h>
#include <winapi/qeboroot.h>

#include "qbcommon.h"
#include "src/internal.h"
#include "testsupport/testroot.h"

namespace fs = std::filesystem;

namespace {

class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = qebo::test::dataRoot() / "files" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  // A path in the test folder as an ANSI path.
  std::string ansi(const std::string& name) const { return (dir_ / name).string(); }
  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& native) const {
    std::ifstream in(native, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

std::u16string take(BSTR s) {
  std::u16string out = s ? std::u16string(s, SysStringLen(s)) : u"(null)";
  SysFreeString(s);
  return out;
}

TEST_F(Files, TrimBlank) {
  BSTR out = nullptr;
  ASSERT_TRUE(CLCFileCoreInterFace::TrimBlankToIf(" \t c:\\a b\\c.txt \x81\x40",
                                                  &out));  // ends in a full-width blank
  EXPECT_EQ(take(out), u"c:\\a b\\c.txt");
  ASSERT_TRUE(CLCFileCore::TrimBlank(u"　x　", &out));
  EXPECT_EQ(take(out), u"x");
  ASSERT_TRUE(CLCFileCore::TrimBlank(u"   ", &out));
  EXPECT_EQ(take(out), u"");
  EXPECT_FALSE(CLCFileCoreInterFace::TrimBlankToIf(nullptr, &out));
}

TEST_F(Files, PathChecksAndReasons) {
  write("exists.txt", "x");
  fs::create_directory(dir_ / "sub");
  struct Case {
    std::string path;
    int reason;
  } cases[] = {
      {ansi("new.txt"), CLCFILE_OK},
      {ansi("exists.txt"), CLCFILE_OK},
      {ansi("missing/new.txt"), CLCFILE_NOFOLDER},
      {ansi("exists.txt/new.txt"), CLCFILE_NOFOLDER},
      {ansi("sub"), CLCFILE_ISFOLDER},
      {ansi("NUL.txt"), CLCFILE_DEVICE},
      {ansi("a|b.txt"), CLCFILE_BADCHAR},
      {"", CLCFILE_EMPTY},
  };
  for (const auto& c : cases) {
    int reason = -1;
    EXPECT_EQ(CLCFileCoreInterFace::IsValidFilePathToIf(c.path.c_str(), nullptr, &reason),
              c.reason == CLCFILE_OK)
        << c.path;
    EXPECT_EQ(reason, c.reason) << c.path;
  }
  // A relative name against a base folder.
  int reason = -1;
  EXPECT_TRUE(CLCFileCoreInterFace::IsValidFilePathToIf("exists.txt", dir_.c_str(), &reason));
  EXPECT_FALSE(CLCFileCoreInterFace::IsValidFilePathToIf("nowhere/x.txt", dir_.c_str(), &reason));
  EXPECT_EQ(reason, CLCFILE_NOFOLDER);
  EXPECT_TRUE(CLCFileCore::IsValidFilePath(qbc::utf8ToWide(ansi("exists.txt")).c_str(), nullptr, &reason));

  if (geteuid() != 0) {  // permissions do not bind the super-user
    fs::create_directory(dir_ / "closed");
    chmod((dir_ / "closed").c_str(), 0);
    EXPECT_FALSE(CLCFileCoreInterFace::IsValidFilePathToIf(ansi("closed/x.txt").c_str(), nullptr, &reason));
    EXPECT_EQ(reason, CLCFILE_NOACCESS);
    chmod((dir_ / "closed").c_str(), 0700);
  }
}

TEST_F(Files, AbsolutePath) {
  write("a.txt", "x");
  BSTR abs = nullptr;
  int reason = -1;
  ASSERT_TRUE(CLCFileCoreInterFace::GetValidFileAbsPathToIf("sub/../a.txt", dir_.c_str(), &abs, &reason));
  EXPECT_EQ(reason, CLCFILE_OK);
  EXPECT_EQ(take(abs), qbc::utf8ToWide(ansi("a.txt")));

  // A path that does not exist yet is valid: callers check folders with a dummy name.
  ASSERT_TRUE(
      CLCFileCoreInterFace::GetValidFileAbsPathToIf((ansi("") + "Dummy").c_str(), nullptr, &abs, &reason));
  SysFreeString(abs);

  // Read-only: reason 10, and the absolute path all the same.
  chmod((dir_ / "a.txt").c_str(), 0444);
  EXPECT_EQ(CLCFileCoreInterFace::GetValidFileAbsPathToIf(ansi("a.txt").c_str(), nullptr, &abs, &reason), 0);
  EXPECT_EQ(reason, CLCFILE_READONLY);
  EXPECT_EQ(take(abs), qbc::utf8ToWide(ansi("a.txt")));
  EXPECT_EQ(CLCFileCoreInterFace::GetValidFileAbsPathToIf(ansi("no/a.txt").c_str(), nullptr, &abs, &reason),
            0);
  EXPECT_EQ(reason, CLCFILE_NOFOLDER);
  EXPECT_EQ(abs, nullptr);
}

TEST_F(Files, IsWriteFile) {
  write("free.txt", "x");
  write("locked.txt", "x");
  EXPECT_NE(CLCFileCoreInterFace::IsWriteFile(ansi("free.txt").c_str(), 0), 0);
  EXPECT_NE(CLCFileCoreInterFace::IsWriteFile(ansi("new.txt").c_str(), 10), 0);
  EXPECT_EQ(CLCFileCoreInterFace::IsWriteFile(ansi("missing/new.txt").c_str(), 0), 0);
  EXPECT_EQ(CLCFileCoreInterFace::IsWriteFile(dir_.c_str(), 0), 0);  // a folder
  EXPECT_EQ(CLCFileCoreInterFace::IsWriteFile(ansi("CON").c_str(), 0), 0);
  chmod((dir_ / "locked.txt").c_str(), 0444);
  EXPECT_EQ(CLCFileCoreInterFace::IsWriteFile(ansi("locked.txt").c_str(), 0), 0);
  EXPECT_EQ(CLCFileCoreInterFace::IsWriteFile(qbc::utf8ToWide(ansi("locked.txt")).c_str(), 0), 0);
  // Opened elsewhere without sharing: a sharing violation.
  HANDLE h = CreateFileW(qbc::utf8ToWide(ansi("free.txt")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CLCFileCoreInterFace::IsWriteFile(ansi("free.txt").c_str(), 0), 0);
  CloseHandle(h);
  EXPECT_NE(CLCFileCoreInterFace::IsWriteFile(ansi("free.txt").c_str(), 0), 0);
}

TEST_F(Files, MakeTempFile) {
  BSTR path = nullptr;
  const BYTE html[] = "<html>申告</html>";
  ASSERT_EQ(CLCFileCoreInterFace::MakeTempFile("HTM", html, sizeof html - 1, &path), 0);
  std::u16string p = take(path);
  std::string native = qbc::nativeFromWide(p);
  EXPECT_EQ(fs::path(native).parent_path(), qebo::tempFolder());
  EXPECT_EQ(fs::path(native).extension(), ".HTM");
  EXPECT_EQ(read(native), std::string(reinterpret_cast<const char*>(html), sizeof html - 1));
  struct stat st {};
  ASSERT_EQ(stat(native.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // the user's alone

  ASSERT_EQ(CLCFileCoreInterFace::MakeTempFile("HTM", html, 3, &path), 0);
  EXPECT_NE(take(path), p);  // a new file each time
  for (const char* bad : {"", "../x", "a/b", "h.tm", "toolongextension17"})
    EXPECT_EQ(CLCFileCoreInterFace::MakeTempFile(bad, html, 3, &path), -1) << bad;
  EXPECT_EQ(path, nullptr);
}

TEST_F(Files, BackupPathAndRemoveFolder) {
  EXPECT_EQ(take(CLCFileCoreInterFace::GetBackupFilePath("c:\\data\\user.data")), u"c:\\data\\user.data.bak");
  EXPECT_EQ(CLCFileCoreInterFace::GetBackupFilePath(""), nullptr);

  fs::create_directories(dir_ / "tree/a/b");
  write("tree/a/b/f.txt", "x");
  write("keep.txt", "keep");
  fs::create_directory_symlink(dir_, dir_ / "tree/a/link");  // must not be followed
  chmod((dir_ / "tree/a/b/f.txt").c_str(), 0444);
  EXPECT_TRUE(CLCFileCoreInterFace::RemoveFolder(ansi("tree").c_str()));
  EXPECT_FALSE(fs::exists(dir_ / "tree"));
  EXPECT_TRUE(fs::exists(dir_ / "keep.txt"));
  EXPECT_TRUE(CLCFileCoreInterFace::RemoveFolder(ansi("tree").c_str()));  // already gone
  EXPECT_FALSE(CLCFileCoreInterFace::RemoveFolder(ansi("keep.txt").c_str()));
  EXPECT_FALSE(CLCFileCoreInterFace::RemoveFolder("/"));
  EXPECT_FALSE(CLCFileCoreInterFace::RemoveFolder(""));
}

TEST_F(Files, ReadAndWriteWholeFiles) {
  const BYTE data[] = {0, 1, 2, 0xFF};
  EXPECT_EQ(CLCFileCoreInterFace::WriteFileData(ansi("d.bin").c_str(), data, 4, FILE_ATTRIBUTE_NORMAL), 4);
  BYTE* block = nullptr;
  ASSERT_EQ(CLCFileCoreInterFace::ReadFileData(ansi("d.bin").c_str(), &block), 4);
  EXPECT_EQ(memcmp(block, data, 4), 0);
  HeapFree(GetProcessHeap(), 0, block);

  // Replacing keeps nothing of the old content.
  EXPECT_EQ(CLCFileCoreInterFace::WriteFileData(ansi("d.bin").c_str(), data, 2, 128), 2);
  EXPECT_EQ(read(ansi("d.bin")), std::string("\0\1", 2));

  EXPECT_EQ(CLCFileCoreInterFace::ReadFileData(ansi("none.bin").c_str(), &block), 0);
  EXPECT_EQ(block, nullptr);
  write("empty.bin", "");
  EXPECT_EQ(CLCFileCoreInterFace::ReadFileData(ansi("empty.bin").c_str(), &block), 0);
  EXPECT_EQ(CLCFileCoreInterFace::WriteFileData(ansi("no/d.bin").c_str(), data, 4, 128), -1);

  // A file open elsewhere without sharing is not replaced.
  HANDLE h = CreateFileW(qbc::utf8ToWide(ansi("d.bin")).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_EQ(CLCFileCoreInterFace::WriteFileData(ansi("d.bin").c_str(), data, 4, 128), -1);
  CloseHandle(h);
  EXPECT_EQ(read(ansi("d.bin")).size(), 2u);

  // Hidden goes through the file layer's attributes.
  EXPECT_EQ(CLCFileCoreInterFace::WriteFileData(ansi("h.bin").c_str(), data, 4, FILE_ATTRIBUTE_HIDDEN), 4);
  EXPECT_NE(GetFileAttributesW(qbc::utf8ToWide(ansi("h.bin")).c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);

  // A read-only file is written read-only and is not overwritten afterwards.
  EXPECT_EQ(CLCFileCoreInterFace::WriteFileData(ansi("ro.bin").c_str(), data, 4, 1),
            4);  // FILE_ATTRIBUTE_READONLY
  struct stat st {};
  ASSERT_EQ(stat(ansi("ro.bin").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0222, 0u);
  EXPECT_EQ(CLCFileCoreInterFace::WriteFileData(ansi("ro.bin").c_str(), data, 1, 128), -1);
  EXPECT_EQ(read(ansi("ro.bin")).size(), 4u);
}

TEST_F(Files, FileTimeString) {
  write("t.txt", "x");
  std::string text = qbc::wideToUtf8(CLCFileCoreInterFace::GetFileTimeString(ansi("t.txt").c_str()));
  EXPECT_TRUE(std::regex_match(text, std::regex("\\d{4}/\\d{2}/\\d{2} \\d{2}:\\d{2}:\\d{2}"))) << text;
  EXPECT_EQ(CLCFileCoreInterFace::GetFileTimeString(ansi("none.txt").c_str()), u"");
}

TEST_F(Files, Base64Files) {
  write("src.pdf", std::string("%PDF\0\xff", 6));
  BSTR text = nullptr;
  ASSERT_NE(CLCFileCoreInterFace::ConvFileToBase64(ansi("src.pdf").c_str(), &text), 0);
  std::string coded = qbc::wideToUtf8(take(text));
  EXPECT_EQ(coded, "JVBERgD/");

  char path[261] = "junk";
  ASSERT_NE(CLCFileCoreInterFace::ConvBase64ToFile("JVBE\r\nRgD/", 10, "添付.pdf", path), 0);
  std::string native = qbc::nativeFromAnsi(path);
  EXPECT_EQ(fs::path(native).parent_path(), qebo::tempFolder());
  EXPECT_EQ(read(native), std::string("%PDF\0\xff", 6));
  // The length bounds the text read.
  ASSERT_NE(CLCFileCoreInterFace::ConvBase64ToFile("JVBERgD/", 4, "part.bin", path), 0);
  EXPECT_EQ(read(qbc::nativeFromAnsi(path)), "%PD");

  // Names that would leave the folder or name a device are refused; so is bad base64.
  for (const char* name : {"../x.pdf", "a/b.pdf", "a\\b.pdf", "..", "CON", "c:x.pdf", ""})
    EXPECT_EQ(CLCFileCoreInterFace::ConvBase64ToFile("JVBERgD/", 8, name, path), 0) << name;
  EXPECT_EQ(CLCFileCoreInterFace::ConvBase64ToFile("JVB*", 4, "x.pdf", path), 0);
  EXPECT_STREQ(path, "");
}

}  // namespace

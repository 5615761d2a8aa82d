// Opening, saving and closing the user file through the resource manager: the open statuses,
// the lock, and a save that fails or is cut off at every step.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "ResmgrTestSupport.h"

using namespace resmgrtest;

namespace {

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

std::string CabinetText(std::string_view revision, std::string_view before = "") {
  return kDecl + "<itemclass name=\"キャビネット\" progId=\"pfj.CLCCabinet.1\">\n" + std::string(before) +
         "\t<param name=\"リビジョン\">" + std::string(revision) + "</param>\n</itemclass>\n";
}

}  // namespace

TEST(ResourceManagerOpen, StatusTable) {
  VARIANT yes, no, zero, text;
  VariantInit(&yes), VariantInit(&no), VariantInit(&zero), VariantInit(&text);
  yes.vt = VT_BOOL, yes.boolVal = VARIANT_TRUE;
  no.vt = VT_BOOL, no.boolVal = VARIANT_FALSE;
  zero.vt = VT_I4, zero.lVal = 0;
  text.vt = VT_BSTR, text.bstrVal = SysAllocString(u"いいえ");
  struct Case {
    const char* name;
    std::optional<std::string> content;  // none: no file
    VARIANT vtNew;
    LONG status;
    HRESULT hr;
    bool opened;
  } cases[] = {
      {"missing", std::nullopt, Missing(), 1, S_OK, true},
      {"several", ReadBytes(Fixture("several.xml")), Missing(), 0, S_OK, true},
      {"new over existing", ReadBytes(Fixture("several.xml")), yes, 1, S_OK, true},
      {"false is not new", ReadBytes(Fixture("several.xml")), no, 0, S_OK, true},
      {"zero is not new", ReadBytes(Fixture("several.xml")), zero, 0, S_OK, true},
      {"text is not new", ReadBytes(Fixture("several.xml")), text, 0, S_OK, true},
      {"empty file", std::string(), Missing(), 3, S_FALSE, false},
      {"older", CabinetText("2.9.99.1"), Missing(), 0, S_OK, true},
      {"newer by text", CabinetText("2.13.0.0"), Missing(), 7, S_FALSE, false},
      {"three parts", CabinetText("2.12"), Missing(), 4, S_FALSE, false},
      {"letter", CabinetText("2.1a.0.0"), Missing(), 4, S_FALSE, false},
      {"no revision", kDecl + "<itemclass name=\"申告等\" progId=\"pfj.CLCStatement.1\"/>", Missing(), 4,
       S_FALSE, false},
      {"not a user file",
       kDecl + "<itemclass name=\"申告等\" progId=\"pfj.CLCStatement.1\"><param "
               "name=\"リビジョン\">2.12.0.0</param></itemclass>",
       Missing(), 5, S_FALSE, false},
      {"newer inside", CabinetText("2.13.0.0", "\t<!-- <param name=\"リビジョン\">2.0.0.0</param> -->\n"),
       Missing(), 6, S_FALSE, true},
      {"truncated", CabinetText("2.12.0.0").substr(0, 120), Missing(), 4, S_FALSE, false},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path dir = Folder("status");
    fs::path file = dir / "user.xml";
    if (c.content) WriteBytes(file, *c.content);
    auto rm = NewManager();
    LONG status = -1;
    EXPECT_EQ(Open(rm, file, &status, c.vtNew), c.hr);
    EXPECT_EQ(status, c.status);
    CComVariant opened;
    EXPECT_EQ(rm->IsCabinetOpened(&opened), S_OK);
    EXPECT_EQ(opened.vt, VT_I2);
    EXPECT_EQ(opened.iVal, c.opened ? -1 : 0);
    EXPECT_EQ(rm->CabinetCloseWithoutSave(), S_OK);
  }
  VariantClear(&text);
}

TEST(ResourceManagerOpen, NewFileOpensAtOnce) {
  fs::path dir = Folder("new");
  fs::path file = dir / "new.xml";
  auto rm = NewManager();
  LONG status = -1;
  ASSERT_EQ(Open(rm, file, &status), S_OK);
  ASSERT_EQ(status, 1);
  // Written at once: a program that ends now leaves a user file that opens.
  std::string bytes = ReadBytes(file);
  EXPECT_TRUE(bytes.starts_with(kDecl + "<itemclass name=\"キャビネット\" progId=\"pfj.CLCCabinet.1\">\n"))
      << bytes;
  EXPECT_NE(bytes.find("<param name=\"リビジョン\">2.12.0.0</param>"), std::string::npos);
  EXPECT_EQ(rm->CabinetClose(), S_OK);
  auto again = NewManager();
  ASSERT_EQ(Open(again, file, &status), S_OK);
  EXPECT_EQ(status, 0);
}

TEST(ResourceManagerOpen, NewerRevisionIsNeverWritten) {
  fs::path dir = Folder("newer");
  fs::path file = dir / "user.xml";
  std::string text = CabinetText("2.13.0.0", "\t<!-- <param name=\"リビジョン\">2.0.0.0</param> -->\n");
  WriteBytes(file, text);
  {
    auto rm = NewManager();
    LONG status = -1;
    Open(rm, file, &status);
    ASSERT_EQ(status, 6);
    CComBSTR message;
    EXPECT_EQ(rm->GetRevisionMessage(&message), S_OK);
    EXPECT_EQ(BstrView(message), kRevisionMessage);
    EXPECT_EQ(rm->Save(), E_FAIL);
    EXPECT_EQ(rm->CabinetClose(), S_OK);
    // A second open and the manager's end do not write it either.
    Open(rm, file, &status);
    EXPECT_EQ(status, 6);
  }
  EXPECT_EQ(ReadBytes(file), text);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"user.xml"});
}

TEST(ResourceManagerSave, SaveWritesAndKeepsOneBackup) {
  fs::path dir = Folder("save");
  fs::path file = dir / "user.xml";
  fs::copy_file(Fixture("several.xml"), file);
  const std::string original = ReadBytes(file);
  auto rm = NewManager();
  LONG status = -1;
  ASSERT_EQ(Open(rm, file, &status), S_OK);
  ASSERT_EQ(status, 0);
  EXPECT_EQ(UserId(rm), u"1000000000000001");
  SetUserId(rm, u"1000000000000002");
  ASSERT_EQ(rm->Save(), S_OK);
  std::string first = ReadBytes(file);
  EXPECT_TRUE(first.starts_with(kDecl + "<itemclass name=\"キャビネット\" progId=\"pfj.CLCCabinet.1\">\n"));
  EXPECT_EQ(ReadBytes(dir / "user.xml.bak"), original);
  SetUserId(rm, u"1000000000000003");
  ASSERT_EQ(rm->Save(), S_OK);
  EXPECT_EQ(ReadBytes(dir / "user.xml.bak"), first);
  EXPECT_EQ(Names(dir), (std::vector<std::string>{"user.xml", "user.xml.bak"}));
  // The backup restores the state before the last save.
  EXPECT_EQ(UserIdOnDisk(dir / "user.xml.bak"), u"1000000000000002");
  EXPECT_EQ(rm->CabinetClose(), S_OK);
  EXPECT_EQ(UserIdOnDisk(file), u"1000000000000003");
  EXPECT_EQ(rm->DeleteBakupFile(), S_OK);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"user.xml"});
}

TEST(ResourceManagerSave, HiddenFileStaysHidden) {
  fs::path dir = Folder("hidden");
  fs::path file = dir / "user.xml";
  fs::copy_file(Fixture("several.xml"), file);
  std::u16string path = WinPath(file);
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
  auto rm = NewManager();
  LONG status = -1;
  Open(rm, file, &status);
  ASSERT_EQ(rm->Save(), S_OK);
  EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST(ResourceManagerSave, NothingOpen) {
  fs::path dir = Folder("none");
  auto rm = NewManager();
  EXPECT_EQ(rm->Save(), S_OK);
  EXPECT_EQ(rm->CabinetClose(), S_OK);
  EXPECT_TRUE(Names(dir).empty());
}

TEST(ResourceManagerLock, SecondManagerCannotWrite) {
  fs::path dir = Folder("lock");
  fs::path file = dir / "user.xml";
  fs::copy_file(Fixture("several.xml"), file);
  auto first = NewManager();
  LONG status = -1;
  ASSERT_EQ(Open(first, file, &status), S_OK);
  SetUserId(first, u"1000000000000009");
  // While the first holds the file it cannot be read for opening elsewhere ...
  auto second = NewManager();
  EXPECT_EQ(Open(second, file, &status), S_FALSE);
  EXPECT_EQ(status, 3);
  // ... and a new user file asked for over it is only read, never written.
  VARIANT yes;
  VariantInit(&yes);
  yes.vt = VT_BOOL, yes.boolVal = VARIANT_TRUE;
  EXPECT_EQ(Open(second, file, &status, yes), S_OK);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(second->Save(), E_FAIL);
  EXPECT_EQ(second->CabinetClose(), S_OK);
  // The first saves through its own lock.
  EXPECT_EQ(first->Save(), S_OK);
  EXPECT_EQ(first->CabinetClose(), S_OK);
  EXPECT_EQ(UserIdOnDisk(file), u"1000000000000009");
}

namespace {

SaveStep failing;
bool FailAt(SaveStep step) { return step == failing; }

constexpr SaveStep kSteps[] = {SaveStep::Backup,   SaveStep::TempFile, SaveStep::Declaration,
                               SaveStep::Contents, SaveStep::Flush,    SaveStep::Replace};

}  // namespace

TEST(ResourceManagerSave, FailureAtEachStepKeepsTheFile) {
  for (SaveStep step : kSteps) {
    SCOPED_TRACE(static_cast<int>(step));
    fs::path dir = Folder("fault");
    fs::path file = dir / "user.xml";
    fs::copy_file(Fixture("several.xml"), file);
    const std::string original = ReadBytes(file);
    auto rm = NewManager();
    LONG status = -1;
    ASSERT_EQ(Open(rm, file, &status), S_OK);
    SetUserId(rm, u"1000000000000005");
    failing = step;
    SetSaveFaultHook(FailAt);
    EXPECT_EQ(rm->Save(), E_FAIL);
    EXPECT_EQ(ReadBytes(file), original);
    std::vector<std::string> left = Names(dir);
    const std::vector<std::string> expected = step == SaveStep::Backup
                                                  ? std::vector<std::string>{"user.xml"}
                                                  : std::vector<std::string>{"user.xml", "user.xml.bak"};
    EXPECT_EQ(left, expected);
    // Closing fails too, and keeps the changes open; the backup is not deleted.
    EXPECT_EQ(rm->CabinetClose(), E_FAIL);
    CComVariant opened;
    rm->IsCabinetOpened(&opened);
    EXPECT_EQ(opened.iVal, -1);
    rm->DeleteBakupFile();
    EXPECT_EQ(Names(dir), left);
    SetSaveFaultHook(nullptr);
    EXPECT_EQ(rm->CabinetClose(), S_OK);
    EXPECT_EQ(UserIdOnDisk(file), u"1000000000000005");
  }
}

namespace {

SaveStep dying;
bool DieAt(SaveStep step) {
  if (step == dying) _exit(0);
  return false;
}

// Opens the file in a child process, changes the user ID and saves; the child ends at once
// when `step` is reached (none: the save completes). Answers the child's exit status.
int SaveInChild(const fs::path& file, std::optional<SaveStep> step) {
  pid_t pid = fork();
  if (pid == 0) {
    auto rm = NewManager();
    LONG status = -1;
    Open(rm, file, &status);
    if (status != 0) _exit(2);
    SetUserId(rm, u"1000000000000007");
    if (step) {
      dying = *step;
      SetSaveFaultHook(DieAt);
    }
    _exit(rm->Save() == S_OK ? 0 : 3);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return status;
}

}  // namespace

TEST(ResourceManagerSave, ProcessEndingAtEachStepLeavesAFileThatOpens) {
  for (SaveStep step : kSteps) {
    SCOPED_TRACE(static_cast<int>(step));
    fs::path dir = Folder("crash");
    fs::path file = dir / "user.xml";
    fs::copy_file(Fixture("several.xml"), file);
    const std::string original = ReadBytes(file);
    ASSERT_EQ(SaveInChild(file, step), 0);
    EXPECT_EQ(ReadBytes(file), original);
    EXPECT_EQ(UserIdOnDisk(file), u"1000000000000001");
  }
  fs::path dir = Folder("crash");
  fs::path file = dir / "user.xml";
  fs::copy_file(Fixture("several.xml"), file);
  ASSERT_EQ(SaveInChild(file, std::nullopt), 0);
  EXPECT_EQ(UserIdOnDisk(file), u"1000000000000007");
}

TEST(ResourceManagerSave, KilledDuringSavesLeavesOldOrNew) {
  fs::path dir = Folder("killed");
  fs::path file = dir / "user.xml";
  // A user file large enough that a save takes a while.
  {
    auto rm = NewManager();
    LONG status = -1;
    ASSERT_EQ(Open(rm, file, &status), S_OK);
    CComPtr<IDispatch> statements;
    ASSERT_EQ(rm->get_ActiveStatements(&statements), S_OK);
    CComQIPtr<CLIContainer> c(statements);
    for (int i = 0; i < 100; ++i) {
      auto st = AddItem(c, u"申告" + qebo::utf8ToWide(std::to_string(i)));
      SetText(st, u"申告等データ本体", std::u16string(2000, u'あ'));
    }
    SetUserId(rm, u"1000000000000000");
    ASSERT_EQ(rm->CabinetClose(), S_OK);
  }
  for (int round = 0; round < 4; ++round) {
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t pid = fork();
    if (pid == 0) {
      auto rm = NewManager();
      LONG status = -1;
      Open(rm, file, &status);
      for (int i = 0;; ++i) {
        SetUserId(rm, i % 2 ? u"1000000000000011" : u"1000000000000012");
        rm->Save();
        if (i == 0 && write(ready[1], "r", 1) != 1) _exit(2);
      }
    }
    // Killed at a different moment of a later save each round.
    char c;
    ASSERT_EQ(read(ready[0], &c, 1), 1);
    std::this_thread::sleep_for(std::chrono::milliseconds(3 + 11 * round));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    std::u16string id = UserIdOnDisk(file);
    EXPECT_TRUE(id == u"1000000000000000" || id == u"1000000000000011" || id == u"1000000000000012")
        << Utf8(id);
  }
}

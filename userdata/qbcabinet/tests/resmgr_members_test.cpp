// The resource manager's members as scripts reach them (IDispatch by name), its events, the
// revision check and the user-data text files.
#include <com/latebound.h>

#include "CLCFileIO.h"
#include "ResmgrTestSupport.h"

using namespace resmgrtest;
using qebo::com::CallByName;
using qebo::com::GetByName;
using qebo::com::PutByName;

namespace {

void FixedClock(SYSTEMTIME* t) { *t = SYSTEMTIME{2027, 1, 5, 2, 3, 4, 5, 678}; }

CComPtr<IDispatch> OpenSeveral(const fs::path& dir) {
  fs::copy_file(Fixture("several.xml"), dir / "user.xml");
  CComPtr<IDispatch> rm;
  EXPECT_EQ(NewManager()->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&rm)), S_OK);
  CComVariant status;
  CComVariant path(WinPath(dir / "user.xml").c_str());
  EXPECT_EQ(CallByName(rm, u"CabinetOpen", status, {path}), S_OK);
  EXPECT_EQ(status.vt, VT_I4);
  EXPECT_EQ(status.lVal, 0);
  return rm;
}

std::u16string TextOf(const CComVariant& v) {
  return v.vt == VT_BSTR ? std::u16string(BstrView(v.bstrVal)) : u"?";
}

}  // namespace

TEST(ResourceManagerMembers, ThroughDispatch) {
  fs::path dir = Folder("members");
  auto rm = OpenSeveral(dir);
  CComVariant r;
  EXPECT_EQ(CallByName(rm, u"IsCabinetOpened", r), S_OK);
  EXPECT_EQ(r.vt, VT_I2);
  EXPECT_EQ(r.iVal, -1);
  EXPECT_EQ(CallByName(rm, u"GetCabinetFileName", r), S_OK);
  EXPECT_EQ(TextOf(r), u"user.xml");
  EXPECT_EQ(CallByName(rm, u"GetAbsoluteCabinetFilePath", r), S_OK);
  EXPECT_EQ(TextOf(r), WinPath(dir / "user.xml"));
  EXPECT_EQ(CallByName(rm, u"GetRevisionMessage", r), S_OK);
  EXPECT_EQ(TextOf(r), kRevisionMessage);
  EXPECT_EQ(CallByName(rm, u"LoadXml", r, {CComVariant(WinPath(Fixture("several.xml")).c_str())}), S_OK);
  EXPECT_TRUE(TextOf(r).starts_with(u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<itemclass"));

  // Objects of the open user file and their locations.
  CComVariant profile, statements, attached, trash, naming;
  EXPECT_EQ(CallByName(rm, u"GetActiveProfile", profile), S_OK);
  EXPECT_EQ(profile.vt, VT_DISPATCH);
  EXPECT_EQ(CallByName(rm, u"GetActiveAttachedItem", attached), S_OK);
  EXPECT_EQ(attached.vt, VT_DISPATCH);
  EXPECT_EQ(CallByName(rm, u"GetNamingManager", naming), S_OK);
  EXPECT_EQ(naming.vt, VT_DISPATCH);
  EXPECT_EQ(GetByName(rm, u"ActiveStatements", statements), S_OK);
  ASSERT_EQ(statements.vt, VT_DISPATCH);
  CComQIPtr<CLIContainer> stmts(statements.pdispVal);
  CComPtr<IDispatch> stmt;
  ASSERT_EQ(stmts->GetItem(CComBSTR(u"所得税申告"), &stmt), S_OK);
  auto reports = Child<CLIContainer>(CComQIPtr<CLIItem>(stmt), u"帳票等管理");
  CComPtr<IDispatch> report;
  ASSERT_EQ(reports->GetItem(CComBSTR(u"第二表"), &report), S_OK);
  struct {
    IDispatch* object;
    const char16_t* location;
  } locations[] = {
      {report,
       u"Item:'キャビネット'/Container:'申告等管理'/Item:'所得税申告'/Container:'帳票等管理'/Item:'第二表'"},
      {stmts.p, u"Item:'キャビネット'/Container:'申告等管理'"},
      // The profile is a value of the cabinet, not an item of a container: it has no name.
      {profile.pdispVal, u"Item:'キャビネット'/Item:''"},
  };
  for (auto& l : locations) {
    EXPECT_EQ(CallByName(rm, u"GetLocation", r, {CComVariant(l.object)}), S_OK);
    EXPECT_EQ(TextOf(r), l.location);
  }

  // Emptying the trash box.
  EXPECT_EQ(CallByName(rm, u"GetActiveTrashBox", trash), S_OK);
  CComQIPtr<CLIContainer> box(trash.pdispVal);
  LONG count = -1;
  box->get_Count(&count);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(CallByName(rm, u"ClearTrashBox", r), S_OK);
  box->get_Count(&count);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(CallByName(rm, u"ClearTrashBox", r), S_OK);

  // Properties.
  EXPECT_EQ(GetByName(rm, u"BasePath", r), S_OK);
  EXPECT_EQ(r.vt, VT_BSTR);
  EXPECT_EQ(r.bstrVal, nullptr);
  EXPECT_EQ(PutByName(rm, u"BasePath", CComVariant(u"C:\\Qebo\\pfj\\")), S_OK);
  EXPECT_EQ(GetByName(rm, u"BasePath", r), S_OK);
  EXPECT_EQ(TextOf(r), u"C:\\Qebo\\pfj\\");
  EXPECT_EQ(PutByName(rm, u"SchemaPath", CComVariant(u"C:\\Qebo\\schema")), S_OK);
  EXPECT_EQ(GetByName(rm, u"SchemaPath", r), S_OK);
  EXPECT_EQ(TextOf(r), u"C:\\Qebo\\schema");
  EXPECT_EQ(GetByName(rm, u"RefmakeTaxInfoVR", r), S_OK);
  EXPECT_EQ(r.bstrVal, nullptr);
  EXPECT_EQ(PutByName(rm, u"DetarCrtBlankPage", CComVariant(true)), S_OK);
  EXPECT_EQ(CallByName(rm, u"SetProductVersion", r, {CComVariant(u"2.12.0.0")}), S_OK);
  EXPECT_EQ(CallByName(rm, u"ReleaseValidaterInstance", r), S_OK);

  CLCResourceManager::SetClock(FixedClock);
  EXPECT_EQ(CallByName(rm, u"Now", r), S_OK);
  CLCResourceManager::SetClock(nullptr);
  EXPECT_EQ(TextOf(r), u"2027-01-02 03:04:05");

  EXPECT_EQ(CallByName(rm, u"Save", r), S_OK);
  EXPECT_EQ(CallByName(rm, u"CabinetClose", r), S_OK);
  EXPECT_EQ(CallByName(rm, u"IsCabinetOpened", r), S_OK);
  EXPECT_EQ(r.iVal, 0);
  EXPECT_EQ(CallByName(rm, u"DeleteBakupFile", r), S_OK);
  EXPECT_EQ(Names(dir), std::vector<std::string>{"user.xml"});
}

TEST(ResourceManagerMembers, NothingOpenAndNullResults) {
  auto rm = NewManager();
  CComPtr<IDispatch> d;
  BSTR b = reinterpret_cast<BSTR>(1);
  EXPECT_EQ(rm->GetActiveProfile(&d), S_FALSE);
  EXPECT_EQ(d, nullptr);
  EXPECT_EQ(rm->GetNamingManager(&d), S_FALSE);
  EXPECT_EQ(rm->get_ActiveStatements(&d), S_FALSE);
  EXPECT_EQ(rm->ClearTrashBox(), S_FALSE);
  EXPECT_EQ(rm->GetCabinetFileName(&b), S_OK);
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(rm->DeleteBakupFile(), S_OK);
  struct {
    const char* member;
    HRESULT hr;
  } nulls[] = {
      {"IsCabinetOpened", rm->IsCabinetOpened(nullptr)},
      {"GetCabinetFileName", rm->GetCabinetFileName(nullptr)},
      {"GetAbsoluteCabinetFilePath", rm->GetAbsoluteCabinetFilePath(nullptr)},
      {"GetRevisionMessage", rm->GetRevisionMessage(nullptr)},
      {"GetNamingManager", rm->GetNamingManager(nullptr)},
      {"GetActiveProfile", rm->GetActiveProfile(nullptr)},
      {"GetActiveTrashBox", rm->GetActiveTrashBox(nullptr)},
      {"LoadXml", rm->LoadXml(CComBSTR(u"x"), nullptr)},
      {"Now", rm->Now(nullptr)},
      {"BasePath", rm->get_BasePath(nullptr)},
      {"ActiveStatements", rm->get_ActiveStatements(nullptr)},
      {"AppIni", rm->get_AppIni(nullptr)},
  };
  const HRESULT expected[] = {E_POINTER, E_OUTOFMEMORY, E_OUTOFMEMORY, S_FALSE,   E_OUTOFMEMORY, E_POINTER,
                              E_POINTER, E_POINTER,     E_POINTER,     E_POINTER, E_POINTER,     E_POINTER};
  for (size_t i = 0; i < std::size(nulls); ++i) EXPECT_EQ(nulls[i].hr, expected[i]) << nulls[i].member;
  CComBSTR xml;
  EXPECT_EQ(rm->LoadXml(CComBSTR(u"/no/such/file.xml"), &xml), E_FAIL);
}

TEST(ResourceManagerMembers, SaveToFile) {
  fs::path dir = Folder("savetofile");
  auto rm = NewManager();
  std::u16string path = WinPath(dir / "out.txt");
  EXPECT_EQ(rm->SaveToFile(CComBSTR(path.c_str()), CComBSTR(u"申告 <A>")), S_OK);
  EXPECT_EQ(ReadBytes(dir / "out.txt"), "申告 <A>");
  EXPECT_EQ(rm->SaveToFile(CComBSTR(path.c_str()), CComBSTR(u"")), E_FAIL);
  EXPECT_EQ(ReadBytes(dir / "out.txt"), "申告 <A>");
  ASSERT_TRUE(SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_HIDDEN));
  EXPECT_EQ(rm->SaveToFile(CComBSTR(path.c_str()), CComBSTR(u"x")), S_OK);
  EXPECT_EQ(ReadBytes(dir / "out.txt"), "x");
  EXPECT_TRUE(GetFileAttributesW(path.c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

TEST(ResourceManagerMembers, AppIniReadOnce) {
  fs::path dir = Folder("appini");
  setenv("QEBO_PROGRAM_DIR", dir.string().c_str(), 1);
  {
    auto rm = NewManager();
    CComPtr<IDispatch> first, second;
    ASSERT_EQ(rm->get_AppIni(&first), S_OK);
    ASSERT_EQ(rm->get_AppIni(&second), S_OK);
    EXPECT_EQ(first, second);
  }
  // A settings file that cannot be read: the failure once, then the empty object.
  WriteBytes(dir / "pfjclient.ini", "");
  {
    auto rm = NewManager();
    CComPtr<IDispatch> ini;
    EXPECT_EQ(rm->get_AppIni(&ini), E_FAIL);
    EXPECT_EQ(ini, nullptr);
    EXPECT_EQ(rm->get_AppIni(&ini), S_OK);
    EXPECT_NE(ini, nullptr);
  }
  unsetenv("QEBO_PROGRAM_DIR");
}

namespace {

// A listener that records the calls of all listeners in one list.
class Listener : public CComObjectRootEx<CComSingleThreadModel>,
                 public IDispatchImpl<CLIDataNotify, &IID_CLIDataNotify, &LIBID_qbcabinet> {
 public:
  BEGIN_COM_MAP(Listener)
  COM_INTERFACE_ENTRY(CLIDataNotify)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()
  STDMETHODIMP OnDataNotify(LONG n) override {
    log->push_back(id * 1000 + n);
    return id == 1 ? E_FAIL : S_OK;
  }
  int id = 0;
  std::vector<LONG>* log = nullptr;
};

}  // namespace

TEST(ResourceManagerMembers, SendNotifyCallsEveryListenerInOrder) {
  auto rm = NewManager();
  CComQIPtr<IConnectionPointContainer> cpc(rm);
  CComPtr<IConnectionPoint> cp;
  ASSERT_EQ(cpc->FindConnectionPoint(IID_CLIDataNotify, &cp), S_OK);
  std::vector<LONG> log;
  std::vector<DWORD> cookies;
  for (int id : {1, 2, 3}) {
    CComObject<Listener>* l = nullptr;
    CComObject<Listener>::CreateInstance(&l);
    l->id = id;
    l->log = &log;
    DWORD cookie = 0;
    CComPtr<IUnknown> held(l->GetUnknown());
    ASSERT_EQ(cp->Advise(held, &cookie), S_OK);
    cookies.push_back(cookie);
  }
  EXPECT_EQ(rm->SendNotify(7), S_OK);
  EXPECT_EQ(log, (std::vector<LONG>{1007, 2007, 3007}));
  cp->Unadvise(cookies[1]);
  EXPECT_EQ(rm->SendNotify(-1), S_OK);
  EXPECT_EQ(log, (std::vector<LONG>{1007, 2007, 3007, 999, 2999}));
  for (DWORD c : {cookies[0], cookies[2]}) cp->Unadvise(c);
}

TEST(ResourceManagerMembers, CreatedByProgId) {
  CLSID clsid{};
  ASSERT_EQ(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(u"pfj.CLCResourceManager"), &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_CLCResourceManager);
  CComPtr<CLIResourceManager> rm;
  ASSERT_EQ(
      CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_CLIResourceManager, reinterpret_cast<void**>(&rm)),
      S_OK);
  CComVariant opened;
  EXPECT_EQ(rm->IsCabinetOpened(&opened), S_OK);
  EXPECT_EQ(opened.iVal, 0);
}

TEST(RevisionCheck, Table) {
  struct {
    const char16_t* text;
    int result;  // 1 accepted, 0 refused, -1 E_FAIL
  } cases[] = {
      {u"<param name=\"リビジョン\">2.12.0.0</param>", 1},
      {u"<param name=\"リビジョン\">2.9.99.1</param>", 1},
      {u"<param name=\"リビジョン\">2..12.0.0</param>", 1},
      {u"<param name=\"リビジョン\">2.12.0.1</param>", 0},
      {u"<param name=\"リビジョン\">10.0.0.0</param>", 0},
      {u"<param name=\"リビジョン\">2.12</param>", -1},
      {u"<param name=\"リビジョン\">2.12.0.x</param>", -1},
      {u"<param name=\"リビジョン\"></param>", -1},
      {u"<param name=\"リビジョン\">2.12.0.0", -1},
      {u"<param name='リビジョン'>2.12.0.0</param>", -1},
      {u"<param name=\"リビジョン\">99999999999999999999.0.0.0</param>", 0},
  };
  for (auto& c : cases) {
    int got = 2;
    HRESULT hr = qebo::com::Guard(u"test", [&] {
      got = CheckRevision(c.text) ? 1 : 0;
      return S_OK;
    });
    if (FAILED(hr)) got = -1;
    EXPECT_EQ(got, c.result) << Utf8(c.text);
  }
}

TEST(UserDataFiles, ReadAndWrite) {
  fs::path dir = Folder("fileio");
  struct {
    const char* name;
    std::string bytes;
    bool ok;
    std::u16string text;
  } reads[] = {
      {"empty", "", false, u""},
      {"bom", "\xEF\xBB\xBF<a/>", true, u"\uFEFF<a/>"},
      {"invalid", "<a>\xff\xfe</a>", true, u"<a>\uFFFD\uFFFD</a>"},
      {"plain", "申告", true, u"申告"},
  };
  for (auto& r : reads) {
    WriteBytes(dir / r.name, r.bytes);
    std::u16string text = u"unchanged";
    EXPECT_EQ(CLCFileIO::ReadAll(WinPath(dir / r.name), {}, text), r.ok) << r.name;
    EXPECT_EQ(text, r.ok ? r.text : u"unchanged") << r.name;
  }
  std::u16string text;
  EXPECT_FALSE(CLCFileIO::ReadAll(WinPath(dir / "missing"), {}, text));

  std::u16string out = WinPath(dir / "out.xml");
  ASSERT_TRUE(CLCFileIO::WriteAll(out, {}, u""));
  EXPECT_EQ(ReadBytes(dir / "out.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n");
  EXPECT_EQ(ReadBytes(dir / "out.xml").size(), 39u);
  ASSERT_TRUE(SetFileAttributesW(out.c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(CLCFileIO::WriteAll(out, {}, u"<a>申</a>"));
  EXPECT_EQ(ReadBytes(dir / "out.xml"), "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>申</a>");
  EXPECT_TRUE(GetFileAttributesW(out.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  ASSERT_TRUE(SetFileAttributesW(out.c_str(), FILE_ATTRIBUTE_READONLY));
  EXPECT_FALSE(CLCFileIO::WriteAll(out, {}, u"x"));
  SetFileAttributesW(out.c_str(), FILE_ATTRIBUTE_NORMAL);
}

TEST(UserDataFiles, WorkFolder) {
  fs::path dir = Folder("work");
  fs::create_directories(dir / "prog");
  setenv("QEBO_PROGRAM_DIR", (dir / "prog").string().c_str(), 1);
  EXPECT_EQ(WorkFolder(), WinPath(dir / "prog") + u"\\Temp");
  EXPECT_TRUE(fs::is_directory(dir / "prog" / "Temp"));
  fs::create_directories(dir / "プログラム");
  setenv("QEBO_PROGRAM_DIR", (dir / "プログラム").string().c_str(), 1);
  char16_t temp[MAX_PATH + 1] = {};
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  EXPECT_EQ(WorkFolder(), std::u16string(temp, n));
  EXPECT_FALSE(fs::exists(dir / "プログラム" / "Temp"));
  unsetenv("QEBO_PROGRAM_DIR");
}

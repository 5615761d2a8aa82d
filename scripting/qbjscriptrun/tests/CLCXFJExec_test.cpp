// The page-event runner made by its ProgID, with script files in the ANSI code page and
// recording objects in place of the documents and the session.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <atlcom.h>
#include <winuser.h>
#include <qbcommon.h>
#include <winapi/winnls.h>

#include "qbjscriptrun.h"
#include "testsupport/testroot.h"
#include "uitest.h"

namespace fs = std::filesystem;

namespace {

struct IRecorder : IDispatch {
  STDMETHOD(get_Value)(BSTR* pVal) PURE;
  STDMETHOD(put_Value)(BSTR newVal) PURE;
  STDMETHOD(Note)(BSTR text) PURE;
};
QEBO_DEFINE_IID(IRecorder, "0F3C9A21-7B6E-4D58-A1C2-93E4B5D6F708");

}  // namespace

BEGIN_DISPATCH_TABLE(IRecorder)
DISP_PROPGET(1, u"Value", &IRecorder::get_Value)
DISP_PROPPUT(1, u"Value", &IRecorder::put_Value)
DISP_METHOD(2, u"Note", &IRecorder::Note)
END_DISPATCH_TABLE()

namespace {

std::u16string Str(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }

class ATL_NO_VTABLE Recorder : public CComObjectRootEx<CComSingleThreadModel>,
                               public IDispatchImpl<IRecorder> {
 public:
  BEGIN_COM_MAP(Recorder)
  COM_INTERFACE_ENTRY(IRecorder)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()
  static CComPtr<IRecorder> Make(CComObject<Recorder>** out) {
    CComObject<Recorder>::CreateInstance(out);
    return CComPtr<IRecorder>(*out);
  }
  STDMETHODIMP get_Value(BSTR* pVal) override { return value.CopyTo(pVal); }
  STDMETHODIMP put_Value(BSTR newVal) override {
    value = newVal;
    return S_OK;
  }
  STDMETHODIMP Note(BSTR text) override {
    notes.push_back(Str(text));
    return S_OK;
  }
  CComBSTR value{u""};
  std::vector<std::u16string> notes;
};

class Runner : public ::testing::Test {
 protected:
  void SetUp() override {
    CLCLOG::Initialize();
    answerNextBox();
    ASSERT_EQ(runner.CoCreateInstance(QBJSCRIPTRUN_PROGID_CLCXFJEXEC_VI), S_OK);
    dir = qebo::test::dataRoot() / ("xfj-" + std::to_string(++counter));
    fs::create_directories(dir);
    doc = Recorder::Make(&docObj);
  }
  void TearDown() override { qebo::ui::clearModalHandlers(); }
  // Answers the error boxes the runner shows, noting their texts.
  void answerNextBox() {
    qebo::ui::onNextModal([this](HWND box) {
      WCHAR buffer[1024] = {};
      GetDlgItemTextW(box, 0xFFFF, buffer, 1024);
      shown.push_back(buffer);
      EndDialog(box, IDOK);
      answerNextBox();
    });
  }
  // A script file in the ANSI code page, as the forms carry them.
  std::u16string File(const std::string& name, std::u16string_view text) {
    fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << qebo::wideToAcp(text);
    return p.u16string();
  }
  std::u16string RawFile(const std::string& name, const std::string& bytes) {
    fs::path p = dir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p.u16string();
  }
  HRESULT Add(const std::u16string& path) { return runner->AddFile(CComBSTR(path)); }
  HRESULT Exec(const char16_t* name) { return runner->Exec(CComBSTR(name)); }
  std::string Log() {
    std::u16string path = CLCLOG::LogFilePath();
    HANDLE h = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string out(1 << 20, '\0');
    DWORD read = 0;
    ::ReadFile(h, out.data(), static_cast<DWORD>(out.size()), &read, nullptr);
    CloseHandle(h);
    out.resize(read);
    return out;
  }
  static inline int counter = 0;
  CComPtr<CLIXFJExec> runner;
  fs::path dir;
  CComObject<Recorder>* docObj = nullptr;
  CComPtr<IRecorder> doc;
  std::vector<std::u16string> shown;
};

TEST_F(Runner, ObjectsUnderTheirNamesWithMembersGlobal) {
  ASSERT_EQ(Add(File("a.xfj",
                     u"function ReadPage() { CLYIDobj.Value = \"読込\"; Note(\"global\"); "
                     u"qbsessionobj.Note(typeof CLKVobj); }")),
            S_OK);
  CComObject<Recorder>* netObj = nullptr;
  CComPtr<IRecorder> net = Recorder::Make(&netObj);
  ASSERT_EQ(runner->AddObj(CLCXFJExec_CLYID_OBJ, doc), S_OK);
  ASSERT_EQ(runner->AddObj(CLCXFJExec_NET_OBJ, net), S_OK);
  ASSERT_EQ(Exec(u"ReadPage"), S_OK);
  EXPECT_EQ(Str(docObj->value), u"読込");
  // Members are global names; with two objects of the same members the later name wins.
  EXPECT_EQ(netObj->notes, (std::vector<std::u16string>{u"global", u"undefined"}));
  EXPECT_TRUE(shown.empty());
}

TEST_F(Runner, MissingFunctionRunsNothingAndSucceeds) {
  ASSERT_EQ(Add(File("a.xfj", u"function WritePage() { CLYIDobj.Note(\"write\"); }")), S_OK);
  ASSERT_EQ(runner->AddObj(CLCXFJExec_CLYID_OBJ, doc), S_OK);
  std::string before = Log();
  EXPECT_EQ(Exec(u"ReadPage"), S_OK);
  EXPECT_EQ(Exec(u"Amount_KVAfterInput"), S_OK);
  EXPECT_TRUE(docObj->notes.empty());
  EXPECT_EQ(Log(), before);
  EXPECT_EQ(Exec(u"WritePage"), S_OK);
  EXPECT_EQ(docObj->notes, std::vector<std::u16string>{u"write"});
}

TEST_F(Runner, ExecBeforeAnyFileFailsThenLoads) {
  ASSERT_EQ(runner->AddObj(CLCXFJExec_CLYID_OBJ, doc), S_OK);
  EXPECT_EQ(Exec(u"ReadPage"), E_FAIL);
  EXPECT_NE(Log().find("CLCXFJExec::ReadFile"), std::string::npos);
  ASSERT_EQ(Add(File("a.xfj", u"function ReadPage() { CLYIDobj.Note(\"ran\"); }")), S_OK);
  EXPECT_EQ(Exec(u"ReadPage"), S_OK);
  EXPECT_EQ(docObj->notes, std::vector<std::u16string>{u"ran"});
}

TEST_F(Runner, FilesJoinedInOrderOnce) {
  // "var x = 'a'" + "\n" + "+ 'b'": the files are joined by one line feed.
  ASSERT_EQ(Add(File("a.xfj", u"var count = 0; var x = 'a'")), S_OK);
  ASSERT_EQ(Add(File("b.xfj", u"+ 'b';")), S_OK);
  std::u16string twice = File("c.xfj", u"count++;");
  ASSERT_EQ(Add(twice), S_OK);
  ASSERT_EQ(Add(twice), S_OK);
  ASSERT_EQ(Add(RawFile("empty.xfj", "")), S_OK);
  ASSERT_EQ(Add(RawFile("zero.xfj", std::string("function ReadPage() { CLYIDobj.Note(x + count); }") + '\0' +
                                        "garbage(")),
            S_OK);
  ASSERT_EQ(runner->AddObj(CLCXFJExec_CLYID_OBJ, doc), S_OK);
  ASSERT_EQ(Exec(u"ReadPage"), S_OK);
  // Later events run on the code loaded once; files added now are never read.
  ASSERT_EQ(Add(File("late.xfj", u"function ReadPage() { CLYIDobj.Note(\"late\"); }")), S_OK);
  ASSERT_EQ(Exec(u"ReadPage"), S_OK);
  EXPECT_EQ(docObj->notes, (std::vector<std::u16string>{u"ab2", u"ab2"}));
}

TEST_F(Runner, ObjectsGivenAfterTheFirstExecDoNotReachTheScript) {
  ASSERT_EQ(Add(File("a.xfj", u"function ReadPage() { CLYIDobj.Note(typeof CLPROCobj); }")), S_OK);
  ASSERT_EQ(runner->AddObj(CLCXFJExec_CLYID_OBJ, doc), S_OK);
  ASSERT_EQ(Exec(u"ReadPage"), S_OK);
  CComObject<Recorder>* otherObj = nullptr;
  CComPtr<IRecorder> other = Recorder::Make(&otherObj);
  ASSERT_EQ(runner->AddObj(CLCXFJExec_PROC_OBJ, other), S_OK);
  ASSERT_EQ(runner->AddObj(CLCXFJExec_CLYID_OBJ, other), S_OK);
  ASSERT_EQ(Exec(u"ReadPage"), S_OK);
  EXPECT_EQ(docObj->notes, (std::vector<std::u16string>{u"undefined", u"undefined"}));
  EXPECT_TRUE(otherObj->notes.empty());
}

TEST_F(Runner, ThrowingFunctionFailsWithItsErrorInTheLog) {
  ASSERT_EQ(
      Add(File("a.xfj", u"function ReadPage() {\n  throw new Error(-2147024809, \"項目が不正です\");\n}")),
      S_OK);
  ASSERT_EQ(runner->AddObj(CLCXFJExec_CLYID_OBJ, doc), S_OK);
  EXPECT_EQ(Exec(u"ReadPage"), E_FAIL);
  std::string log = Log();
  // The log is UTF-8; line breaks of the message become blanks.
  std::string expected =
      ",CLCXFJExec::Exec,JScript 実行時エラー 項目が不正です Line: 2  Column: 0  Number: -2147024809  "
      ",0x80070057";
  EXPECT_NE(log.find(expected), std::string::npos) << log;
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].find(u"項目が不正です"), std::u16string::npos);
}

TEST_F(Runner, SyntaxErrorFailsEveryExecAndRunsNothing) {
  ASSERT_EQ(Add(File("a.xfj",
                     u"CLYIDobj.Note(\"top\");\nfunction ReadPage() { CLYIDobj.Note(\"ran\"); }\nvar = ;")),
            S_OK);
  ASSERT_EQ(runner->AddObj(CLCXFJExec_CLYID_OBJ, doc), S_OK);
  EXPECT_EQ(Exec(u"ReadPage"), E_FAIL);
  EXPECT_EQ(Exec(u"ReadPage"), E_FAIL);
  EXPECT_TRUE(docObj->notes.empty());
}

TEST_F(Runner, BadArguments) {
  EXPECT_EQ(runner->AddFile(nullptr), E_FAIL);
  EXPECT_EQ(runner->AddFile(CComBSTR(u"")), E_FAIL);
  EXPECT_EQ(runner->AddObj(CLCXFJExec_CLYID_OBJ, nullptr), E_POINTER);
  EXPECT_EQ(runner->AddObj(static_cast<CLCXFJExec_OBJECT>(10), doc), E_INVALIDARG);
  EXPECT_EQ(runner->Exec(nullptr), E_POINTER);
  EXPECT_EQ(Exec(u""), E_POINTER);
  // A missing file: the runner's error information names it.
  ASSERT_EQ(Add((dir / "missing.xfj").u16string()), S_OK);
  EXPECT_EQ(Exec(u"ReadPage"), E_FAIL);
  CComPtr<IErrorInfo> info;
  ASSERT_EQ(GetErrorInfo(0, &info), S_OK);
  CComBSTR source, description;
  info->GetSource(&source);
  info->GetDescription(&description);
  EXPECT_EQ(Str(source), u"pfj.CLCXFJExec.1");
  EXPECT_EQ(Str(description), u"ファイルが見つかりません");
}

TEST_F(Runner, AddObjThroughDispatch) {
  ASSERT_EQ(Add(File("a.xfj", u"function ReadPage() { CLPrePrintobj.Note(\"印刷前\"); }")), S_OK);
  CComPtr<IDispatch> disp;
  ASSERT_EQ(runner->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp)), S_OK);
  CComVariant args[2] = {CComVariant(static_cast<IDispatch*>(doc)), CComVariant(static_cast<LONG>(8))};
  DISPPARAMS dp{args, nullptr, 2, 0};
  ASSERT_EQ(disp->Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &dp, nullptr, nullptr, nullptr), S_OK);
  ASSERT_EQ(Exec(u"ReadPage"), S_OK);
  EXPECT_EQ(docObj->notes, std::vector<std::u16string>{u"印刷前"});
}

}  // namespace

// The manager object and its report data documents: the roll-back document, the working copies
// of single reports, committing and reading them back, and the failure table of those members.
#include <dlfcn.h>

#include "reportdom_test.h"

namespace qebo::qbreportdom::test {
namespace {

using Initialize = DomTest;
using Manager = DomTest;
using ReportData = DomTest;

TEST_F(Manager, RegisteredUnderBothProgIdsAndAnswersErrorInfoForItsInterfaceOnly) {
  for (const char16_t* progId : {u"pfj.CLCMSXML", u"pfj.CLCMSXML.1"}) {
    CComPtr<CLIMSXML> m;
    ASSERT_EQ(m.CoCreateInstance(progId), S_OK);
    CComPtr<ISupportErrorInfo> info;
    ASSERT_EQ(m->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&info)), S_OK);
    EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_CLIMSXML), S_OK);
    EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  }
}

TEST_F(Manager, ServerCanUnloadOnlyWithoutLiveManagers) {
  CComPtr<CLIMSXML> m;
  ASSERT_EQ(m.CoCreateInstance(u"pfj.CLCMSXML"), S_OK);
  void* server = dlopen(QEBO_SERVER_PATH, RTLD_NOW | RTLD_NOLOAD);  // the library the registry named
  ASSERT_TRUE(server);
  auto canUnloadNow = reinterpret_cast<HRESULT (*)()>(dlsym(server, "DllCanUnloadNow"));
  ASSERT_TRUE(canUnloadNow);
  EXPECT_EQ(canUnloadNow(), S_FALSE);
  m.Release();
  EXPECT_EQ(canUnloadNow(), S_OK);
  dlclose(server);
}

TEST_F(Initialize, BuildsTheRollBackDocumentWithOrWithoutTheTaxpayerSkeleton) {
  Auto m = NewManager();
  CComVariant d;
  EXPECT_EQ(m.Call(u"GetRollBackDOM", {}, &d), E_POINTER);  // nothing before Initialize

  ASSERT_EQ(m.Call(u"Initialize"), S_OK);
  ASSERT_EQ(m.Call(u"GetRollBackDOM", {}, &d), S_OK);
  Auto rollBack{d.pdispVal};
  Auto it = rollBack.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS/IT")});
  ASSERT_TRUE(it.p);
  EXPECT_EQ(it.Text(u"getAttribute", {Str(u"VR")}), u"1.5");
  Auto children = it.Node(u"childNodes");
  ASSERT_EQ(children.Get(u"length").lVal, 81);
  const std::pair<long, const char16_t*> spots[] = {{0, u"ZEIMUSHO"},
                                                    {10, u"NOZEISHA_ADR_CODE"},
                                                    {76, u"SONOTA_ID"},
                                                    {77, u"ELTAX_ID"},
                                                    {80, u"GROUP_OYA_HOJIN_ID"}};
  for (auto [index, name] : spots) {
    Auto child = children.Node(u"item", {CComVariant(index)});
    EXPECT_EQ(child.Text(u"nodeName"), name) << index;
    EXPECT_EQ(child.Text(u"getAttribute", {Str(u"id")}), name) << index;  // lower-case id on all of them
    EXPECT_EQ(child.Get(u"hasChildNodes").boolVal, VARIANT_FALSE) << index;
  }

  for (CComVariant flag : {CComVariant(false), CComVariant(0L), Str(u"0")}) {
    ASSERT_EQ(m.Call(u"Initialize", {flag}), S_OK);
    ASSERT_EQ(m.Call(u"GetRollBackDOM", {}, &d), S_OK);
    EXPECT_EQ(Xml(d), Doc(u""));
  }
  ASSERT_EQ(m.Call(u"GetForwardDOM", {Strings({u""})}, &d), S_OK);
  EXPECT_EQ(Xml(d), Doc(u""));
  EXPECT_EQ(m.Call(u"Initialize", {Str(u"abc")}), DISP_E_TYPEMISMATCH);
}

TEST_F(Initialize, AgainDropsTheDocumentsButKeepsTheExportSettings) {
  Filled f;
  f.Report(u"HOA110-1");
  ASSERT_EQ(f.m.Put(u"ExportNameSpace", Str(u"http://ns.example.invalid/abc")), S_OK);
  ASSERT_EQ(f.m.Put(u"ExportVersion", Str(u"2.0")), S_OK);
  ASSERT_EQ(f.m.Call(u"Initialize", {CComVariant(false)}), S_OK);
  EXPECT_EQ(f.RollBack(), Doc(u""));
  CComVariant out;
  EXPECT_EQ(f.m.Call(u"GetXmlFromReportDATA", {Str(u"HOA110-1")}, &out), E_FAIL);
  EXPECT_EQ(f.m.Text(u"ExportNameSpace"), u"http://ns.example.invalid/abc");
  EXPECT_EQ(f.m.Text(u"ExportVersion"), u"2.0");
}

TEST_F(ReportData, RegistersCommitsAndReadsBackReports) {
  Filled f;
  EXPECT_EQ(f.RollBack(),
            Doc(u"<HOA110 id=\"HOA110-1\"><a>1</a></HOA110><HOB200 id=\"HOB200-1\"><b>2</b></HOB200>"
                u"<ATTACH><f>x.pdf</f></ATTACH>"));

  // A working copy holds the report, the attachment block (and no taxpayer block here).
  CComVariant report = f.Report(u"HOA110-1", CComVariant(true));
  EXPECT_EQ(Xml(report), Doc(u"<HOA110 id=\"HOA110-1\"><a>1</a></HOA110><ATTACH><f>x.pdf</f></ATTACH>"));
  EXPECT_EQ(f.Report(u"HOA110-1").pdispVal, report.pdispVal);  // the same document again

  // Edits in the working copy reach the roll-back document on commit, at the end of CONTENTS.
  ASSERT_EQ(
      f.m.Call(u"SetReportData", {Str(u"HOA110"), Str(u"HOA110-1"),
                                  Str(u"<HOA110 id=\"HOA110-1\"><a>9</a></HOA110>"), CComVariant(false)}),
      S_OK);
  CComVariant text;
  ASSERT_EQ(f.m.Call(u"GetXmlFromReportDATA", {Str(u"HOA110-1")}, &text), S_OK);
  EXPECT_EQ(Text(text), Doc(u"<HOA110 id=\"HOA110-1\"><a>9</a></HOA110>"));
  ASSERT_EQ(f.m.Call(u"GetAttachXmlFromReportDATA", {Str(u"HOA110-1")}, &text), S_OK);
  EXPECT_EQ(Text(text), Doc(u"<ATTACH><f>x.pdf</f></ATTACH>"));
  ASSERT_EQ(f.m.Call(u"UpdateFromReportDATA", {Str(u"HOA110-1")}), S_OK);
  EXPECT_EQ(f.RollBack(), Doc(u"<HOB200 id=\"HOB200-1\"><b>2</b></HOB200><ATTACH><f>x.pdf</f></ATTACH>"
                              u"<HOA110 id=\"HOA110-1\"><a>9</a></HOA110>"));
  ASSERT_EQ(f.m.Call(u"GetXmlFromRollBack", {Str(u"HOA110-1")}, &text), S_OK);
  EXPECT_EQ(Text(text), Doc(u"<HOA110 id=\"HOA110-1\"><a>9</a></HOA110>"));

  // Dropped edits: a fresh copy of the committed state.
  Auto{report.pdispVal}.Node(u"selectSingleNode", {Str(u"//a")}).Put(u"text", Str(u"lost"));
  ASSERT_EQ(f.m.Call(u"DeleteReportDOM", {Str(u"HOA110-1")}), S_OK);
  CComVariant again = f.Report(u"HOA110-1", CComVariant(true));
  EXPECT_NE(again.pdispVal, report.pdispVal);
  EXPECT_EQ(Xml(again), Doc(u"<HOA110 id=\"HOA110-1\"><a>9</a></HOA110><ATTACH><f>x.pdf</f></ATTACH>"));
}

TEST_F(ReportData, AttachmentCommitReplacesTheReturnsAttachmentBlock) {
  Filled f;
  CComVariant report = f.Report(u"HOB200-1", CComVariant(true));
  ASSERT_EQ(f.m.Call(u"SetReportDataforAttach",
                     {Str(u"HOB200"), Str(u"HOB200-1"), Str(u"ATTACH"),
                      Str(u"<HOB200 id=\"HOB200-1\"><b>3</b></HOB200><ATTACH><f>y.pdf</f></ATTACH>"),
                      CComVariant(false)}),
            S_OK);
  EXPECT_EQ(Xml(report), Doc(u"<HOB200 id=\"HOB200-1\"><b>3</b></HOB200><ATTACH><f>y.pdf</f></ATTACH>"));
  ASSERT_EQ(f.m.Call(u"UpdateFromReportDATAwithAttach", {Str(u"HOB200-1")}), S_OK);
  EXPECT_EQ(f.RollBack(),
            Doc(u"<HOA110 id=\"HOA110-1\"><a>1</a></HOA110><HOB200 id=\"HOB200-1\"><b>3</b></HOB200>"
                u"<ATTACH><f>y.pdf</f></ATTACH>"));
  // Registering an attachment twice in the roll-back document keeps both blocks.
  ASSERT_EQ(
      f.m.Call(u"SetReportDataforAttach", {Str(u"HOB200"), Str(u"HOB200-1"), Str(u"ATTACH"),
                                           Str(u"<HOB200 id=\"HOB200-1\"/><ATTACH/>"), CComVariant(1L)}),
      S_OK);
  CComVariant d;
  ASSERT_EQ(f.m.Call(u"GetRollBackDOM", {}, &d), S_OK);
  EXPECT_EQ(Auto{d.pdispVal}.Node(u"selectNodes", {Str(u"/DATA/CONTENTS/ATTACH")}).Get(u"length").lVal, 2);
}

TEST_F(ReportData, TargetsAndSelection) {
  Filled f(true);
  // With the taxpayer block the element is chosen by identifier; the block is copied last.
  ASSERT_EQ(f.m.Call(u"SetReportData", {Str(u"HOA110"), Str(u"HOA110-2"),
                                        Str(u"<HOA110 id=\"HOA110-2\"><a>2</a></HOA110>"), CComVariant(0L)}),
            S_OK);
  Auto second{f.Report(u"HOA110-2", Missing()).pdispVal};
  Auto contents = second.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS")});
  EXPECT_EQ(contents.Node(u"firstChild").Text(u"getAttribute", {Str(u"id")}), u"HOA110-2");
  EXPECT_EQ(contents.Node(u"lastChild").Text(u"nodeName"), u"IT");
  EXPECT_EQ(contents.Node(u"childNodes").Get(u"length").lVal, 3);

  // Registering the same identifier again replaces its element, now at the end.
  ASSERT_EQ(f.m.Call(u"SetReportData", {Str(u"HOA110"), Str(u"HOA110-1"),
                                        Str(u"<HOA110 id=\"HOA110-1\"><a>5</a></HOA110>"), Missing()}),
            S_OK);
  CComVariant d;
  ASSERT_EQ(f.m.Call(u"GetRollBackDOM", {}, &d), S_OK);
  Auto all = Auto{d.pdispVal}.Node(u"selectNodes", {Str(u"/DATA/CONTENTS/HOA110")});
  ASSERT_EQ(all.Get(u"length").lVal, 2);
  EXPECT_EQ(all.Node(u"item", {CComVariant(1L)}).Text(u"getAttribute", {Str(u"id")}), u"HOA110-1");
  EXPECT_EQ(all.Node(u"item", {CComVariant(1L)}).Text(u"text"), u"5");

  // An identifier with two hyphens keeps the first in its report ID; none: its own report ID.
  ASSERT_EQ(f.m.Call(u"SetReportData", {Str(u"A-B"), Str(u"A-B-3"), Str(u"<A-B id=\"A-B-3\"/>"), Missing()}),
            S_OK);
  ASSERT_EQ(
      f.m.Call(u"SetReportData", {Str(u"PLAIN"), Str(u"PLAIN"), Str(u"<PLAIN id=\"PLAIN\"/>"), Missing()}),
      S_OK);
  CComVariant text;
  ASSERT_EQ(f.m.Call(u"GetXmlFromReportDATA", {Str(u"A-B-3")}, &text), E_FAIL);  // no working copy yet
  f.Report(u"A-B-3");
  f.Report(u"PLAIN");
  ASSERT_EQ(f.m.Call(u"GetXmlFromReportDATA", {Str(u"A-B-3")}, &text), S_OK);
  EXPECT_EQ(Text(text), Doc(u"<A-B id=\"A-B-3\"/>"));
  ASSERT_EQ(f.m.Call(u"GetXmlFromReportDATA", {Str(u"PLAIN")}, &text), S_OK);
  EXPECT_EQ(Text(text), Doc(u"<PLAIN id=\"PLAIN\"/>"));

  // Report elements lie in the default namespace; unprefixed paths still find them.
  ASSERT_EQ(f.m.Call(u"UpdateFromReportDATA", {Str(u"PLAIN")}), S_OK);
}

TEST_F(ReportData, RefusedInputChangesNothing) {
  Filled f;
  const std::u16string before = f.RollBack();
  const std::u16string bad[] = {u"<HOA110 id=\"HOA110-1\">", u"<OTHER id=\"HOA110-1\"/>", u"text only",
                                u"</CONTENTS><HOA110 id=\"HOA110-1\"/><CONTENTS>"};
  for (const auto& data : bad) {
    EXPECT_EQ(f.m.Call(u"SetReportData", {Str(u"HOA110"), Str(u"HOA110-1"), Str(data), Missing()}), E_FAIL)
        << U8(data);
    EXPECT_EQ(f.RollBack(), before) << U8(data);
  }
  // A report ID that is no element name never becomes part of a query.
  EXPECT_EQ(f.m.Call(u"SetReportData", {Str(u"HOA110|//ATTACH"), Str(u"X-1"), Str(u"<ATTACH/>"), Missing()}),
            E_FAIL);
  // The attachment text without its attachment element: nothing moves.
  EXPECT_EQ(f.m.Call(u"SetReportDataforAttach", {Str(u"HOA110"), Str(u"HOA110-1"), Str(u"ATTACH"),
                                                 Str(u"<HOA110 id=\"HOA110-1\"/>"), Missing()}),
            E_FAIL);
  EXPECT_EQ(f.RollBack(), before);
}

TEST_F(ReportData, FailureTable) {
  auto e = [](const char* fn, const char16_t* message = u"") { return LogWatch::Entry{fn, message}; };
  {
    Auto fresh = NewManager();  // not initialised
    const Failure cases[] = {
        {u"SetReportData",
         {Str(u"A"), Str(u"A-1"), Str(u"<A/>"), Missing()},
         E_FAIL,
         {e("CLCMSXML::SetReportData")},
         {},
         8},
        {u"UpdateFromReportDATA", {Str(u"A-1")}, E_POINTER, {e("CLCMSXML::UpdateFromReportDATA")}, {}, 5},
        {u"GetXmlFromReportDATA", {Str(u"A-1")}, E_POINTER, {e("CLCMSXML::GetXmlFromReportDATA")}, {}, 5},
        {u"GetReportDOM",
         {Str(u"A-1"), Missing()},
         E_FAIL,
         {e("CLCMSXML::MakeReNewNode", u" "), e("CLCMSXML::GetReportDOM")},
         {8},
         0},
    };
    for (const auto& c : cases) Check(fresh, c, log);
  }
  Filled f;
  const Failure cases[] = {
      {u"GetReportDOM", {Str(u""), Missing()}, E_POINTER, {e("CLCMSXML::GetReportDOM")}, {5}, 0},
      {u"GetReportDOM", {Str(u"NONE-1"), Missing()}, E_FAIL, {e("CLCMSXML::GetReportDOM")}, {}, 0},
      {u"SetReportData",
       {Str(u""), Str(u"A-1"), Str(u"<A/>"), Missing()},
       E_FAIL,
       {e("CLCMSXML::SetReportData")},
       {},
       8},
      {u"SetReportData",
       {Str(u"HOA110"), Str(u"HOA110-7"), Str(u"<HOA110/>"), CComVariant(false)},
       E_FAIL,
       {},
       {},
       0},
      {u"SetReportDataforAttach",
       {Str(u"A"), Str(u"A-1"), Str(u""), Str(u"<A/>"), Missing()},
       E_FAIL,
       {e("CLCMSXML::SetReportDataforAttach")},
       {},
       8},
      {u"UpdateFromReportDATA", {Str(u"")}, E_POINTER, {e("CLCMSXML::UpdateFromReportDATA")}, {}, 5},
      {u"UpdateFromReportDATA", {Str(u"HOA110-1")}, E_FAIL, {e("CLCMSXML::UpdateFromReportDATA")}, {8}, 0},
      {u"UpdateFromReportDATAwithAttach",
       {Str(u"HOA110-1")},
       E_FAIL,
       {e("CLCMSXML::UpdateFromReportDATAforAttach")},
       {8},
       0},
      {u"GetXmlFromReportDATA", {Str(u"HOA110-1")}, E_FAIL, {e("CLCMSXML::GetXmlFromReportDATA")}, {8}, 0},
      {u"GetAttachXmlFromReportDATA",
       {Str(u"HOA110-1")},
       E_FAIL,
       {e("CLCMSXML::GetAttachXmlFromReportDATA")},
       {},
       8},
      {u"DeleteReportDOM", {Str(u"HOA110-1")}, E_FAIL, {e("CLCMSXML::DeleteReportDOM")}, {8}, 0},
      {u"GetReportDOM",
       {Str(std::u16string(1024, u'A')), Missing()},
       E_INVALIDARG,
       {e("CLCMSXML::GetReportDOM")},
       {},
       3},
  };
  for (const auto& c : cases) Check(f.m, c, log);

  // A working copy with the taxpayer block from a roll-back document without one cannot be made.
  Check(f.m,
        {u"GetReportDOM",
         {Str(u"HOA110-1"), Missing()},
         E_FAIL,
         {e("CLCMSXML::MakeReNewNode", u" "), e("CLCMSXML::GetReportDOM")},
         {8},
         0},
        log);
  // A working copy that exists but whose identifier was never registered cannot be committed.
  f.Report(u"HOA110-1");
  ASSERT_EQ(f.m.Call(u"SetReportData",
                     {Str(u"HOA110"), Str(u"HOA110-5"), Str(u"<HOA110 id=\"HOA110-5\"/>"), Missing()}),
            S_OK);
  f.Report(u"HOA110-5");  // the first HOA110 of the roll-back document
  ASSERT_EQ(f.m.Call(u"DeleteReportDOM", {Str(u"HOA110-5")}), S_OK);
  Check(f.m,
        {u"UpdateFromReportDATA", {Str(u"HOA110-5")}, E_FAIL, {e("CLCMSXML::UpdateFromReportDATA")}, {8}, 0},
        log);
  Check(f.m, {u"UpdateFromReportDATAwithAttach", {Str(u"HOA110-1")}, S_OK, {}, {}, 0}, log);
}

TEST_F(ReportData, NullOutPointersThroughTheInterface) {
  CComPtr<CLIMSXML> m;
  ASSERT_EQ(m.CoCreateInstance(u"pfj.CLCMSXML"), S_OK);
  log.Mark();
  CComBSTR id(u"A-1");
  CComVariant missing = Missing();
  EXPECT_EQ(m->GetReportDOM(id, missing, nullptr), E_POINTER);
  EXPECT_EQ(m->GetXmlFromReportDATA(id, nullptr), E_POINTER);
  EXPECT_EQ(m->GetRollBackDOM(nullptr), E_POINTER);
  EXPECT_EQ(m->get_ExportNameSpace(nullptr), E_POINTER);
  EXPECT_EQ(log.Shown(), (std::vector<int>{5, 5}));
}

}  // namespace
}  // namespace qebo::qbreportdom::test

// Reading back and restoring from the roll-back document, the forward document and the
// for-delete documents.
#include "reportdom_test.h"

namespace qebo::qbreportdom::test {
namespace {

using RollBack = DomTest;
using Forward = DomTest;
using ForDelete = DomTest;

TEST_F(RollBack, RestoresAWorkingCopyAndReadsCommittedElements) {
  Filled f;
  CComVariant report = f.Report(u"HOA110-1");
  Auto{report.pdispVal}.Node(u"selectSingleNode", {Str(u"//a")}).Put(u"text", Str(u"edited"));
  ASSERT_EQ(f.m.Call(u"UpdateFromRollBackReport", {Str(u"HOA110-1")}), S_OK);
  // The report element comes back at the end; the attachment block stays where it was.
  EXPECT_EQ(Xml(report), Doc(u"<ATTACH><f>x.pdf</f></ATTACH><HOA110 id=\"HOA110-1\"><a>1</a></HOA110>"));

  CComVariant text;
  ASSERT_EQ(f.m.Call(u"GetAttachXmlFromRollBack", {Str(u"HOA110-1")}, &text), S_OK);
  EXPECT_EQ(Text(text), Doc(u"<ATTACH><f>x.pdf</f></ATTACH>"));
  ASSERT_EQ(f.m.Call(u"GetAttachXmlFromRollBack", {Str(u"HOB200-1")}, &text), S_OK);
  EXPECT_EQ(Text(text), Doc(u"<ATTACH><f>x.pdf</f></ATTACH>"));

  // A script that removed the form element: nothing changes.
  Auto doc{report.pdispVal};
  Auto contents = doc.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS")});
  contents.Call(u"removeChild",
                {CComVariant(doc.Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS/HOA110")}).p.p)});
  Check(f.m,
        {u"UpdateFromRollBackReport",
         {Str(u"HOA110-1")},
         E_FAIL,
         {{"CLCMSXML::UpdateFromRollBackReport", u" "}},
         {8},
         0},
        log);
  EXPECT_EQ(Xml(report), Doc(u"<ATTACH><f>x.pdf</f></ATTACH>"));
}

TEST_F(RollBack, FailureTable) {
  Auto fresh = NewManager();
  Check(fresh,
        {u"GetXmlFromRollBack", {Str(u"A-1")}, E_POINTER, {{"CLCMSXML::GetXmlFromRollBack", u""}}, {}, 5},
        log);
  Check(fresh, {u"GetRollBackDOM", {}, E_POINTER, {{"CLCMSXML::GetRollBackDOM", u""}}, {5}, 0}, log);
  Filled f;
  const Failure cases[] = {
      {u"GetXmlFromRollBack", {Str(u"")}, E_POINTER, {{"CLCMSXML::GetXmlFromRollBack", u""}}, {}, 5},
      {u"GetXmlFromRollBack", {Str(u"HOA110-9")}, E_FAIL, {{"CLCMSXML::GetXmlFromRollBack", u""}}, {8}, 0},
      {u"GetAttachXmlFromRollBack",
       {Str(u"HOA110-9")},
       E_FAIL,
       {{"CLCMSXML::GetAttachXmlFromRollBack", u""}},
       {8},
       0},
      {u"UpdateFromRollBackReport",
       {Str(u"")},
       E_POINTER,
       {{"CLCMSXML::UpdateFromRollBackReport", u""}},
       {},
       5},
      {u"UpdateFromRollBackReport",
       {Str(u"HOA110-1")},
       E_FAIL,
       {{"CLCMSXML::UpdateFromRollBackReport", u""}},
       {8},
       0},
  };
  for (const auto& c : cases) Check(f.m, c, log);
  // Without an attachment block in the roll-back document.
  ASSERT_EQ(f.m.Call(u"Initialize", {CComVariant(false)}), S_OK);
  ASSERT_EQ(f.m.Call(u"SetReportData", {Str(u"A"), Str(u"A-1"), Str(u"<A id=\"A-1\"/>"), Missing()}), S_OK);
  Check(f.m,
        {u"GetAttachXmlFromRollBack",
         {Str(u"A-1")},
         E_FAIL,
         {{"CLCMSXML::GetAttachXmlFromRollBack", u" "}},
         {8},
         0},
        log);
}

TEST_F(Forward, CarriesElementsIntoOtherFormsAndBack) {
  Filled f;
  ASSERT_EQ(f.m.Call(u"SetReportData", {Str(u"HOC300"), Str(u"HOC300-1"),
                                        Str(u"<HOC300 id=\"HOC300-1\"><c>3</c></HOC300>"), Missing()}),
            S_OK);
  // An open report gives its working state, a closed one its committed state.
  CComVariant open = f.Report(u"HOA110-1");
  Auto{open.pdispVal}.Node(u"selectSingleNode", {Str(u"//a")}).Put(u"text", Str(u"unsaved"));
  CComVariant fwd;
  ASSERT_EQ(f.m.Call(u"GetForwardDOM", {Strings({u"HOC300-1", u"", u"HOA110-1"})}, &fwd), S_OK);
  EXPECT_EQ(Xml(fwd),
            Doc(u"<HOC300 id=\"HOC300-1\"><c>3</c></HOC300><HOA110 id=\"HOA110-1\"><a>unsaved</a></HOA110>"));

  // The script changes the copies; the open one goes back into its working copy only.
  Auto doc{fwd.pdispVal};
  doc.Node(u"selectSingleNode", {Str(u"//c")}).Put(u"text", Str(u"forwarded"));
  ASSERT_EQ(f.m.Call(u"UpdateFromForwardDOM", {Str(u"")}), S_OK);
  EXPECT_EQ(f.RollBack(),
            Doc(u"<HOA110 id=\"HOA110-1\"><a>1</a></HOA110><HOB200 id=\"HOB200-1\"><b>2</b></HOB200>"
                u"<ATTACH><f>x.pdf</f></ATTACH><HOC300 id=\"HOC300-1\"><c>forwarded</c></HOC300>"));
  EXPECT_EQ(Xml(fwd), Doc(u"<HOA110 id=\"HOA110-1\"><a>unsaved</a></HOA110>"));
  CComVariant text;
  ASSERT_EQ(f.m.Call(u"GetXmlFromRollBack", {Str(u"HOC300-1")}, &text), S_OK);  // the table follows the move
  EXPECT_EQ(Text(text), Doc(u"<HOC300 id=\"HOC300-1\"><c>forwarded</c></HOC300>"));

  ASSERT_EQ(f.m.Call(u"UpdateFromForwardDOM", {Str(u"NONE-1")}), S_OK);  // nothing to move
  ASSERT_EQ(f.m.Call(u"UpdateFromForwardDOM", {Str(u"HOA110-1")}), S_OK);
  EXPECT_EQ(Xml(open), Doc(u"<ATTACH><f>x.pdf</f></ATTACH><HOA110 id=\"HOA110-1\"><a>unsaved</a></HOA110>"));
  EXPECT_EQ(Xml(fwd), Doc(u""));

  ASSERT_EQ(f.m.Call(u"GetForwardDOM", {Strings({u"HOB200-1"})}, &fwd), S_OK);
  ASSERT_EQ(f.m.Call(u"ResetForwardDOM"), S_OK);
  ASSERT_EQ(f.m.Call(u"ResetForwardDOM"), S_OK);
  EXPECT_EQ(Xml(fwd), Doc(u""));
}

TEST_F(Forward, FailureTable) {
  Filled f;
  CComVariant fwd;
  ASSERT_EQ(f.m.Call(u"GetForwardDOM", {Strings({u"HOB200-1"})}, &fwd), S_OK);
  const Failure cases[] = {
      // A single string is no array: the forward document keeps what it holds.
      {u"GetForwardDOM", {Str(u"HOA110-1")}, E_FAIL, {{"CLCMSXML::GetForwardDOM", u""}}, {8}, 0},
      // The second identifier has no source: the first stays copied.
      {u"GetForwardDOM",
       {Strings({u"HOA110-1", u"NONE-1", u"HOB200-1"})},
       E_FAIL,
       {{"CLCMSXML::GetForwardDOM", u""}},
       {8},
       0},
  };
  Check(f.m, cases[0], log);
  EXPECT_EQ(Xml(fwd), Doc(u"<HOB200 id=\"HOB200-1\"><b>2</b></HOB200>"));
  Check(f.m, cases[1], log);
  EXPECT_EQ(Xml(fwd), Doc(u"<HOA110 id=\"HOA110-1\"><a>1</a></HOA110>"));
  ASSERT_EQ(f.m.Call(u"ResetForwardDOM"), S_OK);
  Check(f.m, {u"UpdateFromForwardDOM", {Str(u"")}, E_FAIL, {{"CLCMSXML::UpdateFromForwardDOM", u""}}, {8}, 0},
        log);
  // A child without an identifier.
  Auto{fwd.pdispVal}
      .Node(u"selectSingleNode", {Str(u"/DATA/CONTENTS")})
      .Call(u"appendChild", {CComVariant(Auto{fwd.pdispVal}.Node(u"createElement", {Str(u"X")}).p.p)});
  Check(f.m,
        {u"UpdateFromForwardDOM", {Str(u"")}, E_FAIL, {{"CLCMSXML::UpdateFromForwardDOM", u" "}}, {8}, 0},
        log);
  // The export run makes no forward document.
  ASSERT_EQ(f.m.Call(u"InitializeForExport"), S_OK);
  Check(f.m, {u"GetForwardDOM", {Strings({u""})}, E_FAIL, {{"CLCMSXML::GetForwardDOM", u""}}, {8}, 0}, log);
  Check(f.m, {u"UpdateFromForwardDOM", {Str(u"")}, E_FAIL, {{"CLCMSXML::UpdateFromForwardDOM", u""}}, {8}, 0},
        log);
  Check(f.m, {u"ResetForwardDOM", {}, S_OK, {}, {}, 0}, log);
}

TEST_F(ForDelete, FillsReadsAndEmptiesTheScratchCopy) {
  Filled f;
  Check(f.m, {u"GetForDeleteDOM", {Str(u"HOA110-1")}, E_FAIL, {{"CLCMSXML::GetForDeleteDOM", u""}}, {}, 0},
        log);
  CComVariant report = f.Report(u"HOA110-1");
  CComVariant scratch;
  ASSERT_EQ(f.m.Call(u"GetForDeleteDOM", {Str(u"HOA110-1")}, &scratch), S_OK);
  EXPECT_EQ(Xml(scratch), Doc(u""));
  ASSERT_EQ(f.m.Call(u"MakeForDeleteDOM", {Str(u"HOA110-1")}), S_OK);
  ASSERT_EQ(f.m.Call(u"MakeForDeleteDOM", {Str(u"HOA110-1")}), S_OK);  // one copy, not two
  const std::u16string filled =
      Doc(u"<HOA110 id=\"HOA110-1\"><a>1</a></HOA110><ATTACH><f>x.pdf</f></ATTACH>");
  EXPECT_EQ(Xml(scratch), filled);
  CComVariant text;
  ASSERT_EQ(f.m.Call(u"GetForDeleteDOMDATA", {Str(u"HOA110-1")}, &text), S_OK);
  EXPECT_EQ(Text(text), filled);
  ASSERT_EQ(f.m.Call(u"ResetForDeleteDOM", {Str(u"HOA110-1")}), S_OK);
  ASSERT_EQ(f.m.Call(u"GetForDeleteDOMDATA", {Str(u"HOA110-1")}, &text), S_OK);
  EXPECT_EQ(Text(text), Doc(u""));
  ASSERT_EQ(f.m.Call(u"ResetForDeleteDOM", {Str(u"NONE-1")}), S_OK);

  // The scratch copy outlives its report's working copy, which it can no longer be filled from.
  ASSERT_EQ(f.m.Call(u"DeleteReportDOM", {Str(u"HOA110-1")}), S_OK);
  Check(f.m, {u"MakeForDeleteDOM", {Str(u"HOA110-1")}, E_FAIL, {{"CLCMSXML::MakeForDeleteDOM", u""}}, {}, 0},
        log);
  ASSERT_EQ(f.m.Call(u"GetForDeleteDOM", {Str(u"HOA110-1")}, &scratch), S_OK);
  const Failure cases[] = {
      {u"GetForDeleteDOM", {Str(u"")}, E_POINTER, {{"CLCMSXML::GetForDeleteDOM", u""}}, {5}, 0},
      {u"MakeForDeleteDOM", {Str(u"")}, E_POINTER, {{"CLCMSXML::MakeForDeleteDOM", u""}}, {5}, 0},
      {u"GetForDeleteDOMDATA", {Str(u"")}, E_POINTER, {{"CLCMSXML::GetForDeleteDOMDATA", u""}}, {5}, 0},
      {u"GetForDeleteDOMDATA", {Str(u"NONE-1")}, E_FAIL, {{"CLCMSXML::GetForDeleteDOMDATA", u""}}, {}, 0},
      {u"ResetForDeleteDOM", {Str(u"")}, E_POINTER, {{"CLCMSXML::ResetForDeleteDOM", u""}}, {5}, 0},
  };
  for (const auto& c : cases) Check(f.m, c, log);
}

}  // namespace
}  // namespace qebo::qbreportdom::test

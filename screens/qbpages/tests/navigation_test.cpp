// Page lists of each kind: numbering, selection, adding, deleting, moving and status.
#include "../src/CLCMultiSideReport.h"
#include "pagetest.h"

using namespace qebo::qbpages;
using namespace qebo::qbpages::test;

namespace {

// The side ids of the pages, read page by page through SetPage and ReportId.
std::u16string Ids(const Obj& c) {
  std::u16string out;
  const long current = c.num(u"CurrentPage");
  for (long i = 1; i <= c.num(u"PageCount"); ++i) {
    c.call(u"SetPage", {i});
    if (i > 1) out += u",";
    out += c.str(u"ReportId");
  }
  if (current > 0) c.call(u"SetPage", {current});
  return out;
}

TEST(Navigation, MultiSidePages) {
  Obj c = Control(1, 1, u"R", u"R-2", 3);
  EXPECT_EQ(c.num(u"CurrentPage"), 0);  // none until a page is chosen
  EXPECT_EQ(Ids(c), u"R-1,R-2,R-3");
  c.call(u"AddPage", {u"R-2"});
  EXPECT_EQ(c.num(u"CurrentPage"), 3);
  EXPECT_EQ(Ids(c), u"R-1,R-2,R-2,R-3");
  EXPECT_EQ(c.num(u"Page"), 2);
  EXPECT_EQ(c.num(u"CanDelete"), 1);
  EXPECT_EQ(c.num(u"CanAdd"), 1);
  EXPECT_EQ(c.num(u"GetLeafCount"), 1);
  EXPECT_EQ(c.num(u"MaxPageNumber"), 1);
  EXPECT_EQ(c.str(u"PageExpression"), u"R[@id='']/R-2[@page='2']");
  c.call(u"SetXtxId", {u"R-4"});
  EXPECT_EQ(c.str(u"PageExpression"), u"R[@id='R-4']/R-2[@page='2']");
  EXPECT_EQ(c.num(u"SetPage", {2L}), 1);
  EXPECT_EQ(c.num(u"CanDelete"), 0);
  EXPECT_EQ(c.num(u"SetPage", {0L}), 0);
  EXPECT_EQ(c.num(u"SetPage", {5L}), 0);
  EXPECT_EQ(c.num(u"CurrentPage"), 2);
  c.call(u"SetPage", {4L});
  EXPECT_EQ(c.num(u"CanAdd"), 0);  // R-3 is no leaf
  EXPECT_EQ(c.num(u"CanMove", {true}), 0);
  EXPECT_EQ(c.num(u"CanMove", {false}), 1);
  // An id no page has adds nothing.
  c.call(u"AddPage", {u"R-9"});
  EXPECT_EQ(c.num(u"PageCount"), 4);

  // Status: 2 as soon as one page has it; the current page stays.
  EXPECT_EQ(c.num(u"Status"), 1);
  c.call(u"SetStatus", {3L, 2L});
  EXPECT_EQ(c.num(u"CurrentPage"), 4);
  EXPECT_EQ(c.num(u"Status"), 2);
  EXPECT_EQ(c.num(u"CurrentPage"), 4);
}

TEST(Navigation, MultiSideLimitedPagesAndSideCounts) {
  struct Case {
    long sides;
    CComVariant limited;
    std::u16string ids;
  } cases[] = {
      {3, Missing(), u"R-1,R-2,R-3"},
      {3, CComVariant(u"R-1  R-3"), u"R-1,R-3"},
      {0, Missing(), u""},
      {2, CComVariant(u" R-3 R-1 R-2"), u"R-3,R-1"},
  };
  for (const Case& k : cases) {
    Obj c = Create(u"pfj.CLCReportControl");
    c.call(u"Initialize", {1L, 1L, 1L, u"R", u"", k.sides, u"n", k.limited});
    EXPECT_EQ(Ids(c), k.ids) << k.sides;
  }
  // One side with a limited list keeps its first id (the control makes the single-side kind for
  // one side, so the kind is asked directly).
  CLCMultiSideReport kind;
  kind.Initialize(u"R", u"", u"n", u"", 1, u"R-2 R-3");
  ASSERT_EQ(kind.Pages().size(), 1u);
  EXPECT_EQ(kind.Pages()[0].reportId, u"R-2");
  EXPECT_EQ(kind.Pages()[0].content, u" ");
}

TEST(Navigation, DeletingPages) {
  struct Case {
    long current, deleted;
    HRESULT hr;
    long currentAfter, countAfter;
  } cases[] = {
      {1, 1, S_OK, 0, 4},   {4, 3, S_OK, 3, 4},   {2, 4, S_OK, 2, 4},
      {3, 0, E_FAIL, 3, 5}, {3, 6, E_FAIL, 3, 5}, {5, 5, S_OK, 4, 4},
  };
  for (const Case& k : cases) {
    Obj c = Control(1, 1, u"R", u"R", 5);
    c.call(u"SetPage", {k.current});
    EXPECT_EQ(c.hr(u"DeletePage", {k.deleted}), k.hr) << k.deleted;
    EXPECT_EQ(c.num(u"CurrentPage"), k.currentAfter) << k.current << "/" << k.deleted;
    EXPECT_EQ(c.num(u"PageCount"), k.countAfter);
  }
}

TEST(Navigation, SingleSidePages) {
  // A different leaf form: the main page is 1, the leaves count from 1 again.
  Obj c = Control(1, 1, u"S", u"L", 1);
  c.call(u"AddPage");
  c.call(u"AddPage");
  EXPECT_EQ(Ids(c), u"S,L,L");
  EXPECT_EQ(c.num(u"SetPage", {1L}), 0);
  EXPECT_EQ(c.num(u"Page"), 1);
  EXPECT_EQ(c.num(u"CanDelete"), 0);
  EXPECT_EQ(c.num(u"SetPage", {3L}), 2);
  EXPECT_EQ(c.num(u"Page"), 2);
  EXPECT_EQ(c.num(u"CanDelete"), 1);
  EXPECT_EQ(c.num(u"MaxPageNumber"), 1);
  EXPECT_EQ(c.num(u"GetLeafCount"), 2);
  EXPECT_EQ(c.str(u"XftFileName"), u"XFT\\CML-001.XFT");
  EXPECT_EQ(c.num(u"SetPage", {4L}), 0);
  c.call(u"SetXtxId", {u"S-1 L-1 L-2 L-9"});
  EXPECT_EQ(c.str(u"XtxId"), u"S-1 L-1 L-9");  // the last page ends with the last piece
  EXPECT_EQ(c.num(u"CurrentPage"), 3);
  EXPECT_EQ(c.str(u"PageExpression"), u"L[@id='L-9']");

  // The leaf is the form itself: pages are numbered on.
  Obj same = Control(1, 1, u"S", u"S", 1);
  same.call(u"AddPage");
  same.call(u"AddPage");
  EXPECT_EQ(same.num(u"SetPage", {3L}), 3);
  EXPECT_EQ(same.num(u"MaxPageNumber"), 2);
  same.call(u"SetPage", {1L});
  EXPECT_EQ(same.num(u"CanDelete"), 0);
  // Without a leaf nothing can be added.
  EXPECT_EQ(Control(1, 1, u"S", u"", 1).num(u"CanAdd"), 0);

  struct StatusCase {
    std::vector<long> statuses;
    long status;
  } statuses[] = {{{2, 0, 1}, 1}, {{2, 0, 0}, 2}, {{0, 0}, 1}};
  for (const StatusCase& k : statuses) {
    Obj s = Control(1, 1, u"S", u"S", 1);
    for (size_t i = 1; i < k.statuses.size(); ++i) s.call(u"AddPage");
    for (size_t i = 0; i < k.statuses.size(); ++i)
      s.call(u"SetStatus", {static_cast<long>(i + 1), k.statuses[i]});
    EXPECT_EQ(s.num(u"Status"), k.status);
  }
}

TEST(Navigation, EntriesWithTheirOwnIds) {
  Obj c = Control(1, 4, u"N", u"M", 2);
  c.call(u"SetPage", {1L});
  c.call(u"AddPage");
  EXPECT_EQ(c.num(u"PageCount"), 4);
  EXPECT_EQ(c.num(u"SetPage", {3L}), 1);
  EXPECT_EQ(c.str(u"ReportId"), u"N-1");
  EXPECT_EQ(c.num(u"SetPage", {4L}), 1);
  EXPECT_EQ(c.str(u"ReportId"), u"N-2");
  EXPECT_EQ(c.num(u"SetPage", {5L}), 0);
  EXPECT_EQ(c.num(u"CurrentPage"), 2);
  EXPECT_EQ(c.str(u"ReportId"), u"N-1");  // the side is set even when the entry is refused
  EXPECT_EQ(c.num(u"CanMove", {true}), 1);
  EXPECT_EQ(c.num(u"MaxPageNumber"), 2);
  c.call(u"SetXtxId", {u"A  C"});
  EXPECT_EQ(c.str(u"XtxId"), u"A ");  // two entries: A, then an empty id
  c.call(u"SetXtxId", {u"A C"});
  EXPECT_EQ(c.str(u"XtxId"), u"A C");
  EXPECT_EQ(c.str(u"PageExpression"), u"N[@id='C']");
  EXPECT_EQ(c.hr(u"DeletePage", {4L}), S_OK);
  EXPECT_EQ(c.num(u"PageCount"), 2);
  EXPECT_EQ(c.num(u"GetLeafCount"), -1);
  EXPECT_EQ(c.hr(u"LoadFromCurrentReport", {NewFiling().v()}), E_FAIL);

  Obj same = Control(1, 4, u"N", u"N", 2);
  same.call(u"AddPage");
  EXPECT_EQ(same.num(u"SetPage", {3L}), 2);

  // The XBRL form refuses every deletion; in entry-control mode it takes the page count it is given.
  Obj x = Control(3, 4, u"X", u"X", 2);
  EXPECT_EQ(x.hr(u"DeletePage", {1L}), E_FAIL);
  x.call(u"Set_KivoMode");
  x.call(u"Set_PageCount", {5L});
  EXPECT_EQ(x.num(u"PageCount"), 5);
  EXPECT_EQ(x.str(u"ReportId"), u"X");
}

TEST(Navigation, XbrlKinds) {
  Obj x = Control(3, 1, u"X", u"", 1);
  x.call(u"Set_KivoMode");
  x.call(u"Set_PageCount", {5L});
  EXPECT_EQ(x.num(u"PageCount"), 5);
  for (long p = 1; p <= 5; ++p) EXPECT_EQ(x.num(u"SetPage", {p, true}), p - 1);
  EXPECT_EQ(x.num(u"CanDelete"), 1);
  EXPECT_EQ(x.num(u"CanAdd"), 1);
  EXPECT_EQ(x.str(u"ReportId"), u"X");
  EXPECT_EQ(x.num(u"GetLeafCount"), -1);
  x.put(u"XBRLExtends", u"<ext/>");
  EXPECT_EQ(x.str(u"XBRLExtends"), u"<ext/>");
  x.call(u"FromString",
         {u"<XBRLValue id=\"X\" form=\"財務\"><page reportId=\"X\" reportName=\"\" status=\"0\">"
          u"&lt;group xmlns=&quot;urn:g&quot;&gt;&lt;a/&gt;&lt;/group&gt;</page></XBRLValue>"});
  EXPECT_EQ(x.str(u"GetXBRLNameSpace"), u"<group xmlns=\"urn:g\">");
  EXPECT_EQ(x.str(u"ToString"),
            u"<XBRLValue id=\"X\" form=\"財務\"><page reportId=\"X\" reportName=\"\" status=\"0\">"
            u"&lt;group xmlns=&quot;urn:g&quot;&gt;&lt;a/&gt;&lt;/group&gt;</page></XBRLValue>");
  Obj y = Control(3, 1, u"X", u"", 1);
  EXPECT_EQ(y.str(u"GetXBRLNameSpace"), u"");

  Obj v = Control(6, 1, u"V", u"", 1);
  EXPECT_EQ(v.num(u"SetPage", {9L}), 1);
  EXPECT_EQ(v.num(u"PageCount"), 1);
  EXPECT_EQ(v.hr(u"DeletePage", {1L}), S_OK);
  EXPECT_EQ(v.hr(u"SaveToXtx", {NewFiling().v()}), E_FAIL);
  EXPECT_EQ(v.num(u"Status"), 0);
  EXPECT_EQ(v.str(u"ReportId"), u"V");
  v.call(u"FromString", {u"<xbrli:xbrl/>"});
  EXPECT_EQ(v.str(u"ToString"), u"<xbrli:xbrl/>");
}

}  // namespace

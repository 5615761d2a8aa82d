// The control as its callers drive it by member name: registration, the choice of the report kind,
// the guards of its members and the failure answers.
#include <typeinfo>

#include "../src/CLCAttachedPDFMultiReport.h"
#include "../src/CLCAttachedPDFReport.h"
#include "../src/CLCMultiSideReportNoId.h"
#include "../src/CLCMultiSideReportNoIdXBRL.h"
#include "../src/CLCReportControl.h"
#include "../src/CLCXBRL2_1Report.h"
#include "pagetest.h"
#include "qbpages.h"

using namespace qebo::qbpages;
using namespace qebo::qbpages::test;

namespace {

TEST(Control, RegisteredUnderItsProgIds) {
  for (const char16_t* id : {u"pfj.CLCReportControl", u"pfj.CLCReportControl.1"}) {
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(id, &clsid), S_OK) << U8(id);
    EXPECT_EQ(clsid, CLSID_CLCReportControl);
  }
  Obj c = Create(u"pfj.CLCReportControl");
  CComQIPtr<CLIReportControl> typed(c.p);
  EXPECT_TRUE(typed);
  CComQIPtr<ISupportErrorInfo> info(c.p);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_CLIReportControl), S_OK);
  EXPECT_EQ(info->InterfaceSupportsErrorInfo(IID_IDispatch), S_FALSE);
  EXPECT_EQ(c.num(u"ReportType"), 0);
}

TEST(Control, MembersHaveTheirDispatchIds) {
  struct Row {
    const char16_t* name;
    DISPID id;
  } rows[] = {
      {u"Initialize", 1},
      {u"ReportId", 2},
      {u"SetPage", 3},
      {u"AddPage", 4},
      {u"DeletePage", 5},
      {u"Page", 6},
      {u"SetStatus", 8},
      {u"Status", 9},
      {u"LoadFromXtx", 10},
      {u"SaveToXtx", 11},
      {u"ToString", 12},
      {u"FromString", 13},
      {u"PageCount", 14},
      {u"CanAdd", 15},
      {u"CanDelete", 16},
      {u"CanMove", 17},
      {u"ReportType", 18},
      {u"XftFileName", 19},
      {u"CurrentPage", 20},
      {u"Applicant", 21},
      {u"PageExpression", 22},
      {u"MaxPageNumber", 23},
      {u"SetPageNumber", 24},
      {u"XtxId", 25},
      {u"SetXtxId", 26},
      {u"ImportFromXtx", 27},
      {u"XBRLExtends", 28},
      {u"PutVersion", 29},
      {u"GetLeafCount", 31},
      {u"SoftNM", 32},
      {u"SakuseiDay", 33},
      {u"DetarCrtBlankPage", 34},
      {u"GetXBRLNameSpace", 35},
      {u"SaveToMSXML", 36},
      {u"LoadFromMSXMLData", 37},
      {u"Set_KivoMode", 38},
      {u"Set_PageCount", 39},
      {u"Set_DiscId", 40},
      {u"LoadFromCurrentReport", 41},
      {u"ImportFromCurrentReport", 42},
      {u"ExportToXtx", 43},
      {u"ToStringAttachXml", 44},
      {u"FromStringAttachXml", 45},
      {u"LoadFromMSXMLDataforAttach", 46},
      {u"Set_SakuseiDayforAttach", 47},
      {u"Set_SakuseiNMforAttach", 48},
      {u"InitializeImageSendProc", 49},
      {u"InitializeAttachData", 50},
      {u"SetDeleteEmptyAttachMode", 51},
      {u"ResetDeleteEmptyAttachMode", 52},
      {u"IsValidAttachReport", 53},
      {u"UpdateVersionforAttach", 54},
      {u"IsBuiltInReport", 55},
      {u"GetDateTimeString", 56},
      {u"SetWriteMode", 57},
      {u"LoadExportFromMSXML", 58},
  };
  Obj c = Create(u"pfj.CLCReportControl");
  for (const Row& r : rows) {
    LPOLESTR n = const_cast<LPOLESTR>(r.name);
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(c.p->GetIDsOfNames(IID_NULL, &n, 1, 0, &id), S_OK) << U8(r.name);
    EXPECT_EQ(id, r.id) << U8(r.name);
  }
}

// The kind made by an initialisation, and its reader and writer kind.
struct Made {
  const std::type_info* kind;
  int writerMode;  // -1: none
};

Made Initialise(long node, long manage, long sides, bool imageSend) {
  CComObject<CLCReportControl>* c = nullptr;
  EXPECT_EQ(CComObject<CLCReportControl>::CreateInstance(&c), S_OK);
  c->AddRef();
  CComBSTR id(u"R"), leaf(u"R"), name(u"n");
  CComVariant limited = Missing();
  HRESULT hr = imageSend ? c->InitializeImageSendProc(node, 1, manage, id, leaf, sides, name, limited)
                         : c->Initialize(node, 1, manage, id, leaf, sides, name, limited);
  EXPECT_EQ(hr, S_OK);
  CLCPageManager* k = c->Kind();
  Made m{k ? &typeid(*k) : nullptr, c->Writer() ? c->Writer()->Mode() : -1};
  if (imageSend && c->Writer()) {
    EXPECT_TRUE(c->Writer()->XLink());
    EXPECT_EQ(c->Writer()->WriteMode(), 0);
  }
  c->Release();
  return m;
}

TEST(Control, InitializeChoosesTheKind) {
  struct Case {
    long node, manage, sides;
    bool imageSend;
    const std::type_info& kind;
    int writerMode;
  } cases[] = {
      {3, 4, 1, false, typeid(CLCMultiSideReportNoIdXBRL), 3},
      {3, 4, 5, false, typeid(CLCMultiSideReportNoIdXBRL), 3},
      {3, 1, 1, false, typeid(CLCSingleSideReportXBRL), 3},
      {6, 4, 1, false, typeid(CLCXBRL2_1Report), 5},
      {1, 4, 1, false, typeid(CLCMultiSideReportNoId), 0},
      {1, 1, 1, false, typeid(CLCSingleSideReport), 0},
      {1, 1, 2, false, typeid(CLCMultiSideReport), 0},
      {2, 1, 1, false, typeid(CLCSingleSideReport), 1},
      {4, 1, 1, false, typeid(CLCSingleSideReport), 2},
      {5, 1, 1, false, typeid(CLCSingleSideReport), 4},
      {7, 1, 1, false, typeid(CLCSingleSideReport), 6},
      {9, 1, 1, false, typeid(CLCSingleSideReport), -1},
      {1, 1, 1, true, typeid(CLCAttachedPDFReport), 0},
      {5, 1, 3, true, typeid(CLCAttachedPDFMultiReport), 4},
  };
  for (const Case& c : cases) {
    Made m = Initialise(c.node, c.manage, c.sides, c.imageSend);
    ASSERT_NE(m.kind, nullptr);
    EXPECT_EQ(*m.kind, c.kind) << c.node << "/" << c.manage << "/" << c.sides;
    EXPECT_EQ(m.writerMode, c.writerMode) << c.node;
  }
}

TEST(Control, GuardsAndFailures) {
  // Before any initialisation every member that needs the kind fails.
  Obj none = Create(u"pfj.CLCReportControl");
  for (const char16_t* member : {u"PageCount", u"ReportId", u"ToString", u"CanAdd", u"Status"})
    EXPECT_EQ(none.hr(member), E_FAIL) << U8(member);
  EXPECT_EQ(none.hr(u"SetWriteMode", {1L}), E_FAIL);

  CComPtr<CLIReportControl> c;
  Obj o = Control(1, 1, u"R", u"L", 1);
  ASSERT_EQ(o.p->QueryInterface(IID_CLIReportControl, reinterpret_cast<void**>(&c)), S_OK);
  LogCapture log;
  EXPECT_EQ(c->get_ReportId(nullptr), E_POINTER);
  EXPECT_EQ(c->get_PageCount(nullptr), E_POINTER);
  EXPECT_EQ(c->CanAdd(nullptr), E_POINTER);
  EXPECT_EQ(c->ToString(Missing(), nullptr), E_POINTER);
  EXPECT_EQ(c->LoadFromXtx(nullptr, Missing()), E_POINTER);
  EXPECT_EQ(c->SaveToMSXML(nullptr, Missing()), E_POINTER);
  EXPECT_EQ(c->GetLeafCount(nullptr), S_FALSE);
  EXPECT_EQ(c->UpdateVersionforAttach(nullptr, nullptr, nullptr), E_POINTER);
  EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                             "CLCReportControl::get_ReportId||0",
                             "CLCReportControl::get_PageCount||0",
                             "CLCReportControl::CanAdd||0",
                             "CLCReportControl::ToString||0",
                             "CLCReportControl::LoadFromXtx||0",
                             "CLCReportControl::SaveToMSXML||0",
                             "CLCReportControl::UpdateVersionforAttach||0",
                         }));

  // A kind that answers false gives E_FAIL with a log line at the member.
  LogCapture failed;
  EXPECT_EQ(o.hr(u"DeletePage", {7L}), E_FAIL);
  EXPECT_EQ(o.hr(u"FromString", {u"<nothing/>"}), E_FAIL);
  EXPECT_EQ(failed.Lines(),
            (std::vector<std::string>{"CLCReportControl::DeletePage||0", "CLCReportControl::FromString||0"}));

  // A missing page id is empty; a failed FromString has left the page list empty.
  EXPECT_EQ(o.num(u"PageCount"), 0);
  EXPECT_EQ(o.hr(u"AddPage"), S_OK);
  EXPECT_EQ(o.hr(u"AddPage"), S_OK);
  EXPECT_EQ(o.num(u"PageCount"), 2);
  EXPECT_EQ(o.num(u"SetPage", {2L}), 1);
  // A conversion that fails reaches the caller.
  CComVariant bad;
  bad.vt = VT_DISPATCH;
  bad.pdispVal = nullptr;
  EXPECT_NE(o.hr(u"SetPage", {1L, bad}), S_OK);
}

}  // namespace

// XBRL instances of a filing read and written through their own namespace prefixes.
#include "CLCXBRLDOM.h"
#include "XtxDocument.h"
#include "xtxtest.h"

namespace qebo::qbfiling {
namespace {

constexpr char16_t kNs[] = u"http://xml.example.invalid/XSD/abc";
constexpr char16_t kInst[] = u"http://xbrl.example.invalid/instance";
constexpr char16_t kFs[] = u"http://fs.example.invalid/2026";
constexpr char16_t kLoc[] = u"/abc:DATA/P1/CONTENTS/XBRL/XBRL_INSTANCE";

// One statement: contexts and units in the instance's default namespace, prefixed facts, a note
// that declares a namespace of its own and holds a CDATA section.
constexpr char16_t kInstance[] =
    u"<context xmlns=\"http://xbrl.example.invalid/instance\" id=\"C1\"><entity><identifier>E1</identifier>"
    u"</entity></context>"
    u"<unit xmlns=\"http://xbrl.example.invalid/instance\" id=\"JPY\"><measure>iso4217:JPY</measure></unit>"
    u"<fs:NetSales xmlns:fs=\"http://fs.example.invalid/2026\" contextRef=\"C1\" unitRef=\"JPY\">1000"
    u"</fs:NetSales>"
    u"<fs:Note xmlns:fs=\"http://fs.example.invalid/2026\" xmlns:x=\"http://x.example.invalid/\" "
    u"contextRef=\"C1\">see <![CDATA[<b>]]></fs:Note>";

std::u16string Filing(int instances) {
  std::u16string xbrl;
  for (int i = 0; i < instances; ++i)
    xbrl += u"<XBRL_INSTANCE>" + std::u16string(kInstance) + u"</XBRL_INSTANCE>";
  return u"<DATA xmlns=\"http://xml.example.invalid/XSD/abc\" id=\"DATA\"><P1 VR=\"1.0\" id=\"P1\" "
         u"pid=\"PX\">"
         u"<CONTENTS id=\"CONTENTS\"><IT VR=\"1.5\" id=\"IT\"/><XBRL>" +
         xbrl + u"</XBRL></CONTENTS></P1></DATA>";
}

class Xbrl : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(doc.Initialize().hr, kS_OK); }
  void Load(int instances = 1) {
    auto file = test::Scratch("xbrl") / "filing.xml";
    test::WriteFile(file, utf8(Filing(instances)));
    ASSERT_EQ(doc.Load(test::U(file)).hr, kS_OK);
  }
  void Settings() {
    ASSERT_EQ(doc.SetXbrlNamespace(u"", kInst).hr, kS_OK);
    ASSERT_EQ(doc.SetXbrlNamespace(u"fs", kFs).hr, kS_OK);
  }
  // A value read back through a fresh copy of the instance (what the filing now holds).
  Status Fresh(std::u16string_view inner, OptText& out) {
    doc.EraseXbrlDom(kLoc);
    Settings();
    out.reset();
    return doc.GetXmlValue(u"/DATA/P1/CONTENTS/XBRL/XBRL_INSTANCE/" + std::u16string(inner), out);
  }
  std::u16string Saved() {
    std::u16string s;
    doc.ConvertSaveFormatXml(s);
    return s;
  }
  long Count(std::u16string_view xpath) { return doc.Dom()->GetNodeCount(xpath); }
  XtxDocument doc;
};

TEST_F(Xbrl, ValuesThroughTheirNamespaces) {
  Load();
  Settings();
  struct Case {
    const char16_t* inner;
    const char16_t* value;
  } reads[] = {
      {u"fs:NetSales", u"1000"},
      {u"fs:NetSales/@unitRef", u"JPY"},
      {u"context[@id='C1']/entity/identifier", u"E1"},  // default namespace, unprefixed steps
      {u"unit/measure", u"iso4217:JPY"},
      {u"fs:Note", u"see <![CDATA[<b>]]>"},
  };
  for (const auto& c : reads) {
    OptText v;
    EXPECT_EQ(doc.GetXmlValue(u"/DATA/P1/CONTENTS/XBRL/XBRL_INSTANCE/" + std::u16string(c.inner), v).hr,
              kS_OK)
        << utf8(c.inner);
    EXPECT_EQ(v.value_or(u"<none>"), c.value) << utf8(c.inner);
  }
  OptText v;
  EXPECT_EQ(doc.GetXmlValue(u"/DATA/P1/CONTENTS/XBRL/XBRL_INSTANCE/fs:Missing", v).hr, kS_FALSE);

  // Writes land in the filing: a changed fact, a new fact with its context, an attribute.
  ASSERT_EQ(doc.SetXmlValue(u"/DATA/P1/CONTENTS/XBRL/XBRL_INSTANCE/fs:NetSales", std::u16string(u"2000")).hr,
            kS_OK);
  ASSERT_EQ(
      doc.SetXmlValueForXbrl(std::u16string(kLoc) + u"/fs:Profit[@contextRef='C1']", std::u16string(u"300"))
          .hr,
      kS_OK);
  ASSERT_EQ(
      doc.SetXmlValueForXbrl(std::u16string(kLoc) + u"/fs:Profit[@contextRef='C1']", std::u16string(u"310"))
          .hr,
      kS_OK);
  ASSERT_EQ(doc.SetXmlValueForXbrl(std::u16string(kLoc) + u"/fs:NetSales/@decimals", std::u16string(u"0")).hr,
            kS_OK);
  for (auto [inner, value] :
       {std::pair{u"fs:NetSales", u"2000"}, std::pair{u"fs:Profit[@contextRef='C1']", u"310"},
        std::pair{u"fs:NetSales/@decimals", u"0"}, std::pair{u"unit/measure", u"iso4217:JPY"},
        std::pair{u"fs:Note", u"see <![CDATA[<b>]]>"}}) {
    EXPECT_EQ(Fresh(inner, v).hr, kS_OK) << utf8(inner);
    EXPECT_EQ(v.value_or(u"<none>"), value) << utf8(inner);
  }
  EXPECT_EQ(Count(u"//XBRL_INSTANCE/*[local-name()='Profit']"), 1);
  // The saved filing keeps the namespaces: facts prefixed, contexts in the default namespace,
  // the note's own declaration where it was.
  std::u16string saved = Saved();
  EXPECT_NE(saved.find(u"<fs:NetSales"), std::u16string::npos) << utf8(saved);
  EXPECT_NE(saved.find(u"xmlns:x=\"http://x.example.invalid/\""), std::u16string::npos) << utf8(saved);
  EXPECT_EQ(saved.find(u"pfjclientns"), std::u16string::npos) << utf8(saved);
  EXPECT_EQ(saved.find(u"PFJC-5457cda6-DEFNS"), std::u16string::npos) << utf8(saved);

  // An empty value removes the fact and nothing else.
  EXPECT_EQ(doc.SetXmlValueForXbrl(std::u16string(kLoc) + u"/fs:NetSales", std::nullopt).hr, kS_OK);
  EXPECT_EQ(doc.SetXmlValueForXbrl(std::u16string(kLoc) + u"/fs:NetSales", std::u16string()).hr, kS_FALSE);
  EXPECT_EQ(Fresh(u"fs:NetSales", v).hr, kS_FALSE);
  EXPECT_EQ(Fresh(u"context/entity/identifier", v).hr, kS_OK);
  EXPECT_EQ(*v, u"E1");
}

TEST_F(Xbrl, TheDocumentOfOnePart) {
  Load();
  CLCXBRLDOM part(kLoc);
  EXPECT_FALSE(part.SelectNode(u"/xbrl", false));  // not initialised
  EXPECT_FALSE(part.GetText(u"/xbrl").has_value());
  EXPECT_FALSE(part.SetText(u"1"));
  EXPECT_EQ(part.ReplaceXbrlNode(*doc.Dom()), kS_FALSE);
  part.CopyNamespaces(*doc.Dom());
  part.AddNamespace(u"", kInst);
  part.AddNamespace(u"a", u"http://a.example.invalid/");
  ASSERT_EQ(part.Initialize(), kS_OK);
  EXPECT_FALSE(part.AddNamespace(u"b", u"http://b.example.invalid/"));  // refused once initialised
  // Rebuilt empty, it may not replace the instance.
  EXPECT_EQ(part.ReplaceXbrlNode(*doc.Dom()), kE_FAIL);
  ASSERT_TRUE(part.ImportNodeFromXtx(*doc.Dom(), kLoc));
  // Unprefixed steps need the default-namespace prefix.
  EXPECT_TRUE(part.SelectNode(u"/xbrl/PFJC-5457cda6-DEFNS:context", false));
  EXPECT_FALSE(part.SelectNode(u"/xbrl/context", false));
  // A nested declaration is data inside the part.
  EXPECT_EQ(part.GetText(u"/xbrl/*[local-name()='Note']/@*[name()='pfjclientns:x']").value_or(u""),
            u"http://x.example.invalid/");

  // Creation with an attribute predicate, found again the second time.
  ASSERT_TRUE(part.SelectNode(u"/xbrl/a:B[@c='1']/a:D", true));
  ASSERT_TRUE(part.SetText(u"v"));
  ASSERT_TRUE(part.SelectNode(u"/xbrl/a:B[@c='1']/a:D", true));
  EXPECT_EQ(part.GetText(u"/xbrl/a:B[@c='1']/a:D").value_or(u""), u"v");
  EXPECT_FALSE(part.SelectNode(u"/xbrl/a:B[2]", false));
  // A prefix without a setting is refused rather than written back undeclared.
  EXPECT_FALSE(part.SelectNode(u"/xbrl/zz:E", true));
  // The only leaf goes with its branch, the document element stays.
  ASSERT_TRUE(part.RemoveNode(u"/xbrl/a:B/a:D"));
  EXPECT_FALSE(part.SelectNode(u"/xbrl/a:B", false));
  EXPECT_TRUE(part.SelectNode(u"/xbrl", false));
  // An XPath error is logged unless the expression ends with "/".
  test::LogCapture log;
  EXPECT_FALSE(part.SelectNode(u"/xbrl/", false));
  EXPECT_TRUE(log.Records().empty());
  EXPECT_FALSE(part.SelectNode(u"/xbrl/[", false));
  EXPECT_FALSE(log.Records().empty());
}

TEST_F(Xbrl, NamespaceSettings) {
  Load();
  long declared = -1;
  EXPECT_EQ(doc.SetXbrlNamespace(u"fs", u"").hr, kE_INVALIDARG);
  // Declarations given before the part exists are answered from the pending text.
  EXPECT_EQ(
      doc.SetXbrlNamespaceSetting(kLoc, u"xmlns:fs=\"http://fs.example.invalid/2026\" xmlns:g=\"u\"").hr,
      kS_OK);
  EXPECT_EQ(doc.IsXbrlNamespaceSetting(kLoc, u"g", declared).hr, kS_OK);
  EXPECT_EQ(declared, 1);
  EXPECT_EQ(doc.IsXbrlNamespaceSetting(kLoc, u"h", declared).hr, kS_OK);
  EXPECT_EQ(declared, 0);
  EXPECT_EQ(doc.IsXbrlNamespaceSetting(u"/other", u"g", declared).hr, kS_OK);
  EXPECT_EQ(declared, 0);
  // Once the part exists it takes the pending text over.
  Settings();
  OptText v;
  ASSERT_EQ(doc.GetXmlValueForXbrl(std::u16string(kLoc) + u"/fs:NetSales", v).hr, kS_OK);
  EXPECT_EQ(doc.IsXbrlNamespaceSetting(kLoc, u"fs", declared).hr, kS_OK);
  EXPECT_EQ(declared, 1);
  EXPECT_EQ(doc.SetXbrlNamespaceSetting(kLoc, u"xmlns:k=\"u\"").hr, kS_OK);
  EXPECT_EQ(doc.IsXbrlNamespaceSetting(kLoc, u"fs", declared).hr, kS_OK);
  EXPECT_EQ(declared, 0);
  // A namespace still in the list is taken off the list only.
  EXPECT_EQ(doc.SetXbrlNamespace(u"q", u"http://q.example.invalid/").hr, kS_OK);
  EXPECT_EQ(doc.DeleteXbrlNamespace(kLoc, u"q").hr, kS_OK);
  EXPECT_EQ(doc.GetXmlValueForXbrl(std::u16string(kLoc) + u"/fs:NetSales", v).hr, kS_OK);
  EXPECT_EQ(doc.EraseXbrlDom(kLoc).hr, kS_OK);
  EXPECT_EQ(doc.EraseXbrlDom(kLoc).hr, kS_FALSE);
  EXPECT_EQ(doc.EraseXbrlDom(u"").hr, kS_FALSE);
  EXPECT_EQ(doc.ReleaseXbrl().hr, kS_OK);
}

TEST_F(Xbrl, DeletedNamespaceKeepsTheStatement) {
  Load();
  Settings();
  OptText v;
  ASSERT_EQ(doc.GetXmlValueForXbrl(std::u16string(kLoc) + u"/fs:NetSales", v).hr, kS_OK);
  ASSERT_EQ(doc.DeleteXbrlNamespace(kLoc, u"fs").hr, kS_OK);
  // The part is filled again: the fact is still there, under the declaration the instance makes.
  ASSERT_EQ(
      doc.SetXmlValueForXbrl(std::u16string(kLoc) + u"/unit/measure", std::u16string(u"iso4217:USD")).hr,
      kS_OK);
  EXPECT_EQ(Count(u"//XBRL_INSTANCE/*"), 4);
  EXPECT_EQ(Fresh(u"fs:NetSales", v).hr, kS_OK);
  EXPECT_EQ(*v, u"1000");
  EXPECT_EQ(Fresh(u"context/entity/identifier", v).hr, kS_OK);
  EXPECT_EQ(Fresh(u"unit/measure", v).hr, kS_OK);
  EXPECT_EQ(*v, u"iso4217:USD");
}

TEST_F(Xbrl, ALoadDropsTheCopiesOfTheFormerDocument) {
  Load();
  Settings();
  ASSERT_EQ(doc.SetXmlValueForXbrl(std::u16string(kLoc) + u"/fs:NetSales", std::u16string(u"2000")).hr,
            kS_OK);
  Load();
  Settings();
  ASSERT_EQ(
      doc.SetXmlValueForXbrl(std::u16string(kLoc) + u"/unit/measure", std::u16string(u"iso4217:EUR")).hr,
      kS_OK);
  OptText v;
  ASSERT_EQ(Fresh(u"fs:NetSales", v).hr, kS_OK);
  EXPECT_EQ(*v, u"1000");
}

TEST_F(Xbrl, LocationsThatGiveNoSinglePartFail) {
  Load(2);
  Settings();
  std::u16string before = Saved();
  OptText v;
  // Two instances under one location: neither merged nor written into one of them.
  EXPECT_EQ(doc.GetXmlValueForXbrl(std::u16string(kLoc) + u"/fs:NetSales", v).hr, kE_FAIL);
  EXPECT_EQ(doc.SetXmlValueForXbrl(std::u16string(kLoc) + u"/fs:NetSales", std::u16string(u"5")).hr, kE_FAIL);
  EXPECT_EQ(doc.SetXmlValue(u"/DATA/P1/CONTENTS/XBRL/XBRL_INSTANCE[1]/fs:NetSales", std::u16string(u"5")).hr,
            kS_OK);
  EXPECT_EQ(Count(u"//XBRL_INSTANCE[2]/*"), 4);
  EXPECT_EQ(doc.GetXmlValue(u"/DATA/P1/CONTENTS/XBRL/XBRL_INSTANCE[2]/fs:NetSales", v).hr, kS_OK);
  EXPECT_EQ(*v, u"1000");
  // No instance at the location, or none named at all: a failure, not S_OK doing nothing.
  EXPECT_EQ(
      doc.SetXmlValueForXbrl(u"/abc:DATA/P1/CONTENTS/XBRL/XBRL_INSTANCE_X/fs:A", std::u16string(u"1")).hr,
      kE_FAIL);
  EXPECT_EQ(doc.GetXmlValueForXbrl(u"/abc:DATA/P1/CONTENTS/XBRL/XBRL_INSTANCE_X/fs:A", v).hr, kE_FAIL);
  EXPECT_EQ(doc.SetXmlValueForXbrl(u"/abc:DATA/P1/a_XBRL_INSTANCE", std::u16string(u"1")).hr, kE_FAIL);
}

}  // namespace
}  // namespace qebo::qbfiling

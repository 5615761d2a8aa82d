// Pages to and from the report data documents, and the attachment records.
#include <algorithm>
#include <regex>

#include "../src/CLCAttachedPDFReport.h"
#include "../src/PageText.h"
#include "pagetest.h"

using namespace qebo::qbpages;
using namespace qebo::qbpages::test;

namespace {

Obj MultiSide(const std::u16string& pages) {
  Obj c = Control(1, 1, u"A", u"A", 2);
  c.call(u"FromString", {(u"<reportValue reportId=\"A\" reportName=\"n\" leafId=\"A\" page=\"1\">" + pages +
                          u"</reportValue>")
                             .c_str()});
  return c;
}

std::u16string Page(const char16_t* id, const char16_t* content) {
  return u"<page reportId=\"" + std::u16string(id) + u"\" reportName=\"\" status=\"0\">" + content +
         u"</page>";
}

TEST(Transfer, ReportElementToTheReportData) {
  Obj c = MultiSide(Page(u"A-1", u" \u3000x\t\n") + Page(u"A-1", u"y\r") + Page(u"A-2", u"&lt;z/&gt;") +
                    Page(u"B", u""));
  c.call(u"Set_DiscId", {u"D1"});
  c.call(u"PutVersion", {u"2.0"});
  Double dom;
  dom.recordOnly(u"SetReportData");
  c.call(u"SaveToMSXML", {dom.v(), false});
  ASSERT_EQ(dom.calls.size(), 1u);
  EXPECT_EQ(dom.calls[0], (std::vector<std::u16string>{
                              u"SetReportData", u"A", u"D1",
                              u"<A VR=\"2.0\" id=\"D1\"><A-1 page=\"1\">x</A-1><A-1 page=\"2\">y\r</A-1>"
                              u"<A-2 page=\"1\"><z/></A-2><B-1 page=\"1\"></B-1></A>",
                              u"<false>"}));
  // A side that starts a form gets the form's first name.
  Obj d = MultiSide(Page(u"A-2", u"p") + Page(u"A-2", u"q"));
  Double other;
  other.recordOnly(u"SetReportData");
  d.call(u"SaveToMSXML", {other.v(), Missing()});
  EXPECT_EQ(other.calls.at(0).at(3),
            u"<A VR=\"1.0\" id=\"\"><A-1 page=\"1\">p</A-1><A-1 page=\"2\">q</A-1></A>");
  EXPECT_EQ(other.calls.at(0).at(4), u"<other>");

  // A refusing manager, or an object without the member, fails the save.
  Double refusing;
  refusing.recordOnly(u"SetReportData", E_FAIL);
  LogCapture log;
  EXPECT_EQ(c.hr(u"SaveToMSXML", {refusing.v(), false}), E_FAIL);
  EXPECT_EQ(c.hr(u"SaveToMSXML", {NewFiling().v(), false}), E_FAIL);
  std::vector<std::string> lines = log.Lines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].substr(0, 28), "CLCPageManager::SaveToMSXML|");
  EXPECT_EQ(lines[1], "CLCReportControl::SaveToMSXML||0");
}

TEST(Transfer, PagesFromTheReportData) {
  const std::u16string three =
      u"<x/><A VR=\"1.0\" id=\"D\"><A-1 page=\"1\">one</A-1><A-1 page=\"2\"><v>two</v></A-1>"
      u"<A-2 page=\"1\"></A-2></A><A-1 page=\"1\">after</A-1>";
  auto contents = [](const Obj& c) {
    std::u16string out;
    const std::u16string text = c.str(u"ToString");
    for (size_t p = text.find(u"status=\"0\">"); p != std::u16string::npos;
         p = text.find(u"status=\"0\">", p + 1)) {
      size_t b = p + 11, e = text.find(u"</page>", b);
      out += u"[" + text.substr(b, e - b) + u"]";
    }
    return out;
  };
  Obj five = MultiSide(Page(u"A-1", u"") + Page(u"A-1", u"") + Page(u"A-2", u"") + Page(u"B-1", u"") +
                       Page(u"B-2", u""));
  five.call(u"SetPage", {4L});
  five.call(u"LoadFromMSXMLData", {three.c_str()});
  EXPECT_EQ(contents(five), u"[one][&lt;v&gt;two&lt;/v&gt;][][ ]");
  EXPECT_EQ(five.num(u"CurrentPage"), 3);
  Obj exported = MultiSide(Page(u"A-1", u"") + Page(u"A-1", u"") + Page(u"A-2", u"") + Page(u"B-1", u"") +
                           Page(u"B-2", u""));
  exported.call(u"LoadExportFromMSXML", {three.c_str()});
  EXPECT_EQ(contents(exported), u"[one][&lt;v&gt;two&lt;/v&gt;][]");
  Obj two = MultiSide(Page(u"A-1", u"") + Page(u"A-1", u""));
  two.call(u"LoadFromMSXMLData", {three.c_str()});
  EXPECT_EQ(contents(two), u"[one][&lt;v&gt;two&lt;/v&gt;]");

  struct Refused {
    std::u16string xml;
    std::string logged;  // the export form's log line
  } refused[] = {
      {u"<B VR=\"1.0\"></B>", "CLCPageManager::LoadExportFromMSXML|開始タグが見つからない|0"},
      {u"<A VR=\"1.0\"><A-1 page=\"1\">x</A-1>",
       "CLCPageManager::LoadExportFromMSXML|終了タグが見つからない|0"},
      {u"<A VR=\"1.0\"><X>1</X></A>", "CLCPageManager::LoadExportFromMSXML|終了ページタグが見つからない|0"},
      {u"<A VR=\"1.0\"><A-1 page=\"1\">x</A-2></A>",
       "CLCPageManager::LoadExportFromMSXML|終了ページタグが見つからない|0"},
  };
  for (const Refused& r : refused) {
    Obj c = MultiSide(Page(u"A-1", u"") + Page(u"A-2", u""));
    EXPECT_EQ(c.hr(u"LoadFromMSXMLData", {r.xml.c_str()}), E_FAIL) << U8(r.xml);
    LogCapture log;
    EXPECT_EQ(c.hr(u"LoadExportFromMSXML", {r.xml.c_str()}), E_FAIL) << U8(r.xml);
    EXPECT_EQ(log.Lines().at(0), r.logged);
  }
}

// The records as the attachment text shows them, unescaped.
std::u16string Records(const Obj& c) {
  std::u16string t = c.str(u"ToStringAttachXml");
  EXPECT_EQ(t.substr(0, 13), u"<attachValue>");
  return UnescapeContent(t.substr(13, t.size() - 27));
}

TEST(Transfer, AttachmentRecords) {
  ASSERT_EQ(CLCRegistryKey::SetValueSZ(nullptr, "ApplicationName", u"Qebo", 1), 0);
  Obj c = Control(1, 1, u"TEF000", u"", 1);
  EXPECT_EQ(c.str(u"ToStringAttachXml"), u"<attachValue></attachValue>");
  c.call(u"InitializeAttachData", {3L});
  const std::u16string made = Records(c);
  const std::wregex record(
      L"<TEF010 VR=\"1\\.0\" id=\"(TEF010-\\d{17})\" page=\"1\" sakuseiDay=\"\" sakuseiNM=\"\" "
      L"softNM=\"Qebo\" "
      L"xmlns=\"http://xml\\.example\\.invalid/XSD/kyotsu\"></TEF010>");
  std::wstring w(made.begin(), made.end());
  std::vector<std::wstring> ids;
  for (std::wsregex_iterator it(w.begin(), w.end(), record), end; it != end; ++it) ids.push_back((*it)[1]);
  ASSERT_EQ(ids.size(), 3u) << U8(made);
  EXPECT_NE(ids[0], ids[1]);
  EXPECT_NE(ids[1], ids[2]);
  c.call(u"InitializeAttachData", {2L});
  EXPECT_EQ(Records(c), made);  // enough records already

  // Records read back: creation dates cut at the blank, TEF020 texts kept escaped, the history grows.
  const std::u16string in =
      u"<TEF010 VR=\"1.0\" id=\"TEF010-1\" page=\"1\" sakuseiDay=\"2024-01-02 10:00:00\" sakuseiNM=\"山田\" "
      u"softNM=\"A;Qebo\">  本文 </TEF010>"
      u"<TEF020 VR=\"2.0\" id=\"TEF020-1\" page=\"1\" sakuseiDay=\"\" sakuseiNM=\"\" "
      u"softNM=\"A\">a&lt;b</TEF020>"
      u"<TEF010 id=\"TEF010-2\"></TEF010>";
  Obj d = Control(1, 1, u"TEF000", u"", 1);
  d.call(u"FromStringAttachXml", {(u"<attachValue>" + EscapeAll(in) + u"</attachValue>").c_str()});
  EXPECT_EQ(Records(d),
            u"<TEF010 VR=\"1.0\" id=\"TEF010-1\" page=\"1\" sakuseiDay=\"2024-01-02\" sakuseiNM=\"山田\" "
            u"softNM=\"A;Qebo\" "
            u"xmlns=\"http://xml.example.invalid/XSD/kyotsu\">本文</TEF010>"
            u"<TEF020 VR=\"2.0\" id=\"TEF020-1\" page=\"1\" sakuseiDay=\"\" sakuseiNM=\"\" softNM=\"A\" "
            u"xmlns=\"http://xml.example.invalid/XSD/kyotsu\">a&lt;b</TEF020>"
            u"<TEF010 VR=\"\" id=\"TEF010-2\" page=\"\" sakuseiDay=\"\" sakuseiNM=\"\" softNM=\"\" "
            u"xmlns=\"http://xml.example.invalid/XSD/kyotsu\"></TEF010>");
  // The delete-empty mode leaves out records without text.
  d.call(u"SetDeleteEmptyAttachMode");
  EXPECT_EQ(Count(Records(d), u" id=\""), 2u);
  d.call(u"ResetDeleteEmptyAttachMode");
  EXPECT_EQ(Count(Records(d), u" id=\""), 3u);

  // Loaded from report data, the history gets this software's name; stored dates and names win.
  Obj e = Control(1, 1, u"TEF000", u"", 1);
  e.call(u"Set_SakuseiDayforAttach", {u"2025-03-04"});
  e.call(u"Set_SakuseiNMforAttach", {u"代理人"});
  e.call(u"LoadFromMSXMLDataforAttach", {(u"<DATA><ATTACH>" + in + u"</ATTACH></DATA>").c_str()});
  const std::u16string loaded = Records(e);
  EXPECT_EQ(Count(loaded, u"sakuseiDay=\"2025-03-04\" sakuseiNM=\"代理人\""), 3u);
  EXPECT_EQ(Count(loaded, u"softNM=\"A;Qebo\""), 2u);
  EXPECT_EQ(Count(loaded, u"softNM=\"Qebo\""), 1u);

  // Versions: an empty id takes the first record's form.
  EXPECT_EQ(e.num(u"UpdateVersionforAttach", {u"", u"2.0"}), -1);
  EXPECT_EQ(e.num(u"UpdateVersionforAttach", {u"", u"2.0"}), 0);
  EXPECT_EQ(Count(Records(e), u"VR=\"2.0\""), 3u);

  // Refused texts: the list stays; an unreadable document inside the wrapper empties it.
  EXPECT_EQ(e.hr(u"FromStringAttachXml", {u" <attachValue></attachValue>"}), E_FAIL);
  EXPECT_EQ(e.hr(u"FromStringAttachXml", {u"<attachValue>"}), E_FAIL);
  EXPECT_EQ(Count(Records(e), u" id=\""), 3u);
  EXPECT_EQ(e.hr(u"FromStringAttachXml", {u"<attachValue>&lt;broken</attachValue>"}), S_OK);
  EXPECT_EQ(Records(e), u"");
  CLCRegistryKey::DeleteValue(nullptr, "ApplicationName");
}

TEST(Transfer, AttachmentsAgainstTheCatalogue) {
  // The catalogue double: forms by id and index, with their node kinds.
  struct Form {
    std::u16string id;
    long index, kind;
  };
  std::vector<Form> forms = {
      {u"TEF010", 1, 7}, {u"TEF020", 1, 1}, {u"TEF020", 2, 1}, {u"TEF020", 3, 7}, {u"TEF030", 1, 1}};
  std::vector<std::unique_ptr<Double>> reports;
  Double tax;
  auto report = [&](const std::u16string& id, long index, VARIANT* result) {
    for (const Form& f : forms)
      if (f.id == id && f.index == index) {
        reports.push_back(std::make_unique<Double>());
        long kind = f.kind;
        reports.back()->on(u"ReportKind_Node", [kind](const std::vector<CComVariant>&, VARIANT* r) {
          r->vt = VT_I4;
          r->lVal = kind;
          return S_OK;
        });
        result->vt = VT_DISPATCH;
        result->pdispVal = reports.back().get();
        reports.back()->AddRef();
        return S_OK;
      }
    result->vt = VT_DISPATCH;
    result->pdispVal = nullptr;
    return S_OK;
  };
  tax.on(u"GetReportByLocation", [&](const std::vector<CComVariant>& a, VARIANT* r) {
    return report(std::u16string(a[0].bstrVal), 1, r);
  });
  tax.on(u"GetReportByLocationWithIndex", [&](const std::vector<CComVariant>& a, VARIANT* r) {
    return report(std::u16string(a[0].bstrVal), a[3].lVal, r);
  });
  tax.on(u"_InternalGetCount", [&](const std::vector<CComVariant>& a, VARIANT* r) {
    std::u16string q(a[0].bstrVal);
    long n = 0;
    for (const Form& f : forms) n += q.find(u"@reportId='" + f.id + u"'") != std::u16string::npos;
    r->vt = VT_I4;
    r->lVal = n;
    return S_OK;
  });
  struct Case {
    std::u16string records;
    HRESULT hr;
    long valid;
  } cases[] = {
      {u"", S_OK, -1},
      {u"<TEF010 id=\"TEF010-1\" VR=\"1.0\"/>", S_OK, -1},
      {u"<TEF010 id=\"TEF010-1\" VR=\"1.0\"/><TEF020 id=\"TEF020-1\" VR=\"1.0\"/>", S_OK, -1},
      {u"<TEF030 id=\"TEF030-1\" VR=\"1.0\"/>", S_OK, 0},
      {u"<TEF040 id=\"TEF040-1\" VR=\"1.0\"/>", E_POINTER, 0},
  };
  for (const Case& k : cases) {
    Obj c = Control(1, 1, u"TEF000", u"", 1);
    c.call(u"LoadFromMSXMLDataforAttach", {(u"<DATA><ATTACH>" + k.records + u"</ATTACH></DATA>").c_str()});
    HRESULT hr = S_OK;
    CComVariant valid = c.call(u"IsValidAttachReport", {tax.v(), u"/P1"}, &hr);
    EXPECT_EQ(hr, k.hr) << U8(k.records);
    if (SUCCEEDED(hr)) {
      EXPECT_EQ(valid.boolVal, k.valid) << U8(k.records);
    }
  }
  auto counted = std::find_if(tax.calls.begin(), tax.calls.end(),
                              [](const auto& c) { return c[0] == u"_InternalGetCount"; });
  ASSERT_NE(counted, tax.calls.end());
  EXPECT_EQ(*counted,
            (std::vector<std::u16string>{u"_InternalGetCount",
                                         u"/P1/descendant::item[(@id='REPORT') and (@reportId='TEF020')]"}));
  Obj c = Control(1, 1, u"TEF000", u"", 1);
  EXPECT_EQ(c.hr(u"IsValidAttachReport", {CComVariant(static_cast<IDispatch*>(nullptr)), u"/P1"}), E_POINTER);
}

TEST(Transfer, AttachedPdfKindsCarryTheirRecords) {
  Obj c = Create(u"pfj.CLCReportControl");
  c.call(u"InitializeImageSendProc", {1L, 3L, 1L, u"P", u"", 1L, u"n", Missing()});
  c.call(u"Set_DiscId", {u"D"});
  Double dom;
  dom.recordOnly(u"SetReportDataforAttach");
  c.call(u"SaveToMSXML", {dom.v(), false});
  EXPECT_EQ(dom.calls.at(0), (std::vector<std::u16string>{u"SetReportDataforAttach", u"P", u"D", u"ATTACH",
                                                          u"<P VR=\"1.0\" id=\"D\"><P-1 page=\"1\"></P-1></P>"
                                                          u"<ATTACH id=\"ATTACH\"></ATTACH>",
                                                          u"<false>"}));
  // The kind's report element is directly followed by its records.
  CLCAttachedPDFReport kind;
  kind.Initialize(u"P", u"", u"n", u"", 1, u"");
  ASSERT_TRUE(
      kind.FromStringAttachXml(u"<attachValue>&lt;TEF010 id=&quot;TEF010-1&quot;/&gt;&lt;TEF010 "
                               u"id=&quot;TEF010-2&quot;/&gt;</attachValue>"));
  EXPECT_EQ(Count(kind.ToString2(), u"<TEF010 VR="), 2u);
  EXPECT_EQ(kind.ToString2().substr(0, 42), u"<P VR=\"1.0\" id=\"\"><P-1 page=\"1\"></P-1></P>");
}

}  // namespace

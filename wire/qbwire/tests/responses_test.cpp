// The response classes: the tables held to their counts, every class created by its ProgIDs and
// read field by field from a reply built from its own map, and the lookups by hand.
#include <gtest/gtest.h>
#include <windows.h>

#include <com/text.h>
#include <qbservice/replies.h>
#include <winapi/winnls.h>

#include <map>
#include <set>
#include <string>

#include "CLCHttpResponseBase.h"
#include "ResponseTables.h"
#include "qbwire.h"

using qebo::qbservice::ReplyBuilder;
using qebo::qbservice::ReplyNode;
using qebo::qbwire::Read;
using qebo::qbwire::ResponseClassRow;
using qebo::qbwire::ResponseClassRows;
using qebo::qbwire::ResponseKind;

namespace {

class ComScope : public ::testing::Environment {
 public:
  void SetUp() override { CoInitialize(nullptr); }
  void TearDown() override { CoUninitialize(); }
};
const auto* const g_com = ::testing::AddGlobalTestEnvironment(new ComScope);

std::u16string W(std::string_view s) { return qebo::utf8ToWide(std::string(s)); }
std::string U(std::u16string_view s) { return qebo::wideToUtf8(s); }

const ResponseClassRow& Row(std::u16string_view service) {
  const ResponseClassRow* row = qebo::qbwire::FindResponseClass(service);
  EXPECT_NE(row, nullptr) << U(service);
  return *row;
}

CComVariant Bytes(std::string_view bytes) {
  CComVariant v;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  void* data = nullptr;
  SafeArrayAccessData(array, &data);
  std::memcpy(data, bytes.data(), bytes.size());
  SafeArrayUnaccessData(array);
  v.vt = VT_ARRAY | VT_UI1;
  v.parray = array;
  return v;
}

// A response of the class with `progId`, created through COM and given the reply `xml`.
CComPtr<CLIHttpResponse> Response(const std::u16string& progId, const std::string& xml) {
  CComPtr<CLIHttpResponse> response;
  EXPECT_EQ(response.CoCreateInstance(progId.c_str()), S_OK) << U(progId);
  if (response) {
    EXPECT_EQ(response->Initialize(CComBSTR(W(xml).c_str()), Bytes(xml), nullptr), S_OK);
  }
  return response;
}

struct Answer {
  HRESULT hr;
  bool null;
  std::u16string text;
};

Answer Get(CLIHttpResponse* response, std::u16string_view name, const CComVariant& index = CComVariant()) {
  BSTR value = nullptr;
  const HRESULT hr = response->GetValue(CComBSTR(std::u16string(name).c_str()), index, &value);
  Answer a{hr, value == nullptr, value ? std::u16string(value, SysStringLen(value)) : u""};
  SysFreeString(value);
  return a;
}

CComVariant Omitted() {
  CComVariant v;
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

std::string LastStep(std::u16string_view path) {
  const size_t slash = path.rfind(u'/');
  return U(slash == std::u16string_view::npos ? path : path.substr(slash + 1));
}

// What the reply built below holds, read the way the template reads it.
void Named(const ReplyNode& node, const std::string& name, std::vector<const ReplyNode*>& out) {
  if (node.name == name) out.push_back(&node);
  for (const ReplyNode& child : node.children) Named(child, name, out);
}
std::string TextOf(const ReplyNode& node) {
  std::string text;
  for (const std::string& line : node.lines) text += line;
  for (const ReplyNode& child : node.children) text += TextOf(child);
  return text;
}
std::string Joined(const ReplyNode& node, std::string_view br, bool escape) {
  std::string text;
  for (size_t i = 0; i < node.lines.size(); ++i) {
    if (i) text += br;
    for (char c : node.lines[i]) {
      if (!escape) {
        text += c;
        continue;
      }
      switch (c) {
        case '&':
          text += "&amp;";
          break;
        case '<':
          text += "&lt;";
          break;
        case '>':
          text += "&gt;";
          break;
        case '"':
          text += "&quot;";
          break;
        case '\'':
          text += "&apos;";
          break;
        default:
          text += c;
      }
    }
  }
  return text;
}

std::vector<std::u16string_view> Parts(std::u16string_view path) {
  std::vector<std::u16string_view> parts;
  for (;;) {
    const size_t at = path.find(u',');
    parts.push_back(path.substr(0, at));
    if (at == std::u16string_view::npos) return parts;
    path.remove_prefix(at + 1);
  }
}

}  // namespace

TEST(ResponseTables, HoldTheirCounts) {
  const auto& rows = ResponseClassRows();
  ASSERT_EQ(rows.size(), 91u);
  std::map<ResponseKind, int> kinds;
  size_t entries = 0;
  std::set<std::u16string> services, clsids;
  for (const ResponseClassRow& row : rows) {
    ++kinds[row.kind];
    services.insert(row.service);
    clsids.insert(W(U(std::u16string(reinterpret_cast<const char16_t*>(&row.clsid), sizeof(CLSID) / 2))));
    std::set<std::u16string> names;
    for (const auto& entry : row.entries) names.insert(entry.name);
    // No map binds a name twice, and the expanded map has exactly the count of its header line.
    EXPECT_EQ(names.size(), row.entries.size()) << U(row.name);
    if (row.kind == ResponseKind::Empty) {
      EXPECT_TRUE(row.entries.empty()) << U(row.name);
      continue;
    }
    if (row.service.starts_with(u"Jzn")) continue;
    EXPECT_EQ(row.entries.size(), row.declaredCount) << U(row.name);
    if (row.kind == ResponseKind::Xml) entries += row.entries.size();
  }
  EXPECT_EQ(kinds[ResponseKind::Xml], 86);
  EXPECT_EQ(kinds[ResponseKind::Json], 3);
  EXPECT_EQ(kinds[ResponseKind::Empty], 2);
  EXPECT_EQ(entries, 2824u);
  EXPECT_EQ(services.size(), 91u);
  EXPECT_EQ(clsids.size(), 91u);

  struct Case {
    const char16_t* service;
    size_t entries, routed;
  } cases[] = {
      {u"SU00S090", 127, 0}, {u"SU00S100", 216, 0}, {u"SU00S140", 7, 0},    {u"SU00S190", 10, 0},
      {u"XE00S010", 1, 0},   {u"SU00S020", 12, 3},  {u"SU00S900", 99, 31},  {u"SU00S980", 20, 8},
      {u"SU00SA10", 78, 41}, {u"SU00SA20", 50, 12}, {u"SU00SA30", 29, 10},  {u"SU00SB10", 40, 21},
      {u"SU00SB20", 30, 8},  {u"SU00SB30", 26, 6},  {u"SU00SB40", 50, 27},  {u"SU00SB50", 47, 16},
      {u"SU00SB60", 30, 8},  {u"SU00SD10", 88, 45}, {u"SU00SH40", 110, 64}, {u"JSON", 7, 0},
  };
  for (const Case& c : cases) {
    const ResponseClassRow& row = Row(c.service);
    EXPECT_EQ(row.entries.size(), c.entries) << U(c.service);
    EXPECT_EQ(row.routing.size(), c.routed) << U(c.service);
  }
  // The standard block built from root and element code; its exceptions.
  const ResponseClassRow& s090 = Row(u"SU00S090");
  EXPECT_EQ(s090.entries[0].path, u"XU00S090/XIA000");
  EXPECT_EQ(s090.entries[1].path, u"XU00S090/XIB000/XIB010");
  EXPECT_EQ(s090.entries[4].path, u"XU00S090/status");
  auto has = [](const ResponseClassRow& row, std::u16string_view name) {
    for (const auto& e : row.entries)
      if (e.name == name) return true;
    return false;
  };
  EXPECT_FALSE(has(Row(u"SU00S140"), u"タイトル"));
  EXPECT_FALSE(has(Row(u"SU00S060"), u"引継ぎ情報"));
  EXPECT_TRUE(has(Row(u"SU00S060"), u"タイトル"));
  EXPECT_FALSE(has(Row(u"XE00S010"), u"画面ＩＤ"));
}

TEST(ResponseTables, RoutedNamesAreInTheirMaps) {
  // The one routing that names fields its map lacks: those reads fail like any unknown name.
  const std::set<std::u16string> lacking = {u"サブタイトル１_改行タグ", u"追加認証メッセージ_改行タグ",
                                            u"サブタイトル１_改行コード", u"追加認証メッセージ_改行コード"};
  for (const ResponseClassRow& row : ResponseClassRows()) {
    std::set<std::u16string> names;
    for (const auto& e : row.entries) names.insert(e.name);
    std::set<std::u16string> routed;
    for (const auto& r : row.routing) {
      EXPECT_TRUE(routed.insert(r.name).second) << U(row.name) << " " << U(r.name);
      if (names.count(r.name)) continue;
      EXPECT_TRUE(row.service == u"SU00SH40" && lacking.count(r.name)) << U(row.name) << " " << U(r.name);
    }
  }
}

// Every XML class: created by both ProgIDs, given a reply built from its own map, and every field
// read back by the lookup its routing names.
TEST(ResponseClasses, EveryFieldReadsBack) {
  for (const ResponseClassRow& row : ResponseClassRows()) {
    SCOPED_TRACE(U(row.name));
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID(row.progId.c_str(), &clsid), S_OK);
    EXPECT_EQ(clsid, row.clsid);
    ASSERT_EQ(CLSIDFromProgID(row.progIdV1.c_str(), &clsid), S_OK);
    EXPECT_EQ(clsid, row.clsid);
    if (row.kind != ResponseKind::Xml) continue;

    std::map<std::u16string, Read> routed;
    for (const auto& r : row.routing) routed[r.name] = r.read;
    // The reply: every path made; a leaf gets a text of its own, two lines where a field reads
    // line breaks, and a type where one reads the type.
    ReplyBuilder reply(U(row.root));
    for (const auto& entry : row.entries) reply.at(U(entry.path));
    std::map<std::u16string, std::u16string> pathOf;
    for (const auto& entry : row.entries) pathOf[entry.name] = entry.path;
    int n = 0;
    for (const auto& entry : row.entries) {
      ReplyNode& node = reply.at(U(entry.path));
      if (!node.children.empty()) continue;
      const auto r = routed.find(entry.name);
      const Read read = r == routed.end() ? Read::Plain : r->second;
      if (read == Read::BreakTag || read == Read::BreakCode)
        node.lines = {"a\"&'<" + std::to_string(n++), "b>" + std::to_string(n++)};
      else if (node.lines.empty())
        node.lines = {"v" + std::to_string(n++)};
      if ((read == Read::Type || read == Read::Type2) && node.attributes.empty())
        node.attributes = {{"type", "number"}};
    }
    const std::string xml = reply.xml();
    CComPtr<CLIHttpResponse> response = Response(row.progId, xml);
    ASSERT_TRUE(response);

    for (const auto& entry : row.entries) {
      SCOPED_TRACE(U(entry.name));
      const auto r = routed.find(entry.name);
      const Read read = r == routed.end() ? Read::Plain : r->second;
      std::vector<const ReplyNode*> found;
      Named(reply.root(), LastStep(entry.path), found);
      const auto parts = Parts(entry.path);
      std::u16string zeros;
      for (size_t i = 0; i < parts.size(); ++i) zeros += i ? u",0" : u"0";
      Answer a{};
      std::string want;
      switch (read) {
        case Read::Plain:
          a = Get(response, entry.name, Omitted());
          want = found.empty() ? "" : TextOf(*found[0]);
          break;
        case Read::Count:
          a = Get(response, entry.name);
          want = std::to_string(found.size());
          break;
        case Read::Index:
          a = Get(response, entry.name, CComVariant(0));
          want = TextOf(*found.at(0));
          break;
        case Read::BreakTag:
          a = Get(response, entry.name, CComVariant(0));
          want = Joined(*found.at(0), "<BR/>", true);
          break;
        case Read::BreakCode:
          a = Get(response, entry.name, CComVariant(0));
          want = Joined(*found.at(0), "\n", false);
          break;
        case Read::Type:
          a = Get(response, entry.name, CComVariant(0));
          want = found.at(0)->attributes.empty() ? "string" : found[0]->attributes[0].second;
          break;
        case Read::Count2:
          // The first part's element by its index; the last part counted below it.
          a = Get(response, entry.name, CComVariant(zeros.substr(0, zeros.size() - 2).c_str()));
          want = "1";
          break;
        case Read::Index2:
        case Read::Type2: {
          a = Get(response, entry.name, CComVariant(zeros.c_str()));
          const ReplyNode& node = reply.at(U(entry.path));
          want = read == Read::Index2 ? TextOf(node)
                                      : (node.attributes.empty() ? "string" : node.attributes[0].second);
          break;
        }
      }
      EXPECT_EQ(a.hr, S_OK);
      EXPECT_FALSE(a.null);
      EXPECT_EQ(U(a.text), want);
    }
    // Through IDispatch by name.
    CComQIPtr<IDispatch> dispatch(response);
    ASSERT_TRUE(dispatch);
    DISPID id = 0;
    LPOLESTR name = const_cast<LPOLESTR>(u"GetValue");
    ASSERT_EQ(dispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    CComVariant args[2] = {CComVariant(0), CComVariant(row.entries.front().name.c_str())};
    DISPPARAMS params{args, nullptr, 2, 0};
    CComVariant result;
    ASSERT_EQ(dispatch->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, &result, nullptr,
                               nullptr),
              S_OK);
    EXPECT_EQ(result.vt, VT_BSTR);
  }
}

namespace {

struct Ask {
  const char16_t* name;
  CComVariant index;
  HRESULT hr;
  const char16_t* value;  // null: no value
};

void Expect(CLIHttpResponse* response, const std::vector<Ask>& asks) {
  for (const Ask& ask : asks) {
    SCOPED_TRACE(U(ask.name));
    const Answer a = Get(response, ask.name, ask.index);
    EXPECT_EQ(a.hr, ask.hr);
    EXPECT_EQ(a.null, ask.value == nullptr);
    if (ask.value) {
      EXPECT_EQ(a.text, ask.value);
    }
  }
}

}  // namespace

TEST(ResponseLookups, CountsEntriesAndLineBreaks) {
  const std::string xml =
      "<XU00SB10><WAB000><WAB010>SU00SB10</WAB010></WAB000><WAC000>"
      "<WAC020><WAC030>a<br/>b &amp; c<BR/>\"d\"<Br></Br>'e'<![CDATA[<x>]]><q>f<bR/>g</q></WAC030></WAC020>"
      "<WAC100><WAC190><WAC240><WAC260>R5</WAC260></WAC240><WAC240><WAC260>R6</WAC260></WAC240></WAC190>"
      "</WAC100></WAC000><status>1</status></XU00SB10>";
  CComPtr<CLIHttpResponse> r = Response(u"pfj.CLCHttpResponseSU00SB10", xml);
  ASSERT_TRUE(r);
  const char16_t* year = u"通知書等一覧情報_住宅借入金等特別控除証明書一覧_内容_年分";
  const char16_t* entry = u"通知書等一覧情報_住宅借入金等特別控除証明書一覧_内容";
  Expect(r, {
                {year, Omitted(), S_OK, u"R5"},
                {year, CComVariant(), S_OK, u"R5"},
                {year, CComVariant(1), S_OK, u"R6"},
                {year, CComVariant(u"1"), S_OK, u"R6"},
                {year, CComVariant(2), S_OK, nullptr},
                {year, CComVariant(-1), S_OK, nullptr},
                {year, CComVariant(u"x"), E_INVALIDARG, nullptr},
                {entry, Omitted(), S_OK, u"2"},
                {u"通知書等一覧情報_住宅借入金等特別控除証明書一覧_内容_カウント", Omitted(), S_OK, u"2"},
                {u"追加認証メッセージ_有無", Omitted(), S_OK, u"0"},
                {u"追加認証メッセージ_改行タグ", Omitted(), S_OK, nullptr},
                {u"サブタイトル１_改行タグ", Omitted(), S_OK,
                 u"a<BR/>b &amp; c<BR/>&quot;d&quot;<BR/>&apos;e&apos;&lt;x&gt;f<BR/>g"},
                {u"サブタイトル１_改行コード", CComVariant(), S_OK, u"a\nb & c\n\"d\"\n'e'<x>f\ng"},
                {u"サブタイトル１", Omitted(), S_OK, u"ab & c\"d\"'e'<x>fg"},
                {u"サブタイトル1_改行タグ", Omitted(), E_INVALIDARG, nullptr},
                {u"画面ID", Omitted(), E_INVALIDARG, nullptr},
                {u"", Omitted(), E_INVALIDARG, nullptr},
                {u"画面ＩＤ", Omitted(), S_OK, u"SU00SB10"},
                {u"raw画面ＩＤ", Omitted(), S_OK, u"SU00SB10"},
                {u"ステータス", Omitted(), S_OK, u"1"},
                {u"タイトル", Omitted(), S_OK, u""},
            });
}

TEST(ResponseLookups, NestedPathsAndTypes) {
  const std::string xml =
      "<XU00SH40><WNC000><WNC080><WNC200><WNC940>100</WNC940></WNC200>"
      "<WNC200><WNC940 type=\"number\">200</WNC940></WNC200></WNC080><WNC320>"
      "<WNC490><WNC630><WNC640>a</WNC640><WNC650 type=\"yen\">1</WNC650></WNC630>"
      "<wnc630><WNC640>b</WNC640><WNC650>2</WNC650></wnc630></WNC490>"
      "<WNC490><WNC630><WNC640>c</WNC640></WNC630></WNC490><WNC490/></WNC320></WNC000></XU00SH40>";
  CComPtr<CLIHttpResponse> r = Response(u"pfj.CLCHttpResponseSU00SH40", xml);
  ASSERT_TRUE(r);
  const char16_t* breakdown = u"分割納付情報一覧_内容_本税及び附帯税の納付金額内訳";
  const char16_t* tax = u"分割納付情報一覧_内容_本税及び附帯税";
  Expect(r, {
                {breakdown, CComVariant(u"0"), S_OK, u"2"},
                {breakdown, CComVariant(u"1"), S_OK, u"1"},
                {breakdown, CComVariant(u"2"), S_OK, u"0"},
                {breakdown, CComVariant(u"0,0"), S_OK, u"0"},
                {breakdown, Omitted(), S_OK, u"3"},
                {u"分割納付情報一覧_内容_本税及び附帯税の納付金額内訳_カウント", CComVariant(0), S_OK, u"2"},
                {tax, CComVariant(u"0,0,0"), S_OK, u"a"},
                {tax, CComVariant(u"0,1,0"), S_OK, u"b"},
                {tax, CComVariant(u"1,0,0"), S_OK, u"c"},
                {tax, CComVariant(u"1,1,0"), S_OK, nullptr},
                {tax, CComVariant(u"0,x"), E_INVALIDARG, nullptr},
                {u"分割納付情報一覧_内容_納付金額内訳_種別", CComVariant(u"0,0,0"), S_OK, u"yen"},
                {u"分割納付情報一覧_内容_納付金額内訳_種別", CComVariant(u"0,1,0"), S_OK, u"string"},
                {u"分割納付情報一覧_内容_納付金額内訳", CComVariant(u"0,1,0"), S_OK, u"2"},
                {u"滞納情報一覧_内容_本税_種別", CComVariant(0), S_OK, u"string"},
                {u"滞納情報一覧_内容_本税_種別", CComVariant(1), S_OK, u"number"},
                {u"滞納情報一覧_内容_本税_種別", CComVariant(2), S_OK, nullptr},
                {u"滞納情報一覧_内容_本税", CComVariant(1), S_OK, u"200"},
                // Routed by the class, but its map lacks the name.
                {u"サブタイトル１_改行タグ", Omitted(), E_INVALIDARG, nullptr},
            });
}

TEST(ResponseLookups, ScreenIdThroughTheConverter) {
  CComPtr<CLIHttpResponse> r = Response(u"pfj.CLCHttpResponseSU00S020",
                                        "<XU00S020><XBB000><XBB010>SU00S020</XBB010></XBB000></XU00S020>");
  ASSERT_TRUE(r);
  CComPtr<IDispatch> conversion;
  ASSERT_EQ(conversion.CoCreateInstance(u"pfj.CLCDisplayIdConversion"), S_OK);
  ASSERT_EQ(r->put_ConversionPtr(conversion), S_OK);
  Expect(r, {{u"画面ＩＤ", Omitted(), S_OK, u"PFJ_MENU"}, {u"raw画面ＩＤ", Omitted(), S_OK, u"SU00S020"}});
}

TEST(ResponseLookups, SignatureAndJsonReplies) {
  CComPtr<CLIHttpResponse> sig = Response(u"pfj.CLCHttpResponseXE00S010",
                                          "<XE00S010><signatureElement>SIG</signatureElement></XE00S010>");
  ASSERT_TRUE(sig);
  Expect(sig, {{u"署名要素", Omitted(), S_OK, u"SIG"},
               {u"ステータス", Omitted(), E_INVALIDARG, nullptr},
               {u"画面ＩＤ", Omitted(), E_INVALIDARG, nullptr}});
  CComPtr<CLIHttpResponse> json =
      Response(u"pfj.CLCHttpResponseJSON", R"({"Result":"ok","HktgInf":"H1","UserId":7})");
  ASSERT_TRUE(json);
  Expect(json, {{u"実行結果", Omitted(), S_OK, u"ok"},
                {u"引継ぎ情報", Omitted(), S_OK, u"H1"},
                {u"エラーコード", Omitted(), S_OK, nullptr},
                {u"ステータス", Omitted(), E_INVALIDARG, nullptr}});
}

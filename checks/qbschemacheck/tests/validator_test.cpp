// The schema validator on authored filing data and schemas: statuses, the records of each
// handler (with their element context), the maximum error count, the procedure check, refused
// outside fetches, and the English-to-Japanese message table on the messages the parser gives.
#include <gtest/gtest.h>
#include <windows.h>

#include <testsupport/testroot.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <com/kit.h>
#include "CLCEJDic.h"
#include "CLCXSValidator.h"

namespace {

using namespace qebo::qbschemacheck;

std::filesystem::path Fixture(const std::string& name) {
  return qebo::test::sourceDir() / "testdata/checks" / name;
}
std::string Read(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
std::string U8(const std::optional<std::u16string>& s) { return s ? qebo::wideToUtf8(*s) : "(none)"; }
CComBSTR Bstr(const std::filesystem::path& p) { return CComBSTR(qebo::utf8ToWide(p.string()).c_str()); }

// "type line:column message" per record, and " <element id page>" for its context.
std::vector<std::string> Records(const CLCXSValidator& v, bool context = false) {
  std::vector<std::string> out;
  for (const CLCInvalidInfo& r : v.handler().records()) {
    std::string s = std::to_string(r.type) + " " + std::to_string(r.line) + ":" + std::to_string(r.column) +
                    " " + U8(r.message);
    if (context)
      for (const auto& e : r.context)
        s += " <" + qebo::wideToUtf8(e.element) + " " + qebo::wideToUtf8(e.id) + " " +
             qebo::wideToUtf8(e.page) + ">";
    out.push_back(s);
  }
  return out;
}

class Validator : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    ASSERT_EQ(CComObject<CLCXSValidator>::CreateInstance(&v_), S_OK);
    v_->AddRef();
  }
  void TearDown() override {
    v_->Release();
    CoUninitialize();
  }
  void Schema() {
    ASSERT_EQ(v_->setExternalSchemaLocationFilename(Bstr(Fixture("schema/PROC001.xsd"))), S_OK);
    ASSERT_EQ(v_->setExternalSchemaLocationNS(CComBSTR(u"urn:qebo:test:proc")), S_OK);
  }
  LONG Validate2(const std::string& name) {
    std::string data = Read(Fixture(name));
    LONG status = 9;
    EXPECT_EQ(v_->validate2(data.data(), static_cast<LONG>(data.size()), &status), S_OK);
    return status;
  }

  CComObject<CLCXSValidator>* v_ = nullptr;
};

TEST_F(Validator, ValidatesFilingDataAgainstTheSchema) {
  Schema();
  EXPECT_EQ(Validate2("valid.xtx"), 0);
  EXPECT_TRUE(Records(*v_).empty());
  EXPECT_EQ(Validate2("invalid.xtx"), 1);
  EXPECT_EQ(Records(*v_),
            (std::vector<std::string>{
                "1 5:54 value '12345678901' has length '11' which exceeds maxLength facet value '10'",
                "1 6:65 value 'abc' does not match regular expression facet '[+\\-]?[0-9]+'",
                "1 6:71 no declaration found for element 'ZZZ'",
                "1 6:80 element 'ZZZ' is not allowed for content model '(AAA00010,AAA00020?)'",
                "1 7:32 value '0' must be greater than or equal to minInclusive facet value '1'",
                "1 7:32 missing required attribute 'VR'",
            }));
  for (const auto& r : v_->handler().records()) {
    EXPECT_EQ(U8(r.systemId), "Xtx_Data");
    EXPECT_TRUE(r.context.empty());  // the plain handler keeps no elements
  }
  // A fatal error ends the run at once.
  EXPECT_EQ(Validate2("broken.xtx"), 1);
  EXPECT_EQ(Records(*v_), std::vector<std::string>{"2 2:69 expected end of tag 'CONTENTS'"});
  // The next run starts empty.
  EXPECT_EQ(Validate2("valid.xtx"), 0);
  EXPECT_TRUE(Records(*v_).empty());
}

TEST_F(Validator, WithoutASchemaOnlyParses) {
  EXPECT_EQ(Validate2("invalid.xtx"), 0);
  EXPECT_EQ(Validate2("broken.xtx"), 1);
  // A namespace alone is no schema.
  ASSERT_EQ(v_->setExternalSchemaLocationNS(CComBSTR(u"urn:qebo:test:proc")), S_OK);
  EXPECT_EQ(Validate2("invalid.xtx"), 0);
  // Set, then cleared by an empty name.
  Schema();
  EXPECT_EQ(Validate2("invalid.xtx"), 1);
  ASSERT_EQ(v_->setExternalSchemaLocationFilename(CComBSTR(u"")), S_OK);
  EXPECT_EQ(Validate2("invalid.xtx"), 0);
}

TEST_F(Validator, LocationModeKeepsTheEnclosingElements) {
  ASSERT_EQ(v_->setDispMode(2), S_OK);  // no effect
  ASSERT_EQ(v_->setMaxErrorCount(2), S_OK);
  ASSERT_EQ(v_->setDispMode(1), S_OK);  // a new handler: no limit
  Schema();
  EXPECT_EQ(Validate2("invalid.xtx"), 1);
  auto records = Records(*v_, true);
  ASSERT_EQ(records.size(), 6u);
  EXPECT_EQ(records[1],
            "1 6:65 value 'abc' does not match regular expression facet '[+\\-]?[0-9]+' <DATA DATA > "
            "<PROC001 PROC001 > "
            "<CONTENTS  > <ABC010 ABC010-1 3> <AAA00010  >");
  EXPECT_EQ(records[5],
            "1 7:32 missing required attribute 'VR' <DATA DATA > <PROC001 PROC001 > <CONTENTS  >");
  // A run that a fatal error ended leaves no open element behind for the next one.
  EXPECT_EQ(Validate2("broken.xtx"), 1);
  EXPECT_EQ(Validate2("invalid.xtx"), 1);
  EXPECT_EQ(
      Records(*v_, true)[0],
      "1 5:54 value '12345678901' has length '11' which exceeds maxLength facet value '10' <DATA DATA > "
      "<PROC001 PROC001 > <CONTENTS  > <IT IT > <ZEIMUSHO  >");
}

TEST_F(Validator, TheMaximumEndsTheRunWithOneOverLimitRecord) {
  const std::string over = "2 -1:-1 エラーの件数が最大件数を超えました。";
  struct {
    LONG max;
    size_t parserRecords;
  } cases[] = {{-1, 6}, {0, 0}, {2, 2}, {6, 6}, {-5, 0}};
  Schema();
  for (auto [max, parserRecords] : cases) {
    ASSERT_EQ(v_->setMaxErrorCount(max), S_OK);
    EXPECT_EQ(Validate2("invalid.xtx"), 1);
    auto records = Records(*v_);
    const bool limited = max != -1 && static_cast<size_t>(std::max<LONG>(max, 0)) < 6;
    ASSERT_EQ(records.size(), parserRecords + (limited ? 1 : 0)) << max;
    if (limited) {
      EXPECT_EQ(records.back(), over);
    }
  }
}

TEST_F(Validator, ProcedureCheckReadsTheProcedureAndStopsAtASignature) {
  ASSERT_EQ(v_->setValidateHandler3(), S_OK);
  struct {
    const char* file;
    LONG status;
    const char* ns;
    const char* id;
    const char* ver;
    VARIANT_BOOL signature;
  } cases[] = {
      {"signed.xtx", 0, "urn:qebo:test:proc", "PROC001", "1.0", VARIANT_TRUE},
      {"valid.xtx", 0, "urn:qebo:test:proc", "PROC001", "1.0", VARIANT_FALSE},
      {"deepsigned.xtx", 0, "urn:qebo:test:proc", "PROC001", "1.0", VARIANT_FALSE},
      {"broken.xtx", 1, "urn:qebo:test:proc", "P", "1", VARIANT_FALSE},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Validate2(c.file), c.status) << c.file;
    CComBSTR ns, id, ver;
    VARIANT_BOOL sig = 7;
    EXPECT_EQ(v_->get_SchemaNameSpace(&ns), S_OK);
    EXPECT_EQ(v_->get_XtxProcId(&id), S_OK);
    EXPECT_EQ(v_->get_XtxProcVer(&ver), S_OK);
    EXPECT_EQ(v_->get_IsSignatureTag(&sig), S_OK);
    EXPECT_EQ(qebo::wideToUtf8(qebo::com::BstrView(ns)), c.ns) << c.file;
    EXPECT_EQ(qebo::wideToUtf8(qebo::com::BstrView(id)), c.id);
    EXPECT_EQ(qebo::wideToUtf8(qebo::com::BstrView(ver)), c.ver);
    EXPECT_EQ(sig, c.signature) << c.file;
  }
  EXPECT_EQ(v_->get_IsSignatureTag(nullptr), E_FAIL);
  EXPECT_EQ(v_->get_XtxProcId(nullptr), E_FAIL);

  // With another handler the properties are empty.
  ASSERT_EQ(v_->setDispMode(1), S_OK);
  BSTR marker = SysAllocString(u"x");
  BSTR id = marker;
  VARIANT_BOOL sig = VARIANT_TRUE;
  EXPECT_EQ(v_->get_XtxProcId(&id), S_OK);
  EXPECT_EQ(id, nullptr);
  SysFreeString(marker);
  EXPECT_EQ(v_->get_IsSignatureTag(&sig), S_OK);
  EXPECT_EQ(sig, VARIANT_FALSE);
}

TEST_F(Validator, FilesAndRefusedFetches) {
  Schema();
  LONG status = 9;
  EXPECT_EQ(v_->validate(Bstr(Fixture("invalid.xtx")), &status), S_OK);
  EXPECT_EQ(status, 1);
  EXPECT_EQ(v_->handler().records().size(), 6u);
  EXPECT_EQ(U8(v_->handler().records()[0].systemId), Fixture("invalid.xtx").string());
  EXPECT_EQ(v_->validate(Bstr(Fixture("valid.xtx")), &status), S_OK);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(v_->validate(Bstr(Fixture("valid.xtx")), nullptr), S_OK);

  EXPECT_EQ(v_->validate(Bstr(Fixture("missing.xtx")), &status), S_OK);
  EXPECT_EQ(status, 1);
  ASSERT_EQ(v_->handler().records().size(), 1u);
  EXPECT_EQ(U8(v_->handler().records()[0].message),
            "unable to open primary document entity '" + Fixture("missing.xtx").string() + "'");

  // Nothing outside the schema's folder is fetched: not a DTD, not a schema the document names.
  EXPECT_EQ(Validate2("external.xtx"), 1);
  EXPECT_EQ(Records(*v_),
            std::vector<std::string>{"2 2:54 unable to open external entity 'http://127.0.0.1:9/never.dtd'"});
  const auto outside = qebo::test::dataRoot() / "outside.xsd";
  std::filesystem::copy_file(Fixture("schema/common.xsd"), outside,
                             std::filesystem::copy_options::overwrite_existing);
  ASSERT_EQ(v_->setExternalSchemaLocationFilename(Bstr(outside)), S_OK);
  std::string doc = Read(Fixture("valid.xtx"));
  std::string hinted = doc;
  hinted.replace(
      hinted.find("id=\"DATA\""), 9,
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"urn:qebo:test:proc " +
          Fixture("schema/PROC001.xsd").string() + "\"");
  status = 9;
  EXPECT_EQ(v_->validate2(hinted.data(), static_cast<LONG>(hinted.size()), &status), S_OK);
  EXPECT_EQ(status, 1);

  EXPECT_EQ(v_->validate2(doc.data(), static_cast<LONG>(doc.size()), nullptr), E_FAIL);
  EXPECT_EQ(v_->validate2(nullptr, 5, &status), E_INVALIDARG);
}

TEST_F(Validator, MessagesTranslateThroughTheTable) {
  ASSERT_EQ(v_->setDispMode(1), S_OK);
  ASSERT_EQ(v_->setDictionary(Bstr(Fixture("changeJapaneseTab.txt"))), S_OK);
  Schema();
  EXPECT_EQ(Validate2("invalid.xtx"), 1);
  std::vector<std::string> shown;
  for (const auto& r : v_->handler().records())
    shown.push_back(qebo::wideToUtf8(v_->handler().dictionary()->translate(r.message->c_str())));
  EXPECT_EQ(shown, (std::vector<std::string>{
                       "値 '12345678901' の長さ '11' が最大長を超えています。最大長 '10'",
                       "値 'abc' は形式に合いません。形式 '[+\\-]?[0-9]+'",
                       "宣言されていない要素です。要素 'ZZZ'",
                       "要素 'ZZZ' はこの位置に置けません。内容モデル '(AAA00010,AAA00020?)'",
                       "値 '0' は最小値より小さい値です。最小値 '1'",
                       "必須の属性がありません。属性 'VR'",
                   }));
  struct {
    const char* file;
    const char* shown;
  } fatal[] = {{"broken.xtx", "終了タグがありません。タグ 'CONTENTS'"},
               {"external.xtx", "外部実体は読み込みません。実体 'http://127.0.0.1:9/never.dtd'"}};
  for (auto [file, text] : fatal) {
    EXPECT_EQ(Validate2(file), 1);
    EXPECT_EQ(
        qebo::wideToUtf8(v_->handler().dictionary()->translate(v_->handler().records()[0].message->c_str())),
        text);
  }
  // A new handler drops the table.
  ASSERT_EQ(v_->setValidateHandler3(), S_OK);
  EXPECT_EQ(v_->handler().dictionary(), nullptr);
}

// The table on its own: pairs in file order, deletion, format errors, unusable names.
TEST(MessageTable, ReplacesPhrasesInFileOrder) {
  const auto dir = qebo::test::dataRoot() / "ejdic";
  std::filesystem::create_directories(dir / "LPT1");
  auto write = [&](const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
    return qebo::utf8ToWide((dir / name).string());
  };
  struct Case {
    std::string bytes;
    const char16_t* in;
    const char16_t* out;
    int load;
  } cases[] = {
      {"\"abc\",\"X\"\r\n\"b\",\"Y\"\r\n", u"abc b abc", u"X Y X", 1},
      {"\"b\",\"Y\"\r\n\"abc\",\"X\"\r\n", u"abc", u"aYc", 1},
      {"\"ab\",\"\"\r\n\r\n\"zz\",\"\x82\xa0\"\r\n", u"ab-ab-ab zz", u"-- \u3042", 1},
      {"\"ab\", \"X\"\r\n", u"ab", u"ab", 0},         // a blank between the fields
      {"\"ab\"\x82\xa0,\"X\"\r\n", u"ab", u"ab", 0},  // a double-byte character outside quotes
      {"\"ab\",\"X\",\"Y\"\r\n", u"ab", u"ab", 0},    // a second comma
      {"\"ab\"\r\n", u"ab", u"ab", 0},                // a line that ends after its first field
      {",\"X\"\r\n", u"ab", u"ab", 0},                // no first field
      {"", u"ab", u"ab", 0},                          // an empty file
  };
  int n = 0;
  for (const auto& c : cases) {
    CLCEJDic dic;
    dic.setFileName(write("t" + std::to_string(n++) + ".txt", c.bytes));
    EXPECT_EQ(qebo::wideToUtf8(dic.translate(c.in)), qebo::wideToUtf8(c.out)) << c.bytes;
    EXPECT_EQ(dic.load(), c.load) << c.bytes;
  }
  for (const char* name : {"CON.txt", "LPT1/tab.txt", "con", "clock$.txt"}) {
    CLCEJDic dic;
    write(name, "\"ab\",\"X\"\r\n");
    dic.setFileName(qebo::utf8ToWide((dir / name).string()));
    EXPECT_EQ(dic.load(), 0) << name;
    EXPECT_EQ(qebo::wideToUtf8(dic.translate(u"ab")), "ab");
  }
  EXPECT_TRUE(HasReservedDeviceName(u"C:\\work\\Com9.log"));
  EXPECT_TRUE(HasReservedDeviceName(u"c:aux"));
  EXPECT_FALSE(HasReservedDeviceName(u"C:\\work\\CONSOLE.txt"));
  EXPECT_FALSE(HasReservedDeviceName(u"C:\\work\\COM0.txt"));
  EXPECT_FALSE(HasReservedDeviceName(u"changeJapaneseTab.txt"));
}

}  // namespace

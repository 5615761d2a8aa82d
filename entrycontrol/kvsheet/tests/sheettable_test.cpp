#include <gtest/gtest.h>
#include <testsupport/testroot.h>

#include <map>

#include "CKVPDefinitionTable.h"
#include "Download.h"

using namespace qebo::kvsheet;

namespace {

std::u16string fixture(const char* name) {
  std::string p = (qebo::test::sourceDir() / "testdata/kvsheet" / name).string();
  return std::u16string(p.begin(), p.end());
}

// A small record document: elements with attributes, text and child elements in order.
struct Node {
  std::u16string name;
  std::map<std::u16string, std::u16string> attributes;
  std::vector<std::u16string> texts;
  std::vector<Node> children;
};

class Doc : public SheetTableDocument {
 public:
  explicit Doc(Node root) : root_(std::move(root)) {}
  Element DocumentElement() const override { return &root_; }
  std::u16string Name(Element e) const override { return node(e).name; }
  Element ChildElement(Element e, std::u16string_view name, int position) const override {
    int n = 0;
    for (const Node& c : node(e).children) {
      if (c.name == name && ++n == position) return &c;
    }
    return nullptr;
  }
  std::optional<std::u16string> TextChild(Element e, int position) const override {
    const auto& t = node(e).texts;
    if (position < 1 || position > int(t.size())) return std::nullopt;
    return t[size_t(position - 1)];
  }
  std::optional<std::u16string> Attribute(Element e, std::u16string_view name) const override {
    auto it = node(e).attributes.find(std::u16string(name));
    if (it == node(e).attributes.end()) return std::nullopt;
    return it->second;
  }

 private:
  static const Node& node(Element e) { return *static_cast<const Node*>(e); }
  Node root_;
};

}  // namespace

TEST(SheetTable, ChoosesTheFirstMatchingEntry) {
  CKVPDefinitionTable table;
  ASSERT_TRUE(table.Load(fixture("sheets.tbl")));
  EXPECT_EQ(table.Count(), 3u);  // the file-only, "=" less and bad-step lines are skipped
  std::u16string folder = fixture("sheets.tbl");
  folder = folder.substr(0, folder.rfind(u'/') + 1);
  for (char16_t& c : folder) {
    if (c == u'/') c = u'\\';
  }
  Doc versioned({u"申告", {{u"版", u"2"}}, {}, {{u"金額", {}, {u"1000"}, {}}}});
  const auto* files = table.FindFiles(&versioned);
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(*files, (std::vector<std::u16string>{folder + u"sheets\\a.kvp", folder + u"b.kvp"}));
  Doc spaced({u"申告", {{u"版", u"2"}}, {}, {{u"金額", {}, {u" 1000"}, {}}}});
  files = table.FindFiles(&spaced);  // the text is compared exactly: a later entry applies
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(*files, (std::vector<std::u16string>{u"https://127.0.0.1/x/c.kvp"}));
  Doc other({u"別", {}, {}, {}});  // another document element: every position is missing
  files = table.FindFiles(&other);
  ASSERT_NE(files, nullptr);
  EXPECT_EQ(files->size(), 1u);
  EXPECT_TRUE(files->front().ends_with(u"\\up.kvp"));
  EXPECT_EQ(table.FindFiles(nullptr), nullptr);
}

TEST(SheetTable, Conditions) {
  Doc doc({u"root", {{u"id", u"7"}}, {u"t1", u"t2"}, {{u"a", {}, {u"x"}, {}}, {u"a", {}, {}, {}}}});
  struct Case {
    const char16_t* condition;
    bool holds;
  } cases[] = {
      {u"/root/@id=#EXIST#", true},
      {u"/root/@id=#NOTEXIST#", false},
      {u"/root/@no=#NOTEXIST#", true},
      {u"/root/@id=7", true},
      {u"/root/@id=8", false},
      {u"/root[1]/a[2]=#EXIST#", true},
      {u"/root[1]/a[3]=#EXIST#", false},
      {u"/root[1]/a[3]=#NOTEXIST#", true},
      {u"/root[1]/a[1]/text()[1]=x", true},
      {u"/root[1]/text()[2]=t2", true},
      {u"/other=#NOTEXIST#", true},
      {u"/other=#EXIST#", false},
      {u"/root/a=#EXIST#", false},
      {u"/root[2]/a=#EXIST#", true},
      {u"/root[1]/a[1]=x", false},
      {u"/=#NOTEXIST#", true},
  };
  for (const auto& c : cases) {
    CKVPDefinitionEntry entry;
    ASSERT_TRUE(entry.Parse(std::u16string(c.condition) + u",x.kvp"));
    EXPECT_EQ(entry.Matches(doc), c.holds) << std::string(c.condition, c.condition + 12).c_str();
  }
}

TEST(SheetTable, RelativeNamesFromAnAddress) {
  SetDownloadFunction([](std::u16string_view, std::u16string_view local) {
    std::filesystem::copy_file(qebo::test::sourceDir() / "testdata/kvsheet/sheets.tbl",
                               std::string(local.begin(), local.end()),
                               std::filesystem::copy_options::overwrite_existing);
    return true;
  });
  CKVPDefinitionTable table;
  bool loaded = table.Load(u"https://127.0.0.1/forms/tables/sheets.tbl");
  SetDownloadFunction(nullptr);
  ASSERT_TRUE(loaded);
  Doc versioned({u"申告", {{u"版", u"2"}}, {}, {{u"金額", {}, {u"1000"}, {}}}});
  EXPECT_EQ(*table.FindFiles(&versioned),
            (std::vector<std::u16string>{u"https://127.0.0.1/forms/tables/sheets/a.kvp",
                                         u"https://127.0.0.1/forms/tables/b.kvp"}));
  Doc plain({u"申告", {}, {}, {}});
  EXPECT_EQ(*table.FindFiles(&plain), (std::vector<std::u16string>{u"https://127.0.0.1/up.kvp"}));
  EXPECT_FALSE(table.Load(u"https://127.0.0.1/none.tbl"));
}

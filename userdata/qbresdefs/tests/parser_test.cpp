// The parse of item and container texts into objects, over plain test objects.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>

#include "ParamRules.h"
#include "ResourceParser.h"
#include "testsupport/testroot.h"

using namespace qebo::qbresdefs;

namespace {

struct FakeContainer;

// An item with a fixed set of value names, some of which hold children.
struct FakeItem {
  std::map<std::u16string, std::u16string> values;
  std::map<std::u16string, std::shared_ptr<FakeItem>> items;
  std::map<std::u16string, std::shared_ptr<FakeContainer>> containers;
  EntryAttributes entry;
  int sets = 0;
};

struct FakeContainer {
  std::vector<std::u16string> order;
  std::map<std::u16string, std::shared_ptr<FakeItem>> children;
  std::function<std::shared_ptr<FakeItem>()> make = [] { return std::make_shared<FakeItem>(); };
};

struct ItemTarget : ReaderItem {
  std::shared_ptr<FakeItem> item;
  explicit ItemTarget(std::shared_ptr<FakeItem> i) : item(std::move(i)) {}
  HRESULT GetValueText(std::u16string_view name, std::u16string& text) override {
    auto it = item->values.find(std::u16string(name));
    if (it == item->values.end()) return E_INVALIDARG;
    text = it->second;
    return S_OK;
  }
  HRESULT SetValueText(std::u16string_view name, std::u16string_view text) override {
    auto it = item->values.find(std::u16string(name));
    if (it == item->values.end()) return E_INVALIDARG;
    it->second = text;
    ++item->sets;
    return S_OK;
  }
  HRESULT ValueAsItem(std::u16string_view name, std::unique_ptr<ReaderItem>& child) override;
  HRESULT ValueAsContainer(std::u16string_view name, std::unique_ptr<ReaderContainer>& child) override;
  HRESULT ApplyEntry(const EntryAttributes& e) override {
    item->entry = e;
    return S_OK;
  }
};

struct ContainerTarget : ReaderContainer {
  std::shared_ptr<FakeContainer> c;
  explicit ContainerTarget(std::shared_ptr<FakeContainer> x) : c(std::move(x)) {}
  HRESULT CreateItem(std::u16string_view name, std::unique_ptr<ReaderItem>& child) override {
    if (c->children.count(std::u16string(name))) return E_INVALIDARG;
    auto item = c->make();
    c->children[std::u16string(name)] = item;
    c->order.emplace_back(name);
    child = std::make_unique<ItemTarget>(item);
    return S_OK;
  }
};

HRESULT ItemTarget::ValueAsItem(std::u16string_view name, std::unique_ptr<ReaderItem>& child) {
  auto it = item->items.find(std::u16string(name));
  if (it == item->items.end()) return item->values.count(std::u16string(name)) ? E_NOINTERFACE : E_INVALIDARG;
  child = std::make_unique<ItemTarget>(it->second);
  return S_OK;
}
HRESULT ItemTarget::ValueAsContainer(std::u16string_view name, std::unique_ptr<ReaderContainer>& child) {
  auto it = item->containers.find(std::u16string(name));
  if (it == item->containers.end())
    return item->values.count(std::u16string(name)) ? E_NOINTERFACE : E_INVALIDARG;
  child = std::make_unique<ContainerTarget>(it->second);
  return S_OK;
}

struct Resource : ReaderResource {
  std::shared_ptr<FakeItem> item;
  std::shared_ptr<FakeContainer> container;
  HRESULT AsItem(std::unique_ptr<ReaderItem>& out) override {
    if (!item) return E_NOINTERFACE;
    out = std::make_unique<ItemTarget>(item);
    return S_OK;
  }
  HRESULT AsContainer(std::unique_ptr<ReaderContainer>& out) override {
    if (!container) return E_NOINTERFACE;
    out = std::make_unique<ContainerTarget>(container);
    return S_OK;
  }
};

std::shared_ptr<FakeItem> ItemWith(std::initializer_list<const char16_t*> names) {
  auto item = std::make_shared<FakeItem>();
  for (auto n : names) item->values[n] = u"";
  return item;
}

ParseResult ParseItem(std::shared_ptr<FakeItem> item, std::u16string_view xml) {
  Resource r;
  r.item = std::move(item);
  return ParseResourceString(xml, r);
}

std::u16string Param(std::u16string_view name, std::u16string_view body) {
  return u"<itemclass name=\"x\" progId=\"pfj.X.1\"><param name=\"" + std::u16string(name) + u"\">" +
         std::u16string(body) + u"</param></itemclass>";
}

}  // namespace

TEST(ParamRules, ValueByRule) {
  auto cur = [] { return std::u16string(u"C"); };
  struct Case {
    std::u16string name, text;
    std::optional<std::u16string> stored;
  } cases[] = {
      {u"説明", u" abc ", u"abc"},
      {u"説明", u" A & B\r\n", u"A & B"},
      {u"説明", u"  \n ", std::nullopt},
      {u"説明", u"\u3000x\u3000", u"\u3000x\u3000"},
      {u"作成者名", u" abc ", u"C abc "},
      {u"作成者名", u"", std::nullopt},
      {u"納税者所在地", u" abc ", u"Cabc"},
      {u"納税者所在地", u" ", std::nullopt},
      {u"編集中", u"1", u"0"},
      {u"編集中", u"", std::nullopt},
      {u"申告等データ本体", u"", u""},
      {u"申告等データ本体", u" x ", u" x "},
      {u"帳票データ２", u" y", u" y"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValueToStore(RuleOf(c.name), c.text, cur), c.stored)
        << std::string(c.name.begin(), c.name.end());
  }
}

TEST(ResourceParser, SignatureExampleReadsBack) {
  const char16_t* forms[] = {
      u"<itemclass name=\"署名\" progId=\"pfj.CLCSignature.1\">\n"
      u"\t<param name=\"署名者名\">A&amp;B</param>\n"
      u"\t<param name=\"署名日時\"></param>\n"
      u"\t<param name=\"署名利用者識別番号\">U1</param>\n"
      u"</itemclass>\n",
      u"<itemclass name=\"署名\" progId=\"pfj.CLCSignature.1\">\n"
      u"\t<param name=\"署名者名\">A&amp;B</param>\n"
      u"\t<param name=\"署名日時\"/>\n"
      u"\t<param name=\"署名利用者識別番号\">U1</param>\n"
      u"</itemclass>\n"};
  for (auto xml : forms) {
    auto item = ItemWith({u"署名者名", u"署名日時", u"署名利用者識別番号"});
    item->values[u"署名日時"] = u"initial";
    auto r = ParseItem(item, xml);
    EXPECT_EQ(r.hr, S_OK) << r.error;
    EXPECT_EQ(r.progId, u"pfj.CLCSignature.1");
    EXPECT_EQ(item->values[u"署名者名"], u"A&B");
    EXPECT_EQ(item->values[u"署名日時"], u"initial");
    EXPECT_EQ(item->values[u"署名利用者識別番号"], u"U1");
  }
}

TEST(ResourceParser, PiecesAreJoinedAndMarkupRebuilt) {
  struct Case {
    std::u16string name, body, value;
  } cases[] = {
      {u"説明", u"A &amp; B&#13;C", u"A & B\rC"},
      {u"説明", u"x&lt;y&gt;z&apos;&quot;", u"x<y>z'\""},
      {u"説明", u"a<![CDATA[<b>]]>c", u"a<![CDATA[<b>]]>c"},
      {u"説明", u"a<!-- c -->b", u"a<!-- c -->b"},
      {u"説明", u"<?pi d?><?q?>", u"<?pi d?><?q?>"},
      {u"説明", u"a<?qebo-char 0001?>b",
       u"a\x01"
       u"b"},
      {u"説明", u"a<?qebo-char zz?>", u"a<?qebo-char zz?>"},
      {u"説明", u"   ", u"old"},
      {u"作成者名", u" a&amp;b ", u"old a&b "},
      {u"納税者所在地", u" a&amp;b ", u"olda&b"},
      {u"編集中", u"1", u"0"},
      {u"申告等データ本体", u"", u""},
      {u"申告等データ本体", u"\n <![CDATA[x]]> <!--c--> &amp;\n", u"\n <![CDATA[x]]> <!--c--> &\n"},
  };
  for (const auto& c : cases) {
    auto item = ItemWith({c.name.c_str()});
    item->values[c.name] = u"old";
    auto r = ParseItem(item, Param(c.name, c.body));
    EXPECT_EQ(r.hr, S_OK) << r.error;
    EXPECT_EQ(item->values[c.name], c.value) << std::string(c.body.begin(), c.body.end());
  }
}

TEST(ResourceParser, ContainerEntriesAndNestedChildren) {
  auto container = std::make_shared<FakeContainer>();
  container->make = [] {
    auto child = ItemWith({u"v", u"帳票等管理", u"内容"});
    child->containers[u"帳票等管理"] = std::make_shared<FakeContainer>();
    child->items[u"内容"] = ItemWith({u"氏名"});
    return child;
  };
  Resource r;
  r.container = container;
  auto result = ParseResourceString(
      u"<container name=\"申告等管理\" progId=\"pfj.CLCStatementManager.1\">\n"
      u"\t<item filename=\"f&amp;.xml\" key=\"k\" keysave=\"true\" mode=\"3\" name=\"R&amp;1\"><itemclass>\n"
      u"\t<param name=\"v\">1</param>\n"
      u"\t<param name=\"帳票等管理\"><container name=\"帳票等管理\" progId=\"p\">\n"
      u"\t<item filename=\"\" key=\"\" keysave=\"TRUE\" mode=\"\" name=\"F\"/>\n"
      u"</container>\n</param>\n"
      u"\t<param name=\"内容\">\n  <itemclass><param name=\"氏名\">山田</param></itemclass>\n  </param>\n"
      u"</itemclass>\n</item>\n"
      u"\t<item name=\"R2\"/>\n"
      u"</container>\n",
      r);
  ASSERT_EQ(result.hr, S_OK) << result.error;
  EXPECT_EQ(result.progId, u"pfj.CLCStatementManager.1");
  ASSERT_EQ(container->order, (std::vector<std::u16string>{u"R&1", u"R2"}));
  auto r1 = container->children[u"R&1"];
  EXPECT_EQ(r1->entry.fileName, u"f&.xml");
  EXPECT_EQ(r1->entry.key, u"k");
  EXPECT_TRUE(r1->entry.keySave);
  EXPECT_EQ(r1->entry.mode, u"3");
  EXPECT_EQ(r1->values[u"v"], u"1");
  EXPECT_EQ(r1->values[u"帳票等管理"], u"");  // the nested element is no text
  EXPECT_EQ(r1->items[u"内容"]->values[u"氏名"], u"山田");
  auto reports = r1->containers[u"帳票等管理"];
  ASSERT_EQ(reports->order, std::vector<std::u16string>{u"F"});
  EXPECT_FALSE(reports->children[u"F"]->entry.keySave);
  auto r2 = container->children[u"R2"];
  EXPECT_EQ(r2->entry.fileName, u"");
  EXPECT_FALSE(r2->entry.keySave);
}

TEST(ResourceParser, DamagedAndForeignTexts) {
  struct Case {
    const char16_t* xml;
    HRESULT hr;
  } cases[] = {
      {u"", E_FAIL},
      {u"not xml", E_FAIL},
      {u"<itemclass><param name=\"a\">x</param>", E_FAIL},
      {u"<itemclass><param name=\"a\">x &bogus; y</param></itemclass>", E_FAIL},
      // A DOCTYPE is refused, so no entity of any kind is ever expanded or fetched.
      {u"<!DOCTYPE itemclass [<!ENTITY e SYSTEM \"file:///etc/passwd\">]>"
       u"<itemclass><param name=\"a\">&e;</param></itemclass>",
       E_FAIL},
      {u"<!DOCTYPE itemclass SYSTEM \"http://127.0.0.1:9/x.dtd\"><itemclass/>", E_FAIL},
      // A value the item does not define.
      {u"<itemclass><param name=\"a\">1</param><param name=\"zz\">2</param><param "
       u"name=\"b\">3</param></itemclass>",
       E_INVALIDARG},
      // A nested element where the value holds no object of that kind.
      {u"<itemclass><param name=\"a\"><container/></param></itemclass>", E_NOINTERFACE},
  };
  for (const auto& c : cases) {
    auto item = ItemWith({u"a", u"b"});
    auto r = ParseItem(item, c.xml);
    EXPECT_EQ(r.hr, c.hr) << std::string(r.error);
    if (std::u16string_view(c.xml).starts_with(u"<!DOCTYPE")) {
      EXPECT_EQ(r.error, "DOCTYPE refused");
    }
    if (c.hr == E_INVALIDARG) {
      EXPECT_EQ(item->values[u"a"], u"1");  // what came before stays
      EXPECT_EQ(item->values[u"b"], u"");
    }
    if (std::u16string_view(c.xml).find(u"passwd") != std::u16string_view::npos) {
      EXPECT_EQ(item->values[u"a"], u"");
    }
  }
}

TEST(ResourceParser, DuplicateEntryIsAnError) {
  auto container = std::make_shared<FakeContainer>();
  Resource r;
  r.container = container;
  auto result = ParseResourceString(
      u"<container><item name=\"A\"/><item name=\"A\"/><item name=\"B\"/></container>", r);
  EXPECT_EQ(result.hr, E_INVALIDARG);
  EXPECT_EQ(container->order, std::vector<std::u16string>{u"A"});
}

TEST(ResourceParser, RootRulesDeclarationAndNul) {
  // A root of another name gives no ProgId; an itemclass inside it still fills the item.
  auto item = ItemWith({u"a"});
  auto r = ParseItem(
      item, u"<root><itemclass progId=\"pfj.CLCCabinet.1\"><param name=\"a\">v</param></itemclass></root>");
  EXPECT_EQ(r.hr, S_OK);
  EXPECT_EQ(r.progId, std::nullopt);
  EXPECT_EQ(item->values[u"a"], u"v");
  // The declaration's encoding is ignored; a NUL ends the text.
  item = ItemWith({u"a"});
  std::u16string text =
      u"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><itemclass progId=\"p\"><param "
      u"name=\"a\">日本</param></itemclass>";
  text += u'\0';
  text += u"garbage<";
  r = ParseItem(item, text);
  EXPECT_EQ(r.hr, S_OK) << r.error;
  EXPECT_EQ(item->values[u"a"], u"日本");
  // Text and elements outside params are ignored.
  item = ItemWith({u"a"});
  r = ParseItem(item,
                u"<itemclass>stray<other>x</other><param name=\"a\">v<other/>w</param><!--c--></itemclass>");
  EXPECT_EQ(r.hr, S_OK);
  EXPECT_EQ(item->values[u"a"], u"vw");
}

TEST(ResourceParser, ReadsAFileAsItDeclaresItself) {
  auto path = qebo::test::dataRoot() / "reader-file.xml";
  std::ofstream(path, std::ios::binary)
      << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<itemclass progId=\"pfj.CLCCabinet.1\"><param name=\"a\">\xE5\x80\xA4</param></itemclass>\n";
  auto item = ItemWith({u"a"});
  Resource res;
  res.item = item;
  auto r = ParseResourceFile(path.string(), res);
  EXPECT_EQ(r.hr, S_OK) << r.error;
  EXPECT_EQ(r.progId, u"pfj.CLCCabinet.1");
  EXPECT_EQ(item->values[u"a"], u"値");
  EXPECT_EQ(ParseResourceFile((qebo::test::dataRoot() / "missing.xml").string(), res).hr, E_FAIL);
}

TEST(ResourceParser, NestingIsBounded) {
  // Containers whose items each hold a container, `levels` deep below a root container: an
  // entry takes two levels (its item and that item's containers), so 127 levels fit in the 256
  // and the 128th is damaged text. The parse stops there with the reader's error.
  std::function<std::shared_ptr<FakeItem>()> make = [&] {
    auto item = ItemWith({});
    auto inner = std::make_shared<FakeContainer>();
    inner->make = make;
    item->containers[u"c"] = inner;
    return item;
  };
  struct Case {
    int levels;
    HRESULT hr;
    std::string error;
  } cases[] = {{127, S_OK, ""},
               {128, E_FAIL, "items and containers nested deeper than 256"},
               {5000, E_FAIL, "items and containers nested deeper than 256"}};
  for (const auto& c : cases) {
    std::u16string open, close;
    for (int i = 0; i < c.levels; ++i) {
      open += u"<item name=\"F\"><itemclass><param name=\"c\"><container>";
      close += u"</container></param></itemclass></item>";
    }
    Resource r;
    r.container = std::make_shared<FakeContainer>();
    r.container->make = make;
    ParseResult result = ParseResourceString(u"<container>" + open + close + u"</container>", r);
    EXPECT_EQ(result.hr, c.hr) << c.levels;
    EXPECT_EQ(result.error, c.error) << c.levels;
    // Every level up to the refusal was read.
    int depth = 0;
    for (auto fc = r.container; fc->children.count(u"F"); fc = fc->children[u"F"]->containers[u"c"]) ++depth;
    EXPECT_EQ(depth, std::min(c.levels, 127)) << c.levels;
  }
}

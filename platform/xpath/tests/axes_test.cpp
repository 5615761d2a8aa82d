// Axis steps from many context nodes at once, and the shapes that take their own walks
// (positions under '//', attribute scans): the results, exactly.
#include <gtest/gtest.h>

#include "xml_fixture.h"

using namespace xpathtest;
using qebo::xpath::NamespaceResolver;

namespace {

struct Case {
  const char* expr;
  const char* want;
};

std::string siblings(int n) {
  std::string s = "<r>";
  for (int i = 0; i < n; ++i) s += "<c n='" + std::to_string(i) + "'/>";
  return s + "</r>";
}

// Every context node's axis overlaps the others': duplicates must go as the step goes, or the
// step holds n * n nodes before it ends.
TEST(ManyContexts, OverlappingAxesGiveEachNodeOnce) {
  auto doc = parse(siblings(20000));
  ASSERT_TRUE(doc);
  NamespaceResolver ns;
  const Case cases[] = {
      {"count(/r/c/following-sibling::c)", "19999"},
      {"count(/r/c/preceding-sibling::c)", "19999"},
      {"count(/r/c/following-sibling::*[@n mod 2 = 0])", "9999"},
      {"count(/r/c/following::c)", "19999"},
      {"count(/r/c/preceding::c)", "19999"},
      {"count(/r/c/following::node() | /r/c/preceding::node())", "20000"},
      {"count(/r/c/parent::*)", "1"},
      {"count(/r/c/ancestor::*)", "1"},
      {"count(/r/c/ancestor::node())", "2"},
      {"count(/r/c/ancestor-or-self::*)", "20001"},
      {"count(/r/c/following-sibling::c[1])", "19999"},
      {"count(/r/c/preceding-sibling::c[1])", "19999"},
      {"count(/r/c/@n/following::c)", "19999"},
      {"count(/r/c/@n/preceding::c)", "19999"},
      {"count(/r/c/@n/ancestor::*)", "20001"},
      {"string(/r/c[@n > 19990]/preceding-sibling::c[1]/@n)", "'19990'"},
      {"string((/r/c/following-sibling::c)[last()]/@n)", "'19999'"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.expr, doc.get(), ns), c.want) << c.expr;
}

// Predicates that look at positions count per context node: every context node walks its own
// axis, and what they share is still given once.
TEST(ManyContexts, PositionsCountPerContextNode) {
  auto doc = parse(siblings(1000));
  ASSERT_TRUE(doc);
  NamespaceResolver ns;
  const Case cases[] = {
      {"count(/r/c/following-sibling::c[last()])", "1"},
      {"count(/r/c/following-sibling::c[position() < 3])", "999"},
      {"count(/r/c/preceding-sibling::c[position() = last()])", "1"},
      {"string(/r/c/preceding-sibling::c[position() = last()]/@n)", "'0'"},
      {"count(/r/c/following::c[position() <= 2])", "999"},
      {"count(/r/c/ancestor-or-self::node()[last()])", "1"},
  };
  for (const Case& c : cases) EXPECT_EQ(run(c.expr, doc.get(), ns), c.want) << c.expr;
}

}  // namespace

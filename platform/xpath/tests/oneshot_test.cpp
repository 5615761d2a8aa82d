// Expressions given as text to the one-shot helpers are compiled once per thread and reused:
// a reused expression must answer exactly as a fresh compilation would.
#include <gtest/gtest.h>

#include <string>

#include "xml_fixture.h"

using namespace xpathtest;
using namespace qebo::xpath;

namespace {

const char* kDoc =
    "<r xmlns:a='urn:a' xmlns:b='urn:b'>"
    "<a:x n='1'/><b:x n='2'/><x n='3'/>"
    "</r>";

TEST(OneShot, ReusedOnlyWhileEveryPrefixStillMeansTheSame) {
  auto doc = parse(kDoc);
  ASSERT_TRUE(doc);
  NamespaceResolver toA, toB, none, other;
  toA.bind(u"p", u"urn:a");
  toB.bind(u"p", u"urn:b");
  other.bind(u"q", u"urn:a");
  // Same text, prefix rebound between calls: each answer follows the resolver given.
  for (int round = 0; round < 2; ++round) {
    EXPECT_EQ(run("/r/p:x/@n", doc.get(), toA), "/r/a:x/@n") << round;
    EXPECT_EQ(run("/r/p:x/@n", doc.get(), toB), "/r/b:x/@n") << round;
    // A prefix the resolver no longer declares is an error, never the last answer.
    EXPECT_EQ(run("/r/p:x/@n", doc.get(), none), "error:UndeclaredPrefix") << round;
    EXPECT_EQ(run("/r/p:x/@n", doc.get(), other), "error:UndeclaredPrefix") << round;
    // Unprefixed names do not depend on the resolver at all.
    EXPECT_EQ(run("string(/r/x/@n)", doc.get(), toA), "'3'") << round;
    EXPECT_EQ(run("string(/r/x/@n)", doc.get(), none), "'3'") << round;
  }
}

TEST(OneShot, ErrorsAreReportedEveryTimeAndVariablesAreReadAnew) {
  auto doc = parse(kDoc);
  ASSERT_TRUE(doc);
  NamespaceResolver ns;
  for (int round = 0; round < 3; ++round) {
    EXPECT_EQ(run("/r/x[", doc.get(), ns), "error:Syntax") << round;
    Variables vars;
    vars.set(u"n", Value::string(std::u16string(1, char16_t(u'1' + round))));
    EXPECT_EQ(run("count(/r/*[@n = $n])", doc.get(), ns, &vars), "1") << round;
    EXPECT_EQ(run("string(/r/*[@n = $n]/@n)", doc.get(), ns, &vars),
              "'" + std::string(1, char('1' + round)) + "'")
        << round;
  }
}

TEST(OneShot, ManyTextsAndEditsBetweenCalls) {
  auto doc = parse("<r/>");
  ASSERT_TRUE(doc);
  NamespaceResolver ns;
  DOMElement* root = doc->getDocumentElement();
  // More distinct texts than the thread keeps, with the document growing in between.
  for (int i = 1; i <= 100; ++i) {
    root->appendChild(doc->createElement(u"e"));
    std::string expr = "count(/r/e[position() <= " + std::to_string(i) + "])";
    EXPECT_EQ(run(expr, doc.get(), ns), std::to_string(i));
    EXPECT_EQ(run("count(/r/e)", doc.get(), ns), std::to_string(i));
  }
}

}  // namespace

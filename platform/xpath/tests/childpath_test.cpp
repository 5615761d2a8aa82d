// Paths of child steps take a walk of their own (depth first, no node-sets in between). Child
// and descendant steps keep plans of the nodes they met for the next evaluation, and long walks
// are kept per thread for expressions evaluated once. These tests hold the child walk to the
// general evaluation, and check that kept and one-shot expressions, across DOM edits, across
// documents and across threads, answer as an expression with no plan to go by.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <sstream>
#include <thread>
#include <tuple>

#include "../src/internal.h"
#include "xml_fixture.h"

using namespace xpathtest;
using namespace qebo::xpath;

namespace {

// Node descriptions with their string-values, so that text edits show too.
std::string render(const Value& v) {
  if (v.type() != Value::Type::NodeSet) return u8(v.asString());
  std::string s;
  for (DOMNode* n : v.nodeSet()) {
    const XMLCh* text = n->getTextContent();
    s += (s.empty() ? "" : "; ") + describe(n) + "=" + (text ? u8(text) : "");
  }
  return s;
}

std::string evaluateKept(const Expression& e, const DOMNode* context) {
  Value v;
  Error err;
  if (!e.evaluate(context, nullptr, &v, &err)) return "error:" + u8(err.message);
  return render(v);
}

// Compiled and evaluated once on this thread: goes by the walks made lately on the thread.
std::string oneShot(const std::string& expr, const DOMNode* context, const NamespaceResolver& ns) {
  Value v;
  Error err;
  if (!qebo::xpath::evaluate(u16(expr), context, ns, nullptr, &v, &err)) return "error:" + u8(err.message);
  return render(v);
}

// Compiled and evaluated once on a thread of its own: no plan of any earlier walk to go by.
std::string reference(const std::string& expr, const DOMNode* context, const NamespaceResolver& ns) {
  std::string out;
  std::thread([&] { out = oneShot(expr, context, ns); }).join();
  return out;
}

Expression compileOk(const std::string& expr, const NamespaceResolver& ns) {
  Error err;
  auto e = Expression::compile(u16(expr), ns, &err);
  EXPECT_TRUE(e) << expr << ": " << u8(err.message);
  return std::move(*e);
}

bool takesChildWalk(const std::string& expr, const NamespaceResolver& ns) {
  return qebo::xpath::detail::parse(u16(expr), ns)->childOnly;
}

NamespaceResolver resolver() {
  NamespaceResolver ns;
  ns.bind(u"p", u"urn:p");
  return ns;
}

// ---- the child walk against the general evaluation ---------------------------------------------

class ChildPathGen {
 public:
  explicit ChildPathGen(uint32_t seed) : rng_(seed) {}

  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // Long and short lists of children of every kind, entity references among them.
  std::string document() {
    std::ostringstream o;
    o << "<?xml version='1.0'?><!DOCTYPE r [<!ENTITY e '<a>in</a><!--ec--><b/>t'>]>";
    o << "<r xmlns:p='urn:p'>";
    children(o, 0);
    o << "</r>";
    return o.str();
  }

  // A child path and the same path written so that it takes the general evaluation.
  std::pair<std::string, std::string> path() {
    static const char* const tests[] = {
        "a", "b", "c",   "p:a",    "p:b",    "a",         "b",
        "*", "*", "p:*", "node()", "text()", "comment()", "processing-instruction()"};
    static const char* const positions[] = {"1", "2", "3", "5", "8", "0", "1.5", "40"};
    std::string fast = pick(2) ? "/r/" : "", general = fast;
    int steps = 1 + pick(4);
    for (int i = 0; i < steps; ++i) {
      std::string t = tests[pick(static_cast<int>(std::size(tests)))];
      // Only the last step can usefully be a leaf test; keep the others elements mostly.
      if (i + 1 < steps && pick(3)) t = tests[pick(8)];
      std::string sep = i ? "/" : "";
      if (pick(3) == 0) {
        std::string k = positions[pick(static_cast<int>(std::size(positions)))];
        fast += sep + t + "[" + k + "]";
        general += sep + t + "[position() = " + k + "]";
      } else {
        fast += sep + t;
        general += sep + t + "[true()]";
      }
    }
    return {fast, general};
  }

 private:
  void children(std::ostringstream& o, int depth) {
    int n = depth == 0 ? 20 + pick(40) : pick(depth < 3 ? 12 : 4);
    for (int i = 0; i < n; ++i) {
      int k = pick(20);
      if (depth >= 3 || k < 6) {
        switch (k % 6) {
          case 0:
            o << "<!--c-->";
            break;
          case 1:
            o << "<?t x?>";
            break;
          case 2:
            o << "<![CDATA[cd]]>";
            break;
          case 3:
            o << "&e;";
            break;
          default:
            o << "t" << i;
        }
        continue;
      }
      static const char* const names[] = {"a", "b", "c", "p:a", "p:b"};
      const char* name = names[pick(5)];
      o << "<" << name << ">";
      children(o, depth + 1);
      o << "</" << name << ">";
    }
  }

  std::mt19937 rng_;
};

TEST(ChildPaths, AgreeWithTheGeneralEvaluation) {
  ChildPathGen gen(1217);
  NamespaceResolver ns = resolver();
  int compared = 0, nonEmpty = 0;
  for (int d = 0; d < 30; ++d) {
    std::string text = gen.document();
    DocPtr doc = parse(text);
    ASSERT_TRUE(doc) << text;
    std::vector<DOMNode*> contexts;
    ASSERT_TRUE(qebo::xpath::selectNodes(u"//*", doc.get(), ns, nullptr, &contexts, nullptr));
    contexts.insert(contexts.begin(), doc.get());
    struct Case {
      std::string fast, general;
      std::vector<const DOMNode*> contexts;
      std::vector<std::string> want;
    };
    std::vector<Case> cases(60);
    for (Case& c : cases) {
      std::tie(c.fast, c.general) = gen.path();
      ASSERT_TRUE(takesChildWalk(c.fast, ns)) << c.fast;
      ASSERT_FALSE(takesChildWalk(c.general, ns)) << c.general;
      for (int k = 0; k < 4; ++k)
        c.contexts.push_back(contexts[static_cast<size_t>(gen.pick(static_cast<int>(contexts.size())))]);
    }
    // The general evaluation on a thread of its own, away from the walks made on this one.
    std::thread([&] {
      for (Case& c : cases)
        for (const DOMNode* context : c.contexts) c.want.push_back(oneShot(c.general, context, ns));
    }).join();
    for (const Case& c : cases) {
      Expression kept = compileOk(c.fast, ns);
      for (size_t k = 0; k < c.contexts.size(); ++k) {
        const DOMNode* context = c.contexts[k];
        const std::string& want = c.want[k];
        // The first evaluation makes the plans, the second one follows them.
        EXPECT_EQ(evaluateKept(kept, context), want) << text << "\n"
                                                     << c.fast << " from " << describe(context);
        EXPECT_EQ(evaluateKept(kept, context), want) << text << "\n"
                                                     << c.fast << " from " << describe(context);
        EXPECT_EQ(oneShot(c.general, context, ns), want) << text << "\n"
                                                         << c.general << " from " << describe(context);
        ++compared;
        if (!want.empty()) ++nonEmpty;
      }
    }
  }
  EXPECT_GT(nonEmpty, compared / 4) << "too few cases with a non-empty result";
}

TEST(ChildPaths, OnlyChildStepsWithPlainPositionsTakeTheWalk) {
  NamespaceResolver ns = resolver();
  const std::pair<const char*, bool> cases[] = {
      {"/r/list/item", true},
      {"item/name/text()", true},
      {"/*[1]/*[1]/list/*[2900]/p:item", true},
      {"child::item/node()", true},
      {"/", false},
      {"//item", false},
      {"/r/list/item[@n]", false},
      {"/r/list/item[1][2]", false},
      {"/r/list/item[last()]", false},
      {"/r/list/item/@n", false},
      {"/r/list/item/..", false},
      {"(/r/list)/item", false},
  };
  for (auto [expr, walk] : cases) EXPECT_EQ(takesChildWalk(expr, ns), walk) << expr;
}

// ---- a kept expression across DOM edits ------------------------------------------------------

class KeptAcrossEdits : public ::testing::Test {
 public:  // for the table of edits
  void SetUp() override {
    std::string text = "<r xmlns:p='urn:p'><list>";
    for (int i = 1; i <= 80; ++i) {
      std::string n = std::to_string(i);
      text += i % 10 == 0 ? "<p:item n='" + n + "'/>" : "<item n='" + n + "'><name>t" + n + "</name></item>";
    }
    text += "</list></r>";
    doc_ = parse(text);
    ASSERT_TRUE(doc_);
    list_ = doc_->getDocumentElement()->getFirstChild();
  }
  DOMNode* child(int k) {
    DOMNode* c = list_->getFirstChild();
    while (--k > 0) c = c->getNextSibling();
    return c;
  }
  xercesc::DOMElement* element(const char* name) { return doc_->createElementNS(nullptr, u16(name).c_str()); }

  DocPtr doc_;
  DOMNode* list_ = nullptr;
};

TEST_F(KeptAcrossEdits, AnswerAsAFreshlyCompiledExpression) {
  NamespaceResolver ns = resolver();
  const char* const exprs[] = {"/r/list/item",
                               "/r/list/*[7]",
                               "/r/list/*[79]",
                               "/r/list/item[3]/name/text()",
                               "/r/list/item/name",
                               "/r/list/p:item",
                               "count(/r/list/item[@n])",
                               "sum(/r/list/*/@n)",
                               "//item[name]",
                               "//name/text()",
                               "/r/list/*[name = 't5' or @n = '10']",
                               "count(//*)"};
  struct Edit {
    const char* what;
    std::function<void(KeptAcrossEdits&)> apply;
  };
  const Edit edits[] = {
      {"insert", [](KeptAcrossEdits& t) { t.list_->insertBefore(t.element("item"), t.child(5)); }},
      {"append", [](KeptAcrossEdits& t) { t.list_->appendChild(t.element("item")); }},
      {"remove", [](KeptAcrossEdits& t) { t.list_->removeChild(t.child(3))->release(); }},
      {"replace",
       [](KeptAcrossEdits& t) { t.list_->replaceChild(t.element("other"), t.child(2))->release(); }},
      {"rename", [](KeptAcrossEdits& t) { t.doc_->renameNode(t.child(4), nullptr, u"other"); }},
      {"rename into a namespace",
       [](KeptAcrossEdits& t) { t.doc_->renameNode(t.child(1), u"urn:p", u"p:item"); }},
      {"removeAttribute",
       [](KeptAcrossEdits& t) { static_cast<xercesc::DOMElement*>(t.child(6))->removeAttribute(u"n"); }},
      {"setData",
       [](KeptAcrossEdits& t) {
         static_cast<xercesc::DOMText*>(t.child(3)->getFirstChild()->getFirstChild())->setData(u"changed");
       }},
      {"setTextContent", [](KeptAcrossEdits& t) { t.child(3)->setTextContent(u"flat"); }},
      {"setTextContent on the list", [](KeptAcrossEdits& t) { t.list_->setTextContent(u"gone"); }},
  };
  for (const Edit& edit : edits) {
    SetUp();
    std::vector<Expression> kept;
    std::vector<std::string> before;
    for (const char* x : exprs) {
      kept.push_back(compileOk(x, ns));
      before.push_back(evaluateKept(kept.back(), doc_.get()));
      EXPECT_EQ(before.back(), reference(x, doc_.get(), ns)) << x;
      EXPECT_EQ(before.back(), oneShot(x, doc_.get(), ns)) << x;
    }
    edit.apply(*this);
    bool changed = false;
    for (size_t i = 0; i < kept.size(); ++i) {
      std::string after = evaluateKept(kept[i], doc_.get());
      EXPECT_EQ(after, reference(exprs[i], doc_.get(), ns)) << edit.what << ": " << exprs[i];
      EXPECT_EQ(oneShot(exprs[i], doc_.get(), ns), after) << edit.what << ": one-shot " << exprs[i];
      changed = changed || after != before[i];
    }
    EXPECT_TRUE(changed) << edit.what << " changed no result: the case tests nothing";
  }
}

// A document released and another parsed, likely at the same addresses, with the same number of
// nodes in another shape: the plans of the first must not show through. The lists are long
// enough for their walks to be kept for one-shot evaluations too.
TEST(ChildPaths, KeptAcrossDocuments) {
  NamespaceResolver ns = resolver();
  std::string pad;
  for (int i = 0; i < 70; ++i) pad += "<z/>";
  const std::string texts[] = {
      "<r><list>" + pad + "<a/><b><c/></b><d/><e/><f/></list></r>",
      "<r><list>" + pad + "<a/><b/><c/><d/><e/><f/></list></r>",
      "<r><list>" + pad + "<a/><b/><!--x--><d/><e/><f/></list></r>",
      "<r><list><a/></list>" + pad + "<b/><c/><d/><e/><f/></r>",
      "<r><list><a/>" + pad + "<b/><c/><d/><e/></list><f/></r>",
  };
  const char* const exprs[] = {"/r/list/*", "/r/list/*[73]", "/r/list/*/*", "/r/*[2]",
                               "//*",       "//*[c]",        "//d"};
  std::vector<Expression> kept;
  for (const char* x : exprs) kept.push_back(compileOk(x, ns));
  for (int round = 0; round < 3; ++round) {
    for (const std::string& text : texts) {
      DocPtr doc = parse(text);
      ASSERT_TRUE(doc);
      for (size_t i = 0; i < kept.size(); ++i) {
        std::string want = reference(exprs[i], doc.get(), ns);
        EXPECT_EQ(evaluateKept(kept[i], doc.get()), want) << text << ": " << exprs[i];
        EXPECT_EQ(oneShot(exprs[i], doc.get(), ns), want) << text << ": one-shot " << exprs[i];
      }
    }
  }
}

// The plans belong to one evaluation at a time; others evaluate without them.
TEST(ChildPaths, KeptAndSharedByThreads) {
  std::string text = "<r><list>";
  for (int i = 0; i < 500; ++i) text += i % 7 ? "<a/>" : "<b>x</b>";
  text += "</list></r>";
  DocPtr doc = parse(text);
  ASSERT_TRUE(doc);
  NamespaceResolver ns = resolver();
  const Expression kept = compileOk("/r/list/b/text()", ns);
  const std::string want = reference("/r/list/b/text()", doc.get(), ns);
  std::vector<std::thread> threads;
  std::vector<int> wrong(4, 0);
  for (size_t t = 0; t < wrong.size(); ++t) {
    threads.emplace_back([&, t] {
      for (int i = 0; i < 200; ++i) {
        std::vector<DOMNode*> nodes;
        if (!kept.selectNodes(doc.get(), nullptr, &nodes, nullptr) || nodes.size() != 72) ++wrong[t];
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int w : wrong) EXPECT_EQ(w, 0);
  EXPECT_EQ(std::count(want.begin(), want.end(), ';'), 71);
}

}  // namespace

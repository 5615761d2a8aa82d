// Evaluation of compiled expressions, and the public entry points.
//
// Data model choices, as callers see them:
// - Every DOM text and CDATA node is a node of its own (text() selects each), while the
//   string-value of an element is the whole of its text content.
// - Namespace nodes, then attributes follow their element and precede its children, in the
//   order of the DOM's attribute map. Namespace declarations (xmlns, xmlns:p) are not
//   attributes; namespace nodes are made from them on demand (namespaces.cpp).
// - Entity reference nodes are transparent; document type nodes are not in the tree.
// - A node without namespace information (created without namespace processing) has no
//   namespace URI and its node name as local name.
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/XMLException.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <unordered_set>

#include "internal.h"

namespace qebo::xpath {
namespace detail {
namespace {

using xercesc::DOMNamedNodeMap;

constexpr char16_t kXmlUri[] = u"http://www.w3.org/XML/1998/namespace";

struct Val {
  Value::Type type = Value::Type::NodeSet;
  NodeVec nodes;
  std::u16string str;
  double num = 0;
  bool b = false;

  static Val ofNodes(NodeVec v) {
    Val r;
    r.nodes = std::move(v);
    return r;
  }
  static Val ofString(std::u16string s) {
    Val r;
    r.type = Value::Type::String;
    r.str = std::move(s);
    return r;
  }
  static Val ofNumber(double d) {
    Val r;
    r.type = Value::Type::Number;
    r.num = d;
    return r;
  }
  static Val ofBool(bool b) {
    Val r;
    r.type = Value::Type::Boolean;
    r.b = b;
    return r;
  }
};

struct Ctx {
  DOMNode* node;
  size_t pos;
  size_t size;
};

// Strings looked up by view, without making a string of each key.
struct ViewHash {
  using is_transparent = void;
  size_t operator()(std::u16string_view v) const { return std::hash<std::u16string_view>()(v); }
};
using StringSet = std::unordered_set<std::u16string, ViewHash, std::equal_to<>>;

double nan() { return std::numeric_limits<double>::quiet_NaN(); }

bool numToBool(double d) { return d != 0 && !std::isnan(d); }

std::u16string toStr(const Val& v) {
  switch (v.type) {
    case Value::Type::NodeSet:
      return v.nodes.empty() ? std::u16string() : stringValue(v.nodes.front());
    case Value::Type::String:
      return v.str;
    case Value::Type::Number:
      return numberToString(v.num);
    case Value::Type::Boolean:
      return v.b ? u"true" : u"false";
  }
  return {};
}

double toNum(const Val& v) {
  switch (v.type) {
    case Value::Type::NodeSet: {
      if (v.nodes.empty()) return nan();
      std::u16string buf;
      return stringToNumber(stringValue(v.nodes.front(), buf));
    }
    case Value::Type::String:
      return stringToNumber(v.str);
    case Value::Type::Number:
      return v.num;
    case Value::Type::Boolean:
      return v.b ? 1 : 0;
  }
  return nan();
}

bool toBool(const Val& v) {
  switch (v.type) {
    case Value::Type::NodeSet:
      return !v.nodes.empty();
    case Value::Type::String:
      return !v.str.empty();
    case Value::Type::Number:
      return numToBool(v.num);
    case Value::Type::Boolean:
      return v.b;
  }
  return false;
}

// Null-terminated DOM string against a name.
[[gnu::always_inline]] inline bool sameName(const XMLCh* a, const std::u16string& b) {
  if (!a) return b.empty();
  size_t n = b.size();
  for (size_t i = 0; i < n; ++i)
    if (a[i] != b[i]) return false;
  return a[n] == 0;
}

inline bool isXmlnsName(const XMLCh* name) {
  return name && name[0] == u'x' && name[1] == u'm' && name[2] == u'l' && name[3] == u'n' &&
         name[4] == u's' && (name[5] == 0 || name[5] == u':');
}

[[gnu::always_inline]] inline bool matchName(const NodeTest& t, const DOMNode* n) {
  if (isXercesElement(n)) {
    auto* e = static_cast<const xercesc::DOMElementNSImpl*>(n);
    return sameName(ElementFields::localName(e), t.local) && sameName(ElementFields::namespaceUri(e), t.uri);
  }
  const XMLCh* ln = n->getLocalName();
  if (!ln) return t.uri.empty() && sameName(n->getNodeName(), t.local);
  return sameName(ln, t.local) && sameName(n->getNamespaceURI(), t.uri);
}

// principal: ELEMENT_NODE, or ATTRIBUTE_NODE on the attribute axis.
[[gnu::always_inline]] inline bool matches(const NodeTest& t, const DOMNode* n, short type, short principal) {
  switch (t.kind) {
    case TestKind::Node:
      return true;
    case TestKind::Text:
      return type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE;
    case TestKind::Comment:
      return type == DOMNode::COMMENT_NODE;
    case TestKind::PI:
      return type == DOMNode::PROCESSING_INSTRUCTION_NODE &&
             (!t.hasTarget || sameName(n->getNodeName(), t.local));
    case TestKind::AnyName:
      return type == principal;
    case TestKind::NamespaceAny:
      return type == principal && n->getLocalName() && sameName(n->getNamespaceURI(), t.uri);
    case TestKind::Name:
      return type == principal && matchName(t, n);
  }
  return false;
}

// The subtree of root in reverse document order (root last).
template <class F>
bool walkSubtreeReverse(DOMNode* root, F&& f) {
  auto deepestLast = [](DOMNode* c) {
    while (typeOf(c) == DOMNode::ELEMENT_NODE) {
      DOMNode* k = lastChild(c);
      if (!k) break;
      c = k;
    }
    return c;
  };
  DOMNode* c = deepestLast(root);
  for (;;) {
    if (f(c, typeOf(c))) return true;
    if (c == root) return false;
    if (DOMNode* p = previousSibling(c)) {
      c = deepestLast(p);
    } else {
      c = parentOf(c);
    }
  }
}

// Attributes (and namespace nodes) have a parent but are nobody's children or siblings.
bool isAttributeLike(const DOMNode* n) {
  short t = typeOf(n);
  return t == DOMNode::ATTRIBUTE_NODE || t == kNamespaceNode;
}

// The expanded name of a namespace node is its prefix, in no namespace.
bool matchesNamespaceNode(const NodeTest& t, const DOMNode* n) {
  switch (t.kind) {
    case TestKind::Node:
    case TestKind::AnyName:
      return true;
    case TestKind::Name:
      return t.uri.empty() && sameName(n->getNodeName(), t.local);
    default:
      return false;
  }
}

bool isAncestorOf(const DOMNode* a, const DOMNode* n) {
  for (const DOMNode* p = parentOf(n); p; p = parentOf(p))
    if (p == a) return true;
  return false;
}

// Code points of UTF-16 text.
std::u32string toU32(std::u16string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      out += static_cast<char32_t>(0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00));
      ++i;
    } else {
      out += c;
    }
  }
  return out;
}
void appendU32(std::u16string& out, char32_t c) {
  if (c >= 0x10000) {
    c -= 0x10000;
    out += static_cast<char16_t>(0xD800 + (c >> 10));
    out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
  } else {
    out += static_cast<char16_t>(c);
  }
}

double xround(double x) {
  if (std::isnan(x) || std::isinf(x) || x == 0) return x;
  if (x < 0 && x >= -0.5) return -0.0;
  double f = std::floor(x);
  return x - f >= 0.5 ? f + 1 : f;
}

bool cmpNum(Kind op, double a, double b) {
  switch (op) {
    case Kind::Eq:
      return a == b;
    case Kind::Ne:
      return a != b;
    case Kind::Lt:
      return a < b;
    case Kind::Le:
      return a <= b;
    case Kind::Gt:
      return a > b;
    case Kind::Ge:
      return a >= b;
    default:
      return false;
  }
}

Kind mirror(Kind op) {
  switch (op) {
    case Kind::Lt:
      return Kind::Gt;
    case Kind::Le:
      return Kind::Ge;
    case Kind::Gt:
      return Kind::Lt;
    case Kind::Ge:
      return Kind::Le;
    default:
      return op;
  }
}

bool isEquality(Kind op) { return op == Kind::Eq || op == Kind::Ne; }

bool isSimpleAttribute(const Expr& e) {
  return e.kind == Kind::Path && !e.filter && !e.absolute && e.steps.size() == 1 &&
         e.steps[0].axis == Axis::Attribute && e.steps[0].test.kind == TestKind::Name &&
         e.steps[0].predicates.empty();
}

class Evaluator {
 public:
  // evaluation: the number of this evaluation among those that use the expression's plans, or 0
  // for one that does not use them.
  Evaluator(const Variables* vars, uint64_t evaluation) : vars_(vars), evaluation_(evaluation) {}

  Val eval(const Expr& e, const Ctx& c) {
    if (e.invariant) return hoist(e, c).value;
    return evalNow(e, c);
  }

  Val evalNow(const Expr& e, const Ctx& c) {
    switch (e.kind) {
      case Kind::Literal:
        return Val::ofString(e.text);
      case Kind::Number:
        return Val::ofNumber(e.number);
      case Kind::Variable: {
        const Value* v = vars_ ? vars_->find(e.text) : nullptr;
        if (!v) fail(ErrorCode::UnboundVariable, u"Variable $" + e.text + u" is not bound");
        switch (v->type()) {
          case Value::Type::NodeSet:
            return Val::ofNodes(v->nodeSet());
          case Value::Type::String:
            return Val::ofString(v->asString());
          case Value::Type::Number:
            return Val::ofNumber(v->asNumber());
          case Value::Type::Boolean:
            return Val::ofBool(v->asBoolean());
        }
        return {};
      }
      case Kind::Call:
        return call(e, c);
      case Kind::Or:
      case Kind::And:
      case Kind::Eq:
      case Kind::Ne:
      case Kind::Lt:
      case Kind::Le:
      case Kind::Gt:
      case Kind::Ge:
        return Val::ofBool(truth(e, c));
      case Kind::Add:
        return Val::ofNumber(num(*e.args[0], c) + num(*e.args[1], c));
      case Kind::Sub:
        return Val::ofNumber(num(*e.args[0], c) - num(*e.args[1], c));
      case Kind::Mul:
        return Val::ofNumber(num(*e.args[0], c) * num(*e.args[1], c));
      case Kind::Div:
        return Val::ofNumber(num(*e.args[0], c) / num(*e.args[1], c));
      case Kind::Mod:
        return Val::ofNumber(std::fmod(num(*e.args[0], c), num(*e.args[1], c)));
      case Kind::Neg:
        return Val::ofNumber(-num(*e.args[0], c));
      case Kind::Union: {
        // a | b | c: every operand, then one sort.
        NodeVec all;
        if (unionOperands(e, c, all) > 1) sortDocumentOrder(all);
        return Val::ofNodes(std::move(all));
      }
      case Kind::Path:
        return Val::ofNodes(path(e, c));
    }
    fail(ErrorCode::Internal, u"Unknown expression kind");
  }

  // Appends the nodes of every operand of a chain of unions, left to right; returns how many
  // operands gave nodes.
  size_t unionOperands(const Expr& e, const Ctx& c, NodeVec& all) {
    std::vector<const Expr*> ops;  // a right operand after its left chain
    const Expr* u = &e;
    for (; u->kind == Kind::Union && !u->invariant; u = u->args[0].get()) ops.push_back(u->args[1].get());
    ops.push_back(u);
    size_t given = 0;
    for (auto it = ops.rbegin(); it != ops.rend(); ++it) {
      Val v = eval(**it, c);
      if (v.type != Value::Type::NodeSet)
        fail(ErrorCode::WrongType, u"The operands of '|' must be node-sets");
      if (v.nodes.empty()) continue;
      ++given;
      if (all.empty())
        all = std::move(v.nodes);
      else
        all.insert(all.end(), v.nodes.begin(), v.nodes.end());
    }
    return given;
  }

  // The nodes of a node-set expression for count(): in any order, each once.
  size_t countNodes(const Expr& e, const Ctx& c) {
    NodeVec v;
    if (e.kind == Kind::Union && !e.invariant) {
      if (unionOperands(e, c, v) <= 1) return v.size();
    } else if (e.kind == Kind::Call && e.fn == Fn::Id && !e.invariant) {
      v = id(e, c, false);
    } else {
      return nodesArg(e, c, u"count").size();
    }
    std::sort(v.begin(), v.end(), std::less<DOMNode*>());
    return static_cast<size_t>(std::unique(v.begin(), v.end()) - v.begin());
  }

  double num(const Expr& e, const Ctx& c) {
    if (e.kind == Kind::Number) return e.number;
    return toNum(eval(e, c));
  }

  std::u16string str(const Expr& e, const Ctx& c) {
    if (e.kind == Kind::Literal) return e.text;
    return toStr(eval(e, c));
  }

  // The boolean value of e, with shortcuts for the usual predicate forms.
  bool truth(const Expr& e, const Ctx& c) {
    switch (e.kind) {
      case Kind::Or:
        return truth(*e.args[0], c) || truth(*e.args[1], c);
      case Kind::And:
        return truth(*e.args[0], c) && truth(*e.args[1], c);
      case Kind::Eq:
      case Kind::Ne:
      case Kind::Lt:
      case Kind::Le:
      case Kind::Gt:
      case Kind::Ge: {
        const Expr& l = *e.args[0];
        const Expr& r = *e.args[1];
        if (isEquality(e.kind)) {
          if (isSimpleAttribute(l) && r.kind == Kind::Literal) return attributeEquals(e.kind, l, r.text, c);
          if (isSimpleAttribute(r) && l.kind == Kind::Literal) return attributeEquals(e.kind, r, l.text, c);
        }
        if (e.kind == Kind::Eq && (l.invariant || r.invariant)) {
          // A node-set against the same node-set for every context node: its string-values
          // are collected once.
          const Expr& fixed = r.invariant ? r : l;
          const Expr& other = r.invariant ? l : r;
          Hoisted& h = hoist(fixed, c);
          Val o = eval(other, c);
          if (h.value.type == Value::Type::NodeSet && o.type == Value::Type::NodeSet) {
            if (h.value.nodes.empty()) return false;
            const StringSet& values = stringsOf(h);
            std::u16string buf;
            for (DOMNode* n : o.nodes)
              if (values.find(stringValue(n, buf)) != values.end()) return true;
            return false;
          }
          return r.invariant ? compare(e.kind, o, h.value) : compare(e.kind, h.value, o);
        }
        return compare(e.kind, eval(l, c), eval(r, c));
      }
      case Kind::Call:
        if (e.fn == Fn::Not) return !truth(*e.args[0], c);
        if (e.fn == Fn::True) return true;
        if (e.fn == Fn::False) return false;
        if (e.fn == Fn::Boolean) return truth(*e.args[0], c);
        return toBool(eval(e, c));
      default:
        return toBool(eval(e, c));
    }
  }

  NodeVec path(const Expr& e, const Ctx& c) {
    if (e.childOnly) {
      DOMNode* n = need(c);
      NodeVec out;
      childSteps(e, 0, e.absolute ? rootOf(n) : n, out);
      return out;
    }
    NodeVec cur;
    bool flat = true;
    if (e.filter) {
      Val v = eval(*e.filter, c);
      if (v.type != Value::Type::NodeSet) {
        fail(ErrorCode::WrongType, e.filterPredicates.empty() ? u"A path step needs a node-set to start from"
                                                              : u"A predicate needs a node-set to filter");
      }
      cur = std::move(v.nodes);
      applyPredicates(e.filterPredicates, 0, cur);
      flat = cur.size() <= 1;
    } else {
      DOMNode* n = need(c);
      cur.push_back(e.absolute ? rootOf(n) : n);
    }
    for (size_t i = 0; i < e.steps.size() && !cur.empty(); ++i) {
      const Step& s = e.steps[i];
      if (i + 1 < e.steps.size() && s.axis == Axis::DescendantOrSelf && s.test.kind == TestKind::Node &&
          s.predicates.empty()) {
        const Step& next = e.steps[i + 1];
        if (next.axis == Axis::Attribute || (next.axis == Axis::Child && !next.predicates.empty())) {
          cur = descendantsThen(s, next, cur, flat);
          ++i;
          continue;
        }
      }
      cur = step(s, cur, flat);
    }
    return cur;
  }

 private:
  // Values computed once per evaluation (per tree of the context node).
  struct Hoisted {
    Val value;
    std::unique_ptr<StringSet> strings;
  };
  Hoisted& hoist(const Expr& e, const Ctx& c) {
    std::pair<const Expr*, const DOMNode*> key(&e, c.node ? rootOf(c.node) : nullptr);
    auto it = hoisted_.find(key);
    if (it != hoisted_.end()) return it->second;
    Val v = evalNow(e, c);
    return hoisted_.emplace(key, Hoisted{std::move(v), nullptr}).first->second;
  }
  static const StringSet& stringsOf(Hoisted& h) {
    if (!h.strings) {
      h.strings = std::make_unique<StringSet>();
      for (DOMNode* n : h.value.nodes) h.strings->insert(stringValue(n));
    }
    return *h.strings;
  }
  std::map<std::pair<const Expr*, const DOMNode*>, Hoisted> hoisted_;

  static DOMNode* need(const Ctx& c) {
    if (!c.node) fail(ErrorCode::NoContext, u"The expression needs a context node");
    return c.node;
  }

  // A path of child steps from one node: depth first, each step's matches in order, so the
  // result comes out in document order and without duplicates.
  void childSteps(const Expr& e, size_t i, DOMNode* n, NodeVec& out) {
    if (!isXercesElement(n) && !hasChildren(n->getNodeType())) return;
    const Step& s = e.steps[i];
    size_t want = 0;  // the position asked for; 0: every match
    if (s.constantPosition) {
      double k = s.position;
      if (!(k >= 1 && k == std::floor(k))) return;
      want = k > 1e18 ? SIZE_MAX : static_cast<size_t>(k);
    }
    const bool last = i + 1 == e.steps.size();
    size_t seen = 0;
    const bool names = s.test.kind == TestKind::Name || s.test.kind == TestKind::NamespaceAny;
    eachChild(n, evaluation_ ? &s.plan : nullptr, evaluation_, names, [&](DOMNode* m, short type) {
      if (!matches(s.test, m, type, DOMNode::ELEMENT_NODE)) return false;
      if (want && ++seen != want) return false;
      if (last)
        out.push_back(m);
      else
        childSteps(e, i + 1, m, out);
      return want != 0;
    });
  }

  // @name = 'literal' without building a node-set.
  bool attributeEquals(Kind op, const Expr& attr, const std::u16string& lit, const Ctx& c) {
    DOMNode* n = need(c);
    if (n->getNodeType() != DOMNode::ELEMENT_NODE) return false;
    DOMNamedNodeMap* attrs = n->getAttributes();
    if (!attrs) return false;
    const NodeTest& t = attr.steps[0].test;
    XMLSize_t len = attrs->getLength();
    for (XMLSize_t i = 0; i < len; ++i) {
      DOMNode* a = attrs->item(i);
      if (!matchName(t, a) || isXmlnsName(a->getNodeName())) continue;
      bool same = attributeValue(a) == lit;
      if (same == (op == Kind::Eq)) return true;
    }
    return false;
  }

  void applyPredicates(const std::vector<ExprPtr>& preds, size_t first, NodeVec& v) {
    for (size_t i = first; i < preds.size() && !v.empty(); ++i) {
      const Expr& p = *preds[i];
      if (p.kind == Kind::Number) {
        double k = p.number;
        if (k >= 1 && k <= static_cast<double>(v.size()) && k == std::floor(k)) {
          v[0] = v[static_cast<size_t>(k) - 1];
          v.erase(v.begin() + 1, v.end());
        } else {
          v.clear();
        }
        continue;
      }
      size_t size = v.size(), w = 0;
      for (size_t j = 0; j < size; ++j) {
        Ctx pc{v[j], j + 1, size};
        if (keeps(p, pc)) v[w++] = v[j];
      }
      v.erase(v.begin() + static_cast<std::ptrdiff_t>(w), v.end());
    }
  }

  bool keeps(const Expr& p, const Ctx& c) {
    switch (p.kind) {
      case Kind::Or:
      case Kind::And:
      case Kind::Eq:
      case Kind::Ne:
      case Kind::Lt:
      case Kind::Le:
      case Kind::Gt:
      case Kind::Ge:
        return truth(p, c);
      default: {
        Val r = eval(p, c);
        if (r.type == Value::Type::Number) return r.num == static_cast<double>(c.pos);
        return toBool(r);
      }
    }
  }

  // Adds the nodes of the axis from n that pass the test, in axis order, at most limit of them.
  void collect(const Step& s, DOMNode* n, NodeVec& out, size_t limit) {
    const NodeTest& t = s.test;
    const size_t base = out.size();
    constexpr short E = DOMNode::ELEMENT_NODE;
    auto take = [&](DOMNode* m, short type) {
      if (matches(t, m, type, E)) {
        out.push_back(m);
        return out.size() - base >= limit;
      }
      return false;
    };
    short nt = n->getNodeType();
    Plan* plan = evaluation_ ? &s.plan : nullptr;
    const bool names = t.kind == TestKind::Name || t.kind == TestKind::NamespaceAny;
    switch (s.axis) {
      case Axis::Child:
        if (!hasChildren(nt)) return;
        eachChild(n, plan, evaluation_, names, take);
        return;
      case Axis::Descendant:
        walkDescendants(n, take, plan, evaluation_, names);
        return;
      case Axis::DescendantOrSelf:
        if (take(n, nt)) return;
        walkDescendants(n, take, plan, evaluation_, names);
        return;
      case Axis::Attribute: {
        if (nt != E) return;
        DOMNamedNodeMap* attrs = n->getAttributes();
        if (!attrs) return;
        XMLSize_t len = attrs->getLength();
        for (XMLSize_t i = 0; i < len; ++i) {
          DOMNode* a = attrs->item(i);
          if (!matches(t, a, DOMNode::ATTRIBUTE_NODE, DOMNode::ATTRIBUTE_NODE) ||
              isXmlnsName(a->getNodeName()))
            continue;
          out.push_back(a);
          if (out.size() - base >= limit) return;
        }
        return;
      }
      case Axis::Self:
        take(n, nt);
        return;
      case Axis::Parent:
        if (DOMNode* p = parentOf(n)) take(p, p->getNodeType());
        return;
      case Axis::Ancestor:
        for (DOMNode* p = parentOf(n); p; p = parentOf(p))
          if (take(p, p->getNodeType())) return;
        return;
      case Axis::AncestorOrSelf:
        for (DOMNode* p = n; p; p = parentOf(p))
          if (take(p, p->getNodeType())) return;
        return;
      case Axis::FollowingSibling:
        if (isAttributeLike(n) || !parentOf(n)) return;
        for (DOMNode* c = nextSibling(n); c; c = nextSibling(c))
          if (take(c, c->getNodeType())) return;
        return;
      case Axis::PrecedingSibling:
        if (isAttributeLike(n) || !parentOf(n)) return;
        for (DOMNode* c = previousSibling(n); c; c = previousSibling(c))
          if (take(c, c->getNodeType())) return;
        return;
      case Axis::Following: {
        DOMNode* start = n;
        if (isAttributeLike(n)) {
          start = parentOf(n);
          if (!start || walkDescendants(start, take)) return;
        }
        for (DOMNode* m = start; m; m = parentOf(m)) {
          if (!parentOf(m)) break;
          for (DOMNode* sib = nextSibling(m); sib; sib = nextSibling(sib)) {
            if (take(sib, sib->getNodeType())) return;
            if (walkDescendants(sib, take)) return;
          }
        }
        return;
      }
      case Axis::Preceding: {
        DOMNode* start = isAttributeLike(n) ? parentOf(n) : n;
        if (limit == SIZE_MAX) {
          // All of them: walked forwards (the way the DOM's links are fast to follow), from the
          // top, through what comes before each ancestor; then turned round.
          NodeVec chain;
          for (DOMNode* m = start; m; m = parentOf(m)) chain.push_back(m);
          for (size_t i = chain.size() - 1; i >= 1; --i) {
            DOMNode* stop = chain[i - 1];
            walkDescendants(chain[i], [&](DOMNode* c, short type) { return c == stop || take(c, type); });
          }
          std::reverse(out.begin() + static_cast<std::ptrdiff_t>(base), out.end());
          return;
        }
        for (DOMNode* m = start; m; m = parentOf(m)) {
          if (!parentOf(m)) break;
          for (DOMNode* sib = previousSibling(m); sib; sib = previousSibling(sib))
            if (walkSubtreeReverse(sib, take)) return;
        }
        return;
      }
      case Axis::Namespace: {
        if (nt != E) return;
        NodeVec all;
        namespaceNodes(n, all);
        for (DOMNode* m : all) {
          if (!matchesNamespaceNode(t, m)) continue;
          out.push_back(m);
          if (out.size() - base >= limit) return;
        }
        return;
      }
    }
  }

  NodeVec step(const Step& s, const NodeVec& in, bool& flat) {
    NodeVec out;
    const bool single = in.size() == 1;
    const bool descending = s.axis == Axis::Descendant || s.axis == Axis::DescendantOrSelf;
    bool sorted = false;
    bool newFlat = false;
    switch (s.axis) {
      case Axis::Child:
        sorted = flat;
        newFlat = flat;
        break;
      case Axis::Attribute:
        sorted = true;
        newFlat = true;
        break;
      case Axis::Self:
        sorted = true;
        newFlat = flat;
        break;
      case Axis::Descendant:
      case Axis::DescendantOrSelf:
        sorted = true;
        break;
      case Axis::Parent:
      case Axis::FollowingSibling:
      case Axis::PrecedingSibling:
        sorted = single;
        newFlat = single;
        break;
      default:
        sorted = single;
        break;
    }

    // Descendants of nested context nodes: only the outermost ones matter, and their subtrees
    // come out in document order.
    const NodeVec* src = &in;
    NodeVec tops;
    if (!descending || flat) {
    } else if (!s.positionFree) {
      sorted = false;  // positions count per context node: every context node is needed
    } else {
      DOMNode* last = nullptr;
      for (DOMNode* n : in) {
        if (isAttributeLike(n)) {
          if (s.axis == Axis::Descendant) continue;
          sorted = false;  // an attribute's self comes before its element's children
        } else if (last && isAncestorOf(last, n)) {
          continue;
        } else {
          last = n;
        }
        tops.push_back(n);
      }
      src = &tops;
    }

    // Several context nodes on the other axes: with no predicate looking at positions, the
    // nodes of the axis from some context nodes include those from the others, so only those
    // are walked; the result stays linear in size.
    if (!single && s.positionFree) {
      switch (s.axis) {
        case Axis::Parent:
        case Axis::Ancestor:
        case Axis::AncestorOrSelf:
          return ancestors(s, in, flat);
        case Axis::Following: {
          // The context node whose subtree ends first: the first one, or a node inside it.
          DOMNode* from = in.front();
          for (size_t i = 1; i < in.size() && isAncestorOf(from, in[i]); ++i) from = in[i];
          tops.assign(1, from);
          src = &tops;
          sorted = true;
          break;
        }
        case Axis::Preceding:
          tops.assign(1, in.back());
          src = &tops;
          sorted = true;
          break;
        case Axis::FollowingSibling:
        case Axis::PrecedingSibling: {
          // Per parent, the first context node (following) or the last (preceding).
          std::unordered_set<DOMNode*> parents;
          const bool following = s.axis == Axis::FollowingSibling;
          for (size_t i = 0; i < in.size(); ++i) {
            DOMNode* n = in[following ? i : in.size() - 1 - i];
            if (isAttributeLike(n)) continue;
            if (parents.insert(parentOf(n)).second) tops.push_back(n);
          }
          if (!following) std::reverse(tops.begin(), tops.end());
          src = &tops;
          sorted = tops.size() <= 1;
          break;
        }
        default:
          break;
      }
    }
    // Otherwise the context nodes' axes may overlap: duplicates are dropped as they come.
    std::unordered_set<DOMNode*> seen;
    const bool overlap = !single && s.axis != Axis::Child && s.axis != Axis::Attribute &&
                         s.axis != Axis::Self && s.axis != Axis::Namespace && src == &in;

    size_t limit = SIZE_MAX;
    if (s.constantPosition) {
      double k = s.position;
      if (!(k >= 1 && k == std::floor(k))) return out;
      limit = k > 1e9 ? SIZE_MAX : static_cast<size_t>(k);
    }
    const bool reverse = isReverse(s.axis);
    if (s.predicates.empty()) {
      for (DOMNode* n : *src) {
        size_t from = out.size();
        collect(s, n, out, SIZE_MAX);
        if (reverse) std::reverse(out.begin() + static_cast<std::ptrdiff_t>(from), out.end());
      }
    } else {
      NodeVec tmp;
      for (DOMNode* n : *src) {
        tmp.clear();
        collect(s, n, tmp, limit);
        size_t first = 0;
        if (s.constantPosition) {
          if (tmp.size() < limit) continue;
          tmp[0] = tmp[limit - 1];
          tmp.erase(tmp.begin() + 1, tmp.end());
          first = 1;
        }
        applyPredicates(s.predicates, first, tmp);
        if (reverse) std::reverse(tmp.begin(), tmp.end());
        for (DOMNode* m : tmp)
          if (!overlap || seen.insert(m).second) out.push_back(m);
      }
    }
    if (!sorted) sortDocumentOrder(out);
    flat = newFlat || out.size() <= 1;
    return out;
  }

  // '//@a' and '//x[k]' (or other predicates that look at positions): one walk in document
  // order through the subtrees of the context nodes, giving each element's attributes, or each
  // parent's chosen children, as it passes them; no list of every node, no sorting.
  NodeVec descendantsThen(const Step& all, const Step& s, const NodeVec& in, bool& flat) {
    NodeVec tops;
    DOMNode* last = nullptr;
    for (DOMNode* n : in) {
      if (isAttributeLike(n)) continue;  // neither children nor attributes
      if (!flat && last && isAncestorOf(last, n)) continue;
      last = n;
      tops.push_back(n);
    }
    NodeVec out;
    Plan* plan = evaluation_ ? &all.plan : nullptr;
    if (s.axis == Axis::Attribute) {
      NodeVec tmp;
      auto attributes = [&](DOMNode* n, short type) {
        if (type != DOMNode::ELEMENT_NODE) return false;
        tmp.clear();
        collect(s, n, tmp, SIZE_MAX);
        applyPredicates(s.predicates, 0, tmp);
        out.insert(out.end(), tmp.begin(), tmp.end());
        return false;
      };
      for (DOMNode* t : tops) {
        attributes(t, typeOf(t));
        walkDescendants(t, attributes, plan, evaluation_, false);
      }
      flat = true;
      return out;
    }
    // The parents on the way down to the node being looked at; a parent enters when its first
    // node is met (it was met just before), with either a count of matches (a number as the
    // only predicate) or the children its predicates keep.
    const bool counting = s.constantPosition && s.predicates.size() == 1;
    size_t want = 0;
    if (s.constantPosition) {
      double k = s.position;
      if (!(k >= 1 && k == std::floor(k))) return out;
      want = k > 1e18 ? SIZE_MAX : static_cast<size_t>(k);
    }
    struct Parent {
      DOMNode* node;
      size_t count;  // matches so far, or the next kept child in chosen
      NodeVec chosen;
    };
    std::vector<Parent> parents;
    auto enter = [&](DOMNode* p) {
      Parent f{p, 0, {}};
      if (!counting) {
        collect(s, p, f.chosen, s.constantPosition ? want : SIZE_MAX);
        size_t first = 0;
        if (s.constantPosition) {
          if (f.chosen.size() < want) {
            f.chosen.clear();
          } else {
            f.chosen[0] = f.chosen[want - 1];
            f.chosen.resize(1);
            first = 1;
          }
        }
        applyPredicates(s.predicates, first, f.chosen);
      }
      parents.push_back(std::move(f));
    };
    for (DOMNode* t : tops) {
      parents.clear();
      DOMNode* previous = t;  // enters with its first node
      walkDescendants(
          t,
          [&](DOMNode* c, short type) {
            DOMNode* p = parentOf(c);
            if (p == previous)
              enter(p);
            else
              while (parents.back().node != p) parents.pop_back();
            previous = c;
            Parent& f = parents.back();
            if (counting) {
              if (f.count < want && matches(s.test, c, type, DOMNode::ELEMENT_NODE) && ++f.count == want)
                out.push_back(c);
            } else if (f.count < f.chosen.size() && f.chosen[f.count] == c) {
              out.push_back(c);
              ++f.count;
            }
            return false;
          },
          plan, evaluation_, false);
    }
    flat = out.size() <= 1;
    return out;
  }

  // Parent, ancestor and ancestor-or-self from several context nodes: each climb stops where
  // an earlier one has been, so every node is met once.
  NodeVec ancestors(const Step& s, const NodeVec& in, bool& flat) {
    NodeVec out;
    std::unordered_set<DOMNode*> seen;
    for (DOMNode* n : in) {
      DOMNode* p = s.axis == Axis::AncestorOrSelf ? n : parentOf(n);
      for (; p; p = s.axis == Axis::Parent ? nullptr : parentOf(p)) {
        if (!seen.insert(p).second) break;
        if (matches(s.test, p, p->getNodeType(), DOMNode::ELEMENT_NODE)) out.push_back(p);
      }
    }
    applyPredicates(s.predicates, 0, out);
    sortDocumentOrder(out);
    flat = out.size() <= 1;
    return out;
  }

  // ---- comparisons ----

  bool compare(Kind op, const Val& a, const Val& b) {
    using T = Value::Type;
    if (a.type == T::NodeSet && b.type == T::NodeSet) return compareSets(op, a.nodes, b.nodes);
    if (a.type == T::NodeSet) return compareSetWith(op, a, b);
    if (b.type == T::NodeSet) return compareSetWith(mirror(op), b, a);
    if (isEquality(op)) {
      bool eq;
      if (a.type == T::Boolean || b.type == T::Boolean)
        eq = toBool(a) == toBool(b);
      else if (a.type == T::Number || b.type == T::Number)
        return cmpNum(op, toNum(a), toNum(b));
      else
        eq = toStr(a) == toStr(b);
      return op == Kind::Eq ? eq : !eq;
    }
    return cmpNum(op, toNum(a), toNum(b));
  }

  bool compareSetWith(Kind op, const Val& set, const Val& other) {
    using T = Value::Type;
    std::u16string buf;
    switch (other.type) {
      case T::Boolean:
        if (isEquality(op)) return (toBool(set) == other.b) == (op == Kind::Eq);
        return cmpNum(op, toBool(set) ? 1 : 0, other.b ? 1 : 0);
      case T::Number:
        for (DOMNode* n : set.nodes)
          if (cmpNum(op, stringToNumber(stringValue(n, buf)), other.num)) return true;
        return false;
      case T::String:
        if (isEquality(op)) {
          for (DOMNode* n : set.nodes)
            if ((stringValue(n, buf) == other.str) == (op == Kind::Eq)) return true;
          return false;
        } else {
          double d = stringToNumber(other.str);
          for (DOMNode* n : set.nodes)
            if (cmpNum(op, stringToNumber(stringValue(n, buf)), d)) return true;
          return false;
        }
      case T::NodeSet:
        break;
    }
    return false;
  }

  bool compareSets(Kind op, const NodeVec& a, const NodeVec& b) {
    if (a.empty() || b.empty()) return false;
    if (op == Kind::Eq) {
      // The values of the smaller side, looked up for each node of the other.
      const NodeVec& few = a.size() <= b.size() ? a : b;
      const NodeVec& many = a.size() <= b.size() ? b : a;
      std::u16string buf;
      if (few.size() <= 8) {
        std::vector<std::u16string> vals;
        for (DOMNode* n : few) vals.push_back(stringValue(n));
        for (DOMNode* n : many) {
          std::u16string_view v = stringValue(n, buf);
          for (const auto& w : vals)
            if (w == v) return true;
        }
        return false;
      }
      StringSet vals;
      for (DOMNode* n : few) vals.insert(stringValue(n));
      for (DOMNode* n : many)
        if (vals.find(stringValue(n, buf)) != vals.end()) return true;
      return false;
    }
    if (op == Kind::Ne) {
      // Some pair differs unless every value on both sides is the same.
      std::u16string first = stringValue(a.front());
      std::u16string buf;
      for (DOMNode* n : a)
        if (stringValue(n, buf) != first) return true;
      for (DOMNode* n : b)
        if (stringValue(n, buf) != first) return true;
      return false;
    }
    // Relational: compare the extremes of the numeric values.
    auto range = [](const NodeVec& v, double& lo, double& hi) {
      std::u16string buf;
      lo = std::numeric_limits<double>::infinity();
      hi = -lo;
      bool any = false;
      for (DOMNode* n : v) {
        double d = stringToNumber(stringValue(n, buf));
        if (std::isnan(d)) continue;
        any = true;
        lo = std::min(lo, d);
        hi = std::max(hi, d);
      }
      return any;
    };
    double alo, ahi, blo, bhi;
    if (!range(a, alo, ahi) || !range(b, blo, bhi)) return false;
    switch (op) {
      case Kind::Lt:
        return alo < bhi;
      case Kind::Le:
        return alo <= bhi;
      case Kind::Gt:
        return ahi > blo;
      case Kind::Ge:
        return ahi >= blo;
      default:
        return false;
    }
  }

  // ---- functions ----

  NodeVec nodesArg(const Expr& e, const Ctx& c, const char16_t* fn) {
    Val v = eval(e, c);
    if (v.type != Value::Type::NodeSet)
      fail(ErrorCode::WrongType, std::u16string(u"The argument of ") + fn + u"() must be a node-set");
    return std::move(v.nodes);
  }

  // The node a name function looks at: the first of its argument, or the context node.
  DOMNode* nameSubject(const Expr& e, const Ctx& c, const char16_t* fn) {
    if (e.args.empty()) return need(c);
    NodeVec v = nodesArg(*e.args[0], c, fn);
    return v.empty() ? nullptr : v.front();
  }

  std::u16string contextString(const Expr& e, const Ctx& c) {
    if (!e.args.empty()) return str(*e.args[0], c);
    return stringValue(need(c));
  }

  Val call(const Expr& e, const Ctx& c) {
    switch (e.fn) {
      case Fn::Last:
        return Val::ofNumber(static_cast<double>(c.size));
      case Fn::Position:
        return Val::ofNumber(static_cast<double>(c.pos));
      case Fn::Count:
        return Val::ofNumber(static_cast<double>(countNodes(*e.args[0], c)));
      case Fn::Id:
        return Val::ofNodes(id(e, c, true));
      case Fn::LocalName: {
        DOMNode* n = nameSubject(e, c, u"local-name");
        if (!n) return Val::ofString({});
        short t = n->getNodeType();
        if (t == DOMNode::ELEMENT_NODE || t == DOMNode::ATTRIBUTE_NODE) {
          const XMLCh* ln = n->getLocalName();
          return Val::ofString(ln ? ln : n->getNodeName());
        }
        if (t == DOMNode::PROCESSING_INSTRUCTION_NODE || t == kNamespaceNode)
          return Val::ofString(n->getNodeName());
        return Val::ofString({});
      }
      case Fn::NamespaceUri: {
        DOMNode* n = nameSubject(e, c, u"namespace-uri");
        if (!n) return Val::ofString({});
        short t = n->getNodeType();
        const XMLCh* uri =
            (t == DOMNode::ELEMENT_NODE || t == DOMNode::ATTRIBUTE_NODE) ? n->getNamespaceURI() : nullptr;
        return Val::ofString(uri ? uri : u"");
      }
      case Fn::Name: {
        DOMNode* n = nameSubject(e, c, u"name");
        if (!n) return Val::ofString({});
        short t = n->getNodeType();
        if (t == DOMNode::ELEMENT_NODE || t == DOMNode::ATTRIBUTE_NODE ||
            t == DOMNode::PROCESSING_INSTRUCTION_NODE || t == kNamespaceNode)
          return Val::ofString(n->getNodeName());
        return Val::ofString({});
      }
      case Fn::String:
        return Val::ofString(contextString(e, c));
      case Fn::Concat: {
        std::u16string s;
        for (auto& a : e.args) s += str(*a, c);
        return Val::ofString(std::move(s));
      }
      case Fn::StartsWith:
        return Val::ofBool(str(*e.args[0], c).starts_with(str(*e.args[1], c)));
      case Fn::Contains:
        return Val::ofBool(str(*e.args[0], c).find(str(*e.args[1], c)) != std::u16string::npos);
      case Fn::SubstringBefore: {
        std::u16string s = str(*e.args[0], c), t = str(*e.args[1], c);
        size_t p = s.find(t);
        return Val::ofString(p == std::u16string::npos ? std::u16string() : s.substr(0, p));
      }
      case Fn::SubstringAfter: {
        std::u16string s = str(*e.args[0], c), t = str(*e.args[1], c);
        size_t p = s.find(t);
        return Val::ofString(p == std::u16string::npos ? std::u16string() : s.substr(p + t.size()));
      }
      case Fn::Substring: {
        std::u32string s = toU32(str(*e.args[0], c));
        double start = xround(num(*e.args[1], c));
        double end =
            e.args.size() > 2 ? start + xround(num(*e.args[2], c)) : std::numeric_limits<double>::infinity();
        std::u16string out;
        for (size_t i = 0; i < s.size(); ++i) {
          double p = static_cast<double>(i + 1);
          if (p >= start && p < end) appendU32(out, s[i]);
        }
        return Val::ofString(std::move(out));
      }
      case Fn::StringLength:
        return Val::ofNumber(static_cast<double>(toU32(contextString(e, c)).size()));
      case Fn::NormalizeSpace: {
        std::u16string s = contextString(e, c), out;
        bool pending = false;
        for (char16_t ch : s) {
          if (isSpace(ch)) {
            pending = !out.empty();
          } else {
            if (pending) out += u' ';
            pending = false;
            out += ch;
          }
        }
        return Val::ofString(std::move(out));
      }
      case Fn::Translate: {
        std::u32string s = toU32(str(*e.args[0], c));
        std::u32string from = toU32(str(*e.args[1], c));
        std::u32string to = toU32(str(*e.args[2], c));
        std::u16string out;
        for (char32_t ch : s) {
          size_t p = from.find(ch);
          if (p == std::u32string::npos)
            appendU32(out, ch);
          else if (p < to.size())
            appendU32(out, to[p]);
        }
        return Val::ofString(std::move(out));
      }
      case Fn::Boolean:
        return Val::ofBool(truth(*e.args[0], c));
      case Fn::Not:
        return Val::ofBool(!truth(*e.args[0], c));
      case Fn::True:
        return Val::ofBool(true);
      case Fn::False:
        return Val::ofBool(false);
      case Fn::Lang:
        return Val::ofBool(lang(str(*e.args[0], c), need(c)));
      case Fn::Number:
        if (e.args.empty()) {
          std::u16string buf;
          return Val::ofNumber(stringToNumber(stringValue(need(c), buf)));
        }
        return Val::ofNumber(num(*e.args[0], c));
      case Fn::Sum: {
        double s = 0;
        std::u16string buf;
        for (DOMNode* n : nodesArg(*e.args[0], c, u"sum")) s += stringToNumber(stringValue(n, buf));
        return Val::ofNumber(s);
      }
      case Fn::Floor:
        return Val::ofNumber(std::floor(num(*e.args[0], c)));
      case Fn::Ceiling:
        return Val::ofNumber(std::ceil(num(*e.args[0], c)));
      case Fn::Round:
        return Val::ofNumber(xround(num(*e.args[0], c)));
    }
    fail(ErrorCode::Internal, u"Unknown function");
  }

  // sorted: in document order without duplicates (else as found).
  NodeVec id(const Expr& e, const Ctx& c, bool sorted) {
    DOMNode* n = need(c);
    xercesc::DOMDocument* doc = n->getNodeType() == DOMNode::DOCUMENT_NODE
                                    ? static_cast<xercesc::DOMDocument*>(n)
                                    : n->getOwnerDocument();
    NodeVec out;
    if (!doc) return out;
    auto lookUp = [&](std::u16string_view t) {
      size_t i = 0;
      while (i < t.size()) {
        while (i < t.size() && isSpace(t[i])) ++i;
        size_t b = i;
        while (i < t.size() && !isSpace(t[i])) ++i;
        // The table still holds elements taken out of the document: they are not selected.
        if (i > b)
          if (DOMNode* el = elementById(doc, t.substr(b, i - b)); el && rootOf(el) == doc) out.push_back(el);
      }
    };
    const Expr& a = *e.args[0];
    if (a.kind == Kind::Literal) {
      lookUp(a.text);
    } else {
      Val arg = eval(a, c);
      if (arg.type == Value::Type::NodeSet) {
        std::u16string buf;
        for (DOMNode* m : arg.nodes) lookUp(stringValue(m, buf));
      } else {
        lookUp(toStr(arg));
      }
    }
    if (sorted) sortDocumentOrder(out);
    return out;
  }

  static bool lang(const std::u16string& want, DOMNode* n) {
    for (DOMNode* p = n; p; p = parentOf(p)) {
      if (p->getNodeType() != DOMNode::ELEMENT_NODE) continue;
      DOMNamedNodeMap* attrs = p->getAttributes();
      XMLSize_t len = attrs ? attrs->getLength() : 0;
      for (XMLSize_t i = 0; i < len; ++i) {
        DOMNode* a = attrs->item(i);
        const XMLCh* ln = a->getLocalName();
        bool isLang = ln ? (std::u16string_view(ln) == u"lang" && a->getNamespaceURI() &&
                            std::u16string_view(a->getNamespaceURI()) == kXmlUri)
                         : std::u16string_view(a->getNodeName()) == u"xml:lang";
        if (!isLang) continue;
        std::u16string_view have(a->getNodeValue());
        if (have.size() < want.size()) return false;
        for (size_t k = 0; k < want.size(); ++k) {
          char16_t x = have[k], y = want[k];
          if (x >= u'A' && x <= u'Z') x = static_cast<char16_t>(x + 32);
          if (y >= u'A' && y <= u'Z') y = static_cast<char16_t>(y + 32);
          if (x != y) return false;
        }
        return have.size() == want.size() || have[want.size()] == u'-';
      }
    }
    return false;
  }

  const Variables* vars_;
  uint64_t evaluation_;
};

// Holds the plans of the expression's steps for one evaluation, or nothing if another thread has them.
class PlanLease {
 public:
  explicit PlanLease(ExpressionImpl& impl)
      : flag_(impl.plansInUse), held_(!flag_.exchange(true, std::memory_order_acquire)) {
    if (held_) evaluation_ = ++impl.evaluations;
  }
  ~PlanLease() {
    if (held_) flag_.store(false, std::memory_order_release);
  }
  PlanLease(const PlanLease&) = delete;
  PlanLease& operator=(const PlanLease&) = delete;
  // The number of this evaluation among those that held the plans; 0 if not held.
  uint64_t evaluation() const { return evaluation_; }

 private:
  std::atomic<bool>& flag_;
  bool held_;
  uint64_t evaluation_ = 0;
};

Error toError(ErrorCode code, std::u16string msg) {
  Error e;
  e.code = code;
  e.message = std::move(msg);
  return e;
}

template <class F>
bool guarded(Error* err, F&& f) {
  try {
    f();
    return true;
  } catch (const Failure& x) {
    if (err) *err = toError(x.code, x.message);
  } catch (const xercesc::DOMException& x) {
    if (err)
      *err = toError(ErrorCode::Internal,
                     u"DOM error: " + std::u16string(x.getMessage() ? x.getMessage() : u""));
  } catch (const xercesc::XMLException& x) {
    if (err)
      *err = toError(ErrorCode::Internal,
                     u"XML error: " + std::u16string(x.getMessage() ? x.getMessage() : u""));
  } catch (const std::bad_alloc&) {
    if (err) *err = toError(ErrorCode::Internal, u"Out of memory");
  } catch (...) {
    if (err) *err = toError(ErrorCode::Internal, u"Unexpected failure");
  }
  return false;
}

}  // namespace
}  // namespace detail

using namespace detail;

Expression::Expression(std::unique_ptr<ExpressionImpl> impl) : impl_(std::move(impl)) {}
Expression::~Expression() = default;
Expression::Expression(Expression&&) noexcept = default;
Expression& Expression::operator=(Expression&&) noexcept = default;

std::optional<Expression> Expression::compile(std::u16string_view text, const NamespaceResolver& ns,
                                              Error* err) {
  std::unique_ptr<ExpressionImpl> impl;
  bool ok = guarded(err, [&] {
    impl = std::make_unique<ExpressionImpl>();
    impl->root = parse(text, ns);
  });
  if (!ok) return std::nullopt;
  if (err) *err = Error{};
  return Expression(std::move(impl));
}

bool Expression::evaluate(const DOMNode* context, const Variables* vars, Value* out, Error* err) const {
  bool ok = guarded(err, [&] {
    if (!impl_ || !impl_->root) fail(ErrorCode::Internal, u"Empty expression");
    PlanLease lease(*impl_);
    Evaluator ev(vars, lease.evaluation());
    Ctx c{const_cast<DOMNode*>(context), 1, 1};
    Val v = ev.eval(*impl_->root, c);
    Value r;
    switch (v.type) {
      case Value::Type::NodeSet:
        r = ExpressionImpl::sortedNodes(std::move(v.nodes));
        break;
      case Value::Type::String:
        r = Value::string(std::move(v.str));
        break;
      case Value::Type::Number:
        r = Value::number(v.num);
        break;
      case Value::Type::Boolean:
        r = Value::boolean(v.b);
        break;
    }
    if (out) *out = std::move(r);
  });
  if (ok && err) *err = Error{};
  return ok;
}

bool Expression::selectNodes(const DOMNode* context, const Variables* vars, std::vector<DOMNode*>* out,
                             Error* err) const {
  bool ok = guarded(err, [&] {
    if (!impl_ || !impl_->root) fail(ErrorCode::Internal, u"Empty expression");
    PlanLease lease(*impl_);
    Evaluator ev(vars, lease.evaluation());
    Ctx c{const_cast<DOMNode*>(context), 1, 1};
    Val v = ev.eval(*impl_->root, c);
    if (v.type != Value::Type::NodeSet) fail(ErrorCode::WrongType, u"The expression does not select nodes");
    if (out) *out = std::move(v.nodes);
  });
  if (ok && err) *err = Error{};
  return ok;
}

namespace {

// Expressions evaluated through the one-shot helpers, compiled once per thread: callers build
// the same texts again and again. An entry is reused only when every prefix it names still
// resolves to the same URI. After each evaluation an entry lets go of its walk plans, as a
// freshly compiled expression would have none (long walks stay in the thread's recent walks),
// keeping only a small buffer per step, so the cache stays small whatever the documents.
class OneShotCache {
 public:
  const Expression* get(std::u16string_view text, const NamespaceResolver& ns, Error* err) {
    for (size_t i = 0; i < entries_.size(); ++i) {
      Entry& e = entries_[i];
      if (e.text != text || !stillResolves(e, ns)) continue;
      if (i) std::rotate(entries_.begin(), entries_.begin() + i, entries_.begin() + i + 1);
      if (err) *err = Error{};
      return &entries_.front().expr;
    }
    std::vector<std::pair<std::u16string, std::u16string>> used;
    std::unique_ptr<ExpressionImpl> impl;
    bool ok = guarded(err, [&] {
      impl = std::make_unique<ExpressionImpl>();
      impl->root = parse(text, ns, &used);
    });
    if (!ok) return nullptr;
    if (err) *err = Error{};
    if (entries_.size() == kSize) entries_.pop_back();
    entries_.insert(entries_.begin(),
                    Entry{std::u16string(text), std::move(used), ExpressionImpl::wrap(std::move(impl))});
    return &entries_.front().expr;
  }

 private:
  struct Entry {
    std::u16string text;
    std::vector<std::pair<std::u16string, std::u16string>> prefixes;
    Expression expr;
  };
  static bool stillResolves(const Entry& e, const NamespaceResolver& ns) {
    for (const auto& [prefix, uri] : e.prefixes) {
      auto now = ns.lookup(prefix);
      if (!now || *now != uri) return false;
    }
    return true;
  }
  static constexpr size_t kSize = 64;
  std::vector<Entry> entries_;
};

const Expression* oneShot(std::u16string_view text, const NamespaceResolver& ns, Error* err) {
  thread_local OneShotCache cache;
  return cache.get(text, ns, err);
}

void dropPlans(Expr* e) {
  if (!e) return;
  for (Step& s : e->steps) {
    s.plan.forget();
    for (auto& p : s.predicates) dropPlans(p.get());
  }
  for (auto& a : e->args) dropPlans(a.get());
  dropPlans(e->filter.get());
  for (auto& p : e->filterPredicates) dropPlans(p.get());
}

// Drops the plans of a cached expression once its evaluation is over.
struct PlansDropped {
  const Expression* e;
  ~PlansDropped() {
    if (e) dropPlans(ExpressionImpl::rootOf(*e));
  }
};

}  // namespace

bool evaluate(std::u16string_view text, const DOMNode* context, const NamespaceResolver& ns,
              const Variables* vars, Value* out, Error* err) {
  const Expression* e = oneShot(text, ns, err);
  PlansDropped drop{e};
  return e && e->evaluate(context, vars, out, err);
}

bool selectNodes(std::u16string_view text, const DOMNode* context, const NamespaceResolver& ns,
                 const Variables* vars, std::vector<DOMNode*>* out, Error* err) {
  const Expression* e = oneShot(text, ns, err);
  PlansDropped drop{e};
  return e && e->selectNodes(context, vars, out, err);
}

}  // namespace qebo::xpath

#pragma once
// Engine internals: the compiled expression tree, the XPath view of the DOM, conversions.
#include <xercesc/dom/impl/DOMElementNSImpl.hpp>
#include <xercesc/dom/impl/DOMTextImpl.hpp>

#include <memory>
#include <typeinfo>
#include <string>
#include <string_view>
#include <vector>

#include "xpath/xpath.h"

namespace qebo::xpath::detail {

using NodeVec = std::vector<DOMNode*>;

// Thrown inside the engine only; the public entry points turn it into an Error.
struct Failure {
  ErrorCode code;
  std::u16string message;
};
[[noreturn]] void fail(ErrorCode code, std::u16string message);
std::u16string widen(std::string_view ascii);

// ---- Conversions -------------------------------------------------------------------------
bool isSpace(char16_t c);
std::u16string numberToString(double d);
double stringToNumber(std::u16string_view s);

// ---- The DOM as XPath sees it --------------------------------------------------------------
// Entity reference nodes are transparent (their children count as children of their parent),
// document type nodes are not part of the tree, an attribute's parent is its owner element.
bool isVisible(short type);
bool isNamespaceDeclaration(const DOMNode* attr);
DOMNode* firstChild(const DOMNode* n);
DOMNode* lastChild(const DOMNode* n);
DOMNode* nextSibling(const DOMNode* n);
DOMNode* previousSibling(const DOMNode* n);
DOMNode* parentOf(const DOMNode* n);
DOMNode* rootOf(const DOMNode* n);

inline bool isVisibleType(short t) {
  return t == DOMNode::ELEMENT_NODE || t == DOMNode::TEXT_NODE || t == DOMNode::CDATA_SECTION_NODE ||
         t == DOMNode::COMMENT_NODE || t == DOMNode::PROCESSING_INSTRUCTION_NODE;
}

// Nodes whose dynamic type is exactly Xerces's own element (namespace-aware parse) or text
// class: their sibling link is read from the object instead of through three virtual calls.
// Any other class, a subclass included, takes the general path.
inline bool isXercesElement(const DOMNode* n) { return &typeid(*n) == &typeid(xercesc::DOMElementNSImpl); }
inline bool isXercesText(const DOMNode* n) { return &typeid(*n) == &typeid(xercesc::DOMTextImpl); }
inline DOMNode* nextSiblingOf(const DOMNode* n) {
  if (isXercesElement(n)) return static_cast<const xercesc::DOMElementNSImpl*>(n)->fChild.nextSibling;
  if (isXercesText(n)) return static_cast<const xercesc::DOMTextImpl*>(n)->fChild.nextSibling;
  return n->getNextSibling();
}

// The children of a node as XPath sees them, walked without asking the DOM for parents (which
// is slow in Xerces-C): entity references entered are kept on a small stack.
class Children {
 public:
  explicit Children(const DOMNode* parent) : cur_(settle(parent->getFirstChild())) {}
  DOMNode* node() const { return cur_; }
  short type() const { return type_; }
  void next() { cur_ = settle(following_); }

  // Walks are bound by memory latency: a DOM node spans up to three cache lines, all
  // requested at once, and the next sibling is requested while the caller looks at this one.
  static void prefetch(const DOMNode* n) {
    __builtin_prefetch(n);
    __builtin_prefetch(reinterpret_cast<const char*>(n) + 64);
    __builtin_prefetch(reinterpret_cast<const char*>(n) + 128);
  }

 private:
  DOMNode* settle(DOMNode* c) {
    if (c) prefetch(c);
    for (;;) {
      if (!c) {
        if (refs_.empty()) return nullptr;
        c = refs_.back()->getNextSibling();
        refs_.pop_back();
        continue;
      }
      if (isXercesElement(c)) {
        type_ = DOMNode::ELEMENT_NODE;
        following_ = static_cast<const xercesc::DOMElementNSImpl*>(c)->fChild.nextSibling;
        if (following_) prefetch(following_);
        return c;
      }
      if (isXercesText(c)) {
        type_ = DOMNode::TEXT_NODE;
        following_ = static_cast<const xercesc::DOMTextImpl*>(c)->fChild.nextSibling;
        if (following_) prefetch(following_);
        return c;
      }
      short t = c->getNodeType();
      if (isVisibleType(t)) {
        type_ = t;
        following_ = c->getNextSibling();
        if (following_) prefetch(following_);
        return c;
      }
      if (t == DOMNode::ENTITY_REFERENCE_NODE) {
        if (DOMNode* k = c->getFirstChild()) {
          refs_.push_back(c);
          c = k;
          continue;
        }
      }
      c = c->getNextSibling();
    }
  }
  std::vector<DOMNode*> refs_;
  short type_ = 0;
  DOMNode* following_ = nullptr;
  DOMNode* cur_;
};

inline bool hasChildren(short t) {
  return t == DOMNode::ELEMENT_NODE || t == DOMNode::DOCUMENT_NODE || t == DOMNode::DOCUMENT_FRAGMENT_NODE;
}

// Pre-order walk below root; f(node, type) returns true to stop. Returns true when stopped.
// Keeps its own stack of DOM parents (entity references included) instead of asking for them.
template <class F>
bool walkDescendants(const DOMNode* root, F&& f) {
  if (!hasChildren(root->getNodeType())) return false;
  DOMNode* c = root->getFirstChild();
  if (!c) return false;
  std::vector<DOMNode*> parents;
  parents.reserve(32);
  for (;;) {
    while (!c) {
      if (parents.empty()) return false;
      c = nextSiblingOf(parents.back());
      parents.pop_back();
    }
    short t;
    DOMNode* down = nullptr;
    if (isXercesElement(c)) {
      t = DOMNode::ELEMENT_NODE;
      down = static_cast<const xercesc::DOMElementNSImpl*>(c)->fParent.fFirstChild;
    } else if (isXercesText(c)) {
      t = DOMNode::TEXT_NODE;
    } else {
      t = c->getNodeType();
      if (t == DOMNode::ELEMENT_NODE || t == DOMNode::ENTITY_REFERENCE_NODE) down = c->getFirstChild();
    }
    if (down) Children::prefetch(down);
    if (isVisibleType(t) && f(c, t)) return true;
    if (down) {
      parents.push_back(c);
      c = down;
    } else {
      c = nextSiblingOf(c);
      if (c) Children::prefetch(c);
    }
  }
}

// An attribute's value without the slow path of DOMAttr::getValue in the usual case.
std::u16string_view attributeValue(const DOMNode* attr);

// String-value. The view points into the DOM when the value is one stored string, otherwise
// into buf.
std::u16string_view stringValue(const DOMNode* n, std::u16string& buf);
std::u16string stringValue(const DOMNode* n);

// Sorts into document order and removes duplicates.
void sortDocumentOrder(NodeVec& v);

// ---- Compiled expressions -------------------------------------------------------------------
enum class Axis {
  Ancestor,
  AncestorOrSelf,
  Attribute,
  Child,
  Descendant,
  DescendantOrSelf,
  Following,
  FollowingSibling,
  Namespace,
  Parent,
  Preceding,
  PrecedingSibling,
  Self
};
inline bool isReverse(Axis a) {
  return a == Axis::Ancestor || a == Axis::AncestorOrSelf || a == Axis::Preceding ||
         a == Axis::PrecedingSibling;
}

enum class TestKind { Name, NamespaceAny, AnyName, Node, Text, Comment, PI };

struct NodeTest {
  TestKind kind = TestKind::Node;
  std::u16string uri;    // Name, NamespaceAny: "" means no namespace
  std::u16string local;  // Name: local part; PI: target (hasTarget)
  bool hasTarget = false;
};

enum class Fn {
  Last,
  Position,
  Count,
  Id,
  LocalName,
  NamespaceUri,
  Name,
  String,
  Concat,
  StartsWith,
  Contains,
  SubstringBefore,
  SubstringAfter,
  Substring,
  StringLength,
  NormalizeSpace,
  Translate,
  Boolean,
  Not,
  True,
  False,
  Lang,
  Number,
  Sum,
  Floor,
  Ceiling,
  Round
};

enum class Kind {
  Literal,
  Number,
  Variable,
  Call,
  Or,
  And,
  Eq,
  Ne,
  Lt,
  Le,
  Gt,
  Ge,
  Add,
  Sub,
  Mul,
  Div,
  Mod,
  Neg,
  Union,
  Path
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Step {
  Axis axis = Axis::Child;
  NodeTest test;
  std::vector<ExprPtr> predicates;
  // The first predicate is a number literal ([3]): evaluation stops at that position.
  bool constantPosition = false;
  double position = 0;
  // No predicate depends on the position of the node it filters: the step's result from a set
  // of context nodes is then the union over any subset that covers the same nodes.
  bool positionFree = true;
};

struct Expr {
  Kind kind;
  std::u16string text;        // Literal value, variable name
  double number = 0;          // Number
  Fn fn = Fn::Last;           // Call
  std::vector<ExprPtr> args;  // operands or call arguments
  // Path: a filter expression (optional) with its predicates, or an absolute / relative start,
  // then the steps.
  ExprPtr filter;
  std::vector<ExprPtr> filterPredicates;
  bool absolute = false;
  std::vector<Step> steps;
  int height = 1;  // of the tree below, bounded so that evaluation cannot exhaust the stack
  explicit Expr(Kind k) : kind(k) {}
};

ExprPtr parse(std::u16string_view text, const NamespaceResolver& ns);

}  // namespace qebo::xpath::detail

namespace qebo::xpath {
class ExpressionImpl {
 public:
  detail::ExprPtr root;
  // Wraps a node-set that is already in document order without sorting it again.
  static Value sortedNodes(std::vector<DOMNode*> v) {
    Value out;
    out.nodes_ = std::move(v);
    return out;
  }
};
}  // namespace qebo::xpath

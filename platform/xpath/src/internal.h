#pragma once
// Engine internals: the compiled expression tree, the XPath view of the DOM, conversions.
#include <xercesc/dom/impl/DOMCDATASectionImpl.hpp>
#include <xercesc/dom/impl/DOMCommentImpl.hpp>
#include <xercesc/dom/impl/DOMElementNSImpl.hpp>
#include <xercesc/dom/impl/DOMStringPool.hpp>
#include <xercesc/dom/impl/DOMTextImpl.hpp>

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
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
[[gnu::always_inline]] inline DOMNode* nextSiblingOf(const DOMNode* n) {
  if (isXercesElement(n)) return static_cast<const xercesc::DOMElementNSImpl*>(n)->fChild.nextSibling;
  if (isXercesText(n)) return static_cast<const xercesc::DOMTextImpl*>(n)->fChild.nextSibling;
  return n->getNextSibling();
}
// The DOM's own getParentNode and getPreviousSibling go through a feature query and a dynamic
// cast; these read the same fields directly (a first child's previous link is the last child).
// The same fields of CDATA sections (protected there).
struct CDataFields : xercesc::DOMCDATASectionImpl {
  struct View {
    const xercesc::DOMNodeImpl& fNode;
    const xercesc::DOMChildNode& fChild;
  };
  static View of(const DOMNode* n) {
    auto* c = static_cast<const xercesc::DOMCDATASectionImpl*>(n);
    return View{c->*(&CDataFields::fNode), c->*(&CDataFields::fChild)};
  }
};
inline bool isXercesCData(const DOMNode* n) { return &typeid(*n) == &typeid(xercesc::DOMCDATASectionImpl); }
inline bool isXercesComment(const DOMNode* n) { return &typeid(*n) == &typeid(xercesc::DOMCommentImpl); }
// f(node, child) on the node and child-link fields of a node of Xerces's element, text, CDATA
// or comment class; nullopt for any other class.
template <class F>
[[gnu::always_inline]] inline std::optional<DOMNode*> viaLinks(const DOMNode* n, F&& f) {
  if (isXercesElement(n)) {
    auto* e = static_cast<const xercesc::DOMElementNSImpl*>(n);
    return f(e->fNode, e->fChild);
  }
  if (isXercesText(n)) {
    auto* t = static_cast<const xercesc::DOMTextImpl*>(n);
    return f(t->fNode, t->fChild);
  }
  if (isXercesCData(n)) {
    CDataFields::View v = CDataFields::of(n);
    return f(v.fNode, v.fChild);
  }
  if (isXercesComment(n)) {
    auto* c = static_cast<const xercesc::DOMCommentImpl*>(n);
    return f(c->fNode, c->fChild);
  }
  return std::nullopt;
}
inline DOMNode* parentNodeOf(const DOMNode* n) {
  auto p = viaLinks(n, [](const xercesc::DOMNodeImpl& node, const xercesc::DOMChildNode&) {
    return node.isOwned() ? node.fOwnerNode : nullptr;
  });
  return p ? *p : n->getParentNode();
}
inline DOMNode* previousSiblingOf(const DOMNode* n) {
  auto p = viaLinks(n, [](const xercesc::DOMNodeImpl& node, const xercesc::DOMChildNode& child) {
    return node.isFirstChild() ? nullptr : child.previousSibling;
  });
  return p ? *p : n->getPreviousSibling();
}
inline DOMNode* lastChildOf(const DOMNode* n) {
  if (isXercesElement(n)) {
    DOMNode* first = static_cast<const xercesc::DOMElementNSImpl*>(n)->fParent.fFirstChild;
    if (!first) return nullptr;
    // A first child's previous link is the last child.
    auto last = viaLinks(first, [](const xercesc::DOMNodeImpl&, const xercesc::DOMChildNode& child) {
      return child.previousSibling;
    });
    if (last) return *last;
  }
  return n->getLastChild();
}
// The text of a node of exactly Xerces's text class, as getNodeValue gives it.
inline std::u16string_view xercesText(const DOMNode* n) {
  const xercesc::DOMBuffer* b = static_cast<const xercesc::DOMTextImpl*>(n)->fCharacterData.fDataBuf;
  return b ? std::u16string_view(b->getRawBuffer(), b->getLen()) : std::u16string_view();
}
// Node type without a virtual call for the usual classes.
inline short typeOf(const DOMNode* n) {
  if (isXercesElement(n)) return DOMNode::ELEMENT_NODE;
  if (isXercesText(n)) return DOMNode::TEXT_NODE;
  if (isXercesCData(n)) return DOMNode::CDATA_SECTION_NODE;
  return n->getNodeType();
}

// The children of a node as XPath sees them, walked without asking the DOM for parents (which
// is slow in Xerces-C): entity references entered are kept on a small stack.
class Children {
 public:
  explicit Children(const DOMNode* parent) : cur_(settle(parent->getFirstChild())) {}
  // From one of the parent's own DOM children on (not one inside an entity reference).
  struct From {};
  Children(DOMNode* child, From) : cur_(settle(child)) {}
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

// An element's names read from the object itself, for nodes of exactly Xerces's element class.
struct ElementFields : xercesc::DOMElementNSImpl {
// g++ lays out these classes in a fixed way; offsetof on them is supported, with a warning.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
  static constexpr size_t kNextOffset = offsetof(xercesc::DOMElementNSImpl, fChild.nextSibling);
  // The last byte of the name fields.
  static constexpr size_t namesEnd() {
    return std::max(offsetof(ElementFields, fLocalName), offsetof(ElementFields, fNamespaceURI)) +
           sizeof(void*) - 1;
  }
#pragma GCC diagnostic pop
  static const XMLCh* localName(const xercesc::DOMElementNSImpl* e) {
    return e->*(&ElementFields::fLocalName);
  }
  static const XMLCh* namespaceUri(const xercesc::DOMElementNSImpl* e) {
    return e->*(&ElementFields::fNamespaceURI);
  }
};

// Long walks made lately on this thread by any expression, by where they started: a plan for
// walks of expressions that have none of their own yet (compiled, evaluated once, dropped).
// Bounded in count and size; the addresses are never trusted either.
using Walk = std::shared_ptr<const std::vector<uintptr_t>>;
Walk findRecentWalk(const DOMNode* start, bool descendants);
void keepRecentWalk(const DOMNode* start, bool descendants, const uintptr_t* nodes, size_t count);

// The nodes one step of an expression looked at during its last evaluation, in order, over all
// the walks it made (from each of its context nodes): a plan for fetching nodes ahead of the
// walks of the next evaluation, which usually go the same way. The plan is never trusted: a
// walk only looks at a node once the live DOM has led it there (a first child, a next
// sibling), and the plan is compared with that and corrected from the first difference on. So
// a stale plan (nodes inserted, removed, renamed, freed, a document released and another
// parsed at the same addresses) costs time, never correctness: its addresses are only ever
// prefetched, which never faults. Names are always read from the nodes.
class Plan {
 public:
  // A walk of evaluation number `evaluation` begins from start (the parent, or the root of the
  // subtree); first: the first node it will visit; names: whether it reads element names.
  void begin(uint64_t evaluation, bool names, const DOMNode* start, bool descendants, const DOMNode* first) {
    names_ = names;
    if (evaluation_ != evaluation) {
      evaluation_ = evaluation;
      cursor_ = 0;
    }
    walkStart_ = cursor_;  // the walk goes on where the last one of this evaluation ended
    learned_ = false;
    lent_.reset();
    adopting_ = false;
    if (cursor_ < nodes_.size() && address(nodes_[cursor_]) != first) nodes_.resize(cursor_);
    if (cursor_ < nodes_.size()) {
      for (size_t j = cursor_; j < cursor_ + kAhead && j < nodes_.size(); ++j) prefetch(nodes_[j]);
      return;
    }
    // Nothing of our own: how a walk from here went lately.
    lent_ = findRecentWalk(start, descendants);
    if (!lent_ || lent_->empty() || address(lent_->front()) != first) {
      lent_.reset();
      return;
    }
    if (nodes_.size() != cursor_ || cursor_ >= kMaxNodes) {
      for (size_t j = 0; j < kAhead && j < lent_->size(); ++j) prefetch((*lent_)[j]);
      return;
    }
    // Taken over as this walk's plan, so the walk goes the quick way: a short piece now, more
    // (twice as much each time) while the walk keeps to it, so that a walk that stops early
    // copies little.
    adopting_ = true;
    lentCopied_ = 0;
    adopt(kFirstPiece);
    for (size_t j = cursor_; j < cursor_ + kAhead && j < nodes_.size(); ++j) prefetch(nodes_[j]);
  }
  // The walk is at node n: confirms or corrects the plan there and requests the node kAhead
  // places on. Returns whether the plan has a node after this one.
  [[gnu::always_inline]] bool at(const DOMNode* n, bool element) {
    size_t i = cursor_++;
    if (i + kAhead < nodes_.size() && address(nodes_[i]) == n) [[likely]] {
      prefetch(nodes_[i + kAhead]);
      return true;
    }
    return atEnd(i, n, element);
  }
  // Back to no plan at all, as a new expression has; a small buffer is kept for the next walks.
  void forget() {
    evaluation_ = 0;
    cursor_ = walkStart_ = 0;
    learned_ = false;
    lent_.reset();
    adopting_ = false;
    nodes_.clear();
    if (nodes_.capacity() > kKeptCapacity) {
      // A large buffer goes to the thread's spare, for the next long walk of any expression.
      std::vector<uintptr_t>& spare = spareBuffer();
      if (nodes_.capacity() <= kSpareCapacity && nodes_.capacity() > spare.capacity()) spare.swap(nodes_);
      std::vector<uintptr_t>().swap(nodes_);
    }
  }
  // The walk begun last has ended: a long one that went another way than planned is kept for
  // other expressions on this thread.
  void end(const DOMNode* start, bool descendants) noexcept {
    lent_.reset();
    adopting_ = false;
    size_t n = std::min(cursor_, nodes_.size()) - walkStart_;
    if (!learned_ || cursor_ > nodes_.size() || n < kRecentMin) return;
    try {
      keepRecentWalk(start, descendants, nodes_.data() + walkStart_, n);
    } catch (...) {
      // Only a plan lost.
    }
  }

 private:
  // at() near the end of the plan, or off it.
  [[gnu::noinline]] bool atEnd(size_t i, const DOMNode* n, bool element) {
    if (adopting_ && adopt(lentCopied_) && i + kAhead < nodes_.size() && address(nodes_[i]) == n) {
      prefetch(nodes_[i + kAhead]);
      return true;
    }
    bool foreseen = i < nodes_.size() && address(nodes_[i]) == n;
    if (!foreseen) {
      if (i < nodes_.size()) nodes_.resize(i);  // stale from here on
      if (i < kMaxNodes) nodes_.push_back(reinterpret_cast<uintptr_t>(n) | (element ? 1 : 0));
      if (adopting_) {
        adopting_ = false;
        lent_.reset();
      }
    }
    if (lent_ && !adopting_) {
      size_t j = i - walkStart_;
      if (j < lent_->size() && address((*lent_)[j]) == n) {
        foreseen = true;
        if (j + kAhead < lent_->size()) prefetch((*lent_)[j + kAhead]);
        if (j + 1 < lent_->size()) return true;
      } else {
        lent_.reset();
      }
    }
    if (!foreseen) learned_ = true;
    return i + 1 < nodes_.size();
  }

  // How far ahead: the line fill buffers of a core hold some twenty misses in flight.
  static constexpr size_t kAhead = 8;
  static constexpr size_t kMaxNodes = size_t(1) << 20;  // 8 MB of addresses per step
  static constexpr size_t kRecentMin = 64;
  static constexpr size_t kKeptCapacity = 1024;
  static constexpr size_t kFirstPiece = 64;
  static constexpr size_t kSpareCapacity = size_t(1) << 18;  // 2 MB of addresses per thread

  static std::vector<uintptr_t>& spareBuffer() {
    thread_local std::vector<uintptr_t> spare;
    return spare;
  }

  // Appends up to `count` more nodes of the recent walk being taken over; false if none are left.
  bool adopt(size_t count) {
    if (nodes_.size() != walkStart_ + lentCopied_) return false;
    count = std::min({count, lent_->size() - lentCopied_, kMaxNodes - std::min(nodes_.size(), kMaxNodes)});
    if (!count) return false;
    size_t want = nodes_.size() + count;
    if (want > nodes_.capacity() && nodes_.empty() && spareBuffer().capacity() >= want) {
      nodes_.swap(spareBuffer());
      spareBuffer().clear();
    }
    // Grown geometrically: a step walked once per context node appends a walk each time.
    if (want > nodes_.capacity()) nodes_.reserve(std::min(std::max(want, nodes_.capacity() * 2), kMaxNodes));
    auto from = lent_->begin() + static_cast<std::ptrdiff_t>(lentCopied_);
    nodes_.insert(nodes_.end(), from, from + static_cast<std::ptrdiff_t>(count));
    lentCopied_ += count;
    return true;
  }

  static const DOMNode* address(uintptr_t planned) {
    return reinterpret_cast<const DOMNode*>(planned & ~uintptr_t(1));
  }

  // The parts of a node a walk reads: the vtable pointer, the links and, for an element when
  // the walk tests names, its names.
  void prefetch(uintptr_t planned) const {
    const char* b = reinterpret_cast<const char*>(address(planned));
    __builtin_prefetch(b);
    if (planned & 1) {
      __builtin_prefetch(b + ElementFields::kNextOffset);
      if (names_) __builtin_prefetch(b + ElementFields::namesEnd());
    } else {
      __builtin_prefetch(b + sizeof(xercesc::DOMTextImpl) - 1);
    }
  }

  uint64_t evaluation_ = 0;
  size_t cursor_ = 0;
  size_t walkStart_ = 0;
  bool names_ = false;
  bool learned_ = false;          // the walk begun last went where no plan foresaw
  Walk lent_;                     // a recent walk from the same node, for a walk with no plan of its own
  bool adopting_ = false;         // lent_ is being copied into nodes_ as the walk follows it
  size_t lentCopied_ = 0;         // how much of it so far
  std::vector<uintptr_t> nodes_;  // address | 1 for an element
};

// Ends a planned walk on every way out.
class PlanWalk {
 public:
  PlanWalk(Plan* plan, const DOMNode* start, bool descendants)
      : plan_(plan), start_(start), descendants_(descendants) {}
  ~PlanWalk() {
    if (plan_) plan_->end(start_, descendants_);
  }
  PlanWalk(const PlanWalk&) = delete;
  PlanWalk& operator=(const PlanWalk&) = delete;

 private:
  Plan* plan_;
  const DOMNode* start_;
  bool descendants_;
};

// Calls f(child, type) for the children of parent as XPath sees them, in order, until f
// returns true (then returns true). With a plan, the walk requests the nodes a few places ahead
// of the one it looks at, so that the memory latency of following sibling links one by one is
// paid in parallel, and brings the plan up to date as it goes.
template <class F>
bool eachChild(const DOMNode* parent, Plan* plan, uint64_t evaluation, bool names, F&& f) {
  if (!plan) {
    for (Children ch(parent); ch.node(); ch.next())
      if (f(ch.node(), ch.type())) return true;
    return false;
  }
  DOMNode* c = parent->getFirstChild();
  if (!c) return false;
  plan->begin(evaluation, names, parent, false, c);
  PlanWalk walk(plan, parent, false);
  while (c) {
    short t;
    DOMNode* next;
    if (isXercesElement(c)) {
      t = DOMNode::ELEMENT_NODE;
      next = static_cast<const xercesc::DOMElementNSImpl*>(c)->fChild.nextSibling;
    } else if (isXercesText(c)) {
      t = DOMNode::TEXT_NODE;
      next = static_cast<const xercesc::DOMTextImpl*>(c)->fChild.nextSibling;
    } else {
      t = c->getNodeType();
      if (t == DOMNode::ENTITY_REFERENCE_NODE) {
        // Its children count as the parent's: the general walk from here on.
        for (Children ch(c, Children::From{}); ch.node(); ch.next())
          if (f(ch.node(), ch.type())) return true;
        return false;
      }
      next = c->getNextSibling();
    }
    if (!plan->at(c, t == DOMNode::ELEMENT_NODE) && next)
      Children::prefetch(next);  // nothing planned: at least overlap f with the fetch
    if (isVisibleType(t) && f(c, t)) return true;
    c = next;
  }
  return false;
}

// A stack of nodes that needs no allocation for the depths documents usually have.
class NodeStack {
 public:
  bool empty() const { return size_ == 0; }
  DOMNode* back() const { return size_ <= kLocal ? local_[size_ - 1] : more_.back(); }
  void push_back(DOMNode* n) {
    if (size_ < kLocal)
      local_[size_] = n;
    else
      more_.push_back(n);
    ++size_;
  }
  void pop_back() {
    if (size_ > kLocal) more_.pop_back();
    --size_;
  }

 private:
  static constexpr size_t kLocal = 48;
  DOMNode* local_[kLocal];
  size_t size_ = 0;
  std::vector<DOMNode*> more_;
};

inline bool hasChildren(short t) {
  return t == DOMNode::ELEMENT_NODE || t == DOMNode::DOCUMENT_NODE || t == DOMNode::DOCUMENT_FRAGMENT_NODE;
}

// Pre-order walk below root; f(node, type) returns true to stop. Returns true when stopped.
// Keeps its own stack of DOM parents (entity references included) instead of asking for them.
// With a plan, fetches the nodes ahead of the walk (see Plan).
template <class F>
bool walkDescendants(const DOMNode* root, F&& f, Plan* plan = nullptr, uint64_t evaluation = 0,
                     bool names = true) {
  if (!hasChildren(root->getNodeType())) return false;
  DOMNode* c = root->getFirstChild();
  if (!c) return false;
  if (plan) plan->begin(evaluation, names, root, true, c);
  PlanWalk walk(plan, root, true);
  NodeStack parents;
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
    bool planned = plan && plan->at(c, t == DOMNode::ELEMENT_NODE);
    if (down && !planned) Children::prefetch(down);
    if (isVisibleType(t) && f(c, t)) return true;
    if (down) {
      parents.push_back(c);
      c = down;
    } else {
      c = nextSiblingOf(c);
      if (c && !planned) Children::prefetch(c);
    }
  }
}

// Namespace nodes (DOMXPathNamespace::XPATH_NAMESPACE_NODE): made on demand, see namespaces.cpp.
constexpr short kNamespaceNode = 13;
// The namespace nodes of an element, in their document order (by prefix, the default namespace
// first); nothing for other nodes.
void namespaceNodes(const DOMNode* element, NodeVec& out);
// A namespace node's element.
DOMNode* namespaceOwner(const DOMNode* ns);

// An attribute's value without the slow path of DOMAttr::getValue in the usual case.
std::u16string_view attributeValue(const DOMNode* attr);

// String-value. The view points into the DOM when the value is one stored string, otherwise
// into buf.
std::u16string_view stringValue(const DOMNode* n, std::u16string& buf);
std::u16string stringValue(const DOMNode* n);

// Sorts into document order and removes duplicates.
void sortDocumentOrder(NodeVec& v);

// The element the document's ID table gives for the value, as getElementById answers.
DOMElement* elementById(xercesc::DOMDocument* doc, std::u16string_view id);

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
  // Child and descendant steps: where the last walk went (evaluations that hold the
  // expression's plans only).
  mutable Plan plan;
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
  // Path: no filter, only child steps with at most a number-literal predicate each, and few
  // enough steps to walk them recursively.
  bool childOnly = false;
  // A path or union inside a predicate whose value is the same for every context node of the
  // same tree (an absolute path, a path from a variable): computed once per evaluation.
  bool invariant = false;
  explicit Expr(Kind k) : kind(k) {}
};

ExprPtr parse(std::u16string_view text, const NamespaceResolver& ns);
// The same, and lists each prefix the expression names with the URI it was resolved to.
ExprPtr parse(std::u16string_view text, const NamespaceResolver& ns,
              std::vector<std::pair<std::u16string, std::u16string>>* prefixesUsed);

}  // namespace qebo::xpath::detail

namespace qebo::xpath {
class ExpressionImpl {
 public:
  detail::ExprPtr root;
  // Taken by the evaluation that uses the plans of the tree's steps; an evaluation running at
  // the same time (another thread) walks without them.
  std::atomic<bool> plansInUse{false};
  uint64_t evaluations = 0;  // counted by the holder of the plans
  static Expression wrap(std::unique_ptr<ExpressionImpl> impl) { return Expression(std::move(impl)); }
  static detail::Expr* rootOf(const Expression& e) { return e.impl_ ? e.impl_->root.get() : nullptr; }
  // Wraps a node-set that is already in document order without sorting it again.
  static Value sortedNodes(std::vector<DOMNode*> v) {
    Value out;
    out.nodes_ = std::move(v);
    return out;
  }
};
}  // namespace qebo::xpath

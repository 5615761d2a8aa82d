#pragma once
// XPath 1.0 over the Xerces-C DOM: compile an expression once, evaluate it many times against
// context nodes. Outside values reach an expression as bound variables ($name), never pasted
// into its text. No exception leaves this library.
//
// How the DOM appears to expressions:
// - Name tests are strict: an unprefixed name matches only nodes in no namespace. A node made
//   without namespace processing has no namespace and its node name as local name.
// - Namespace declarations (xmlns, xmlns:p, also a plain "xmlns" set by setAttribute) are not
//   attributes. The namespace axis gives an element's namespace nodes: one per prefix declared
//   on it or an ancestor (the nearest declaration wins, an empty URI undeclares) and the
//   implicit "xml". The DOM has none, so they are made on demand as read-only nodes of type
//   DOMXPathNamespace::XPATH_NAMESPACE_NODE (13): node name and local name the prefix ("" for
//   the default namespace), value the URI, owner element the element, parent null. They live as
//   long as their document and are the same node each time they are asked for.
// - Node-sets are in document order; an element's namespace nodes follow it (by prefix), then
//   its attributes in the order of the DOM's attribute map (Xerces-C keeps it sorted by name),
//   then its children.
// - Each DOM text or CDATA node is a node of its own (text() selects each one), while the
//   string-value of an element is the whole of its text content.
// - Entity reference nodes are transparent; document type nodes are not part of the tree.
// - A prefixed variable ($p:name) needs a declared prefix and is looked up as "p:name".
#include <xercesc/dom/DOM.hpp>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qebo::xpath {

using xercesc::DOMElement;
using xercesc::DOMNode;

enum class ErrorCode {
  None = 0,
  Syntax,            // the text is not an XPath 1.0 expression
  UnknownFunction,   // a function the core library does not have
  UndeclaredPrefix,  // a prefix the resolver does not know
  UnboundVariable,   // $name with no binding
  WrongType,         // e.g. a path step applied to a number, or a node-set where one is required
  BadArgument,       // wrong argument count for a function
  NoContext,         // evaluated without a context node
  Internal
};

struct Error {
  ErrorCode code = ErrorCode::None;
  std::u16string message;  // English, for logs
  explicit operator bool() const { return code != ErrorCode::None; }
};

// Prefix -> namespace URI. The usual source is the declarations on one element (the callers
// use the document element's); "xml" is always bound.
class NamespaceResolver {
 public:
  NamespaceResolver() = default;
  static NamespaceResolver fromElement(const DOMElement* element);
  void bind(std::u16string prefix, std::u16string uri);
  std::optional<std::u16string> lookup(std::u16string_view prefix) const;

 private:
  std::map<std::u16string, std::u16string, std::less<>> map_;
};

class ExpressionImpl;

// A value: node-set (a snapshot in document order), string, number or boolean.
class Value {
 public:
  enum class Type { NodeSet, String, Number, Boolean };
  Value() : type_(Type::NodeSet) {}
  static Value nodes(std::vector<DOMNode*> ns);
  static Value string(std::u16string s);
  static Value number(double d);
  static Value boolean(bool b);

  Type type() const { return type_; }
  const std::vector<DOMNode*>& nodeSet() const { return nodes_; }
  // XPath 1.0 conversions (string(), number(), boolean()).
  std::u16string asString() const;
  double asNumber() const;
  bool asBoolean() const;

 private:
  friend class ExpressionImpl;
  Type type_;
  std::vector<DOMNode*> nodes_;
  std::u16string str_;
  double num_ = 0;
  bool bool_ = false;
};

// Variable bindings for $name references.
class Variables {
 public:
  void set(std::u16string name, Value value);
  const Value* find(std::u16string_view name) const;

 private:
  std::map<std::u16string, Value, std::less<>> vars_;
};

// A compiled expression. Prefixes are resolved at compile time against the resolver given.
// Evaluations remember where their walks through the DOM went, to fetch nodes ahead on the next
// walk (in the expression: the addresses of the nodes its steps met, in proportion to the walk;
// per thread: a bounded number of long walks, for expressions evaluated once). These are hints
// checked against the live DOM, never results: edits and other documents are always seen as
// they are.
class Expression {
 public:
  ~Expression();
  Expression(Expression&&) noexcept;
  Expression& operator=(Expression&&) noexcept;

  // Compiles; on failure returns nullopt and fills err.
  static std::optional<Expression> compile(std::u16string_view text, const NamespaceResolver& ns, Error* err);

  // Evaluates with the context node (position 1 of size 1). Returns false and fills err on failure.
  bool evaluate(const DOMNode* context, const Variables* vars, Value* out, Error* err) const;

  // Shorthand: the node-set result (error if the result is not a node-set).
  bool selectNodes(const DOMNode* context, const Variables* vars, std::vector<DOMNode*>* out,
                   Error* err) const;

 private:
  friend class ExpressionImpl;
  explicit Expression(std::unique_ptr<ExpressionImpl> impl);
  std::unique_ptr<ExpressionImpl> impl_;
};

// One-shot helpers: compile and evaluate.
bool evaluate(std::u16string_view text, const DOMNode* context, const NamespaceResolver& ns,
              const Variables* vars, Value* out, Error* err);
bool selectNodes(std::u16string_view text, const DOMNode* context, const NamespaceResolver& ns,
                 const Variables* vars, std::vector<DOMNode*>* out, Error* err);

// Quotes a string as an XPath literal when it can be written as one ('...' or "..."); returns
// nullopt when it holds both quote kinds (bind it as a variable instead).
std::optional<std::u16string> quoteLiteral(std::u16string_view s);

}  // namespace qebo::xpath

// Tokenizer and recursive-descent parser: expression text -> expression tree. Prefixes are
// resolved here, so evaluation compares namespace URIs only.
#include <charconv>
#include <algorithm>
#include <cmath>

#include "internal.h"

namespace qebo::xpath::detail {
namespace {

enum class Tok {
  End,
  LParen,
  RParen,
  LBracket,
  RBracket,
  Dot,
  DotDot,
  At,
  Comma,
  ColonColon,
  NameTest,      // prefix (may be empty) + local ("*" for any)
  NodeType,      // local
  FunctionName,  // prefix + local
  AxisName,      // local
  And,
  Or,
  Mod,
  Div,
  Multiply,
  Slash,
  DoubleSlash,
  Pipe,
  Plus,
  Minus,
  Eq,
  Ne,
  Lt,
  Le,
  Gt,
  Ge,
  Literal,
  Number,
  Variable  // prefix + local
};

struct Token {
  Tok type;
  std::u16string prefix;
  std::u16string local;  // names, literal text
  double number = 0;
  size_t offset = 0;
};

bool isOperator(Tok t) {
  switch (t) {
    case Tok::And:
    case Tok::Or:
    case Tok::Mod:
    case Tok::Div:
    case Tok::Multiply:
    case Tok::Slash:
    case Tok::DoubleSlash:
    case Tok::Pipe:
    case Tok::Plus:
    case Tok::Minus:
    case Tok::Eq:
    case Tok::Ne:
    case Tok::Lt:
    case Tok::Le:
    case Tok::Gt:
    case Tok::Ge:
      return true;
    default:
      return false;
  }
}

bool isNameStart(char16_t c) {
  return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_' || c >= 0xC0;
}
bool isNameChar(char16_t c) {
  return isNameStart(c) || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-' || c == 0xB7;
}
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::u16string at(size_t offset) { return u" at offset " + widen(std::to_string(offset)); }

class Lexer {
 public:
  explicit Lexer(std::u16string_view s) : s_(s) {}

  std::vector<Token> run() {
    std::vector<Token> out;
    for (;;) {
      skipSpace();
      Token t;
      t.offset = i_;
      if (i_ >= s_.size()) {
        t.type = Tok::End;
        out.push_back(std::move(t));
        return out;
      }
      // Where the previous token leaves an operand, '*' multiplies and a name is an operator.
      bool operandBefore = !out.empty() && !isOperator(out.back().type) && out.back().type != Tok::At &&
                           out.back().type != Tok::ColonColon && out.back().type != Tok::LParen &&
                           out.back().type != Tok::LBracket && out.back().type != Tok::Comma;
      char16_t c = s_[i_];
      char16_t n = i_ + 1 < s_.size() ? s_[i_ + 1] : 0;
      switch (c) {
        case u'(':
          t.type = Tok::LParen;
          ++i_;
          break;
        case u')':
          t.type = Tok::RParen;
          ++i_;
          break;
        case u'[':
          t.type = Tok::LBracket;
          ++i_;
          break;
        case u']':
          t.type = Tok::RBracket;
          ++i_;
          break;
        case u'@':
          t.type = Tok::At;
          ++i_;
          break;
        case u',':
          t.type = Tok::Comma;
          ++i_;
          break;
        case u'|':
          t.type = Tok::Pipe;
          ++i_;
          break;
        case u'+':
          t.type = Tok::Plus;
          ++i_;
          break;
        case u'-':
          t.type = Tok::Minus;
          ++i_;
          break;
        case u'=':
          t.type = Tok::Eq;
          ++i_;
          break;
        case u'!':
          if (n != u'=') fail(ErrorCode::Syntax, u"Expected '!='" + at(i_));
          t.type = Tok::Ne;
          i_ += 2;
          break;
        case u'<':
          t.type = n == u'=' ? Tok::Le : Tok::Lt;
          i_ += n == u'=' ? 2 : 1;
          break;
        case u'>':
          t.type = n == u'=' ? Tok::Ge : Tok::Gt;
          i_ += n == u'=' ? 2 : 1;
          break;
        case u'/':
          t.type = n == u'/' ? Tok::DoubleSlash : Tok::Slash;
          i_ += n == u'/' ? 2 : 1;
          break;
        case u':':
          if (n != u':') fail(ErrorCode::Syntax, u"Unexpected ':'" + at(i_));
          t.type = Tok::ColonColon;
          i_ += 2;
          break;
        case u'*':
          ++i_;
          if (operandBefore) {
            t.type = Tok::Multiply;
          } else {
            t.type = Tok::NameTest;
            t.local = u"*";
          }
          break;
        case u'"':
        case u'\'': {
          size_t end = s_.find(c, i_ + 1);
          if (end == std::u16string_view::npos) fail(ErrorCode::Syntax, u"Unterminated literal" + at(i_));
          t.type = Tok::Literal;
          t.local = std::u16string(s_.substr(i_ + 1, end - i_ - 1));
          i_ = end + 1;
          break;
        }
        case u'$': {
          ++i_;
          t.type = Tok::Variable;
          if (!readQName(t.prefix, t.local, false))
            fail(ErrorCode::Syntax, u"Expected a variable name" + at(i_));
          break;
        }
        default:
          if (c == u'.' && n == u'.') {
            t.type = Tok::DotDot;
            i_ += 2;
          } else if (c == u'.' && !isDigit(n)) {
            t.type = Tok::Dot;
            ++i_;
          } else if (isDigit(c) || c == u'.') {
            readNumber(t);
          } else if (isNameStart(c)) {
            readName(t, operandBefore);
          } else {
            fail(ErrorCode::Syntax, u"Unexpected character" + at(i_));
          }
      }
      out.push_back(std::move(t));
    }
  }

 private:
  void skipSpace() {
    while (i_ < s_.size() && isSpace(s_[i_])) ++i_;
  }
  std::u16string readNCName() {
    size_t b = i_;
    while (i_ < s_.size() && isNameChar(s_[i_])) ++i_;
    return std::u16string(s_.substr(b, i_ - b));
  }
  // QName, or prefix:* when allowStar.
  bool readQName(std::u16string& prefix, std::u16string& local, bool allowStar) {
    if (i_ >= s_.size() || !isNameStart(s_[i_])) return false;
    local = readNCName();
    if (i_ + 1 < s_.size() && s_[i_] == u':' && s_[i_ + 1] != u':') {
      ++i_;
      prefix = std::move(local);
      if (allowStar && i_ < s_.size() && s_[i_] == u'*') {
        ++i_;
        local = u"*";
      } else if (i_ < s_.size() && isNameStart(s_[i_])) {
        local = readNCName();
      } else {
        fail(ErrorCode::Syntax, u"Expected a local name after '" + prefix + u":'" + at(i_));
      }
    }
    return true;
  }
  void readNumber(Token& t) {
    size_t b = i_;
    while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
    if (i_ < s_.size() && s_[i_] == u'.') {
      ++i_;
      while (i_ < s_.size() && isDigit(s_[i_])) ++i_;
    }
    std::string ascii(s_.begin() + b, s_.begin() + i_);
    if (ascii == ".") fail(ErrorCode::Syntax, u"Bad number" + at(b));
    if (ascii.front() == '.') ascii.insert(ascii.begin(), '0');
    std::from_chars(ascii.data(), ascii.data() + ascii.size(), t.number);
    t.type = Tok::Number;
  }
  char16_t peekAfterSpace(size_t j) const {
    while (j < s_.size() && isSpace(s_[j])) ++j;
    return j < s_.size() ? s_[j] : 0;
  }
  void readName(Token& t, bool operandBefore) {
    size_t b = i_;
    if (operandBefore) {
      std::u16string name = readNCName();
      if (name == u"and")
        t.type = Tok::And;
      else if (name == u"or")
        t.type = Tok::Or;
      else if (name == u"mod")
        t.type = Tok::Mod;
      else if (name == u"div")
        t.type = Tok::Div;
      else
        fail(ErrorCode::Syntax, u"Expected an operator, found '" + name + u"'" + at(b));
      return;
    }
    readQName(t.prefix, t.local, true);
    char16_t next = peekAfterSpace(i_);
    size_t j = i_;
    while (j < s_.size() && isSpace(s_[j])) ++j;
    if (t.prefix.empty() && t.local != u"*" && next == u':' && j + 1 < s_.size() && s_[j + 1] == u':') {
      t.type = Tok::AxisName;
    } else if (next == u'(' && t.local != u"*") {
      bool nodeType = t.prefix.empty() && (t.local == u"node" || t.local == u"text" ||
                                           t.local == u"comment" || t.local == u"processing-instruction");
      t.type = nodeType ? Tok::NodeType : Tok::FunctionName;
    } else {
      t.type = Tok::NameTest;
    }
  }

  std::u16string_view s_;
  size_t i_ = 0;
};

struct FnInfo {
  const char16_t* name;
  Fn fn;
  int minArgs;
  int maxArgs;  // -1: any number
};
constexpr FnInfo kFunctions[] = {
    {u"last", Fn::Last, 0, 0},
    {u"position", Fn::Position, 0, 0},
    {u"count", Fn::Count, 1, 1},
    {u"id", Fn::Id, 1, 1},
    {u"local-name", Fn::LocalName, 0, 1},
    {u"namespace-uri", Fn::NamespaceUri, 0, 1},
    {u"name", Fn::Name, 0, 1},
    {u"string", Fn::String, 0, 1},
    {u"concat", Fn::Concat, 2, -1},
    {u"starts-with", Fn::StartsWith, 2, 2},
    {u"contains", Fn::Contains, 2, 2},
    {u"substring-before", Fn::SubstringBefore, 2, 2},
    {u"substring-after", Fn::SubstringAfter, 2, 2},
    {u"substring", Fn::Substring, 2, 3},
    {u"string-length", Fn::StringLength, 0, 1},
    {u"normalize-space", Fn::NormalizeSpace, 0, 1},
    {u"translate", Fn::Translate, 3, 3},
    {u"boolean", Fn::Boolean, 1, 1},
    {u"not", Fn::Not, 1, 1},
    {u"true", Fn::True, 0, 0},
    {u"false", Fn::False, 0, 0},
    {u"lang", Fn::Lang, 1, 1},
    {u"number", Fn::Number, 0, 1},
    {u"sum", Fn::Sum, 1, 1},
    {u"floor", Fn::Floor, 1, 1},
    {u"ceiling", Fn::Ceiling, 1, 1},
    {u"round", Fn::Round, 1, 1},
};

struct AxisInfo {
  const char16_t* name;
  Axis axis;
};
constexpr AxisInfo kAxes[] = {
    {u"ancestor", Axis::Ancestor},
    {u"ancestor-or-self", Axis::AncestorOrSelf},
    {u"attribute", Axis::Attribute},
    {u"child", Axis::Child},
    {u"descendant", Axis::Descendant},
    {u"descendant-or-self", Axis::DescendantOrSelf},
    {u"following", Axis::Following},
    {u"following-sibling", Axis::FollowingSibling},
    {u"namespace", Axis::Namespace},
    {u"parent", Axis::Parent},
    {u"preceding", Axis::Preceding},
    {u"preceding-sibling", Axis::PrecedingSibling},
    {u"self", Axis::Self},
};

// The static result kind of an expression, for the descendant shortcut below.
enum class Static { NodeSet, String, Number, Boolean, Unknown };

Static staticType(const Expr& e) {
  switch (e.kind) {
    case Kind::Literal:
      return Static::String;
    case Kind::Number:
      return Static::Number;
    case Kind::Variable:
      return Static::Unknown;
    case Kind::Or:
    case Kind::And:
    case Kind::Eq:
    case Kind::Ne:
    case Kind::Lt:
    case Kind::Le:
    case Kind::Gt:
    case Kind::Ge:
      return Static::Boolean;
    case Kind::Add:
    case Kind::Sub:
    case Kind::Mul:
    case Kind::Div:
    case Kind::Mod:
    case Kind::Neg:
      return Static::Number;
    case Kind::Union:
    case Kind::Path:
      return Static::NodeSet;
    case Kind::Call:
      switch (e.fn) {
        case Fn::Last:
        case Fn::Position:
        case Fn::Count:
        case Fn::StringLength:
        case Fn::Number:
        case Fn::Sum:
        case Fn::Floor:
        case Fn::Ceiling:
        case Fn::Round:
          return Static::Number;
        case Fn::Boolean:
        case Fn::Not:
        case Fn::True:
        case Fn::False:
        case Fn::Lang:
        case Fn::StartsWith:
        case Fn::Contains:
          return Static::Boolean;
        case Fn::Id:
          return Static::NodeSet;
        default:
          return Static::String;
      }
  }
  return Static::Unknown;
}

bool mentionsPosition(const Expr& e) {
  if (e.kind == Kind::Call && (e.fn == Fn::Position || e.fn == Fn::Last)) return true;
  for (auto& a : e.args)
    if (mentionsPosition(*a)) return true;
  if (e.filter && mentionsPosition(*e.filter)) return true;
  for (auto& p : e.filterPredicates)
    if (mentionsPosition(*p)) return true;
  for (auto& s : e.steps)
    for (auto& p : s.predicates)
      if (mentionsPosition(*p)) return true;
  return false;
}

// A predicate whose outcome does not depend on the position of the node it filters.
bool positionFree(const Expr& p) {
  Static t = staticType(p);
  return (t == Static::Boolean || t == Static::NodeSet || t == Static::String) && !mentionsPosition(p);
}

// descendant-or-self::node()/child::T[p] selects the same nodes as descendant::T[p] when no
// predicate looks at positions; the latter avoids listing every node of the subtree.
void simplifySteps(std::vector<Step>& steps) {
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    Step& a = steps[i];
    Step& b = steps[i + 1];
    if (a.axis == Axis::DescendantOrSelf && a.test.kind == TestKind::Node && a.predicates.empty() &&
        b.axis == Axis::Child) {
      bool ok = true;
      for (auto& p : b.predicates) ok = ok && positionFree(*p);
      if (ok) {
        b.axis = Axis::Descendant;
        steps.erase(steps.begin() + static_cast<std::ptrdiff_t>(i));
        --i;
      }
    }
  }
  for (auto& s : steps) {
    for (auto& p : s.predicates) s.positionFree = s.positionFree && positionFree(*p);
    if (!s.predicates.empty() && s.predicates.front()->kind == Kind::Number) {
      s.constantPosition = true;
      s.position = s.predicates.front()->number;
    }
  }
}

// A path of child steps, each with at most a number-literal predicate, is walked depth first
// without building node-sets (the evaluator's fast path). Longer paths take the general way,
// which needs no stack per step.
void markChildOnly(Expr& e) {
  constexpr size_t kMaxChildSteps = 64;
  if (e.filter || e.steps.empty() || e.steps.size() > kMaxChildSteps) return;
  for (const Step& s : e.steps) {
    if (s.axis != Axis::Child) return;
    if (s.predicates.size() > 1 || (s.predicates.size() == 1 && !s.constantPosition)) return;
  }
  e.childOnly = true;
}

// Whether e has the same value for every context node of one tree; marks the paths and unions
// of that kind met inside predicates, which the evaluation then computes once per tree.
bool markInvariant(Expr& e, bool inPredicate) {
  bool same = true;
  for (auto& a : e.args) same = markInvariant(*a, inPredicate) && same;
  if (e.filter) same = markInvariant(*e.filter, inPredicate) && same;
  for (auto& p : e.filterPredicates) markInvariant(*p, true);
  for (auto& s : e.steps)
    for (auto& p : s.predicates) markInvariant(*p, true);
  switch (e.kind) {
    case Kind::Call:
      switch (e.fn) {
        case Fn::Last:
        case Fn::Position:
        case Fn::Id:  // the context node's document
        case Fn::Lang:
          same = false;
          break;
        case Fn::LocalName:
        case Fn::NamespaceUri:
        case Fn::Name:
        case Fn::String:
        case Fn::StringLength:
        case Fn::NormalizeSpace:
        case Fn::Number:
          if (e.args.empty()) same = false;  // of the context node
          break;
        default:
          break;
      }
      break;
    case Kind::Path:
      if (!e.filter && !e.absolute) same = false;
      break;
    default:
      break;
  }
  if (inPredicate && same && (e.kind == Kind::Path || e.kind == Kind::Union)) e.invariant = true;
  return same;
}

class Parser {
 public:
  Parser(std::vector<Token> toks, const NamespaceResolver& ns) : t_(std::move(toks)), ns_(ns) {}

  ExprPtr run() {
    ExprPtr e = parseExpr();
    if (cur().type != Tok::End) syntax(u"Unexpected token");
    return e;
  }

 private:
  const Token& cur() const { return t_[i_]; }
  bool accept(Tok t) {
    if (cur().type != t) return false;
    ++i_;
    return true;
  }
  void expect(Tok t, const char16_t* what) {
    if (!accept(t)) syntax(std::u16string(u"Expected ") + what);
  }
  [[noreturn]] void syntax(const std::u16string& msg) {
    if (cur().type == Tok::End) fail(ErrorCode::Syntax, msg + u" at end of expression");
    fail(ErrorCode::Syntax, msg + at(cur().offset));
  }

  std::u16string resolve(const std::u16string& prefix) {
    if (prefix.empty()) return {};
    auto uri = ns_.lookup(prefix);
    if (!uri) fail(ErrorCode::UndeclaredPrefix, u"Undeclared namespace prefix '" + prefix + u"'");
    if (used_ && std::none_of(used_->begin(), used_->end(), [&](const auto& u) { return u.first == prefix; }))
      used_->emplace_back(prefix, *uri);
    return *uri;
  }

  struct Depth {
    explicit Depth(int& d) : d_(d) {
      if (++d_ > kMaxHeight) fail(ErrorCode::Syntax, u"Expression nested too deeply");
    }
    ~Depth() { --d_; }
    int& d_;
  };

  static constexpr int kMaxHeight = 400;

  // Records the height of e from its children; refuses trees too deep to evaluate safely.
  static void measure(Expr& e) {
    int h = 0;
    for (auto& a : e.args) h = std::max(h, a->height);
    if (e.filter) h = std::max(h, e.filter->height);
    for (auto& p : e.filterPredicates) h = std::max(h, p->height);
    for (auto& s : e.steps)
      for (auto& p : s.predicates) h = std::max(h, p->height);
    e.height = h + 1;
    if (e.height > kMaxHeight) fail(ErrorCode::Syntax, u"Expression nested too deeply");
  }

  ExprPtr binary(Kind k, ExprPtr l, ExprPtr r) {
    auto e = std::make_unique<Expr>(k);
    e->args.push_back(std::move(l));
    e->args.push_back(std::move(r));
    measure(*e);
    return e;
  }

  ExprPtr parseExpr() {
    Depth d(depth_);
    return parseOr();
  }
  ExprPtr parseOr() {
    ExprPtr l = parseAnd();
    while (accept(Tok::Or)) l = binary(Kind::Or, std::move(l), parseAnd());
    return l;
  }
  ExprPtr parseAnd() {
    ExprPtr l = parseEquality();
    while (accept(Tok::And)) l = binary(Kind::And, std::move(l), parseEquality());
    return l;
  }
  ExprPtr parseEquality() {
    ExprPtr l = parseRelational();
    for (;;) {
      if (accept(Tok::Eq))
        l = binary(Kind::Eq, std::move(l), parseRelational());
      else if (accept(Tok::Ne))
        l = binary(Kind::Ne, std::move(l), parseRelational());
      else
        return l;
    }
  }
  ExprPtr parseRelational() {
    ExprPtr l = parseAdditive();
    for (;;) {
      if (accept(Tok::Lt))
        l = binary(Kind::Lt, std::move(l), parseAdditive());
      else if (accept(Tok::Le))
        l = binary(Kind::Le, std::move(l), parseAdditive());
      else if (accept(Tok::Gt))
        l = binary(Kind::Gt, std::move(l), parseAdditive());
      else if (accept(Tok::Ge))
        l = binary(Kind::Ge, std::move(l), parseAdditive());
      else
        return l;
    }
  }
  ExprPtr parseAdditive() {
    ExprPtr l = parseMultiplicative();
    for (;;) {
      if (accept(Tok::Plus))
        l = binary(Kind::Add, std::move(l), parseMultiplicative());
      else if (accept(Tok::Minus))
        l = binary(Kind::Sub, std::move(l), parseMultiplicative());
      else
        return l;
    }
  }
  ExprPtr parseMultiplicative() {
    ExprPtr l = parseUnary();
    for (;;) {
      if (accept(Tok::Multiply))
        l = binary(Kind::Mul, std::move(l), parseUnary());
      else if (accept(Tok::Div))
        l = binary(Kind::Div, std::move(l), parseUnary());
      else if (accept(Tok::Mod))
        l = binary(Kind::Mod, std::move(l), parseUnary());
      else
        return l;
    }
  }
  ExprPtr parseUnary() {
    if (accept(Tok::Minus)) {
      Depth d(depth_);
      auto e = std::make_unique<Expr>(Kind::Neg);
      e->args.push_back(parseUnary());
      measure(*e);
      return e;
    }
    ExprPtr l = parsePathExpr();
    while (accept(Tok::Pipe)) l = binary(Kind::Union, std::move(l), parsePathExpr());
    return l;
  }

  static bool startsStep(Tok t) {
    return t == Tok::NameTest || t == Tok::NodeType || t == Tok::AxisName || t == Tok::At || t == Tok::Dot ||
           t == Tok::DotDot;
  }

  ExprPtr parsePathExpr() {
    Tok t = cur().type;
    if (t == Tok::Variable || t == Tok::LParen || t == Tok::Literal || t == Tok::Number ||
        t == Tok::FunctionName) {
      ExprPtr prim = parsePrimary();
      std::vector<ExprPtr> preds;
      while (cur().type == Tok::LBracket) preds.push_back(parsePredicate());
      if (preds.empty() && cur().type != Tok::Slash && cur().type != Tok::DoubleSlash) return prim;
      auto e = std::make_unique<Expr>(Kind::Path);
      e->filter = std::move(prim);
      e->filterPredicates = std::move(preds);
      if (cur().type == Tok::Slash || cur().type == Tok::DoubleSlash) {
        bool dbl = cur().type == Tok::DoubleSlash;
        ++i_;
        if (dbl) e->steps.push_back(descendantOrSelf());
        parseRelativePath(e->steps);
      }
      simplifySteps(e->steps);
      measure(*e);
      return e;
    }
    auto e = std::make_unique<Expr>(Kind::Path);
    if (t == Tok::Slash) {
      ++i_;
      e->absolute = true;
      if (startsStep(cur().type)) parseRelativePath(e->steps);
    } else if (t == Tok::DoubleSlash) {
      ++i_;
      e->absolute = true;
      e->steps.push_back(descendantOrSelf());
      parseRelativePath(e->steps);
    } else if (startsStep(t)) {
      parseRelativePath(e->steps);
    } else {
      syntax(u"Expected an expression");
    }
    simplifySteps(e->steps);
    measure(*e);
    markChildOnly(*e);
    return e;
  }

  static Step descendantOrSelf() {
    Step s;
    s.axis = Axis::DescendantOrSelf;
    s.test.kind = TestKind::Node;
    return s;
  }

  void parseRelativePath(std::vector<Step>& steps) {
    steps.push_back(parseStep());
    for (;;) {
      if (accept(Tok::Slash)) {
        steps.push_back(parseStep());
      } else if (accept(Tok::DoubleSlash)) {
        steps.push_back(descendantOrSelf());
        steps.push_back(parseStep());
      } else {
        return;
      }
    }
  }

  Step parseStep() {
    Step s;
    if (accept(Tok::Dot)) {
      s.axis = Axis::Self;
      return s;
    }
    if (accept(Tok::DotDot)) {
      s.axis = Axis::Parent;
      return s;
    }
    if (cur().type == Tok::AxisName) {
      const std::u16string& name = cur().local;
      bool found = false;
      for (auto& a : kAxes) {
        if (name == a.name) {
          s.axis = a.axis;
          found = true;
        }
      }
      if (!found) syntax(u"Unknown axis '" + name + u"'");
      ++i_;
      expect(Tok::ColonColon, u"'::'");
    } else if (accept(Tok::At)) {
      s.axis = Axis::Attribute;
    }
    if (cur().type == Tok::NameTest) {
      const Token& tk = cur();
      if (tk.local == u"*") {
        if (tk.prefix.empty()) {
          s.test.kind = TestKind::AnyName;
        } else {
          s.test.kind = TestKind::NamespaceAny;
          s.test.uri = resolve(tk.prefix);
        }
      } else {
        s.test.kind = TestKind::Name;
        s.test.uri = resolve(tk.prefix);
        s.test.local = tk.local;
      }
      ++i_;
    } else if (cur().type == Tok::NodeType) {
      std::u16string name = cur().local;
      ++i_;
      expect(Tok::LParen, u"'('");
      if (name == u"node") {
        s.test.kind = TestKind::Node;
      } else if (name == u"text") {
        s.test.kind = TestKind::Text;
      } else if (name == u"comment") {
        s.test.kind = TestKind::Comment;
      } else {
        s.test.kind = TestKind::PI;
        if (cur().type == Tok::Literal) {
          s.test.hasTarget = true;
          s.test.local = cur().local;
          ++i_;
        }
      }
      expect(Tok::RParen, u"')'");
    } else {
      syntax(u"Expected a node test");
    }
    while (cur().type == Tok::LBracket) s.predicates.push_back(parsePredicate());
    return s;
  }

  ExprPtr parsePredicate() {
    expect(Tok::LBracket, u"'['");
    ExprPtr e = parseExpr();
    expect(Tok::RBracket, u"']'");
    return e;
  }

  ExprPtr parsePrimary() {
    const Token& tk = cur();
    switch (tk.type) {
      case Tok::Variable: {
        auto e = std::make_unique<Expr>(Kind::Variable);
        if (!tk.prefix.empty()) resolve(tk.prefix);
        e->text = tk.prefix.empty() ? tk.local : tk.prefix + u":" + tk.local;
        ++i_;
        return e;
      }
      case Tok::LParen: {
        ++i_;
        ExprPtr e = parseExpr();
        expect(Tok::RParen, u"')'");
        return e;
      }
      case Tok::Literal: {
        auto e = std::make_unique<Expr>(Kind::Literal);
        e->text = tk.local;
        ++i_;
        return e;
      }
      case Tok::Number: {
        auto e = std::make_unique<Expr>(Kind::Number);
        e->number = tk.number;
        ++i_;
        return e;
      }
      case Tok::FunctionName:
        return parseCall();
      default:
        syntax(u"Expected an expression");
    }
  }

  ExprPtr parseCall() {
    const Token& tk = cur();
    std::u16string shown = tk.prefix.empty() ? tk.local : tk.prefix + u":" + tk.local;
    const FnInfo* info = nullptr;
    if (tk.prefix.empty()) {
      for (auto& f : kFunctions)
        if (tk.local == f.name) info = &f;
    } else {
      resolve(tk.prefix);
    }
    if (!info) fail(ErrorCode::UnknownFunction, u"Unknown function '" + shown + u"()'");
    ++i_;
    expect(Tok::LParen, u"'('");
    auto e = std::make_unique<Expr>(Kind::Call);
    e->fn = info->fn;
    if (!accept(Tok::RParen)) {
      for (;;) {
        e->args.push_back(parseExpr());
        if (accept(Tok::RParen)) break;
        expect(Tok::Comma, u"',' or ')'");
      }
    }
    measure(*e);
    int n = static_cast<int>(e->args.size());
    if (n < info->minArgs || (info->maxArgs >= 0 && n > info->maxArgs)) {
      fail(ErrorCode::BadArgument,
           u"Wrong number of arguments for " + shown + u"(): " + widen(std::to_string(n)));
    }
    return e;
  }

  std::vector<Token> t_;
  size_t i_ = 0;
  const NamespaceResolver& ns_;

 public:
  std::vector<std::pair<std::u16string, std::u16string>>* used_ = nullptr;
  int depth_ = 0;
};

}  // namespace

ExprPtr parse(std::u16string_view text, const NamespaceResolver& ns) { return parse(text, ns, nullptr); }

ExprPtr parse(std::u16string_view text, const NamespaceResolver& ns,
              std::vector<std::pair<std::u16string, std::u16string>>* prefixesUsed) {
  Parser p(Lexer(text).run(), ns);
  p.used_ = prefixesUsed;
  ExprPtr e = p.run();
  markInvariant(*e, false);
  return e;
}

}  // namespace qebo::xpath::detail

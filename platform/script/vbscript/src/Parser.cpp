// Source text to tree: the scanner, the parser (statements, expressions with the language's
// operator precedence) and the resolver that binds names to local slots and class members.
#include <cmath>
#include <cstring>

#include "Ast.h"

namespace qebo::vbscript {

namespace {

constexpr int kMaxNesting = 200;  // expressions and blocks deeper than this end the compilation

struct Token {
  Tok kind = Tok::End;
  bool colon = false;        // a Newline token written as ':'
  bool spaceBefore = false;  // white space right before the token
  unsigned line = 1, col = 0;
  std::u16string text, lname;
  Var value;
};

bool isIdentStart(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c >= 0x80; }
bool isIdentChar(char16_t c) { return isIdentStart(c) || (c >= u'0' && c <= u'9') || c == u'_'; }

[[noreturn]] void syntax(long number, unsigned line, unsigned col) {
  VbError e{number, errorText(number), u"Microsoft VBScript コンパイル エラー",
            (HRESULT)(0x800A0000 | number)};
  e.line = line;
  e.column = col;
  e.compile = true;
  throw e;
}

class Lexer {
 public:
  explicit Lexer(std::u16string_view s) : s_(s) {}

  Token next() {
    Token t;
    skipBlanks(t);
    t.line = line_;
    t.col = static_cast<unsigned>(pos_ - lineStart_);
    if (pos_ >= s_.size()) {
      t.kind = Tok::End;
      return t;
    }
    char16_t c = s_[pos_];
    if (c == u'\n' || c == u'\r') {
      if (c == u'\r' && pos_ + 1 < s_.size() && s_[pos_ + 1] == u'\n') ++pos_;
      ++pos_;
      newLine();
      t.kind = Tok::Newline;
      return t;
    }
    if (c == u':') {
      ++pos_;
      t.kind = Tok::Newline;
      t.colon = true;
      return t;
    }
    if (c == u'\'') {
      while (pos_ < s_.size() && s_[pos_] != u'\n' && s_[pos_] != u'\r') ++pos_;
      return next();
    }
    if (isIdentStart(c)) {
      size_t b = pos_;
      while (pos_ < s_.size() && isIdentChar(s_[pos_])) ++pos_;
      t.text = std::u16string(s_.substr(b, pos_ - b));
      t.lname = lower(t.text);
      if (t.lname == u"rem") {
        while (pos_ < s_.size() && s_[pos_] != u'\n' && s_[pos_] != u'\r') ++pos_;
        return next();
      }
      static const struct {
        const char16_t* w;
        Tok k;
      } words[] = {{u"not", Tok::Not}, {u"and", Tok::And}, {u"or", Tok::Or}, {u"xor", Tok::Xor},
                   {u"eqv", Tok::Eqv}, {u"imp", Tok::Imp}, {u"is", Tok::Is}, {u"mod", Tok::Mod}};
      t.kind = Tok::Ident;
      for (auto& w : words)
        if (t.lname == w.w) t.kind = w.k;
      return t;
    }
    if (c == u'[') {
      size_t b = ++pos_;
      while (pos_ < s_.size() && s_[pos_] != u']' && s_[pos_] != u'\n') ++pos_;
      if (pos_ >= s_.size() || s_[pos_] != u']') syntax(1010, t.line, t.col);
      t.text = std::u16string(s_.substr(b, pos_ - b));
      t.lname = lower(t.text);
      ++pos_;
      t.kind = Tok::Ident;
      return t;
    }
    if ((c >= u'0' && c <= u'9') ||
        (c == u'.' && pos_ + 1 < s_.size() && s_[pos_ + 1] >= u'0' && s_[pos_ + 1] <= u'9'))
      return number(t);
    if (c == u'&' && pos_ + 1 < s_.size() &&
        (s_[pos_ + 1] == u'h' || s_[pos_ + 1] == u'H' || s_[pos_ + 1] == u'o' || s_[pos_ + 1] == u'O' ||
         (s_[pos_ + 1] >= u'0' && s_[pos_ + 1] <= u'7')))
      return radix(t);
    if (c == u'"') {
      std::u16string text;
      ++pos_;
      for (;;) {
        if (pos_ >= s_.size() || s_[pos_] == u'\n' || s_[pos_] == u'\r') syntax(1033, t.line, t.col);
        if (s_[pos_] == u'"') {
          if (pos_ + 1 < s_.size() && s_[pos_ + 1] == u'"') {
            text += u'"';
            pos_ += 2;
            continue;
          }
          ++pos_;
          break;
        }
        text += s_[pos_++];
      }
      t.kind = Tok::String;
      t.value = Var::str(text);
      return t;
    }
    if (c == u'#') {
      size_t b = ++pos_;
      while (pos_ < s_.size() && s_[pos_] != u'#' && s_[pos_] != u'\n') ++pos_;
      if (pos_ >= s_.size() || s_[pos_] != u'#') syntax(1034, t.line, t.col);
      std::u16string text(s_.substr(b, pos_ - b));
      ++pos_;
      DATE d;
      // Date literals are written the US way whatever the locale.
      if (FAILED(VarDateFromStr(text.c_str(), 0x0409, 0, &d))) syntax(1031, t.line, t.col);
      t.kind = Tok::Date;
      t.value = Var::date(d);
      return t;
    }
    ++pos_;
    auto peek = [&](char16_t x) {
      if (pos_ < s_.size() && s_[pos_] == x) {
        ++pos_;
        return true;
      }
      return false;
    };
    switch (c) {
      case u'(':
        t.kind = Tok::LParen;
        break;
      case u')':
        t.kind = Tok::RParen;
        break;
      case u',':
        t.kind = Tok::Comma;
        break;
      case u'.':
        t.kind = Tok::Dot;
        break;
      case u'=':
        t.kind = peek(u'<') ? Tok::Le : peek(u'>') ? Tok::Ge : Tok::Eq;
        break;
      case u'<':
        t.kind = peek(u'>') ? Tok::Ne : peek(u'=') ? Tok::Le : Tok::Lt;
        break;
      case u'>':
        t.kind = peek(u'=') ? Tok::Ge : peek(u'<') ? Tok::Ne : Tok::Gt;
        break;
      case u'+':
        t.kind = Tok::Plus;
        break;
      case u'-':
        t.kind = Tok::Minus;
        break;
      case u'*':
        t.kind = Tok::Star;
        break;
      case u'/':
        t.kind = Tok::Slash;
        break;
      case u'\\':
        t.kind = Tok::Backslash;
        break;
      case u'^':
        t.kind = Tok::Caret;
        break;
      case u'&':
        t.kind = Tok::Amp;
        break;
      default:
        syntax(1032, t.line, t.col);
    }
    return t;
  }

 private:
  void newLine() {
    ++line_;
    lineStart_ = pos_;
  }

  void skipBlanks(Token& t) {
    for (;;) {
      while (pos_ < s_.size() &&
             (s_[pos_] == u' ' || s_[pos_] == u'\t' || s_[pos_] == 0x3000 || s_[pos_] == 0xFEFF)) {
        ++pos_;
        t.spaceBefore = true;
      }
      // A line ends in " _" to go on on the next line.
      if (pos_ < s_.size() && s_[pos_] == u'_') {
        size_t q = pos_ + 1;
        while (q < s_.size() && (s_[q] == u' ' || s_[q] == u'\t')) ++q;
        if (q < s_.size() && (s_[q] == u'\r' || s_[q] == u'\n')) {
          if (s_[q] == u'\r' && q + 1 < s_.size() && s_[q + 1] == u'\n') ++q;
          pos_ = q + 1;
          newLine();
          t.spaceBefore = true;
          continue;
        }
        if (q >= s_.size()) {
          pos_ = q;
          continue;
        }
      }
      break;
    }
  }

  Token& number(Token& t) {
    size_t b = pos_;
    bool real = false;
    while (pos_ < s_.size() && s_[pos_] >= u'0' && s_[pos_] <= u'9') ++pos_;
    if (pos_ < s_.size() && s_[pos_] == u'.') {
      real = true;
      ++pos_;
      while (pos_ < s_.size() && s_[pos_] >= u'0' && s_[pos_] <= u'9') ++pos_;
    }
    if (pos_ < s_.size() && (s_[pos_] == u'e' || s_[pos_] == u'E')) {
      size_t q = pos_ + 1;
      if (q < s_.size() && (s_[q] == u'+' || s_[q] == u'-')) ++q;
      if (q < s_.size() && s_[q] >= u'0' && s_[q] <= u'9') {
        real = true;
        pos_ = q;
        while (pos_ < s_.size() && s_[pos_] >= u'0' && s_[pos_] <= u'9') ++pos_;
      }
    }
    std::string ascii(s_.begin() + b, s_.begin() + pos_);
    double d = std::strtod(ascii.c_str(), nullptr);
    if (!std::isfinite(d)) syntax(1031, t.line, t.col);
    t.kind = Tok::Number;
    if (!real && d <= 32767)
      t.value = Var::i2(static_cast<SHORT>(d));
    else if (!real && d <= 2147483647.0)
      t.value = Var::i4(static_cast<LONG>(d));
    else
      t.value = Var::r8(d);
    return t;
  }

  Token& radix(Token& t) {
    ++pos_;  // '&'
    int base = 8;
    if (s_[pos_] == u'h' || s_[pos_] == u'H') {
      base = 16;
      ++pos_;
    } else if (s_[pos_] == u'o' || s_[pos_] == u'O') {
      ++pos_;
    }
    unsigned long long v = 0;
    int digits = 0;
    for (; pos_ < s_.size(); ++pos_) {
      char16_t c = s_[pos_];
      int d = c >= u'0' && c <= u'9'   ? c - u'0'
              : c >= u'a' && c <= u'f' ? c - u'a' + 10
              : c >= u'A' && c <= u'F' ? c - u'A' + 10
                                       : 99;
      if (d >= base) break;
      v = v * base + d;
      if (++digits > 22 || v > 0xFFFFFFFFull) syntax(1031, t.line, t.col);
    }
    if (!digits) syntax(1031, t.line, t.col);
    bool forceLong = pos_ < s_.size() && s_[pos_] == u'&';
    if (forceLong) ++pos_;
    t.kind = Tok::Number;
    // Up to 16 bits is an Integer (so &HFFFF is -1), up to 32 a Long.
    if (!forceLong && v <= 0xFFFF)
      t.value = Var::i2(static_cast<SHORT>(static_cast<unsigned short>(v)));
    else
      t.value = Var::i4(static_cast<LONG>(static_cast<unsigned long>(v)));
    return t;
  }

  std::u16string_view s_;
  size_t pos_ = 0, lineStart_ = 0;
  unsigned line_ = 1;
};

class Parser {
 public:
  Parser(std::u16string_view src, Program& prog) : lex_(src), prog_(prog) { advance(); }

  void program() {
    skipNewlines();
    if (isWord(u"option")) {
      advance();
      expectWord(u"explicit", 1002);
      prog_.optionExplicit = true;
      endOfStatement();
    }
    while (tok_.kind != Tok::End) {
      // Blank lines (after Option Explicit too) before a procedure or class.
      if (tok_.kind == Tok::Newline) {
        advance();
        continue;
      }
      if (isWord(u"class")) {
        classDecl();
        continue;
      }
      pending_ = false;
      if (procStart(nullptr)) continue;
      if (pending_) {
        // Public / Private variables and constants at global level.
        std::unique_ptr<Stmt> s;
        if (isWord(u"const")) {
          advance();
          s = constDecl();
        } else {
          s = dims(SK::Dim);
        }
        prog_.global.push_back(std::move(s));
        endOfStatement();
        continue;
      }
      statementInto(prog_.global, true);
    }
  }

  ExprP expressionOnly() {
    skipNewlines();
    ExprP e = expr();
    skipNewlines();
    if (tok_.kind != Tok::End) syntax(1025, tok_.line, tok_.col);
    return e;
  }

 private:
  // ---- tokens
  void advance() { tok_ = lex_.next(); }
  bool isWord(const char16_t* w) const { return tok_.kind == Tok::Ident && tok_.lname == w; }
  void expectWord(const char16_t* w, long err) {
    if (!isWord(w)) syntax(err, tok_.line, tok_.col);
    advance();
  }
  void expect(Tok k, long err) {
    if (tok_.kind != k) syntax(err, tok_.line, tok_.col);
    advance();
  }
  void skipNewlines() {
    while (tok_.kind == Tok::Newline) advance();
  }
  bool atEndOfStatement() const {
    return tok_.kind == Tok::Newline || tok_.kind == Tok::End || isWordC(u"else");
  }
  bool isWordC(const char16_t* w) const { return tok_.kind == Tok::Ident && tok_.lname == w; }
  void endOfStatement() {
    if (tok_.kind == Tok::Newline) {
      advance();
      return;
    }
    if (tok_.kind == Tok::End) return;
    syntax(1025, tok_.line, tok_.col);
  }
  std::u16string identName(long err = 1010) {
    if (tok_.kind != Tok::Ident || isReserved(tok_.lname)) syntax(err, tok_.line, tok_.col);
    std::u16string n = tok_.text;
    advance();
    return n;
  }
  static bool isReserved(const std::u16string& l) {
    static const char16_t* words[] = {
        u"dim",   u"if",    u"then",     u"else",   u"elseif",   u"end",     u"for",   u"next",   u"do",
        u"loop",  u"while", u"wend",     u"sub",    u"function", u"set",     u"call",  u"select", u"case",
        u"with",  u"class", u"exit",     u"redim",  u"const",    u"each",    u"in",    u"to",     u"step",
        u"until", u"new",   u"option",   u"public", u"private",  u"nothing", u"empty", u"null",   u"true",
        u"false", u"me",    u"property", u"erase",  u"on",       u"byref",   u"byval"};
    for (auto w : words)
      if (l == w) return true;
    return false;
  }

  struct Depth {
    int& d;
    Depth(int& x, const Token& t) : d(x) {
      if (++d > kMaxNesting) syntax(28, t.line, t.col);
    }
    ~Depth() { --d; }
  };

  std::unique_ptr<Stmt> newStmt(SK k) {
    auto s = std::make_unique<Stmt>();
    s->kind = k;
    s->line = tok_.line;
    s->col = tok_.col;
    return s;
  }
  ExprP newExpr(EK k) {
    auto e = std::make_unique<Expr>();
    e->kind = k;
    e->line = tok_.line;
    e->col = tok_.col;
    return e;
  }

  // ---- expressions, lowest precedence first
  ExprP expr() {
    Depth d(depth_, tok_);
    return binaryLevel(0);
  }

  static int levelOf(Tok k) {
    switch (k) {
      case Tok::Imp:
        return 0;
      case Tok::Eqv:
        return 1;
      case Tok::Xor:
        return 2;
      case Tok::Or:
        return 3;
      case Tok::And:
        return 4;
      // 5: Not
      case Tok::Eq:
      case Tok::Ne:
      case Tok::Lt:
      case Tok::Gt:
      case Tok::Le:
      case Tok::Ge:
      case Tok::Is:
        return 6;
      case Tok::Amp:
        return 7;
      case Tok::Plus:
      case Tok::Minus:
        return 8;
      case Tok::Mod:
        return 9;
      case Tok::Backslash:
        return 10;
      case Tok::Star:
      case Tok::Slash:
        return 11;
      default:
        return -1;
    }
  }

  ExprP binaryLevel(int level) {
    if (level == 5) {
      if (tok_.kind == Tok::Not) {
        Depth d(depth_, tok_);
        auto e = newExpr(EK::Unary);
        e->op = Tok::Not;
        advance();
        e->a = binaryLevel(5);
        return e;
      }
      return binaryLevel(6);
    }
    if (level == 12) return negation();
    ExprP left = binaryLevel(level + 1);
    while (levelOf(tok_.kind) == level) {
      auto e = newExpr(EK::Binary);
      e->op = tok_.kind;
      advance();
      skipNewlinesInExpression();
      e->a = std::move(left);
      e->b = binaryLevel(level + 1);
      left = std::move(e);
    }
    return left;
  }
  void skipNewlinesInExpression() {}

  ExprP negation() {
    if (tok_.kind == Tok::Minus || tok_.kind == Tok::Plus) {
      Depth d(depth_, tok_);
      bool minus = tok_.kind == Tok::Minus;
      auto e = newExpr(EK::Unary);
      advance();
      ExprP inner = negation();
      if (!minus) return inner;
      e->op = Tok::Neg;
      e->a = std::move(inner);
      return e;
    }
    return power();
  }

  ExprP power() {
    ExprP left = postfix(false);
    while (tok_.kind == Tok::Caret) {
      auto e = newExpr(EK::Binary);
      e->op = Tok::Caret;
      advance();
      e->a = std::move(left);
      // The exponent may carry its own sign: 2 ^ -1.
      if (tok_.kind == Tok::Minus) {
        Depth d(depth_, tok_);
        auto n = newExpr(EK::Unary);
        n->op = Tok::Neg;
        advance();
        n->a = postfix(false);
        e->b = std::move(n);
      } else {
        e->b = postfix(false);
      }
      left = std::move(e);
    }
    return left;
  }

  void argList(Expr& call) {
    // After '(' : a list of arguments up to ')'; empty places are omitted arguments.
    if (tok_.kind == Tok::RParen) {
      advance();
      return;
    }
    for (;;) {
      if (tok_.kind == Tok::Comma) {
        call.args.push_back(nullptr);
        advance();
        continue;
      }
      call.args.push_back(expr());
      if (tok_.kind == Tok::Comma) {
        advance();
        if (tok_.kind == Tok::RParen) call.args.push_back(nullptr);
        continue;
      }
      expect(Tok::RParen, 1006);
      return;
    }
  }

  // A primary expression with its member accesses and calls. At the start of a statement a '('
  // after white space begins the first argument instead.
  ExprP postfix(bool statementStart) {
    Depth d(depth_, tok_);
    ExprP e = primary();
    for (;;) {
      if (tok_.kind == Tok::Dot && !tok_.spaceBefore) {
        advance();
        auto m = newExpr(EK::Member);
        m->name = memberName();
        m->lname = lower(m->name);
        m->a = std::move(e);
        e = std::move(m);
        continue;
      }
      if (tok_.kind == Tok::LParen && !(statementStart && tok_.spaceBefore)) {
        auto c = newExpr(EK::Call);
        c->callParens = true;
        advance();
        argList(*c);
        c->a = std::move(e);
        e = std::move(c);
        continue;
      }
      break;
    }
    return e;
  }

  std::u16string memberName() {
    // Any word may name a member: obj.End, obj.Type, obj.Mod ...
    if (tok_.kind == Tok::Ident || (tok_.kind >= Tok::Not && tok_.kind <= Tok::Mod && !tok_.text.empty())) {
      std::u16string n = tok_.text;
      advance();
      return n;
    }
    syntax(1010, tok_.line, tok_.col);
  }

  ExprP primary() {
    switch (tok_.kind) {
      case Tok::Number:
      case Tok::String:
      case Tok::Date: {
        auto e = newExpr(EK::Lit);
        e->lit = std::move(tok_.value);
        advance();
        return e;
      }
      case Tok::LParen: {
        advance();
        ExprP e = expr();
        expect(Tok::RParen, 1006);
        e->parens = true;
        return e;
      }
      case Tok::Dot: {
        if (withDepth_ == 0) syntax(1010, tok_.line, tok_.col);
        auto w = newExpr(EK::WithObj);
        advance();
        auto m = newExpr(EK::Member);
        m->name = memberName();
        m->lname = lower(m->name);
        m->a = std::move(w);
        return m;
      }
      case Tok::Ident: {
        const std::u16string& l = tok_.lname;
        auto lit = [&](Var v) {
          auto e = newExpr(EK::Lit);
          e->lit = std::move(v);
          advance();
          return e;
        };
        if (l == u"true") return lit(Var::boolean(true));
        if (l == u"false") return lit(Var::boolean(false));
        if (l == u"empty") return lit(Var());
        if (l == u"null") return lit(Var::null());
        if (l == u"nothing") return lit(Var::object(nullptr));
        if (l == u"me") {
          if (!inClass_) syntax(1037, tok_.line, tok_.col);
          auto e = newExpr(EK::Me);
          advance();
          return e;
        }
        if (l == u"new") {
          auto e = newExpr(EK::New);
          advance();
          e->name = identName();
          e->lname = lower(e->name);
          return e;
        }
        if (isReserved(l)) syntax(1023, tok_.line, tok_.col);
        auto e = newExpr(EK::Ident);
        e->name = tok_.text;
        e->lname = l;
        advance();
        return e;
      }
      default:
        syntax(1023, tok_.line, tok_.col);
    }
  }

  // ---- statements
  void block(Block& out, std::initializer_list<const char16_t*> enders) {
    Depth d(depth_, tok_);
    for (;;) {
      skipNewlines();
      if (tok_.kind == Tok::End) return;
      if (tok_.kind == Tok::Ident)
        for (auto w : enders)
          if (tok_.lname == w) return;
      statementInto(out, false);
    }
  }

  void statementInto(Block& out, bool global) {
    skipNewlines();
    if (tok_.kind == Tok::End) return;
    auto s = statement(global);
    if (s) out.push_back(std::move(s));
    if (!singleLine_) endOfStatement();
  }

  std::unique_ptr<Stmt> statement(bool global) {
    if (tok_.kind == Tok::Dot) return assignOrCall();
    if (tok_.kind != Tok::Ident) syntax(1024, tok_.line, tok_.col);
    const std::u16string l = tok_.lname;
    if (l == u"dim") {
      advance();
      return dims(SK::Dim);
    }
    if ((l == u"public" || l == u"private") && global) {
      advance();
      if (isWord(u"const")) {
        advance();
        return constDecl();
      }
      if (isWord(u"sub") || isWord(u"function") || isWord(u"default") || isWord(u"property"))
        syntax(1024, tok_.line, tok_.col);
      return dims(SK::Dim);
    }
    if (l == u"const") {
      advance();
      return constDecl();
    }
    if (l == u"redim") {
      advance();
      bool preserve = false;
      if (isWord(u"preserve")) {
        preserve = true;
        advance();
      }
      auto s = dims(SK::ReDim);
      s->preserve = preserve;
      for (auto& it : s->items)
        if (it.dims.empty()) syntax(1005, s->line, s->col);
      return s;
    }
    if (l == u"if") return ifStmt();
    if (l == u"select") return selectStmt();
    if (l == u"for") return forStmt();
    if (l == u"do") return doStmt();
    if (l == u"while") {
      auto s = newStmt(SK::While);
      advance();
      s->conds.push_back(expr());
      endOfStatement();
      ++loopDepth_;
      block(s->body, {u"wend"});
      --loopDepth_;
      expectWord(u"wend", 1018);
      return s;
    }
    if (l == u"exit") {
      auto s = newStmt(SK::Exit);
      advance();
      if (isWord(u"do")) {
        if (!doDepth_) syntax(1039, s->line, s->col);
        s->exitKind = ExitKind::Do;
      } else if (isWord(u"for")) {
        if (!forDepth_) syntax(1039, s->line, s->col);
        s->exitKind = ExitKind::For;
      } else if (isWord(u"sub")) {
        if (!proc_ || proc_->kind != ProcKind::Sub) syntax(1039, s->line, s->col);
        s->exitKind = ExitKind::Sub;
      } else if (isWord(u"function")) {
        if (!proc_ || proc_->kind != ProcKind::Function) syntax(1039, s->line, s->col);
        s->exitKind = ExitKind::Function;
      } else if (isWord(u"property")) {
        if (!proc_ || (proc_->kind != ProcKind::PropGet && proc_->kind != ProcKind::PropLet &&
                       proc_->kind != ProcKind::PropSet))
          syntax(1039, s->line, s->col);
        s->exitKind = ExitKind::Property;
      } else {
        syntax(1039, tok_.line, tok_.col);
      }
      advance();
      return s;
    }
    if (l == u"with") {
      auto s = newStmt(SK::With);
      advance();
      s->value = expr();
      endOfStatement();
      ++withDepth_;
      block(s->body, {u"end"});
      --withDepth_;
      expectEnd(u"with", 1029);
      return s;
    }
    if (l == u"on") {
      advance();
      expectWord(u"error", 1002);
      if (isWord(u"resume")) {
        advance();
        expectWord(u"next", 1002);
        return newStmt(SK::OnErrorResume);
      }
      expectWord(u"goto", 1002);
      if (tok_.kind != Tok::Number || tok_.value.vt() != VT_I2 || tok_.value.v.iVal != 0)
        syntax(1002, tok_.line, tok_.col);
      advance();
      return newStmt(SK::OnErrorGoto0);
    }
    if (l == u"set") {
      auto s = newStmt(SK::SetAssign);
      advance();
      s->target = postfix(false);
      checkTarget(*s->target);
      expect(Tok::Eq, 1011);
      s->value = expr();
      return s;
    }
    if (l == u"call") {
      auto s = newStmt(SK::Call);
      advance();
      s->target = postfix(false);
      if (s->target->kind != EK::Call && s->target->kind != EK::Ident && s->target->kind != EK::Member)
        syntax(1002, s->line, s->col);
      return s;
    }
    if (l == u"erase") {
      auto s = newStmt(SK::Erase);
      advance();
      DimItem it;
      it.name = identName();
      it.lname = lower(it.name);
      s->items.push_back(std::move(it));
      return s;
    }
    if (l == u"randomize") {
      auto s = newStmt(SK::Randomize);
      advance();
      if (!atEndOfStatement()) s->value = expr();
      return s;
    }
    if (l == u"stop") {  // a breakpoint for a debugger: nothing here
      auto s = newStmt(SK::Nop);
      advance();
      return s;
    }
    if (l == u"option") syntax(1042, tok_.line, tok_.col);
    if (l == u"sub" || l == u"function" || l == u"class" || l == u"property")
      syntax(1024, tok_.line, tok_.col);
    if (l == u"loop") syntax(1038, tok_.line, tok_.col);
    if (l == u"next") syntax(1055, tok_.line, tok_.col);
    if (isReserved(l) && l != u"me") syntax(1024, tok_.line, tok_.col);
    return assignOrCall();
  }

  void checkTarget(const Expr& e) {
    if (e.parens || (e.kind != EK::Ident && e.kind != EK::Member && e.kind != EK::Call))
      syntax(1002, e.line, e.col);
  }

  std::unique_ptr<Stmt> assignOrCall() {
    auto s = newStmt(SK::Assign);
    ExprP target = postfix(true);
    if (tok_.kind == Tok::Eq) {
      checkTarget(*target);
      advance();
      s->target = std::move(target);
      s->value = expr();
      return s;
    }
    s->kind = SK::Call;
    if (target->kind != EK::Ident && target->kind != EK::Member && target->kind != EK::Call)
      syntax(1024, s->line, s->col);
    if (atEndOfStatement()) {
      // f(x) as a statement: the parentheses belong to the one argument, which goes by value.
      if (target->kind == EK::Call && target->callParens) {
        if (target->args.size() > 1) syntax(1044, s->line, s->col);
        if (target->args.size() == 1 && target->args[0]) target->args[0]->parens = true;
        target->callParens = false;
      }
      s->target = std::move(target);
      return s;
    }
    auto call = newExpr(EK::Call);
    call->line = target->line;
    call->col = target->col;
    call->a = std::move(target);
    for (;;) {
      if (tok_.kind == Tok::Comma) {
        call->args.push_back(nullptr);
        advance();
        continue;
      }
      call->args.push_back(expr());
      if (tok_.kind != Tok::Comma) break;
      advance();
      if (atEndOfStatement()) call->args.push_back(nullptr);
    }
    s->target = std::move(call);
    return s;
  }

  std::unique_ptr<Stmt> dims(SK kind) {
    auto s = newStmt(kind);
    for (;;) {
      DimItem it;
      it.name = identName();
      it.lname = lower(it.name);
      if (tok_.kind == Tok::LParen) {
        advance();
        it.isArray = true;
        if (tok_.kind != Tok::RParen) {
          for (;;) {
            it.dims.push_back(expr());
            if (tok_.kind != Tok::Comma) break;
            advance();
          }
        }
        expect(Tok::RParen, 1006);
        if (it.dims.size() > 60) syntax(1002, s->line, s->col);
      }
      if (proc_ && kind == SK::Dim) declareLocal(it.lname, it.name);
      s->items.push_back(std::move(it));
      if (tok_.kind != Tok::Comma) break;
      advance();
    }
    return s;
  }

  std::unique_ptr<Stmt> constDecl() {
    auto s = newStmt(SK::Const);
    for (;;) {
      DimItem it;
      it.name = identName();
      it.lname = lower(it.name);
      expect(Tok::Eq, 1011);
      it.value = expr();
      if (proc_) declareLocal(it.lname, it.name);
      s->items.push_back(std::move(it));
      if (tok_.kind != Tok::Comma) break;
      advance();
    }
    return s;
  }

  void expectEnd(const char16_t* what, long err) {
    if (!isWord(u"end")) syntax(err == 1029 ? 1014 : 1014, tok_.line, tok_.col);
    advance();
    expectWord(what, err);
  }

  std::unique_ptr<Stmt> ifStmt() {
    auto s = newStmt(SK::If);
    advance();
    s->conds.push_back(expr());
    expectWord(u"then", 1017);
    if (tok_.kind != Tok::Newline && tok_.kind != Tok::End) {
      // One line: If c Then a : b Else d : e
      s->blocks.emplace_back();
      singleLineBlock(s->blocks.back());
      if (isWord(u"else")) {
        advance();
        s->hasElse = true;
        s->blocks.emplace_back();
        singleLineBlock(s->blocks.back());
      }
      if (isWord(u"end")) {  // "If c Then x End If" on one line
        advance();
        expectWord(u"if", 1012);
      }
      return s;
    }
    s->blocks.emplace_back();
    block(s->blocks.back(), {u"elseif", u"else", u"end"});
    for (;;) {
      if (isWord(u"elseif")) {
        advance();
        s->conds.push_back(expr());
        expectWord(u"then", 1017);
        s->blocks.emplace_back();
        if (tok_.kind != Tok::Newline) {
          singleLineBlock(s->blocks.back());
        }
        block(s->blocks.back(), {u"elseif", u"else", u"end"});
        continue;
      }
      if (isWord(u"else")) {
        advance();
        s->hasElse = true;
        s->blocks.emplace_back();
        block(s->blocks.back(), {u"end"});
      }
      break;
    }
    expectEnd(u"if", 1012);
    return s;
  }

  void singleLineBlock(Block& out) {
    bool old = singleLine_;
    singleLine_ = true;
    for (;;) {
      if (tok_.kind == Tok::Newline && tok_.colon) {
        advance();
        continue;
      }
      if (tok_.kind == Tok::Newline || tok_.kind == Tok::End || isWord(u"else") || isWord(u"end")) break;
      auto st = statement(false);
      if (st) out.push_back(std::move(st));
    }
    singleLine_ = old;
  }

  std::unique_ptr<Stmt> selectStmt() {
    auto s = newStmt(SK::Select);
    advance();
    expectWord(u"case", 1021);
    s->value = expr();
    endOfStatement();
    skipNewlines();
    while (isWord(u"case")) {
      advance();
      if (isWord(u"else")) {
        advance();
        s->hasElse = true;
        s->blocks.emplace_back();
        if (tok_.kind == Tok::Newline) advance();
        block(s->blocks.back(), {u"end"});
        break;
      }
      std::vector<ExprP> list;
      for (;;) {
        list.push_back(expr());
        if (tok_.kind != Tok::Comma) break;
        advance();
      }
      s->cases.push_back(std::move(list));
      s->blocks.emplace_back();
      if (tok_.kind == Tok::Newline) advance();
      block(s->blocks.back(), {u"case", u"end"});
    }
    expectEnd(u"select", 1022);
    return s;
  }

  std::unique_ptr<Stmt> forStmt() {
    auto s = newStmt(SK::For);
    advance();
    if (isWord(u"each")) {
      s->kind = SK::ForEach;
      advance();
      auto v = newExpr(EK::Ident);
      v->name = identName();
      v->lname = lower(v->name);
      s->target = std::move(v);
      expectWord(u"in", 1046);
      s->value = expr();
    } else {
      auto v = newExpr(EK::Ident);
      v->name = identName(1040);
      v->lname = lower(v->name);
      s->target = std::move(v);
      expect(Tok::Eq, 1011);
      s->value = expr();
      expectWord(u"to", 1013);
      s->to = expr();
      if (isWord(u"step")) {
        advance();
        s->step = expr();
      }
    }
    endOfStatement();
    ++forDepth_;
    ++loopDepth_;
    block(s->body, {u"next"});
    --loopDepth_;
    --forDepth_;
    expectWord(u"next", 1020);
    if (tok_.kind == Tok::Ident && !isReserved(tok_.lname)) advance();  // Next i
    return s;
  }

  std::unique_ptr<Stmt> doStmt() {
    auto s = newStmt(SK::Do);
    advance();
    if (isWord(u"while") || isWord(u"until")) {
      s->until = isWord(u"until");
      advance();
      s->conds.push_back(expr());
    }
    endOfStatement();
    ++doDepth_;
    block(s->body, {u"loop"});
    --doDepth_;
    expectWord(u"loop", 1019);
    if (isWord(u"while") || isWord(u"until")) {
      if (!s->conds.empty()) syntax(1025, tok_.line, tok_.col);
      s->until = isWord(u"until");
      s->preTest = false;
      advance();
      s->conds.push_back(expr());
    }
    return s;
  }

  // ---- procedures and classes
  void declareLocal(const std::u16string& lname, const std::u16string& name) {
    if (proc_->slots.count(lname)) return;
    proc_->slots[lname] = static_cast<int>(proc_->localNames.size());
    proc_->localNames.push_back(name);
  }

  // A Sub, Function or Property at the current position; false when there is none.
  bool procStart(ClassDef* cls) {
    bool isPublic = true, isDefault = false, hadScope = false;
    Token save;
    if (isWord(u"public") || isWord(u"private")) {
      // Only a procedure follows here; a variable declaration is a statement.
      isPublic = isWord(u"public");
      hadScope = true;
      save = tok_;
      advance();
      if (isWord(u"default")) {
        if (!isPublic) syntax(1057, tok_.line, tok_.col);
        isDefault = true;
        advance();
      }
      if (!isWord(u"sub") && !isWord(u"function") && !isWord(u"property")) {
        if (isDefault) syntax(1056, tok_.line, tok_.col);
        pending_ = true;
        pendingTok_ = std::move(save);
        pendingPublic_ = isPublic;
        return false;
      }
    }
    if (!isWord(u"sub") && !isWord(u"function") && !isWord(u"property")) return false;
    (void)hadScope;
    auto p = std::make_unique<Proc>();
    p->line = tok_.line;
    p->isPublic = isPublic;
    p->isDefault = isDefault;
    p->owner = cls;
    if (isWord(u"sub")) {
      p->kind = ProcKind::Sub;
    } else if (isWord(u"function")) {
      p->kind = ProcKind::Function;
    } else {
      if (!cls) syntax(1048, tok_.line, tok_.col);
      advance();
      if (isWord(u"get"))
        p->kind = ProcKind::PropGet;
      else if (isWord(u"let"))
        p->kind = ProcKind::PropLet;
      else if (isWord(u"set"))
        p->kind = ProcKind::PropSet;
      else
        syntax(1049, tok_.line, tok_.col);
    }
    if (isDefault && p->kind != ProcKind::PropGet && p->kind != ProcKind::Function &&
        p->kind != ProcKind::Sub)
      syntax(1058, tok_.line, tok_.col);
    advance();
    p->name = identName();
    p->lname = lower(p->name);
    proc_ = p.get();
    if (tok_.kind == Tok::LParen) {
      advance();
      while (tok_.kind != Tok::RParen) {
        Param prm;
        if (isWord(u"byval")) {
          prm.byRef = false;
          advance();
        } else if (isWord(u"byref")) {
          advance();
        }
        prm.name = identName();
        prm.lname = lower(prm.name);
        if (tok_.kind == Tok::LParen) {
          advance();
          expect(Tok::RParen, 1006);
          prm.isArray = true;
        }
        if (p->slots.count(prm.lname)) syntax(1041, tok_.line, tok_.col);
        declareLocal(prm.lname, prm.name);
        p->params.push_back(std::move(prm));
        if (tok_.kind != Tok::Comma) break;
        advance();
      }
      expect(Tok::RParen, 1006);
    }
    if ((p->kind == ProcKind::PropLet || p->kind == ProcKind::PropSet) && p->params.empty())
      syntax(1054, p->line, 0);
    if (p->kind == ProcKind::Function || p->kind == ProcKind::PropGet) {
      declareLocal(p->lname, p->name);
      p->resultSlot = p->slots[p->lname];
    }
    endOfStatement();
    const char16_t* endWord = p->kind == ProcKind::Sub        ? u"sub"
                              : p->kind == ProcKind::Function ? u"function"
                                                              : u"property";
    block(p->body, {u"end"});
    expectEnd(endWord, p->kind == ProcKind::Sub ? 1016 : p->kind == ProcKind::Function ? 1015 : 1050);
    endOfStatement();
    proc_ = nullptr;
    if (cls) {
      ClassMember& m = cls->members[p->lname];
      Proc*& slot = p->kind == ProcKind::PropGet   ? m.get
                    : p->kind == ProcKind::PropLet ? m.let
                    : p->kind == ProcKind::PropSet ? m.set
                                                   : m.method;
      if (slot || (m.method && p->kind != ProcKind::Sub && p->kind != ProcKind::Function) ||
          ((m.get || m.let || m.set) && (p->kind == ProcKind::Sub || p->kind == ProcKind::Function)) ||
          cls->fieldIndex.count(p->lname))
        syntax(1041, p->line, 0);
      slot = p.get();
      m.isPublic = p->isPublic;
      if (isDefault) {
        if (!cls->defaultMember.empty()) syntax(1052, p->line, 0);
        cls->defaultMember = p->lname;
      }
      if (p->lname == u"class_initialize" || p->lname == u"class_terminate") {
        if (!p->params.empty()) syntax(1053, p->line, 0);
        if (p->kind == ProcKind::Sub) (p->lname == u"class_initialize" ? cls->init : cls->term) = p.get();
      }
      cls->procs.push_back(std::move(p));
    } else {
      if (isDefault) syntax(1056, p->line, 0);
      prog_.procs.push_back(std::move(p));
    }
    return true;
  }

  void classDecl() {
    advance();
    auto c = std::make_unique<ClassDef>();
    c->name = identName();
    c->lname = lower(c->name);
    endOfStatement();
    inClass_ = true;
    for (;;) {
      skipNewlines();
      if (isWord(u"end")) break;
      if (tok_.kind == Tok::End) syntax(1014, tok_.line, tok_.col);
      pending_ = false;
      if (procStart(c.get())) continue;
      bool isPublic = true;
      if (pending_) {
        isPublic = pendingPublic_;
      } else if (isWord(u"dim")) {
        advance();
      } else {
        syntax(1024, tok_.line, tok_.col);
      }
      if (isWord(u"const")) syntax(1024, tok_.line, tok_.col);
      auto s = dims(SK::Dim);
      for (auto& it : s->items) {
        if (c->fieldIndex.count(it.lname) || c->members.count(it.lname)) syntax(1041, s->line, s->col);
        c->fieldIndex[it.lname] = static_cast<int>(c->fields.size());
        c->fields.push_back({it.name, it.lname, isPublic, std::move(it.dims), it.isArray});
      }
      endOfStatement();
    }
    advance();
    expectWord(u"class", 1047);
    endOfStatement();
    inClass_ = false;
    prog_.classes.push_back(std::move(c));
  }

  Lexer lex_;
  Program& prog_;
  Token tok_;
  Proc* proc_ = nullptr;
  int depth_ = 0, withDepth_ = 0, doDepth_ = 0, forDepth_ = 0, loopDepth_ = 0;
  bool singleLine_ = false, inClass_ = false;
  bool pending_ = false, pendingPublic_ = true;
  Token pendingTok_;
};

// ---- name resolution -------------------------------------------------------------------------

class Resolver {
 public:
  explicit Resolver(Program& p) : prog_(p) {
    for (auto& pr : p.procs) globalProcs_.insert(pr->lname);
  }

  void run() {
    for (auto& s : prog_.global) stmt(*s);
    for (auto& p : prog_.procs) proc(*p);
    for (auto& c : prog_.classes) {
      cls_ = c.get();
      for (auto& f : c->fields)
        for (auto& d : f.dims) expr(*d);
      for (auto& p : c->procs) proc(*p);
      cls_ = nullptr;
    }
  }

 private:
  void proc(Proc& p) {
    // ReDim of an undeclared name inside a procedure makes a local.
    proc_ = &p;
    for (auto& s : p.body) stmt(*s);
    proc_ = nullptr;
  }

  void bindName(Bind& bind, int& slot, const std::u16string& lname) {
    if (proc_) {
      auto it = proc_->slots.find(lname);
      if (it != proc_->slots.end()) {
        bind = Bind::Local;
        slot = it->second;
        return;
      }
    }
    if (cls_) {
      auto f = cls_->fieldIndex.find(lname);
      if (f != cls_->fieldIndex.end()) {
        bind = Bind::Field;
        slot = f->second;
        return;
      }
      if (cls_->members.count(lname)) {
        bind = Bind::Member;
        return;
      }
    }
    if (!globalProcs_.count(lname)) {
      int b = builtinIndex(lname);
      if (b >= 0) {
        bind = Bind::Builtin;
        slot = b;
      }
    }
  }

  void expr(Expr& e) {
    switch (e.kind) {
      case EK::Ident:
        bindName(e.bind, e.slot, e.lname);
        break;
      case EK::Call:
        // Inside a Function its name with arguments calls it again; alone it is the result.
        if (e.a && e.a->kind == EK::Ident && proc_ && proc_->resultSlot >= 0 && e.a->lname == proc_->lname &&
            (e.callParens || !e.args.empty())) {
          Proc* keep = proc_;
          proc_ = nullptr;
          bindName(e.a->bind, e.a->slot, e.a->lname);
          proc_ = keep;
          for (auto& x : e.args)
            if (x) expr(*x);
          return;
        }
        break;
      default:
        break;
    }
    if (e.a) expr(*e.a);
    if (e.b) expr(*e.b);
    for (auto& x : e.args)
      if (x) expr(*x);
  }

  void block(Block& b) {
    for (auto& s : b) stmt(*s);
  }

  void stmt(Stmt& s) {
    if (s.target) expr(*s.target);
    if (s.value) expr(*s.value);
    if (s.to) expr(*s.to);
    if (s.step) expr(*s.step);
    for (auto& it : s.items) {
      bindName(it.bind, it.slot, it.lname);
      for (auto& d : it.dims) expr(*d);
      if (it.value) expr(*it.value);
    }
    for (auto& c : s.conds) expr(*c);
    for (auto& list : s.cases)
      for (auto& c : list) expr(*c);
    for (auto& b : s.blocks) block(b);
    block(s.body);
  }

  Program& prog_;
  Proc* proc_ = nullptr;
  ClassDef* cls_ = nullptr;
  std::unordered_map<std::u16string, int> dummy_;
  struct Set {
    std::unordered_map<std::u16string, bool> m;
    void insert(const std::u16string& s) { m[s] = true; }
    size_t count(const std::u16string& s) const { return m.count(s); }
  } globalProcs_;
};

}  // namespace

std::u16string lower(std::u16string_view s) {
  std::u16string r(s);
  for (auto& c : r)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return r;
}

std::unique_ptr<Program> compile(std::u16string_view source, bool expression) {
  auto prog = std::make_unique<Program>();
  prog->source = std::u16string(source);
  Parser parser(prog->source, *prog);
  if (expression) {
    auto s = std::make_unique<Stmt>();
    s->kind = SK::Nop;
    s->value = parser.expressionOnly();
    prog->global.push_back(std::move(s));
  } else {
    parser.program();
  }
  Resolver(*prog).run();
  for (auto& p : prog->procs) p->prog = prog.get();
  for (auto& c : prog->classes)
    for (auto& p : c->procs) p->prog = prog.get();
  return prog;
}

}  // namespace qebo::vbscript

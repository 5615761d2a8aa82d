#pragma once
// The compiled form of a script: expressions and statements as a tree whose names are resolved
// once (local slots, class members) so that running them does no name lookups where it can.
#include <oleauto.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace qebo::vbscript {

// A VARIANT that owns its value.
struct Var {
  VARIANT v;
  Var() { VariantInit(&v); }
  Var(const Var& o) {
    VariantInit(&v);
    VariantCopy(&v, &o.v);
  }
  Var(Var&& o) noexcept {
    v = o.v;
    VariantInit(&o.v);
  }
  explicit Var(const VARIANT& src) {
    VariantInit(&v);
    VariantCopy(&v, &src);
  }
  Var& operator=(const Var& o) {
    if (this != &o) {
      VARIANT old = v;
      VariantInit(&v);
      VariantCopy(&v, &o.v);
      VariantClear(&old);
    }
    return *this;
  }
  Var& operator=(Var&& o) noexcept {
    if (this != &o) {
      VARIANT old = v;
      v = o.v;
      VariantInit(&o.v);
      VariantClear(&old);
    }
    return *this;
  }
  ~Var() { VariantClear(&v); }
  void clear() { VariantClear(&v); }
  // Hands the value over to a caller's VARIANT.
  VARIANT detach() {
    VARIANT r = v;
    VariantInit(&v);
    return r;
  }
  VARTYPE vt() const { return v.vt; }

  static Var i2(SHORT x) {
    Var r;
    r.v.vt = VT_I2;
    r.v.iVal = x;
    return r;
  }
  static Var i4(LONG x) {
    Var r;
    r.v.vt = VT_I4;
    r.v.lVal = x;
    return r;
  }
  static Var r8(double x) {
    Var r;
    r.v.vt = VT_R8;
    r.v.dblVal = x;
    return r;
  }
  static Var boolean(bool x) {
    Var r;
    r.v.vt = VT_BOOL;
    r.v.boolVal = x ? VARIANT_TRUE : VARIANT_FALSE;
    return r;
  }
  static Var date(double x) {
    Var r;
    r.v.vt = VT_DATE;
    r.v.date = x;
    return r;
  }
  static Var null() {
    Var r;
    r.v.vt = VT_NULL;
    return r;
  }
  static Var str(std::u16string_view s);
  static Var object(IDispatch* d) {  // takes a new reference
    Var r;
    r.v.vt = VT_DISPATCH;
    r.v.pdispVal = d;
    if (d) d->AddRef();
    return r;
  }
  static Var adopt(IDispatch* d) {  // takes over the caller's reference
    Var r;
    r.v.vt = VT_DISPATCH;
    r.v.pdispVal = d;
    return r;
  }
  static Var missing() {
    Var r;
    r.v.vt = VT_ERROR;
    r.v.scode = DISP_E_PARAMNOTFOUND;
    return r;
  }
};

// A runtime or compile error of the script; On Error Resume Next catches it.
struct VbError {
  long number;
  std::u16string description;
  std::u16string source;
  HRESULT hr;
  unsigned line = 0, column = 0;
  bool compile = false;
};
// The end of a run that no error handler may catch: time-out or interrupt.
struct Abort {
  HRESULT hr;
  std::u16string description;  // empty: the engine's own text
};

[[noreturn]] void raise(long number, std::u16string_view detail = {});
[[noreturn]] void raiseHr(HRESULT hr);
// The language's own text for a runtime or compile error number.
std::u16string errorText(long number);

std::u16string lower(std::u16string_view s);

// ---- tree ---------------------------------------------------------------------------------------

enum class Tok {
  End,
  Newline,  // also ':'
  Ident,
  Number,
  String,
  Date,
  LParen,
  RParen,
  Comma,
  Dot,
  Eq,
  Ne,
  Lt,
  Gt,
  Le,
  Ge,
  Plus,
  Minus,
  Star,
  Slash,
  Backslash,
  Caret,
  Amp,
  Not,
  And,
  Or,
  Xor,
  Eqv,
  Imp,
  Is,
  Mod,
  Neg,
};

enum class EK : unsigned char { Lit, Ident, Member, Call, Unary, Binary, New, Me, WithObj };

struct ClassDef;
struct Proc;

// Where a name was found when the program was compiled.
enum class Bind : unsigned char {
  Dynamic,  // looked up when it runs: implicit locals, globals, named objects, built-ins
  Local,    // slot of the running procedure
  Field,    // variable of the running class instance
  Member,   // procedure or property of the running class instance
  Builtin,  // built-in function or constant
};

struct Expr {
  EK kind;
  Bind bind = Bind::Dynamic;
  bool parens = false;      // written in parentheses: never a reference
  bool callParens = false;  // a Call written with parentheses
  Tok op = Tok::End;
  int slot = -1;           // local slot, field index, or built-in index
  mutable int gslot = -1;  // cached global variable index
  unsigned line = 0, col = 0;
  Var lit;
  std::u16string name;  // as written
  std::u16string lname;
  std::unique_ptr<Expr> a, b;
  std::vector<std::unique_ptr<Expr>> args;  // null entries: omitted arguments
};
using ExprP = std::unique_ptr<Expr>;

enum class SK : unsigned char {
  Assign,
  SetAssign,
  Call,
  Dim,
  ReDim,
  Const,
  If,
  Select,
  For,
  ForEach,
  Do,
  While,
  Exit,
  With,
  OnErrorResume,
  OnErrorGoto0,
  Erase,
  Randomize,
  Nop,
};

enum class ExitKind : unsigned char { Do, For, Sub, Function, Property };

struct Stmt;
using Block = std::vector<std::unique_ptr<Stmt>>;

struct DimItem {
  std::u16string name, lname;
  std::vector<ExprP> dims;  // ReDim / Dim x(n)
  bool isArray = false;     // Dim x() or x(n)
  Bind bind = Bind::Dynamic;
  int slot = -1;
  mutable int gslot = -1;
  ExprP value;  // Const
};

struct Stmt {
  SK kind;
  unsigned line = 0, col = 0;
  ExprP target, value;  // Assign / Set; Call: target; For: target=var, value=from
  ExprP to, step;
  std::vector<DimItem> items;
  bool preserve = false;
  // If: conds[i] guards blocks[i]; an extra block is Else. Select: value, case lists.
  std::vector<ExprP> conds;
  std::vector<Block> blocks;
  std::vector<std::vector<ExprP>> cases;
  bool hasElse = false;
  // Do: pre- or post-test, While or Until.
  bool preTest = true, until = false;
  ExitKind exitKind = ExitKind::Do;
  Block body;
};

struct Param {
  std::u16string name, lname;
  bool byRef = true;
  bool isArray = false;
};

enum class ProcKind : unsigned char { Sub, Function, PropGet, PropLet, PropSet };

struct Proc {
  ProcKind kind = ProcKind::Sub;
  std::u16string name, lname;
  bool isPublic = true, isDefault = false;
  std::vector<Param> params;
  std::vector<std::u16string> localNames;  // slots: parameters, then Dims, then the result
  std::unordered_map<std::u16string, int> slots;
  int resultSlot = -1;
  Block body;
  ClassDef* owner = nullptr;
  struct Program* prog = nullptr;
  unsigned line = 0;
  size_t nSlots() const { return localNames.size(); }
};

struct ClassMember {
  Proc* method = nullptr;  // Sub or Function
  Proc* get = nullptr;
  Proc* let = nullptr;
  Proc* set = nullptr;
  bool isPublic = true;
};

struct ClassField {
  std::u16string name, lname;
  bool isPublic = true;
  std::vector<ExprP> dims;
  bool isArray = false;
};

struct ClassDef {
  std::u16string name, lname;
  std::vector<ClassField> fields;
  std::unordered_map<std::u16string, int> fieldIndex;
  std::vector<std::unique_ptr<Proc>> procs;
  std::unordered_map<std::u16string, ClassMember> members;
  std::u16string defaultMember;  // lname, or empty
  Proc* init = nullptr;
  Proc* term = nullptr;
};

// One piece of added code: its global statements, procedures and classes.
struct Program {
  std::u16string source;
  Block global;
  std::vector<std::unique_ptr<Proc>> procs;
  std::vector<std::unique_ptr<ClassDef>> classes;
  bool optionExplicit = false;
};

// Names of built-in functions and constants; the resolver binds them by index.
int builtinIndex(const std::u16string& lname);

// Compiles source text; throws VbError (compile = true) on a syntax error.
std::unique_ptr<Program> compile(std::u16string_view source, bool expression);

}  // namespace qebo::vbscript

#pragma once
// What the interpreter, the built-in functions and the built-in objects share.
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>

#include "Ast.h"
#include "vbscript/vbscript.h"

namespace qebo::vbscript {

constexpr size_t kMaxString = 16u << 20;        // characters; longer strings end the script (error 14)
constexpr size_t kMaxArrayElements = 4u << 20;  // elements of one array (error 7 beyond)

// Errors of the language (Err.Number).
enum : long {
  kErrInvalidCall = 5,
  kErrOverflow = 6,
  kErrOutOfMemory = 7,
  kErrSubscript = 9,
  kErrFixedArray = 10,
  kErrDivByZero = 11,
  kErrTypeMismatch = 13,
  kErrOutOfString = 14,
  kErrOutOfStack = 28,
  kErrObjectNotSet = 91,
  kErrInvalidNull = 94,
  kErrCannotCreate = 429,
  kErrObjectRequired = 424,
  kErrNoMember = 438,
  kErrArgCount = 450,
  kErrNotCollection = 451,
  kErrUndefined = 500,
  kErrIllegalAssign = 501,
  kErrUnsafe = 502,
  kErrSubNotDefined = 35,
  kErrTimeout = 0x7FFF,  // not a language number: the run was stopped
};

// An object of the engine (Err, RegExp, matches, class instances) behind IDispatch.
class NativeObject : public IDispatch {
 public:
  virtual ~NativeObject() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    ULONG r = --refs_;
    if (!r) released();
    return r;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
    if (n) *n = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* excep, UINT* argErr) override;

  // Member names, the index of a name (or -1), and a call of one member by index. `args` are in
  // source order; for a property put the last one is the value.
  virtual int memberIndex(const std::u16string& lname) = 0;
  virtual int defaultMember() { return -1; }
  virtual Var call(int member, WORD flags, std::vector<Var>& args) = 0;
  // A member that takes no arguments: arguments given to it index its value instead.
  virtual bool takesNoArgs(int) { return false; }
  // For Each over the object; false when it is no collection of ours.
  virtual bool items(std::vector<Var>&) { return false; }
  virtual void destroy() { delete this; }

 protected:
  std::atomic<ULONG> refs_{1};

 private:
  // The last reference went: destroy() runs now, or, while another object is being destroyed,
  // right after it, so that long chains of objects go without deep recursion.
  void released();
};
// {5A4B7B1E-9C3D-4E7B-8F4A-0C1D2E3F4A51}: asks an object whether it is one of ours.
extern const IID IID_VbNative;
NativeObject* asNative(IDispatch* d);

// The member table of a native object: names, and which one is the default.
struct MemberNames {
  std::vector<std::u16string> lnames;  // lower case
  MemberNames(std::initializer_list<const char16_t*> names);
  int find(const std::u16string& lname) const;
};

struct Frame;
class Instance;

// Arrays whose elements were passed by reference to a running call.
struct ArrayLocks {
  std::vector<SAFEARRAY*> arrays;
  ~ArrayLocks() {
    for (SAFEARRAY* sa : arrays) SafeArrayUnlock(sa);
  }
};

// Built-in functions.
using BuiltinFn = Var (*)(Engine::Impl& rt, std::vector<Var>& args);
struct BuiltinDef {
  const char16_t* name;
  signed char minArgs, maxArgs;  // maxArgs -1: any number
  BuiltinFn fn;
};
const BuiltinDef& builtinAt(int index);

// Conversions with the language's rules (errors as VbError).
Var valueOf(const Var& v);  // an object's default value; arrays and others unchanged
double toDouble(const Var& v);
LONG toLong(const Var& v);
int toInt(const Var& v);  // for arguments that must be small numbers
bool toBool(const Var& v);
std::u16string toStr(const Var& v);
std::u16string_view strView(const Var& v);  // a BSTR's text, else empty
Var toDate(const Var& v);
bool isNumericValue(const Var& v);
std::u16string typeName(const Var& v);
// Compare two values: -1, 0, 1, or 2 when Null; text compare ignores case when `text`.
int compareValues(const Var& a, const Var& b, bool text);
Var makeArray(const std::vector<Var>& items);
SAFEARRAY* arrayOf(const Var& v);  // the array of an array value, else null

Var newRegExp();
Var newDictionary();
// The locale of the running script's conversions.
LCID runningLcid();

struct Engine::Impl {
  Impl();
  ~Impl();

  // ---- programs and global state
  std::vector<std::unique_ptr<Program>> programs;
  std::deque<Var> gvals;
  std::vector<bool> gconst;
  std::unordered_map<std::u16string, int> gindex;
  std::unordered_map<std::u16string, Proc*> procs;
  std::unordered_map<std::u16string, ClassDef*> classes;
  struct Item {
    std::u16string name;
    IDispatch* disp;
    bool globalMembers;
    bool visible;
  };
  std::vector<Item> items;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  // ---- running
  std::vector<Frame*> frames;
  std::vector<std::unique_ptr<Frame>> framePool;  // procedure frames by depth, used again
  int depth = 0;
  const char* stackBase = nullptr;
  unsigned lastLine = 0, lastCol = 0;
  Program* lastProgram = nullptr;
  std::atomic<bool> interrupted{false};
  std::mutex interruptLock;  // guards the two below, written by another thread
  HRESULT interruptCode = E_ABORT;
  std::u16string interruptText;
  unsigned long timeoutMs = 0;
  std::chrono::steady_clock::time_point deadline;
  unsigned ticks = 0;

  // ---- Err
  long errNumber = 0;
  std::u16string errDescription, errSource, errHelpFile;
  long errHelpContext = 0;
  Var errObject;

  LCID lcid;
  CreatePolicy createPolicy;
  std::function<long(std::u16string_view, long, std::u16string_view)> messageHandler;
  std::function<void(const ScriptError&)> errorHandler;
  // A call from the host into an object of the script: errors go to the error handler too.
  template <class Body>
  Var hostCall(Body&& body);
  uint32_t rndSeed = 0x50000;

  // ---- entry points
  HRESULT addCode(std::u16string_view code, bool expression, VARIANT* result, ScriptError* error);
  HRESULT run(std::u16string_view name, const VARIANT* args, size_t count, VARIANT* result,
              ScriptError* error);
  void reset();
  void fail(const VbError& e, ScriptError* out);
  template <class Body>
  HRESULT guarded(ScriptError* error, Body&& body);

  // ---- used by built-ins
  void executeText(std::u16string_view code, bool global);
  Var evalText(std::u16string_view code);
  Var createObject(std::u16string_view progId);
  Var getRef(std::u16string_view name);
  void setErr(const VbError& e);
  void clearErr();
  void tick();
  void checkStack();

  // ---- the interpreter
  enum class Flow { Normal, ExitDo, ExitFor, ExitProc };
  Flow execBlock(const Block& b);
  Flow exec(const Stmt& s);
  Var eval(const Expr& e);
  Var* ref(const Expr& e);
  void assign(const Expr& target, Var value, bool isSet);
  Var callExpr(const Expr& e, bool wantValue);
  Var callProc(Proc& p, Instance* me, std::vector<Var>& vals, std::vector<Var*>& refs);
  Var invokeObject(const Var& obj, const std::u16string& name, WORD flags, std::vector<Var>& args,
                   std::vector<Var*>* refs);
  Var invokeDispatch(IDispatch* d, DISPID id, WORD flags, std::vector<Var>& args, std::vector<Var*>* refs);
  Var indexValue(Var& base, std::vector<Var>& args);
  Var* elementRef(Var& arrayVar, std::vector<Var>& args);
  void evalArgs(const Expr& call, std::vector<Var>& vals, std::vector<Var*>& refs, bool wantRefs,
                ArrayLocks* locks = nullptr);
  Var newInstance(const std::u16string& lname);
  Var callMember(Instance& inst, const std::u16string& lname, WORD flags, std::vector<Var>& vals,
                 std::vector<Var*>& refs, bool fromInside);
  Var* lookupStorage(const Expr& e, bool create);
  void declare(const DimItem& it, bool isConst, const Var* value);
  void forEachItems(const Var& coll, std::vector<Var>& out);
  Var makeDimArray(const std::vector<ExprP>& dims);
  bool explicitVars() const;
  Var withObject();
};

class Instance : public NativeObject {
 public:
  Instance(Engine::Impl& rt, ClassDef& cls);
  ~Instance() override;
  int memberIndex(const std::u16string& lname) override;
  int defaultMember() override;
  Var call(int member, WORD flags, std::vector<Var>& args) override;
  void destroy() override;

  Engine::Impl* rt;
  std::shared_ptr<bool> alive;
  ClassDef& cls;
  std::vector<Var> fields;
  std::vector<std::u16string> dispNames;  // members by DISPID - 1
  bool terminated = false;
};

struct Frame {
  Proc* proc = nullptr;
  Instance* me = nullptr;
  Program* prog = nullptr;
  std::vector<Var> own;
  std::vector<Var*> slots;
  std::unordered_map<std::u16string, Var> implicit;
  std::vector<Var> with;
  bool resumeNext = false;
};

}  // namespace qebo::vbscript

// The tree interpreter: statements, expressions, procedure calls with ByRef/ByVal, classes,
// arrays, objects through IDispatch, error handling, time-out and depth limits.
#include <com/activation.h>
#include <atlcom.h>
#include <com/text.h>
#include <winapi/winnls.h>
#include <winapi/timeapi.h>

#include <cmath>
#include <cstring>

#include "Runtime.h"

namespace qebo::vbscript {

namespace {
thread_local Engine::Impl* tlsRuntime = nullptr;

struct RuntimeScope {
  Engine::Impl* old;
  explicit RuntimeScope(Engine::Impl* rt) : old(tlsRuntime) { tlsRuntime = rt; }
  ~RuntimeScope() { tlsRuntime = old; }
};

const char16_t kRuntimeSource[] = u"Microsoft VBScript 実行時エラー";

struct FrameGuard {
  Engine::Impl& rt;
  FrameGuard(Engine::Impl& r, Frame* f) : rt(r) {
    if (rt.frames.empty()) {
      // A run begins (the host's call, or an object of the script called from outside).
      char here;
      rt.stackBase = &here;
      rt.interrupted = false;
      if (rt.timeoutMs)
        rt.deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(rt.timeoutMs);
    }
    rt.checkStack();
    rt.frames.push_back(f);
    ++rt.depth;
  }
  ~FrameGuard() {
    rt.frames.pop_back();
    --rt.depth;
  }
};

bool isObject(const Var& v) { return v.vt() == VT_DISPATCH || v.vt() == VT_UNKNOWN; }

}  // namespace

const IID IID_VbNative = {0x5a4b7b1e, 0x9c3d, 0x4e7b, {0x8f, 0x4a, 0x0c, 0x1d, 0x2e, 0x3f, 0x4a, 0x51}};

// ---- errors -----------------------------------------------------------------------------------

std::u16string errorText(long n) {
  // The texts of the Japanese system.
  static const struct {
    long n;
    const char16_t* t;
  } texts[] = {
      {5, u"プロシージャの呼び出し、または引数が不正です。"},
      {6, u"オーバーフローしました。"},
      {7, u"メモリが不足しています。"},
      {9, u"インデックスが有効範囲にありません。"},
      {10, u"この配列は固定されているか、または一時的にロックされています。"},
      {11, u"0 で除算しました。"},
      {13, u"型が一致しません。"},
      {14, u"文字列領域が不足しています。"},
      {17, u"要求された操作は実行できません。"},
      {28, u"スタック領域が不足しています。"},
      {35, u"Sub または Function が定義されていません。"},
      {51, u"内部エラーです。"},
      {53, u"ファイルが見つかりません。"},
      {70, u"書き込みできません。"},
      {91, u"オブジェクト変数または With ブロック変数が設定されていません。"},
      {92, u"For ループが初期化されていません。"},
      {94, u"Null の使い方が不正です。"},
      {424, u"オブジェクトがありません。"},
      {429, u"ActiveX コンポーネントはオブジェクトを作成できません。"},
      {430, u"クラスはオートメーションをサポートしていません。"},
      {438, u"オブジェクトでサポートされていないプロパティまたはメソッドです。"},
      {440, u"オートメーション エラーです。"},
      {445, u"オブジェクトでサポートされていない操作です。"},
      {446, u"名前付き引数はサポートされていません。"},
      {449, u"引数は省略できません。"},
      {450, u"引数の数が一致していません。または不正なプロパティを指定しています。"},
      {451, u"オブジェクトはコレクションではありません。"},
      {457, u"このキーは既にこのコレクションの要素に割り当てられています。"},
      {500, u"変数が定義されていません。"},
      {501, u"代入が不正です。"},
      {502, u"オブジェクトはスクリプトに対して安全ではありません。"},
      {505, u"参照が不正か、または参照が修飾されていません。"},
      {506, u"クラスが定義されていません。"},
      {1001, u"メモリが不足しています。"},
      {1002, u"構文エラーです。"},
      {1003, u"':' がありません。"},
      {1005, u"'(' がありません。"},
      {1006, u"')' がありません。"},
      {1010, u"識別子がありません。"},
      {1011, u"'=' がありません。"},
      {1012, u"'If' がありません。"},
      {1013, u"'To' がありません。"},
      {1014, u"'End' がありません。"},
      {1015, u"'Function' がありません。"},
      {1016, u"'Sub' がありません。"},
      {1017, u"'Then' がありません。"},
      {1018, u"'Wend' がありません。"},
      {1019, u"'Loop' がありません。"},
      {1020, u"'Next' がありません。"},
      {1021, u"'Case' がありません。"},
      {1022, u"'Select' がありません。"},
      {1023, u"式がありません。"},
      {1024, u"ステートメントがありません。"},
      {1025, u"ステートメントの末尾が不正です。"},
      {1029, u"'With' がありません。"},
      {1031, u"数値が不正です。"},
      {1032, u"文字が不正です。"},
      {1033, u"文字列定数が終了していません。"},
      {1034, u"コメントが終了していません。"},
      {1037, u"'Me' キーワードの使い方が不正です。"},
      {1038, u"'loop' に対応する 'do' がありません。"},
      {1039, u"'exit' ステートメントが不正です。"},
      {1040, u"'for' ループの制御変数が不正です。"},
      {1041, u"名前が再定義されています。"},
      {1042, u"行の最初のステートメントでなければなりません。"},
      {1044, u"Sub を呼び出すときにかっこは使用できません。"},
      {1046, u"'In' がありません。"},
      {1047, u"'Class' がありません。"},
      {1048, u"クラスの中で定義しなければなりません。"},
      {1049, u"プロパティの宣言には Let、Set、または Get が必要です。"},
      {1050, u"'Property' がありません。"},
      {1052, u"クラスに複数の既定のプロパティまたはメソッドを指定することはできません。"},
      {1053, u"クラスの初期化または終了に引数は指定できません。"},
      {1054, u"Property Set または Let には最低 1 つの引数が必要です。"},
      {1055, u"'Next' が不正です。"},
      {1056, u"'Default' は 'Property'、'Function'、または 'Sub' にのみ指定できます。"},
      {1057, u"'Default' を指定するときは 'Public' も指定しなければなりません。"},
      {1058, u"'Default' は Property Get にのみ指定できます。"},
      {5017, u"正規表現の構文エラーです。"},
      {32811, u"要素が見つかりません。"},
  };

  for (auto& t : texts)
    if (t.n == n) return t.t;
  return {};
}

void raise(long number, std::u16string_view) {
  throw VbError{number, errorText(number), kRuntimeSource, static_cast<HRESULT>(0x800A0000 | number)};
}

long ErrorNumberOf(HRESULT hr) {
  if ((static_cast<unsigned long>(hr) & 0xFFFF0000ul) == 0x800A0000ul) return hr & 0xFFFF;
  switch (hr) {
    case DISP_E_UNKNOWNNAME:
    case DISP_E_MEMBERNOTFOUND:
      return 438;
    case DISP_E_TYPEMISMATCH:
      return 13;
    case DISP_E_OVERFLOW:
      return 6;
    case DISP_E_DIVBYZERO:
      return 11;
    case DISP_E_BADINDEX:
      return 9;
    case DISP_E_BADPARAMCOUNT:
      return 450;
    case DISP_E_PARAMNOTOPTIONAL:
      return 449;
    case DISP_E_NONAMEDARGS:
      return 446;
    case DISP_E_ARRAYISLOCKED:
      return 10;
    case DISP_E_NOTACOLLECTION:
      return 451;
    case E_OUTOFMEMORY:
      return 7;
    case E_INVALIDARG:
      return 5;
    case E_NOINTERFACE:
      return 430;
    case E_NOTIMPL:
      return 445;
    case E_ACCESSDENIED:
      return 70;
    default:
      return static_cast<long>(hr);
  }
}

void raiseHr(HRESULT hr) {
  long n = ErrorNumberOf(hr);
  if (n > 0 && n < 0x10000) raise(n);
  throw VbError{n, {}, kRuntimeSource, hr};
}

// The error a stopped run reports.
VbError abortError(const Abort& a) {
  std::u16string text = a.description;
  if (text.empty())
    text = a.hr == HRESULT_FROM_WIN32(ERROR_TIMEOUT) ? u"スクリプトの実行時間が上限を超えました。"
                                                     : u"スクリプトが中断されました。";
  return VbError{0, text, kRuntimeSource, a.hr};
}

template <class Body>
Var Engine::Impl::hostCall(Body&& body) {
  if (!frames.empty()) return body();
  try {
    return body();
  } catch (const VbError& e) {
    if (errorHandler) {
      ScriptError se;
      fail(e, &se);
      errorHandler(se);
    }
    throw;
  } catch (const Abort& a) {
    if (errorHandler) {
      ScriptError se;
      fail(abortError(a), &se);
      errorHandler(se);
    }
    throw;
  }
}

// ---- values -------------------------------------------------------------------------------------

Var Var::str(std::u16string_view s) {
  if (s.size() > kMaxString) raise(kErrOutOfString);
  Var r;
  r.v.vt = VT_BSTR;
  r.v.bstrVal = SysAllocStringLen(s.data(), static_cast<UINT>(s.size()));
  if (!r.v.bstrVal) raise(kErrOutOfMemory);
  return r;
}

static LCID currentLcid() { return tlsRuntime ? tlsRuntime->lcid : LOCALE_USER_DEFAULT; }
LCID runningLcid() { return currentLcid(); }

Var valueOf(const Var& v) {
  if (v.vt() & VT_BYREF) {
    Var r;
    if (FAILED(VariantCopyInd(&r.v, &v.v))) raise(kErrTypeMismatch);
    return valueOf(r);
  }
  if (v.vt() == VT_DISPATCH) {
    if (!v.v.pdispVal) raise(kErrObjectNotSet);
    std::vector<Var> none;
    if (!tlsRuntime) raise(kErrNoMember);
    Var r = tlsRuntime->invokeDispatch(v.v.pdispVal, DISPID_VALUE, DISPATCH_PROPERTYGET | DISPATCH_METHOD,
                                       none, nullptr);
    if (r.vt() == VT_DISPATCH) raise(kErrNoMember);
    return r;
  }
  if (v.vt() == VT_UNKNOWN) raise(kErrNoMember);
  return v;
}

static Var changeType(const Var& in, VARTYPE vt) {
  const Var v = (in.vt() == VT_DISPATCH || (in.vt() & VT_BYREF)) ? valueOf(in) : Var();
  const Var& src = (in.vt() == VT_DISPATCH || (in.vt() & VT_BYREF)) ? v : in;
  if (src.vt() == VT_NULL) raise(kErrInvalidNull);
  if (src.vt() & VT_ARRAY) raise(kErrTypeMismatch);
  Var r;
  HRESULT hr = VariantChangeTypeEx(&r.v, &src.v, currentLcid(), 0, vt);
  if (FAILED(hr)) raiseHr(hr == E_INVALIDARG ? DISP_E_TYPEMISMATCH : hr);
  return r;
}

double toDouble(const Var& v) {
  switch (v.vt()) {
    case VT_I2:
      return v.v.iVal;
    case VT_I4:
      return v.v.lVal;
    case VT_R8:
    case VT_DATE:
      return v.v.dblVal;
    default:
      return changeType(v, VT_R8).v.dblVal;
  }
}

LONG toLong(const Var& v) {
  switch (v.vt()) {
    case VT_I2:
      return v.v.iVal;
    case VT_I4:
      return v.v.lVal;
    default:
      return changeType(v, VT_I4).v.lVal;
  }
}

int toInt(const Var& v) { return static_cast<int>(toLong(v)); }

bool toBool(const Var& v) {
  switch (v.vt()) {
    case VT_BOOL:
      return v.v.boolVal != 0;
    case VT_I2:
      return v.v.iVal != 0;
    case VT_I4:
      return v.v.lVal != 0;
    default:
      return changeType(v, VT_BOOL).v.boolVal != 0;
  }
}

std::u16string_view strView(const Var& v) {
  return v.vt() == VT_BSTR ? qebo::com::BstrView(v.v.bstrVal) : std::u16string_view();
}

std::u16string toStr(const Var& v) {
  switch (v.vt()) {
    case VT_BSTR:
      return std::u16string(strView(v));
    case VT_EMPTY:
      return {};
    case VT_BOOL:
      return v.v.boolVal ? u"True" : u"False";
    default: {
      Var s = changeType(v, VT_BSTR);
      return std::u16string(strView(s));
    }
  }
}

Var toDate(const Var& v) { return changeType(v, VT_DATE); }

SAFEARRAY* arrayOf(const Var& v) {
  if (v.vt() & VT_ARRAY) return (v.vt() & VT_BYREF) ? *v.v.pparray : v.v.parray;
  return nullptr;
}

bool isNumericValue(const Var& v) {
  switch (v.vt()) {
    case VT_EMPTY:
    case VT_I2:
    case VT_I4:
    case VT_R4:
    case VT_R8:
    case VT_CY:
    case VT_BOOL:
    case VT_UI1:
    case VT_DECIMAL:
    case VT_I1:
    case VT_UI2:
    case VT_UI4:
    case VT_I8:
    case VT_UI8:
    case VT_INT:
    case VT_UINT:
      return true;
    case VT_BSTR: {
      Var r;
      return SUCCEEDED(VariantChangeTypeEx(&r.v, &v.v, currentLcid(), 0, VT_R8));
    }
    default:
      return false;
  }
}

Var makeArray(const std::vector<Var>& items) {
  if (items.size() > kMaxArrayElements) raise(kErrOutOfMemory);
  SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(items.size()));
  if (!sa) raise(kErrOutOfMemory);
  auto* data = static_cast<VARIANT*>(sa->pvData);
  for (size_t k = 0; k < items.size(); ++k) VariantCopy(&data[k], &items[k].v);
  Var r;
  r.v.vt = VT_ARRAY | VT_VARIANT;
  r.v.parray = sa;
  return r;
}

int compareValues(const Var& a0, const Var& b0, bool text) {
  const Var a = a0.vt() == VT_DISPATCH ? valueOf(a0) : Var();
  const Var b = b0.vt() == VT_DISPATCH ? valueOf(b0) : Var();
  const Var& x = a0.vt() == VT_DISPATCH ? a : a0;
  const Var& y = b0.vt() == VT_DISPATCH ? b : b0;
  if (x.vt() == VT_NULL || y.vt() == VT_NULL) return 2;
  auto simple = [](VARTYPE t) { return t == VT_I2 || t == VT_I4 || t == VT_R8 || t == VT_UI1; };
  if (simple(x.vt()) && simple(y.vt())) {
    double p = toDouble(x), q = toDouble(y);
    return p < q ? -1 : p > q ? 1 : 0;
  }
  if (x.vt() == VT_BSTR && y.vt() == VT_BSTR) {
    std::u16string_view p = strView(x), q = strView(y);
    if (!text) {
      int c = p.compare(q);
      return c < 0 ? -1 : c > 0 ? 1 : 0;
    }
    std::u16string lp = lower(p), lq = lower(q);
    int c = lp.compare(lq);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
  }
  if ((x.vt() & VT_ARRAY) || (y.vt() & VT_ARRAY)) raise(kErrTypeMismatch);
  HRESULT hr = VarCmp(const_cast<VARIANT*>(&x.v), const_cast<VARIANT*>(&y.v), currentLcid(), 0);
  if (hr == VARCMP_NULL) return 2;
  if (FAILED(hr)) raiseHr(hr);
  return static_cast<int>(hr) - 1;
}

std::u16string typeName(const Var& v) {
  if (v.vt() & VT_ARRAY) return u"Variant()";
  switch (v.vt()) {
    case VT_EMPTY:
      return u"Empty";
    case VT_NULL:
      return u"Null";
    case VT_I2:
      return u"Integer";
    case VT_I4:
      return u"Long";
    case VT_R4:
      return u"Single";
    case VT_R8:
      return u"Double";
    case VT_CY:
      return u"Currency";
    case VT_DATE:
      return u"Date";
    case VT_BSTR:
      return u"String";
    case VT_BOOL:
      return u"Boolean";
    case VT_UI1:
      return u"Byte";
    case VT_DECIMAL:
      return u"Decimal";
    case VT_ERROR:
      return u"Error";
    case VT_UNKNOWN:
      return u"Unknown";
    case VT_DISPATCH: {
      if (!v.v.pdispVal) return u"Nothing";
      NativeObject* n = asNative(v.v.pdispVal);
      if (auto* inst = dynamic_cast<Instance*>(n)) return inst->cls.name;
      if (n) {
        // Built-in objects name themselves through a hidden member.
        std::vector<Var> none;
        int idx = n->memberIndex(u"\x01typename");
        if (idx >= 0) return toStr(n->call(idx, DISPATCH_PROPERTYGET, none));
      }
      ITypeInfo* ti = nullptr;
      if (SUCCEEDED(v.v.pdispVal->GetTypeInfo(0, 0, &ti)) && ti) {
        BSTR name = nullptr;
        HRESULT hr = ti->GetDocumentation(-1, &name, nullptr, nullptr, nullptr);
        ti->Release();
        if (SUCCEEDED(hr) && name) {
          std::u16string s(name, SysStringLen(name));
          SysFreeString(name);
          return s;
        }
      }
      return u"Object";
    }
    default:
      return u"Unknown";
  }
}

// ---- native objects --------------------------------------------------------------------------

NativeObject* asNative(IDispatch* d) {
  if (!d) return nullptr;
  void* p = nullptr;
  if (FAILED(d->QueryInterface(IID_VbNative, &p)) || !p) return nullptr;
  return static_cast<NativeObject*>(p);  // no reference is taken for this interface
}

MemberNames::MemberNames(std::initializer_list<const char16_t*> names) {
  for (const char16_t* n : names) lnames.push_back(lower(n));
}

int MemberNames::find(const std::u16string& lname) const {
  for (size_t k = 0; k < lnames.size(); ++k)
    if (lnames[k] == lname) return static_cast<int>(k);
  return -1;
}

void NativeObject::released() {
  thread_local std::vector<NativeObject*>* dying = nullptr;
  if (dying) {
    dying->push_back(this);
    return;
  }
  std::vector<NativeObject*> list{this};
  dying = &list;
  while (!list.empty()) {
    NativeObject* p = list.back();
    list.pop_back();
    p->destroy();
  }
  dying = nullptr;
}

HRESULT NativeObject::QueryInterface(REFIID riid, void** ppv) {
  if (!ppv) return E_POINTER;
  if (riid == IID_VbNative) {
    *ppv = this;
    return S_OK;
  }
  if (riid == IID_IUnknown || riid == IID_IDispatch) {
    *ppv = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  *ppv = nullptr;
  return E_NOINTERFACE;
}

HRESULT NativeObject::GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) {
  if (!names || !ids) return E_INVALIDARG;
  HRESULT hr = S_OK;
  for (UINT k = 0; k < count; ++k) {
    int idx = k == 0 ? memberIndex(lower(names[k] ? names[k] : u"")) : -1;
    ids[k] = idx >= 0 ? idx + 1 : DISPID_UNKNOWN;
    if (idx < 0) hr = DISP_E_UNKNOWNNAME;
  }
  return hr;
}

HRESULT NativeObject::Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                             EXCEPINFO* excep, UINT*) {
  int member = id == DISPID_VALUE ? defaultMember() : id - 1;
  if (member < 0) {
    if (id == DISPID_NEWENUM) {
      std::vector<Var> all;
      try {
        if (!items(all)) return DISP_E_MEMBERNOTFOUND;
      } catch (...) {
        return E_FAIL;
      }
      std::vector<VARIANT> raw(all.size());
      for (size_t k = 0; k < all.size(); ++k) raw[k] = all[k].v;
      IEnumVARIANT* e = nullptr;
      HRESULT hr = qebo::com::CreateVariantEnum(raw.data(), raw.size(), &e);
      if (FAILED(hr)) return hr;
      if (result) {
        VariantInit(result);
        result->vt = VT_UNKNOWN;
        result->punkVal = e;
      } else {
        e->Release();
      }
      return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }
  std::vector<Var> args;
  UINT n = params ? params->cArgs : 0;
  args.reserve(n);
  for (UINT k = n; k-- > 0;) {
    Var a;
    VariantCopyInd(&a.v, &params->rgvarg[k]);
    args.push_back(std::move(a));
  }
  try {
    Var r = call(member, flags, args);
    if (result) {
      VariantInit(result);
      *result = r.detach();
    }
    return S_OK;
  } catch (const VbError& e) {
    if (excep) {
      std::memset(excep, 0, sizeof *excep);
      excep->scode = e.hr;
      excep->bstrDescription = SysAllocString(e.description.c_str());
      excep->bstrSource = SysAllocString(e.source.c_str());
    }
    return DISP_E_EXCEPTION;
  } catch (const Abort& a) {
    return a.hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
}

namespace {

// The Err object: the last error the script caught or raised.
class ErrObject : public NativeObject {
 public:
  explicit ErrObject(Engine::Impl& rt) : rt_(rt) {}
  int memberIndex(const std::u16string& l) override { return names_.find(l); }
  int defaultMember() override { return 0; }
  Var call(int m, WORD flags, std::vector<Var>& args) override {
    const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    switch (m) {
      case 0:  // Number
        if (put) {
          rt_.errNumber = toLong(args.back());
          if (rt_.errDescription.empty()) rt_.errDescription = errorText(rt_.errNumber);
          return {};
        }
        return Var::i4(rt_.errNumber);
      case 1:
        if (put) return rt_.errDescription = toStr(args.back()), Var();
        return Var::str(rt_.errDescription);
      case 2:
        if (put) return rt_.errSource = toStr(args.back()), Var();
        return Var::str(rt_.errSource);
      case 3:
        if (put) return rt_.errHelpFile = toStr(args.back()), Var();
        return Var::str(rt_.errHelpFile);
      case 4:
        if (put) return rt_.errHelpContext = toLong(args.back()), Var();
        return Var::i4(rt_.errHelpContext);
      case 5:  // Clear
        rt_.clearErr();
        return {};
      case 6: {  // Raise number, source, description, helpfile, helpcontext
        if (args.empty() || args.size() > 5) raise(kErrArgCount);
        long number = toLong(args[0]);
        if (number == 0 || number > 65535 || number < -2147483647 - 1) {
          if (number == 0) raise(kErrInvalidCall);
        }
        auto given = [&](size_t k) { return args.size() > k && args[k].vt() != VT_ERROR; };
        VbError e{number, {}, {}, 0};
        e.hr = number > 0 && number < 65536 ? static_cast<HRESULT>(0x800A0000 | number)
                                            : static_cast<HRESULT>(number);
        e.source = given(1) ? toStr(args[1]) : kRuntimeSource;
        e.description = given(2) ? toStr(args[2]) : errorText(number);
        if (e.description.empty() && !given(2)) e.description = u"実行時エラーです。";
        if (given(3)) rt_.errHelpFile = toStr(args[3]);
        if (given(4)) rt_.errHelpContext = toLong(args[4]);
        if (!given(1) && !(number > 0 && number < 65536)) e.source = u"";
        throw e;
      }
      case 7:
        return Var::str(u"ErrObject");
    }
    raise(kErrNoMember);
  }

 private:
  Engine::Impl& rt_;
  static inline const MemberNames names_{{u"Number", u"Description", u"Source", u"HelpFile", u"HelpContext",
                                          u"Clear", u"Raise", u"\x01typename"}};
};

// A procedure handed out by GetRef: calling its default member calls the procedure.
class ProcRef : public NativeObject {
 public:
  ProcRef(Engine::Impl& rt, Proc& p) : rt_(rt), alive_(rt.alive), proc_(p) {}
  int memberIndex(const std::u16string& l) override { return l == u"\x01typename" ? 1 : -1; }
  int defaultMember() override { return 0; }
  Var call(int m, WORD, std::vector<Var>& args) override {
    if (m == 1) return Var::str(u"Object");
    if (!*alive_) raise(kErrObjectNotSet);
    RuntimeScope scope(&rt_);
    std::vector<Var*> refs(args.size(), nullptr);
    return rt_.hostCall([&] { return rt_.callProc(proc_, nullptr, args, refs); });
  }

 private:
  Engine::Impl& rt_;
  std::shared_ptr<bool> alive_;
  Proc& proc_;
};

// The script's global procedures and variables for the host.
class GlobalObject : public NativeObject {
 public:
  explicit GlobalObject(Engine::Impl& rt) : rt_(rt), alive_(rt.alive) {}
  int memberIndex(const std::u16string& l) override {
    if (!*alive_) return -1;
    if (!rt_.procs.count(l) && !rt_.gindex.count(l)) return -1;
    for (size_t k = 0; k < names_.size(); ++k)
      if (names_[k] == l) return static_cast<int>(k);
    names_.push_back(l);
    return static_cast<int>(names_.size() - 1);
  }
  Var call(int m, WORD flags, std::vector<Var>& args) override {
    if (!*alive_ || m < 0 || m >= static_cast<int>(names_.size())) raise(kErrNoMember);
    RuntimeScope scope(&rt_);
    return rt_.hostCall([&] { return member(names_[m], flags, args); });
  }

 private:
  Var member(const std::u16string& l, WORD flags, std::vector<Var>& args) {
    auto p = rt_.procs.find(l);
    if (p != rt_.procs.end()) {
      std::vector<Var*> refs(args.size(), nullptr);
      return rt_.callProc(*p->second, nullptr, args, refs);
    }
    auto g = rt_.gindex.find(l);
    if (g == rt_.gindex.end()) raise(kErrNoMember);
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      rt_.gvals[g->second] = args.back();
      return {};
    }
    return rt_.gvals[g->second];
  }

  Engine::Impl& rt_;
  std::shared_ptr<bool> alive_;
  std::vector<std::u16string> names_;
};

}  // namespace

HRESULT Engine::GetScriptDispatch(IDispatch** dispatch) {
  if (!dispatch) return E_POINTER;
  *dispatch = new GlobalObject(*impl_);
  return S_OK;
}

std::vector<ProcedureInfo> Engine::Procedures() const {
  std::vector<ProcedureInfo> out;
  std::unordered_map<std::u16string, size_t> at;
  for (const auto& prog : impl_->programs) {
    for (const auto& p : prog->procs) {
      ProcedureInfo info{p->name, static_cast<long>(p->params.size()), p->kind == ProcKind::Function};
      auto [it, added] = at.emplace(p->lname, out.size());
      if (added)
        out.push_back(std::move(info));
      else
        out[it->second] = std::move(info);
    }
  }
  return out;
}

// ---- class instances --------------------------------------------------------------------------

Instance::Instance(Engine::Impl& r, ClassDef& c) : rt(&r), alive(r.alive), cls(c) {
  fields.resize(c.fields.size());
}

Instance::~Instance() = default;

int Instance::memberIndex(const std::u16string& l) {
  if (!*alive) return -1;
  auto f = cls.fieldIndex.find(l);
  bool visible = false;
  if (f != cls.fieldIndex.end()) visible = cls.fields[f->second].isPublic;
  auto m = cls.members.find(l);
  if (m != cls.members.end()) visible = m->second.isPublic;
  if (!visible) return -1;
  for (size_t k = 0; k < dispNames.size(); ++k)
    if (dispNames[k] == l) return static_cast<int>(k);
  dispNames.push_back(l);
  return static_cast<int>(dispNames.size() - 1);
}

int Instance::defaultMember() {
  if (!*alive || cls.defaultMember.empty()) return -1;
  return memberIndex(cls.defaultMember);
}

Var Instance::call(int member, WORD flags, std::vector<Var>& args) {
  if (!*alive || member < 0 || member >= static_cast<int>(dispNames.size())) raise(kErrNoMember);
  RuntimeScope scope(rt);
  std::vector<Var*> refs(args.size(), nullptr);
  return rt->hostCall([&] { return rt->callMember(*this, dispNames[member], flags, args, refs, false); });
}

void Instance::destroy() {
  if (!terminated && *alive && cls.term) {
    terminated = true;
    ++refs_;  // held while Class_Terminate runs
    {
      RuntimeScope scope(rt);
      std::vector<Var> none;
      std::vector<Var*> refs;
      try {
        rt->callProc(*cls.term, this, none, refs);
      } catch (...) {
        // An error in Class_Terminate is not reported.
      }
    }
    if (--refs_ != 0) return;  // the handler kept a reference: destroyed when that goes
  }
  delete this;
}

// ---- the engine -----------------------------------------------------------------------------

Engine::Impl::Impl() : lcid(GetUserDefaultLCID()) { errObject = Var::adopt(new ErrObject(*this)); }

Engine::Impl::~Impl() {
  reset();
  *alive = false;
}

void Engine::Impl::reset() {
  RuntimeScope scope(this);
  // Globals go first: Class_Terminate handlers still see the classes.
  std::deque<Var> old;
  old.swap(gvals);
  gconst.clear();
  gindex.clear();
  old.clear();
  gvals.clear();
  gconst.clear();
  gindex.clear();
  for (auto& it : items)
    if (it.disp) it.disp->Release();
  items.clear();
  *alive = false;
  alive = std::make_shared<bool>(true);
  procs.clear();
  classes.clear();
  programs.clear();
  clearErr();
}

void Engine::Impl::clearErr() {
  errNumber = 0;
  errDescription.clear();
  errSource.clear();
  errHelpFile.clear();
  errHelpContext = 0;
}

void Engine::Impl::setErr(const VbError& e) {
  errNumber = e.number;
  errDescription = e.description;
  errSource = e.source;
}

void Engine::Impl::tick() {
  if (interrupted.load(std::memory_order_relaxed)) {
    std::lock_guard<std::mutex> guard(interruptLock);
    throw Abort{interruptCode, interruptText};
  }
  if (timeoutMs && (++ticks & 255) == 0 && std::chrono::steady_clock::now() > deadline)
    throw Abort{HRESULT_FROM_WIN32(ERROR_TIMEOUT), {}};
}

void Engine::Impl::checkStack() {
  char here;
  // Deep recursion ends the script long before the thread's stack does.
  if (depth > 3000 || (stackBase && stackBase - &here > (3 << 20))) raise(kErrOutOfStack);
  tick();
}

bool Engine::Impl::explicitVars() const {
  const Frame* f = frames.empty() ? nullptr : frames.back();
  return f && f->prog && f->prog->optionExplicit;
}

namespace {
// The text of a line (1-based) of the source.
std::u16string lineOf(std::u16string_view src, unsigned line) {
  size_t p = 0;
  for (unsigned l = 1; l < line && p < src.size(); ++p)
    if (src[p] == u'\n') ++l;
  size_t e = p;
  while (e < src.size() && src[e] != u'\n' && src[e] != u'\r') ++e;
  return std::u16string(src.substr(p, e - p));
}
}  // namespace

void Engine::Impl::fail(const VbError& e, ScriptError* out) {
  errNumber = e.number;
  errDescription = e.description;
  errSource = e.source;
  if (!out) return;
  out->hr = e.hr;
  out->number = e.number;
  out->description = e.description;
  out->source = e.source;
  out->line = e.compile ? e.line : lastLine;
  out->column = e.compile ? e.column : lastCol;
  out->lineText = lastProgram && out->line ? lineOf(lastProgram->source, out->line) : std::u16string();
}

namespace {
void registerProgram(Engine::Impl& rt, Program& prog) {
  for (auto& p : prog.procs) rt.procs[p->lname] = p.get();
  for (auto& c : prog.classes) rt.classes[c->lname] = c.get();
}

}  // namespace

// Runs a piece of the script for the host: every error becomes an HRESULT and the ScriptError.
template <class Body>
HRESULT Engine::Impl::guarded(ScriptError* error, Body&& body) {
  try {
    body();
    return S_OK;
  } catch (const VbError& e) {
    fail(e, error);
    return e.hr;
  } catch (const Abort& a) {
    fail(abortError(a), error);
    return a.hr;
  } catch (const std::bad_alloc&) {
    fail(VbError{kErrOutOfMemory, errorText(kErrOutOfMemory), kRuntimeSource, E_OUTOFMEMORY}, error);
    return E_OUTOFMEMORY;
  }
}

HRESULT Engine::Impl::addCode(std::u16string_view code, bool expression, VARIANT* result,
                              ScriptError* error) {
  RuntimeScope scope(this);
  std::unique_ptr<Program> prog;
  try {
    prog = compile(code, expression);
  } catch (const VbError& e) {
    lastProgram = nullptr;
    fail(e, error);
    if (error && e.line) error->lineText = lineOf(code, e.line);
    return e.hr;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  }
  Program* p = prog.get();
  registerProgram(*this, *p);
  programs.push_back(std::move(prog));
  return guarded(error, [&] {
    Frame frame;
    frame.prog = p;
    FrameGuard guard(*this, &frame);
    lastProgram = p;
    if (expression) {
      Var r = eval(*p->global[0]->value);
      if (result) {
        VariantInit(result);
        *result = r.detach();
      }
    } else {
      execBlock(p->global);
    }
  });
}

HRESULT Engine::Impl::run(std::u16string_view name, const VARIANT* args, size_t count, VARIANT* result,
                          ScriptError* error) {
  RuntimeScope scope(this);
  auto it = procs.find(lower(name));
  if (it == procs.end()) return DISP_E_UNKNOWNNAME;
  return guarded(error, [&] {
    std::vector<Var> vals;
    for (size_t k = 0; k < count; ++k) vals.emplace_back(args[k]);
    std::vector<Var*> refs(count, nullptr);
    Var r = callProc(*it->second, nullptr, vals, refs);
    if (result) {
      VariantInit(result);
      *result = r.detach();
    }
  });
}

void Engine::Impl::executeText(std::u16string_view code, bool global) {
  auto prog = compile(code, false);
  Program* p = prog.get();
  registerProgram(*this, *p);
  programs.push_back(std::move(prog));
  if (global || frames.empty()) {
    Frame frame;
    frame.prog = p;
    FrameGuard guard(*this, &frame);
    execBlock(p->global);
  } else {
    // Execute runs in the scope of its caller.
    ++depth;
    checkStack();
    struct Undo {
      int& d;
      ~Undo() { --d; }
    } undo{depth};
    Flow f = execBlock(p->global);
    (void)f;
  }
}

Var Engine::Impl::evalText(std::u16string_view code) {
  auto prog = compile(code, true);
  Program* p = prog.get();
  programs.push_back(std::move(prog));
  ++depth;
  struct Undo {
    int& d;
    ~Undo() { --d; }
  } undo{depth};
  checkStack();
  return eval(*p->global[0]->value);
}

Var Engine::Impl::getRef(std::u16string_view name) {
  auto it = procs.find(lower(name));
  if (it == procs.end()) raise(kErrInvalidCall);
  return Var::adopt(new ProcRef(*this, *it->second));
}

Var Engine::Impl::createObject(std::u16string_view progId) {
  std::u16string id(progId);
  std::u16string l = lower(id);
  // The engine's own objects, which need no registration.
  if (l == u"vbscript.regexp") return newRegExp();
  if (l == u"scripting.dictionary") return newDictionary();
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(id.c_str(), &clsid))) raise(kErrCannotCreate);
  // Without a host's policy no class may be made.
  bool allowed = createPolicy && createPolicy(clsid, id);
  if (!allowed) raise(kErrCannotCreate);
  IDispatch* d = nullptr;
  HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(&d));
  if (FAILED(hr) || !d) raise(kErrCannotCreate);
  return Var::adopt(d);
}

// ---- statements -------------------------------------------------------------------------------

Engine::Impl::Flow Engine::Impl::execBlock(const Block& b) {
  for (const auto& s : b) {
    Frame* f = frames.back();
    if (!f->resumeNext) {
      Flow r = exec(*s);
      if (r != Flow::Normal) return r;
      continue;
    }
    try {
      Flow r = exec(*s);
      if (r != Flow::Normal) return r;
    } catch (const VbError& e) {
      if (!frames.back()->resumeNext) throw;
      setErr(e);
    }
  }
  return Flow::Normal;
}

namespace {
bool condition(const Var& v) {
  if (v.vt() == VT_NULL) return false;
  return toBool(v);
}
}  // namespace

Var Engine::Impl::makeDimArray(const std::vector<ExprP>& dims) {
  std::vector<SAFEARRAYBOUND> bounds(dims.size());
  size_t total = 1;
  for (size_t k = 0; k < dims.size(); ++k) {
    LONG ub = toLong(eval(*dims[k]));
    if (ub < -1) raise(kErrOverflow);
    bounds[k].lLbound = 0;
    bounds[k].cElements = static_cast<ULONG>(ub + 1);
    total *= bounds[k].cElements ? bounds[k].cElements : 1;
    if (total > kMaxArrayElements) raise(kErrOutOfMemory);
  }
  SAFEARRAY* sa = SafeArrayCreate(VT_VARIANT, static_cast<UINT>(bounds.size()), bounds.data());
  if (!sa) raise(kErrOutOfMemory);
  Var r;
  r.v.vt = VT_ARRAY | VT_VARIANT;
  r.v.parray = sa;
  return r;
}

void Engine::Impl::declare(const DimItem& it, bool isConst, const Var* value) {
  Var* slot = nullptr;
  Frame* f = frames.back();
  switch (it.bind) {
    case Bind::Local:
      slot = f->slots[it.slot];
      break;
    case Bind::Field:
      slot = &f->me->fields[it.slot];
      break;
    default: {
      if (f->proc) {
        auto s = f->proc->slots.find(it.lname);
        if (s != f->proc->slots.end())
          slot = f->slots[s->second];
        else
          slot = &f->implicit[it.lname];
        break;
      }
      auto g = gindex.find(it.lname);
      if (g == gindex.end()) {
        g = gindex.emplace(it.lname, static_cast<int>(gvals.size())).first;
        gvals.emplace_back();
        gconst.push_back(false);
      }
      slot = &gvals[g->second];
      if (isConst) gconst[g->second] = true;
      break;
    }
  }
  if (value) {
    *slot = *value;
    return;
  }
  if (it.isArray && !(slot->vt() & VT_ARRAY)) {
    if (it.dims.empty()) {
      slot->clear();
      slot->v.vt = VT_ARRAY | VT_VARIANT;
      slot->v.parray = nullptr;
    } else {
      *slot = makeDimArray(it.dims);
      slot->v.parray->fFeatures |= FADF_FIXEDSIZE;
    }
  }
}

Engine::Impl::Flow Engine::Impl::exec(const Stmt& s) {
  lastLine = s.line;
  lastCol = s.col;
  Frame* f = frames.back();
  lastProgram = f->prog;
  switch (s.kind) {
    case SK::Assign:
      assign(*s.target, eval(*s.value), false);
      return Flow::Normal;
    case SK::SetAssign:
      assign(*s.target, eval(*s.value), true);
      return Flow::Normal;
    case SK::Call:
      callExpr(*s.target, false);
      return Flow::Normal;
    case SK::Dim:
      for (auto& it : s.items) declare(it, false, nullptr);
      return Flow::Normal;
    case SK::Const:
      for (auto& it : s.items) {
        Var v = eval(*it.value);
        declare(it, true, &v);
      }
      return Flow::Normal;
    case SK::ReDim:
      for (auto& it : s.items) {
        Expr target;
        target.kind = EK::Ident;
        target.bind = it.bind;
        target.slot = it.slot;
        target.name = it.name;
        target.lname = it.lname;
        Var* slot = lookupStorage(target, true);
        it.gslot = target.gslot;
        SAFEARRAY* old = arrayOf(*slot);
        if (old && ((old->fFeatures & FADF_FIXEDSIZE) || old->cLocks)) raise(kErrFixedArray);
        Var fresh = makeDimArray(it.dims);
        if (s.preserve && old) {
          SAFEARRAY* nw = fresh.v.parray;
          if (nw->cDims != old->cDims) raise(kErrSubscript);
          // Only the last dimension may change; the others keep their sizes.
          for (USHORT d = 1; d < old->cDims; ++d)
            if (old->rgsabound[d].cElements != nw->rgsabound[d].cElements) raise(kErrSubscript);
          SAFEARRAYBOUND last = nw->rgsabound[0];
          if (FAILED(SafeArrayRedim(old, &last))) raise(kErrOutOfMemory);
          continue;
        }
        *slot = std::move(fresh);
      }
      return Flow::Normal;
    case SK::If: {
      for (size_t k = 0; k < s.conds.size(); ++k) {
        bool c;
        try {
          c = condition(eval(*s.conds[k]));
        } catch (const VbError& e) {
          // Resume Next goes on with the next statement: the one inside the If.
          if (!f->resumeNext) throw;
          setErr(e);
          c = true;
        }
        if (c) return execBlock(s.blocks[k]);
      }
      if (s.hasElse) return execBlock(s.blocks.back());
      return Flow::Normal;
    }
    case SK::Select: {
      Var v = eval(*s.value);
      for (size_t k = 0; k < s.cases.size(); ++k)
        for (auto& c : s.cases[k])
          if (compareValues(v, eval(*c), false) == 0) return execBlock(s.blocks[k]);
      if (s.hasElse) return execBlock(s.blocks.back());
      return Flow::Normal;
    }
    case SK::For: {
      Var from = valueOf(eval(*s.value));
      Var to = valueOf(eval(*s.to));
      Var step = s.step ? valueOf(eval(*s.step)) : Var::i2(1);
      if (from.vt() == VT_NULL || to.vt() == VT_NULL || step.vt() == VT_NULL) raise(kErrInvalidNull);
      if (!isNumericValue(from) && from.vt() != VT_DATE) raise(kErrTypeMismatch);
      const bool down = toDouble(step) < 0;
      Var* var = lookupStorage(*s.target, true);
      *var = from;
      for (;;) {
        tick();
        var = lookupStorage(*s.target, true);
        int c = compareValues(*var, to, false);
        if (down ? c < 0 : c > 0) break;
        Flow r = execBlock(s.body);
        if (r == Flow::ExitFor) break;
        if (r != Flow::Normal) return r;
        var = lookupStorage(*s.target, true);
        VARTYPE t = var->vt();
        if (t == VT_I2 && step.vt() == VT_I2 && var->v.iVal + step.v.iVal <= 32767 &&
            var->v.iVal + step.v.iVal >= -32768) {
          var->v.iVal = static_cast<SHORT>(var->v.iVal + step.v.iVal);
          continue;
        }
        Var next;
        HRESULT hr = VarAdd(&var->v, &step.v, &next.v);
        if (FAILED(hr)) raiseHr(hr);
        *var = std::move(next);
      }
      return Flow::Normal;
    }
    case SK::ForEach: {
      Var coll = eval(*s.value);
      std::vector<Var> list;
      forEachItems(coll, list);
      for (auto& item : list) {
        tick();
        Var* var = lookupStorage(*s.target, true);
        *var = std::move(item);
        Flow r = execBlock(s.body);
        if (r == Flow::ExitFor) break;
        if (r != Flow::Normal) return r;
      }
      return Flow::Normal;
    }
    case SK::Do: {
      for (;;) {
        tick();
        if (s.preTest && !s.conds.empty()) {
          bool c = condition(eval(*s.conds[0]));
          if (c == s.until) break;
        }
        Flow r = execBlock(s.body);
        if (r == Flow::ExitDo) break;
        if (r != Flow::Normal) return r;
        if (!s.preTest) {
          bool c = condition(eval(*s.conds[0]));
          if (c == s.until) break;
        }
      }
      return Flow::Normal;
    }
    case SK::While:
      for (;;) {
        tick();
        if (!condition(eval(*s.conds[0]))) break;
        Flow r = execBlock(s.body);
        if (r != Flow::Normal) return r;
      }
      return Flow::Normal;
    case SK::Exit:
      switch (s.exitKind) {
        case ExitKind::Do:
          return Flow::ExitDo;
        case ExitKind::For:
          return Flow::ExitFor;
        default:
          return Flow::ExitProc;
      }
    case SK::With: {
      Var obj = eval(*s.value);
      f->with.push_back(std::move(obj));
      struct Pop {
        Frame* f;
        ~Pop() { f->with.pop_back(); }
      } pop{f};
      return execBlock(s.body);
    }
    case SK::OnErrorResume:
      f->resumeNext = true;
      clearErr();
      return Flow::Normal;
    case SK::OnErrorGoto0:
      f->resumeNext = false;
      clearErr();
      return Flow::Normal;
    case SK::Erase: {
      Expr target;
      target.kind = EK::Ident;
      target.name = s.items[0].name;
      target.lname = s.items[0].lname;
      Frame* fr = frames.back();
      if (fr->proc) {
        auto it = fr->proc->slots.find(target.lname);
        if (it != fr->proc->slots.end()) {
          target.bind = Bind::Local;
          target.slot = it->second;
        }
      }
      Var* slot = lookupStorage(target, false);
      if (!slot) raise(kErrUndefined);
      SAFEARRAY* sa = arrayOf(*slot);
      if (!sa) raise(kErrTypeMismatch);
      if (sa->cLocks) raise(kErrFixedArray);
      if (sa->fFeatures & FADF_FIXEDSIZE) {
        // A fixed array keeps its size; its elements become Empty.
        auto* data = static_cast<VARIANT*>(sa->pvData);
        size_t n = 1;
        for (USHORT d = 0; d < sa->cDims; ++d) n *= sa->rgsabound[d].cElements;
        for (size_t k = 0; k < n; ++k) VariantClear(&data[k]);
      } else {
        slot->clear();
        slot->v.vt = VT_ARRAY | VT_VARIANT;
        slot->v.parray = nullptr;
      }
      return Flow::Normal;
    }
    case SK::Randomize: {
      // The seed takes the middle bits from the high word of the number (the timer by default).
      double d;
      if (s.value) {
        d = toDouble(eval(*s.value));
      } else {
        SYSTEMTIME st;
        GetLocalTime(&st);
        d = st.wHour * 3600 + st.wMinute * 60 + st.wSecond + st.wMilliseconds / 1000.0;
        d = static_cast<float>(d);
      }
      uint64_t bits;
      std::memcpy(&bits, &d, sizeof bits);
      uint32_t hi = static_cast<uint32_t>(bits >> 32);
      rndSeed = (rndSeed & 0xFF0000FFu) | (((hi ^ (hi >> 16)) & 0xFFFF) << 8);
      return Flow::Normal;
    }
    case SK::Nop:
      if (s.value) eval(*s.value);
      return Flow::Normal;
  }
  return Flow::Normal;
}

void Engine::Impl::forEachItems(const Var& coll0, std::vector<Var>& out) {
  const Var& coll = coll0;
  if (coll.vt() & VT_ARRAY) {
    SAFEARRAY* sa = arrayOf(coll);
    if (!sa) return;
    size_t n = 1;
    for (USHORT d = 0; d < sa->cDims; ++d) n *= sa->rgsabound[d].cElements;
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(sa, &vt);
    for (size_t k = 0; k < n; ++k) {
      Var item;
      if (vt == VT_VARIANT) {
        VariantCopy(&item.v, &static_cast<VARIANT*>(sa->pvData)[k]);
      } else {
        // Elements of a typed array in storage order.
        VARIANT tmp;
        VariantInit(&tmp);
        tmp.vt = vt | VT_BYREF;
        tmp.byref = static_cast<char*>(sa->pvData) + k * sa->cbElements;
        VariantCopyInd(&item.v, &tmp);
      }
      out.push_back(std::move(item));
    }
    return;
  }
  if (coll.vt() != VT_DISPATCH) raise(kErrNotCollection);
  if (!coll.v.pdispVal) raise(kErrObjectNotSet);
  NativeObject* n = asNative(coll.v.pdispVal);
  if (n && n->items(out)) return;
  DISPPARAMS none{nullptr, nullptr, 0, 0};
  Var e;
  HRESULT hr = coll.v.pdispVal->Invoke(DISPID_NEWENUM, IID_NULL, lcid, DISPATCH_METHOD | DISPATCH_PROPERTYGET,
                                       &none, &e.v, nullptr, nullptr);
  if (FAILED(hr) || (e.vt() != VT_UNKNOWN && e.vt() != VT_DISPATCH) || !e.v.punkVal) raise(kErrNotCollection);
  IEnumVARIANT* en = nullptr;
  if (FAILED(e.v.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&en))) || !en)
    raise(kErrNotCollection);
  for (;;) {
    Var item;
    ULONG got = 0;
    if (en->Next(1, &item.v, &got) != S_OK || got != 1) break;
    out.push_back(std::move(item));
    if (out.size() > kMaxArrayElements) {
      en->Release();
      raise(kErrOutOfMemory);
    }
  }
  en->Release();
}

// ---- names and storage ---------------------------------------------------------------------

Var* Engine::Impl::lookupStorage(const Expr& e, bool create) {
  Frame* f = frames.back();
  switch (e.bind) {
    case Bind::Local:
      return f->slots[e.slot];
    case Bind::Field:
      return &f->me->fields[e.slot];
    case Bind::Member:
    case Bind::Builtin:
      return nullptr;
    case Bind::Dynamic:
      break;
  }
  if (f->proc) {
    auto s = f->proc->slots.find(e.lname);
    if (s != f->proc->slots.end()) return f->slots[s->second];
    auto it = f->implicit.find(e.lname);
    if (it != f->implicit.end()) return &it->second;
    if (f->me) {
      auto fi = f->me->cls.fieldIndex.find(e.lname);
      if (fi != f->me->cls.fieldIndex.end()) return &f->me->fields[fi->second];
    }
  }
  if (e.gslot >= 0 && e.gslot < static_cast<int>(gvals.size())) return &gvals[e.gslot];
  auto g = gindex.find(e.lname);
  if (g != gindex.end()) {
    e.gslot = g->second;
    return &gvals[g->second];
  }
  if (!create) return nullptr;
  if (procs.count(e.lname)) raise(kErrIllegalAssign);
  for (auto& it : items)
    if (lower(it.name) == e.lname) raise(kErrIllegalAssign);
  if (explicitVars()) raise(kErrUndefined);
  if (f->proc) return &f->implicit[e.lname];
  int idx = static_cast<int>(gvals.size());
  gindex.emplace(e.lname, idx);
  gvals.emplace_back();
  gconst.push_back(false);
  e.gslot = idx;
  return &gvals[idx];
}

Var Engine::Impl::withObject() {
  Frame* f = frames.back();
  if (f->with.empty()) raise(kErrObjectRequired);
  return f->with.back();
}

// ---- expressions ------------------------------------------------------------------------------

namespace {

HRESULT binaryOp(Tok op, VARIANT* a, VARIANT* b, VARIANT* r) {
  switch (op) {
    case Tok::Plus:
      return VarAdd(a, b, r);
    case Tok::Minus:
      return VarSub(a, b, r);
    case Tok::Star:
      return VarMul(a, b, r);
    case Tok::Slash:
      return VarDiv(a, b, r);
    case Tok::Backslash:
      return VarIdiv(a, b, r);
    case Tok::Mod:
      return VarMod(a, b, r);
    case Tok::Caret:
      return VarPow(a, b, r);
    case Tok::And:
      return VarAnd(a, b, r);
    case Tok::Or:
      return VarOr(a, b, r);
    case Tok::Xor:
      return VarXor(a, b, r);
    case Tok::Eqv:
      return VarEqv(a, b, r);
    case Tok::Imp:
      return VarImp(a, b, r);
    default:
      return E_UNEXPECTED;
  }
}

// +, - and * of two numbers of one C++ type; false for any other operator.
template <class T>
bool plainArith(Tok op, T x, T y, T& r) {
  switch (op) {
    case Tok::Plus:
      r = x + y;
      return true;
    case Tok::Minus:
      r = x - y;
      return true;
    case Tok::Star:
      r = x * y;
      return true;
    default:
      return false;
  }
}

bool isNumberLiteral(const Expr& e) {
  if (e.kind == EK::Unary && e.op == Tok::Neg && e.a) return isNumberLiteral(*e.a);
  return e.kind == EK::Lit && (e.lit.vt() == VT_I2 || e.lit.vt() == VT_I4 || e.lit.vt() == VT_R8);
}

}  // namespace

Var Engine::Impl::eval(const Expr& e) {
  switch (e.kind) {
    case EK::Lit:
      return e.lit;
    case EK::Ident:
      switch (e.bind) {
        case Bind::Local:
          return *frames.back()->slots[e.slot];
        case Bind::Field:
          return frames.back()->me->fields[e.slot];
        default:
          return callExpr(e, true);
      }
    case EK::Member:
    case EK::Call:
      return callExpr(e, true);
    case EK::Me:
      return Var::object(frames.back()->me);
    case EK::WithObj:
      return withObject();
    case EK::New:
      return newInstance(e.lname);
    case EK::Unary: {
      Var a = eval(*e.a);
      if (a.vt() == VT_DISPATCH) a = valueOf(a);
      Var r;
      if (e.op == Tok::Neg) {
        if (a.vt() == VT_I4 && a.v.lVal != std::numeric_limits<LONG>::min()) return Var::i4(-a.v.lVal);
        if (a.vt() == VT_R8) return Var::r8(-a.v.dblVal);
        HRESULT hr = VarNeg(&a.v, &r.v);
        if (FAILED(hr)) raiseHr(hr);
        return r;
      }
      HRESULT hr = VarNot(&a.v, &r.v);
      if (FAILED(hr)) raiseHr(hr);
      return r;
    }
    case EK::Binary:
      break;
  }
  Var a = eval(*e.a);
  Var b = eval(*e.b);
  switch (e.op) {
    case Tok::Is: {
      if (!isObject(a) || !isObject(b)) raise(kErrObjectRequired);
      IUnknown *ua = nullptr, *ub = nullptr;
      if (a.v.punkVal) a.v.punkVal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ua));
      if (b.v.punkVal) b.v.punkVal->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&ub));
      bool same = ua == ub;
      if (ua) ua->Release();
      if (ub) ub->Release();
      return Var::boolean(same);
    }
    case Tok::Eq:
    case Tok::Ne:
    case Tok::Lt:
    case Tok::Gt:
    case Tok::Le:
    case Tok::Ge: {
      // A number written in the script beside a string compares as a number.
      if (a.vt() == VT_BSTR && isNumberLiteral(*e.b) && isNumericValue(a)) a = Var::r8(toDouble(a));
      if (b.vt() == VT_BSTR && isNumberLiteral(*e.a) && isNumericValue(b)) b = Var::r8(toDouble(b));
      int c = compareValues(a, b, false);
      if (c == 2) return Var::null();
      bool r = false;
      switch (e.op) {
        case Tok::Eq:
          r = c == 0;
          break;
        case Tok::Ne:
          r = c != 0;
          break;
        case Tok::Lt:
          r = c < 0;
          break;
        case Tok::Gt:
          r = c > 0;
          break;
        case Tok::Le:
          r = c <= 0;
          break;
        default:
          r = c >= 0;
          break;
      }
      return Var::boolean(r);
    }
    case Tok::Amp: {
      if (a.vt() == VT_DISPATCH) a = valueOf(a);
      if (b.vt() == VT_DISPATCH) b = valueOf(b);
      if ((a.vt() & VT_ARRAY) || (b.vt() & VT_ARRAY)) raise(kErrTypeMismatch);
      if (a.vt() == VT_BSTR && b.vt() == VT_BSTR) {
        size_t la = SysStringLen(a.v.bstrVal), lb = SysStringLen(b.v.bstrVal);
        if (la + lb > kMaxString) raise(kErrOutOfString);
        Var r;
        r.v.vt = VT_BSTR;
        r.v.bstrVal = SysAllocStringLen(nullptr, static_cast<UINT>(la + lb));
        if (!r.v.bstrVal) raise(kErrOutOfMemory);
        if (la) std::memcpy(r.v.bstrVal, a.v.bstrVal, la * sizeof(OLECHAR));
        if (lb) std::memcpy(r.v.bstrVal + la, b.v.bstrVal, lb * sizeof(OLECHAR));
        return r;
      }
      Var r;
      HRESULT hr = VarCat(&a.v, &b.v, &r.v);
      if (FAILED(hr)) raiseHr(hr);
      if (r.vt() == VT_BSTR && SysStringLen(r.v.bstrVal) > kMaxString) raise(kErrOutOfString);
      return r;
    }
    default:
      break;
  }
  // Integers (Integer, Long) and doubles without the general machinery; the result types are
  // those of the Var* functions.
  if ((a.vt() == VT_I2 || a.vt() == VT_I4) && (b.vt() == VT_I2 || b.vt() == VT_I4)) {
    const bool small = a.vt() == VT_I2 && b.vt() == VT_I2;
    const long long x = a.vt() == VT_I2 ? a.v.iVal : a.v.lVal, y = b.vt() == VT_I2 ? b.v.iVal : b.v.lVal;
    long long r;
    if (e.op == Tok::Backslash || e.op == Tok::Mod) {
      if (y == 0) raise(kErrDivByZero);
      r = e.op == Tok::Mod ? x % y : x / y;
    } else if (!plainArith(e.op, x, y, r)) {
      goto general;
    }
    if (small && r >= -32768 && r <= 32767) return Var::i2(static_cast<SHORT>(r));
    if (r >= std::numeric_limits<LONG>::min() && r <= std::numeric_limits<LONG>::max())
      return Var::i4(static_cast<LONG>(r));
    return Var::r8(static_cast<double>(r));
  }
  if ((a.vt() == VT_R8 || a.vt() == VT_I4 || a.vt() == VT_I2) &&
      (b.vt() == VT_R8 || b.vt() == VT_I4 || b.vt() == VT_I2) && (a.vt() == VT_R8 || b.vt() == VT_R8)) {
    double x = toDouble(a), y = toDouble(b), r;
    if (!plainArith(e.op, x, y, r)) goto general;
    if (std::isfinite(r)) return Var::r8(r);
  }
general:
  if (a.vt() == VT_DISPATCH) a = valueOf(a);
  if (b.vt() == VT_DISPATCH) b = valueOf(b);
  if ((a.vt() & VT_ARRAY) || (b.vt() & VT_ARRAY)) raise(kErrTypeMismatch);
  Var r;
  HRESULT hr = binaryOp(e.op, &a.v, &b.v, &r.v);
  if (FAILED(hr)) raiseHr(hr);
  if (r.vt() == VT_BSTR && SysStringLen(r.v.bstrVal) > kMaxString) raise(kErrOutOfString);
  return r;
}

Var* Engine::Impl::ref(const Expr& e) {
  if (e.parens || e.kind != EK::Ident) return nullptr;
  switch (e.bind) {
    case Bind::Local:
      return frames.back()->slots[e.slot];
    case Bind::Field:
      return &frames.back()->me->fields[e.slot];
    case Bind::Dynamic:
      return lookupStorage(e, false);
    default:
      return nullptr;
  }
}

void Engine::Impl::evalArgs(const Expr& call, std::vector<Var>& vals, std::vector<Var*>& refs, bool wantRefs,
                            ArrayLocks* locks) {
  vals.resize(call.args.size());
  refs.assign(call.args.size(), nullptr);
  for (size_t k = 0; k < call.args.size(); ++k) {
    const Expr* a = call.args[k].get();
    if (!a) {
      vals[k] = Var::missing();
      continue;
    }
    if (wantRefs) {
      Var* r = ref(*a);
      if (r) {
        refs[k] = r;
        continue;
      }
      // An element of an array variable goes by reference too; its array stays locked (neither
      // ReDim nor Erase) until the call returns.
      if (locks && a->kind == EK::Call && !a->parens && a->a->kind == EK::Ident && !a->args.empty() &&
          (a->a->bind == Bind::Local || a->a->bind == Bind::Field || a->a->bind == Bind::Dynamic)) {
        Var* base = ref(*a->a);
        SAFEARRAY* sa = base ? arrayOf(*base) : nullptr;
        VARTYPE vt = VT_EMPTY;
        if (sa && SUCCEEDED(SafeArrayGetVartype(sa, &vt)) && vt == VT_VARIANT) {
          std::vector<Var> idx;
          for (auto& x : a->args) {
            if (!x) raise(kErrSubscript);
            idx.push_back(eval(*x));
          }
          Var* elem = elementRef(*base, idx);
          SafeArrayLock(sa);
          locks->arrays.push_back(sa);
          refs[k] = elem;
          continue;
        }
      }
    }
    vals[k] = eval(*a);
  }
}

Var Engine::Impl::indexValue(Var& base, std::vector<Var>& args) {
  if (base.vt() & VT_ARRAY) {
    if (args.empty()) return base;
    SAFEARRAY* sa = arrayOf(base);
    if (!sa || sa->cDims != args.size()) raise(kErrSubscript);
    std::vector<LONG> idx(args.size());
    for (size_t k = 0; k < args.size(); ++k) idx[k] = toLong(args[k]);
    VARTYPE vt = VT_EMPTY;
    SafeArrayGetVartype(sa, &vt);
    void* p = nullptr;
    if (FAILED(SafeArrayPtrOfIndex(sa, idx.data(), &p)) || !p) raise(kErrSubscript);
    Var r;
    if (vt == VT_VARIANT) {
      VariantCopy(&r.v, static_cast<VARIANT*>(p));
    } else {
      VARIANT tmp;
      VariantInit(&tmp);
      tmp.vt = vt | VT_BYREF;
      tmp.byref = p;
      VariantCopyInd(&r.v, &tmp);
    }
    return r;
  }
  if (base.vt() == VT_DISPATCH) {
    if (!base.v.pdispVal) raise(kErrObjectNotSet);
    return invokeDispatch(base.v.pdispVal, DISPID_VALUE, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args,
                          nullptr);
  }
  if (args.empty()) return base;
  raise(kErrTypeMismatch);
}

Var* Engine::Impl::elementRef(Var& arrayVar, std::vector<Var>& args) {
  SAFEARRAY* sa = arrayOf(arrayVar);
  if (!sa || sa->cDims != args.size()) raise(kErrSubscript);
  VARTYPE vt = VT_EMPTY;
  SafeArrayGetVartype(sa, &vt);
  if (vt != VT_VARIANT) raise(kErrTypeMismatch);
  std::vector<LONG> idx(args.size());
  for (size_t k = 0; k < args.size(); ++k) idx[k] = toLong(args[k]);
  void* p = nullptr;
  if (FAILED(SafeArrayPtrOfIndex(sa, idx.data(), &p)) || !p) raise(kErrSubscript);
  return reinterpret_cast<Var*>(p);
}

Var Engine::Impl::callExpr(const Expr& e, bool wantValue) {
  (void)wantValue;
  const Expr* callee = &e;
  const Expr* call = nullptr;
  if (e.kind == EK::Call) {
    call = &e;
    callee = e.a.get();
  }
  std::vector<Var> vals;
  std::vector<Var*> refs;
  ArrayLocks locks;
  Frame* f = frames.back();
  auto args = [&](bool wantRefs) {
    if (call) evalArgs(*call, vals, refs, wantRefs, wantRefs ? &locks : nullptr);
  };
  auto valuesOnly = [&]() {
    for (size_t k = 0; k < vals.size(); ++k)
      if (refs[k]) vals[k] = *refs[k];
  };

  if (callee->kind == EK::Member) {
    Var obj = eval(*callee->a);
    args(true);
    return invokeObject(obj, callee->name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, vals, &refs);
  }
  if (callee->kind != EK::Ident) {
    Var base = eval(*callee);
    args(false);
    return indexValue(base, vals);
  }
  // A name, called or indexed.
  switch (callee->bind) {
    case Bind::Member: {
      args(true);
      return callMember(*f->me, callee->lname, DISPATCH_METHOD | DISPATCH_PROPERTYGET, vals, refs, true);
    }
    case Bind::Builtin: {
      args(false);
      const BuiltinDef& b = builtinAt(callee->slot);
      if (static_cast<int>(vals.size()) < b.minArgs ||
          (b.maxArgs >= 0 && static_cast<int>(vals.size()) > b.maxArgs))
        raise(kErrArgCount);
      return b.fn(*this, vals);
    }
    default:
      break;
  }
  // Inside a Function its own name with arguments is a call, not its result.
  const bool selfCall = call && f->proc && f->proc->resultSlot >= 0 && callee->lname == f->proc->lname;
  Var* storage = selfCall ? nullptr : lookupStorage(*callee, false);
  if (storage) {
    if (!call) return *storage;
    args(false);
    if (storage->vt() & VT_ARRAY) return indexValue(*storage, vals);
    if (storage->vt() == VT_DISPATCH) return indexValue(*storage, vals);
    if (vals.empty()) return *storage;
    raise(kErrTypeMismatch);
  }
  // Global procedures.
  auto p = procs.find(callee->lname);
  if (p != procs.end()) {
    args(true);
    return callProc(*p->second, nullptr, vals, refs);
  }
  // A Sub or Function of the running class called from Execute'd code.
  if (f->me && f->me->cls.members.count(callee->lname)) {
    args(true);
    return callMember(*f->me, callee->lname, DISPATCH_METHOD | DISPATCH_PROPERTYGET, vals, refs, true);
  }
  // Named objects, then the members of those added with their members global.
  for (auto& it : items) {
    if (it.visible && lower(it.name) == callee->lname) {
      Var obj = Var::object(it.disp);
      if (!call) return obj;
      args(false);
      return indexValue(obj, vals);
    }
  }
  for (auto& it : items) {
    if (!it.globalMembers || !it.disp) continue;
    std::u16string name = callee->name;
    LPOLESTR names[] = {name.data()};
    DISPID id;
    if (SUCCEEDED(it.disp->GetIDsOfNames(IID_NULL, names, 1, lcid, &id))) {
      args(true);
      return invokeDispatch(it.disp, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, vals, &refs);
    }
  }
  int b = builtinIndex(callee->lname);
  if (b >= 0) {
    args(false);
    valuesOnly();
    const BuiltinDef& d = builtinAt(b);
    if (static_cast<int>(vals.size()) < d.minArgs ||
        (d.maxArgs >= 0 && static_cast<int>(vals.size()) > d.maxArgs))
      raise(kErrArgCount);
    return d.fn(*this, vals);
  }
  if (call) raise(kErrTypeMismatch);  // a call of a name that is nothing: as the language reports it
  if (explicitVars()) raise(kErrUndefined);
  return {};
}

Var Engine::Impl::callProc(Proc& p, Instance* me, std::vector<Var>& vals, std::vector<Var*>& refs) {
  if (vals.size() != p.params.size()) raise(kErrArgCount);
  // Frames are kept per depth and used again, so that a call allocates nothing in the usual case.
  const size_t level = static_cast<size_t>(depth);
  while (framePool.size() <= level) framePool.push_back(std::make_unique<Frame>());
  Frame& frame = *framePool[level];
  FrameGuard guard(*this, &frame);
  // The locals go when the call ends, while the frame is still taken: a Class_Terminate that
  // runs then gets a frame of its own.
  struct Release {
    Frame& f;
    ~Release() {
      f.own.clear();
      f.implicit.clear();
      f.with.clear();
    }
  } release{frame};
  frame.proc = &p;
  frame.me = me;
  frame.prog = p.prog;
  frame.resumeNext = false;
  frame.own.resize(p.nSlots());
  frame.slots.resize(p.nSlots());
  for (size_t k = 0; k < p.nSlots(); ++k) frame.slots[k] = &frame.own[k];
  for (size_t k = 0; k < p.params.size(); ++k) {
    Var* r = k < refs.size() ? refs[k] : nullptr;
    if (r && p.params[k].byRef) {
      frame.slots[k] = r;
    } else if (r) {
      frame.own[k] = *r;
    } else {
      frame.own[k] = std::move(vals[k]);
    }
  }
  execBlock(p.body);
  if (p.resultSlot >= 0) return std::move(frame.own[p.resultSlot]);
  return {};
}

}  // namespace qebo::vbscript

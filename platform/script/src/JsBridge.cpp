// Between script and COM: any IDispatch as a script object (a Proxy whose traps call the object
// by name), script objects as IDispatch, values both ways, and the JScript objects that work on
// COM values: ActiveXObject, Enumerator, VBArray.
//
// Duktape throws by longjmp: a native function does its C++ work in a helper whose objects are
// gone when it returns, and throws only afterwards.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>

#include <atlcom.h>
#include <com/refcounted.h>
#include <com/text.h>

#include "JsRuntime.h"
#include "script/engines.h"

namespace qebo::script {

namespace {

#define HIDDEN(k) "\xff" k

// A private identity for our own wrappers of script objects.
struct IScriptObjectSelf : IUnknown {};
QEBO_DEFINE_IID(IScriptObjectSelf, "3B8E2F61-7C1D-4E0A-9A55-61D2C4B0F7E3");

constexpr HRESULT JS_E_TYPEMISMATCH = static_cast<HRESULT>(0x800A000D);
constexpr char16_t kNotSupported[] = u"オブジェクトでサポートされていないプロパティまたはメソッドです。";
constexpr char16_t kTypeMismatch[] = u"型が一致しません。";
constexpr HRESULT JS_E_BADARGCOUNT = static_cast<HRESULT>(0x800A01C2);
constexpr HRESULT JS_E_ARGNOTOPTIONAL = static_cast<HRESULT>(0x800A01C1);

// What a failed call of a COM object becomes in the script.
struct ComFailure {
  HRESULT number = S_OK;
  std::u16string description;
};

ComFailure failureOf(HRESULT hr, EXCEPINFO& ei) {
  ComFailure f;
  if (hr == DISP_E_EXCEPTION) {
    if (ei.pfnDeferredFillIn) ei.pfnDeferredFillIn(&ei);
    f.number = ei.scode ? ei.scode : (ei.wCode ? static_cast<HRESULT>(0x800A0000u | ei.wCode) : E_FAIL);
    f.description = qebo::com::BstrText(ei.bstrDescription);
  } else {
    // The dispatch failures scripts know by JScript's own numbers and texts.
    static const struct {
      HRESULT dispatch;
      HRESULT number;
      const char16_t* text;
    } kKnown[] = {
        {DISP_E_MEMBERNOTFOUND, JS_E_NOTSUPPORTED, kNotSupported},
        {DISP_E_UNKNOWNNAME, JS_E_NOTSUPPORTED, kNotSupported},
        {DISP_E_TYPEMISMATCH, JS_E_TYPEMISMATCH, kTypeMismatch},
        {DISP_E_BADPARAMCOUNT, JS_E_BADARGCOUNT,
         u"引数の数が一致していません。または不正なプロパティを指定しています。"},
        {DISP_E_PARAMNOTOPTIONAL, JS_E_ARGNOTOPTIONAL, u"引数は省略できません。"},
    };
    f.number = hr;
    for (const auto& k : kKnown)
      if (k.dispatch == hr) {
        f.number = k.number;
        f.description = k.text;
      }
    if (f.number == hr) {
      CComPtr<IErrorInfo> info;
      if (GetErrorInfo(0, &info) == S_OK && info) {
        CComBSTR d;
        info->GetDescription(&d);
        f.description = qebo::com::BstrText(d);
      }
    }
  }
  SysFreeString(ei.bstrSource);
  SysFreeString(ei.bstrDescription);
  SysFreeString(ei.bstrHelpFile);
  ei = EXCEPINFO{};
  return f;
}

ComHolder* holderAt(duk_context* ctx, duk_idx_t idx) {
  if (!duk_is_object(ctx, idx)) return nullptr;
  duk_get_prop_string(ctx, idx, HIDDEN("h"));
  auto* h = static_cast<ComHolder*>(duk_get_pointer(ctx, -1));
  duk_pop(ctx);
  return h;
}

void* hiddenPointer(duk_context* ctx, duk_idx_t idx, const char* key) {
  if (!duk_is_object(ctx, idx)) return nullptr;
  duk_get_prop_string(ctx, idx, key);
  void* p = duk_get_pointer(ctx, -1);
  duk_pop(ctx);
  return p;
}

// Calls a member with the script values at [first, first + count) as arguments.
HRESULT invokeCom(JsRuntime& rt, IDispatch* disp, DISPID id, WORD flags, duk_idx_t first, duk_idx_t count,
                  VARIANT* result, ComFailure& failure, const VARIANT* putValue = nullptr) {
  duk_context* ctx = rt.ctx();
  std::vector<CComVariant> args(static_cast<size_t>(count) + (putValue ? 1 : 0));
  // Arguments travel last first; a put's value is the named DISPID_PROPERTYPUT argument at 0.
  size_t base = putValue ? 1 : 0;
  if (putValue) args[0] = *putValue;
  for (duk_idx_t k = 0; k < count; ++k) {
    HRESULT hr = ToVariant(rt, first + k, &args[base + static_cast<size_t>(count - 1 - k)]);
    if (FAILED(hr)) {
      failure.number = JS_E_TYPEMISMATCH;
      failure.description = kTypeMismatch;
      return hr;
    }
  }
  (void)ctx;
  DISPID named = DISPID_PROPERTYPUT;
  DISPPARAMS dp{args.empty() ? nullptr : args.data(), putValue ? &named : nullptr,
                static_cast<UINT>(args.size()), putValue ? 1u : 0u};
  EXCEPINFO ei{};
  UINT argErr = 0;
  HRESULT hr = disp->Invoke(id, IID_NULL, 1041, flags, &dp, result, &ei, &argErr);
  if (FAILED(hr)) failure = failureOf(hr, ei);
  return hr;
}

bool isMethodOnly(HRESULT hr) {
  return hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_PARAMNOTOPTIONAL;
}

// ---- COM objects in the script ----

duk_ret_t comMethodCall(duk_context* ctx);

// Pushes the function that calls member `id` of the object whose target is at targetIdx.
void pushMethod(duk_context* ctx, duk_idx_t targetIdx, DISPID id, std::u16string_view name) {
  targetIdx = duk_normalize_index(ctx, targetIdx);
  // One function per member and object, kept on the target.
  duk_get_prop_string(ctx, targetIdx, HIDDEN("m"));
  if (!duk_is_object(ctx, -1)) {
    duk_pop(ctx);
    duk_push_bare_object(ctx);
    duk_dup_top(ctx);
    duk_put_prop_string(ctx, targetIdx, HIDDEN("m"));
  }
  PushU16(ctx, name);
  if (duk_get_prop(ctx, -2)) {
    duk_remove(ctx, -2);
    return;
  }
  duk_pop(ctx);
  duk_push_c_function(ctx, comMethodCall, DUK_VARARGS);
  duk_dup(ctx, targetIdx);
  duk_put_prop_string(ctx, -2, HIDDEN("t"));
  duk_push_int(ctx, id);
  duk_put_prop_string(ctx, -2, HIDDEN("d"));
  PushU16(ctx, name);
  duk_dup(ctx, -2);
  duk_put_prop(ctx, -4);
  duk_remove(ctx, -2);
}

// Looks `name` up on the COM object whose target is at targetIdx: a property's value, or a
// function for a method. False: an error is on the stack.
bool memberGet(duk_context* ctx, duk_idx_t targetIdx, const std::u16string& name) {
  JsRuntime& rt = RuntimeOf(ctx);
  ComHolder* h = holderAt(ctx, targetIdx);
  if (!h || !h->disp) {
    PushScriptError(ctx, JS_E_NOTSUPPORTED,
                    u"オブジェクトでサポートされていないプロパティまたはメソッドです。");
    return false;
  }
  DISPID id;
  auto it = h->ids.find(name);
  if (it != h->ids.end()) {
    id = it->second;
  } else {
    LPOLESTR names[1] = {const_cast<LPOLESTR>(name.c_str())};
    if (FAILED(h->disp->GetIDsOfNames(IID_NULL, names, 1, 1041, &id))) {
      PushScriptError(ctx, JS_E_NOTSUPPORTED,
                      u"オブジェクトでサポートされていないプロパティまたはメソッドです。");
      return false;
    }
    h->ids.emplace(name, id);
  }
  // A member already known as a method is not asked again.
  duk_get_prop_string(ctx, targetIdx, HIDDEN("m"));
  if (duk_is_object(ctx, -1)) {
    PushU16(ctx, name);
    if (duk_get_prop(ctx, -2)) {
      duk_remove(ctx, -2);
      return true;
    }
    duk_pop(ctx);
  }
  duk_pop(ctx);
  CComVariant result;
  ComFailure failure;
  HRESULT hr = invokeCom(rt, h->disp, id, DISPATCH_PROPERTYGET, 0, 0, &result, failure);
  if (SUCCEEDED(hr)) {
    PushVariant(rt, result);
    return true;
  }
  if (isMethodOnly(hr)) {
    pushMethod(ctx, targetIdx, id, name);
    return true;
  }
  PushScriptError(ctx, failure.number, failure.description);
  return false;
}

bool memberSet(duk_context* ctx, duk_idx_t targetIdx, const std::u16string& name, duk_idx_t valueIdx) {
  JsRuntime& rt = RuntimeOf(ctx);
  ComHolder* h = holderAt(ctx, targetIdx);
  DISPID id;
  LPOLESTR names[1] = {const_cast<LPOLESTR>(name.c_str())};
  if (!h || !h->disp || FAILED(h->disp->GetIDsOfNames(IID_NULL, names, 1, 1041, &id))) {
    PushScriptError(ctx, JS_E_NOTSUPPORTED,
                    u"オブジェクトでサポートされていないプロパティまたはメソッドです。");
    return false;
  }
  CComVariant value;
  if (FAILED(ToVariant(rt, valueIdx, &value))) {
    PushScriptError(ctx, JS_E_TYPEMISMATCH, kTypeMismatch);
    return false;
  }
  ComFailure failure;
  HRESULT hr = E_FAIL;
  // An object is put by reference where the member takes one.
  if (value.vt == VT_DISPATCH)
    hr = invokeCom(rt, h->disp, id, DISPATCH_PROPERTYPUTREF, 0, 0, nullptr, failure, &value);
  if (value.vt != VT_DISPATCH || hr == DISP_E_MEMBERNOTFOUND)
    hr = invokeCom(rt, h->disp, id, DISPATCH_PROPERTYPUT, 0, 0, nullptr, failure, &value);
  if (FAILED(hr)) {
    PushScriptError(ctx, failure.number, failure.description);
    return false;
  }
  return true;
}

bool callCom(duk_context* ctx, duk_idx_t targetIdx, DISPID id, duk_idx_t first, duk_idx_t count) {
  JsRuntime& rt = RuntimeOf(ctx);
  ComHolder* h = holderAt(ctx, targetIdx);
  if (!h || !h->disp) {
    PushScriptError(ctx, JS_E_NOTSUPPORTED,
                    u"オブジェクトでサポートされていないプロパティまたはメソッドです。");
    return false;
  }
  CComPtr<IDispatch> keep(h->disp);
  CComVariant result;
  ComFailure failure;
  HRESULT hr =
      invokeCom(rt, keep, id, DISPATCH_METHOD | DISPATCH_PROPERTYGET, first, count, &result, failure);
  if (FAILED(hr)) {
    PushScriptError(ctx, failure.number, failure.description);
    return false;
  }
  PushVariant(rt, result);
  return true;
}

duk_ret_t comMethodCall(duk_context* ctx) {
  duk_idx_t n = duk_get_top(ctx);
  duk_push_current_function(ctx);
  duk_get_prop_string(ctx, -1, HIDDEN("t"));
  duk_get_prop_string(ctx, -2, HIDDEN("d"));
  DISPID id = duk_get_int(ctx, -1);
  duk_pop(ctx);
  duk_idx_t target = duk_get_top_index(ctx);
  if (!callCom(ctx, target, id, 0, n)) return duk_throw(ctx);
  return 1;
}

bool keyName(duk_context* ctx, duk_idx_t idx, std::u16string& out) {
  if (duk_is_symbol(ctx, idx)) return false;
  if (!duk_is_string(ctx, idx)) return false;
  out = ToU16(ctx, idx);
  return true;
}

duk_ret_t comToString(duk_context* ctx);

bool trapGetImpl(duk_context* ctx) {
  std::u16string name;
  if (!keyName(ctx, 1, name) || name == u"toJSON" || name == u"then" || name == u"constructor") {
    duk_push_undefined(ctx);
    return true;
  }
  if (name == u"toString" || name == u"valueOf") {
    duk_push_c_function(ctx, comToString, 0);
    duk_dup(ctx, 0);
    duk_put_prop_string(ctx, -2, HIDDEN("t"));
    return true;
  }
  return memberGet(ctx, 0, name);
}
duk_ret_t trapGet(duk_context* ctx) { return trapGetImpl(ctx) ? 1 : duk_throw(ctx); }

bool trapSetImpl(duk_context* ctx) {
  std::u16string name;
  if (!keyName(ctx, 1, name)) {
    duk_push_false(ctx);
    return true;
  }
  if (!memberSet(ctx, 0, name, 2)) return false;
  duk_push_true(ctx);
  return true;
}
duk_ret_t trapSet(duk_context* ctx) { return trapSetImpl(ctx) ? 1 : duk_throw(ctx); }

duk_ret_t trapHas(duk_context* ctx) {
  bool found = false;
  {
    std::u16string name;
    ComHolder* h = holderAt(ctx, 0);
    if (h && h->disp && keyName(ctx, 1, name)) {
      DISPID id;
      LPOLESTR names[1] = {name.data()};
      found = SUCCEEDED(h->disp->GetIDsOfNames(IID_NULL, names, 1, 1041, &id));
    }
  }
  duk_push_boolean(ctx, found);
  return 1;
}

duk_ret_t trapApply(duk_context* ctx) {
  // (target, this, arguments)
  duk_idx_t n = static_cast<duk_idx_t>(duk_get_length(ctx, 2));
  duk_require_stack(ctx, n + 4);
  duk_idx_t first = duk_get_top(ctx);
  for (duk_idx_t k = 0; k < n; ++k) duk_get_prop_index(ctx, 2, static_cast<duk_uarridx_t>(k));
  if (!callCom(ctx, 0, DISPID_VALUE, first, n)) return duk_throw(ctx);
  return 1;
}

duk_ret_t comToString(duk_context* ctx) {
  bool ok;
  {
    duk_push_current_function(ctx);
    duk_get_prop_string(ctx, -1, HIDDEN("t"));
    JsRuntime& rt = RuntimeOf(ctx);
    ComHolder* h = holderAt(ctx, -1);
    CComVariant value;
    ComFailure failure;
    ok = h && h->disp &&
         SUCCEEDED(invokeCom(rt, h->disp, DISPID_VALUE, DISPATCH_PROPERTYGET, 0, 0, &value, failure)) &&
         SUCCEEDED(value.ChangeType(VT_BSTR));
    if (ok)
      PushU16(ctx, std::u16string_view(value.bstrVal ? value.bstrVal : u"", SysStringLen(value.bstrVal)));
  }
  if (!ok) duk_push_string(ctx, "[object]");
  return 1;
}

duk_ret_t holderFinalizer(duk_context* ctx) {
  JsRuntime& rt = RuntimeOf(ctx);
  auto* h = static_cast<ComHolder*>(hiddenPointer(ctx, 0, HIDDEN("h")));
  if (h && rt.holders.erase(h)) delete h;
  return 0;
}

duk_ret_t resourceFinalizer(duk_context* ctx) {
  JsRuntime& rt = RuntimeOf(ctx);
  void* p = hiddenPointer(ctx, 0, HIDDEN("r"));
  auto it = rt.resources.find(p);
  if (it != rt.resources.end()) {
    auto del = it->second;
    rt.resources.erase(it);
    del(p);
  }
  return 0;
}

// Ties a native resource to the object at idx.
void attachResource(JsRuntime& rt, duk_idx_t idx, void* p, void (*del)(void*)) {
  duk_context* ctx = rt.ctx();
  idx = duk_normalize_index(ctx, idx);
  rt.resources.emplace(p, del);
  duk_push_pointer(ctx, p);
  duk_put_prop_string(ctx, idx, HIDDEN("r"));
  duk_push_c_function(ctx, resourceFinalizer, 2);
  duk_set_finalizer(ctx, idx);
}

duk_ret_t noCall(duk_context*) { return 0; }

// ---- dates: VT_DATE is local time ----

double jsTimeOfVariantDate(DATE d) {
  SYSTEMTIME st{};
  if (!VariantTimeToSystemTime(d, &st)) return std::numeric_limits<double>::quiet_NaN();
  std::tm tm{};
  tm.tm_year = st.wYear - 1900;
  tm.tm_mon = st.wMonth - 1;
  tm.tm_mday = st.wDay;
  tm.tm_hour = st.wHour;
  tm.tm_min = st.wMinute;
  tm.tm_sec = st.wSecond;
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  return static_cast<double>(t) * 1000.0 + st.wMilliseconds;
}

bool variantDateOfJsTime(double ms, DATE& out) {
  if (!std::isfinite(ms)) return false;
  double secs = std::floor(ms / 1000.0);
  std::time_t t = static_cast<std::time_t>(secs);
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return false;
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(tm.tm_year + 1900);
  st.wMonth = static_cast<WORD>(tm.tm_mon + 1);
  st.wDay = static_cast<WORD>(tm.tm_mday);
  st.wHour = static_cast<WORD>(tm.tm_hour);
  st.wMinute = static_cast<WORD>(tm.tm_min);
  st.wSecond = static_cast<WORD>(tm.tm_sec);
  st.wMilliseconds = static_cast<WORD>(ms - secs * 1000.0);
  return SystemTimeToVariantTime(&st, &out) != 0;
}

duk_ret_t dateTimeOf(duk_context* ctx, void*) {
  // [date] -> [ms]
  duk_idx_t date = duk_get_top_index(ctx);
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, "getTime");
  duk_dup(ctx, date);
  duk_call_method(ctx, 0);
  return 1;
}

// ---- safe arrays ----

void freeArray(void* p) { SafeArrayDestroy(static_cast<SAFEARRAY*>(p)); }

SAFEARRAY* arrayAt(duk_context* ctx, duk_idx_t idx) {
  return static_cast<SAFEARRAY*>(hiddenPointer(ctx, idx, HIDDEN("a")));
}

// An element of the array as a VARIANT.
HRESULT arrayElement(SAFEARRAY* sa, LONG* indices, VARIANT* out) {
  VariantInit(out);
  VARTYPE vt = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(sa, &vt))) vt = VT_VARIANT;
  if (vt == VT_VARIANT) return SafeArrayGetElement(sa, indices, out);
  if (vt == VT_BSTR || vt == VT_DISPATCH || vt == VT_UNKNOWN || qebo::com::ScalarSize(vt) != 0) {
    out->vt = vt;
    out->llVal = 0;
    HRESULT hr = SafeArrayGetElement(sa, indices, &out->llVal);
    if (FAILED(hr)) out->vt = VT_EMPTY;
    return hr;
  }
  return DISP_E_BADVARTYPE;
}

// ---- Enumerator ----

struct EnumState {
  CComPtr<IEnumVARIANT> items;
  CComVariant current;
  bool atEnd = true;
  void fetch() {
    current.Clear();
    ULONG got = 0;
    atEnd = !items || items->Next(1, &current, &got) != S_OK || got == 0;
  }
};
void freeEnum(void* p) { delete static_cast<EnumState*>(p); }

EnumState* enumOfThis(duk_context* ctx) {
  duk_push_this(ctx);
  auto* e = static_cast<EnumState*>(hiddenPointer(ctx, -1, HIDDEN("e")));
  duk_pop(ctx);
  return e;
}

bool enumeratorImpl(duk_context* ctx) {
  JsRuntime& rt = RuntimeOf(ctx);
  if (!duk_is_constructor_call(ctx)) {
    PushScriptError(ctx, JS_E_NOTSUPPORTED,
                    u"オブジェクトでサポートされていないプロパティまたはメソッドです。");
    return false;
  }
  auto state = std::make_unique<EnumState>();
  if (duk_get_top(ctx) > 0 && !duk_is_undefined(ctx, 0)) {
    ComHolder* h = holderAt(ctx, 0);
    CComVariant got;
    ComFailure failure;
    if (h && h->disp &&
        SUCCEEDED(invokeCom(rt, h->disp, DISPID_NEWENUM, DISPATCH_METHOD | DISPATCH_PROPERTYGET, 0, 0, &got,
                            failure)) &&
        (got.vt == VT_UNKNOWN || got.vt == VT_DISPATCH) && got.punkVal) {
      got.punkVal->QueryInterface(IID_IEnumVARIANT, reinterpret_cast<void**>(&state->items));
    }
    if (!state->items) {
      PushScriptError(ctx, JS_E_NOTCOLLECTION, u"オブジェクトがコレクションではありません。");
      return false;
    }
  }
  state->fetch();
  duk_push_this(ctx);
  EnumState* raw = state.release();
  duk_push_pointer(ctx, raw);
  duk_put_prop_string(ctx, -2, HIDDEN("e"));
  attachResource(rt, -1, raw, freeEnum);
  duk_pop(ctx);
  return true;
}
duk_ret_t enumerator(duk_context* ctx) { return enumeratorImpl(ctx) ? 0 : duk_throw(ctx); }

duk_ret_t enumAtEnd(duk_context* ctx) {
  EnumState* e = enumOfThis(ctx);
  duk_push_boolean(ctx, !e || e->atEnd);
  return 1;
}
duk_ret_t enumItem(duk_context* ctx) {
  EnumState* e = enumOfThis(ctx);
  if (!e || e->atEnd)
    duk_push_undefined(ctx);
  else
    PushVariant(RuntimeOf(ctx), e->current);
  return 1;
}
duk_ret_t enumMoveNext(duk_context* ctx) {
  if (EnumState* e = enumOfThis(ctx); e && !e->atEnd) e->fetch();
  return 0;
}
duk_ret_t enumMoveFirst(duk_context* ctx) {
  if (EnumState* e = enumOfThis(ctx); e && e->items) {
    e->items->Reset();
    e->fetch();
  }
  return 0;
}

// ---- VBArray ----

bool vbArrayImpl(duk_context* ctx) {
  JsRuntime& rt = RuntimeOf(ctx);
  SAFEARRAY* from = duk_get_top(ctx) > 0 ? arrayAt(ctx, 0) : nullptr;
  SAFEARRAY* copy = nullptr;
  if (!duk_is_constructor_call(ctx) || !from || FAILED(SafeArrayCopy(from, &copy))) {
    PushScriptError(ctx, JS_E_VBARRAYEXPECTED, u"VBArray が必要です。");
    return false;
  }
  duk_push_this(ctx);
  duk_push_pointer(ctx, copy);
  duk_put_prop_string(ctx, -2, HIDDEN("a"));
  attachResource(rt, -1, copy, freeArray);
  duk_pop(ctx);
  return true;
}
duk_ret_t vbArray(duk_context* ctx) { return vbArrayImpl(ctx) ? 0 : duk_throw(ctx); }

SAFEARRAY* arrayOfThis(duk_context* ctx) {
  duk_push_this(ctx);
  SAFEARRAY* sa = arrayAt(ctx, -1);
  duk_pop(ctx);
  return sa;
}

duk_ret_t vbDimensions(duk_context* ctx) {
  SAFEARRAY* sa = arrayOfThis(ctx);
  duk_push_int(ctx, sa ? static_cast<duk_int_t>(SafeArrayGetDim(sa)) : 0);
  return 1;
}

bool vbBoundImpl(duk_context* ctx, bool upper) {
  SAFEARRAY* sa = arrayOfThis(ctx);
  UINT dim = duk_is_undefined(ctx, 0) ? 1 : static_cast<UINT>(duk_to_int(ctx, 0));
  LONG b = 0;
  if (!sa || FAILED(upper ? SafeArrayGetUBound(sa, dim, &b) : SafeArrayGetLBound(sa, dim, &b))) {
    PushScriptError(ctx, JS_E_SUBSCRIPT, u"インデックスが有効範囲にありません。");
    return false;
  }
  duk_push_int(ctx, b);
  return true;
}
duk_ret_t vbLbound(duk_context* ctx) { return vbBoundImpl(ctx, false) ? 1 : duk_throw(ctx); }
duk_ret_t vbUbound(duk_context* ctx) { return vbBoundImpl(ctx, true) ? 1 : duk_throw(ctx); }

bool vbGetItemImpl(duk_context* ctx) {
  SAFEARRAY* sa = arrayOfThis(ctx);
  duk_idx_t n = duk_get_top(ctx);
  // Indices become numbers first: that may run script code, which may throw.
  for (duk_idx_t k = 0; k < n; ++k) duk_to_int(ctx, k);
  if (!sa || static_cast<UINT>(n) != SafeArrayGetDim(sa)) {
    PushScriptError(ctx, JS_E_SUBSCRIPT, u"インデックスが有効範囲にありません。");
    return false;
  }
  // Indices in the order of the dimensions.
  std::vector<LONG> idx(static_cast<size_t>(n));
  for (duk_idx_t k = 0; k < n; ++k) idx[static_cast<size_t>(k)] = duk_get_int(ctx, k);
  CComVariant v;
  if (FAILED(arrayElement(sa, idx.data(), &v))) {
    PushScriptError(ctx, JS_E_SUBSCRIPT, u"インデックスが有効範囲にありません。");
    return false;
  }
  PushVariant(RuntimeOf(ctx), v);
  return true;
}
duk_ret_t vbGetItem(duk_context* ctx) { return vbGetItemImpl(ctx) ? 1 : duk_throw(ctx); }

duk_ret_t vbToArray(duk_context* ctx) {
  SAFEARRAY* sa = arrayOfThis(ctx);
  duk_idx_t arr = duk_push_array(ctx);
  if (!sa) return 1;
  UINT dims = SafeArrayGetDim(sa);
  std::vector<LONG> lo(dims), hi(dims), cur(dims);
  size_t total = 1;
  for (UINT d = 0; d < dims; ++d) {
    SafeArrayGetLBound(sa, d + 1, &lo[d]);
    SafeArrayGetUBound(sa, d + 1, &hi[d]);
    if (hi[d] < lo[d]) return 1;
    total *= static_cast<size_t>(hi[d] - lo[d] + 1);
    cur[d] = lo[d];
  }
  JsRuntime& rt = RuntimeOf(ctx);
  std::vector<LONG> idx(dims);
  // The first dimension varies fastest, as the elements lie in memory.
  for (size_t k = 0; k < total; ++k) {
    for (UINT d = 0; d < dims; ++d) idx[d] = cur[d];
    {
      CComVariant v;
      arrayElement(sa, idx.data(), &v);
      PushVariant(rt, v);
    }
    duk_put_prop_index(ctx, arr, static_cast<duk_uarridx_t>(k));
    for (UINT d = 0; d < dims; ++d) {
      if (++cur[d] <= hi[d]) break;
      cur[d] = lo[d];
    }
  }
  return 1;
}

// ---- ActiveXObject ----

bool mayCreate(JsRuntime& rt, REFCLSID clsid, const std::u16string& progId, IDispatch** made) {
  *made = nullptr;
  if (rt.site) {
    CComPtr<IActiveScriptHostPolicy> policy;
    if (SUCCEEDED(rt.site->QueryInterface(IID_IActiveScriptHostPolicy, reinterpret_cast<void**>(&policy))) &&
        policy->AllowCreate(clsid, progId.c_str()) == S_OK)
      return true;
  }
  if (IsSafeForScripting(clsid)) return true;
  // A class that says of itself that it is safe for untrusted callers may be created too.
  CComPtr<IDispatch> obj;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&obj))))
    return false;
  CComPtr<IObjectSafety> safety;
  if (FAILED(obj->QueryInterface(IID_IObjectSafety, reinterpret_cast<void**>(&safety)))) return false;
  if (safety->SetInterfaceSafetyOptions(IID_IDispatch, INTERFACESAFE_FOR_UNTRUSTED_CALLER,
                                        INTERFACESAFE_FOR_UNTRUSTED_CALLER) != S_OK)
    return false;
  *made = obj.Detach();
  return true;
}

bool activeXObjectImpl(duk_context* ctx) {
  JsRuntime& rt = RuntimeOf(ctx);
  std::u16string progId = duk_is_string(ctx, 0) ? ToU16(ctx, 0) : std::u16string();
  CLSID clsid;
  CComPtr<IDispatch> obj;
  bool ok = !progId.empty() && SUCCEEDED(CLSIDFromProgID(progId.c_str(), &clsid)) &&
            mayCreate(rt, clsid, progId, &obj);
  if (ok && !obj)
    ok = SUCCEEDED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch,
                                    reinterpret_cast<void**>(&obj)));
  if (!ok || !obj) {
    PushScriptError(ctx, JS_E_CANTCREATEOBJECT, u"オートメーション サーバーはオブジェクトを作成できません。");
    return false;
  }
  PushComObject(rt, obj);
  return true;
}
duk_ret_t activeXObject(duk_context* ctx) { return activeXObjectImpl(ctx) ? 1 : duk_throw(ctx); }

// Binding to a running object or a file is not offered to scripts.
duk_ret_t getObject(duk_context* ctx) {
  PushScriptError(ctx, JS_E_CANTCREATEOBJECT, u"オートメーション サーバーはオブジェクトを作成できません。");
  return duk_throw(ctx);
}

// ---- members of a GLOBALMEMBERS item as global names ----

// The getter and setter of one global name; each carries the item (t) and the member's name (n).
bool globalMemberImpl(duk_context* ctx, bool set) {
  duk_push_current_function(ctx);
  duk_get_prop_string(ctx, -1, HIDDEN("t"));
  duk_get_prop_string(ctx, -2, HIDDEN("n"));
  duk_idx_t target = duk_get_top_index(ctx) - 1;
  std::u16string name = ToU16(ctx, -1);
  duk_pop(ctx);
  return set ? memberSet(ctx, target, name, 0) : memberGet(ctx, target, name);
}
duk_ret_t globalMemberGet(duk_context* ctx) { return globalMemberImpl(ctx, false) ? 1 : duk_throw(ctx); }
duk_ret_t globalMemberSet(duk_context* ctx) { return globalMemberImpl(ctx, true) ? 0 : duk_throw(ctx); }

// ---- script objects as IDispatch ----

// The dispatch objects of the bridge: counted by the kit, without type information.
template <class Self, class... More>
class UntypedDispatch : public qebo::com::RefCounted<Self, IDispatch, More...> {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    if (!n) return E_POINTER;
    *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** pp) override {
    if (pp) *pp = nullptr;
    return DISP_E_BADINDEX;
  }
};

// Safe calls work on the caller's stack frame: their arguments are the values on top.
duk_ret_t safeGet(duk_context* ctx, void*) {
  // [obj, key] -> [value]
  duk_get_prop(ctx, -2);
  return 1;
}
duk_ret_t safeHas(duk_context* ctx, void*) {
  // [obj, key] -> [bool]
  duk_push_boolean(ctx, duk_has_prop(ctx, -2));
  return 1;
}
duk_ret_t safePut(duk_context* ctx, void*) {
  // [obj, key, value]
  duk_put_prop(ctx, -3);
  return 0;
}
duk_ret_t safeToString(duk_context* ctx, void*) {
  duk_to_string(ctx, -1);
  return 1;
}

}  // namespace

class ScriptObjectDispatch final : public UntypedDispatch<ScriptObjectDispatch, IScriptObjectSelf> {
 public:
  ScriptObjectDispatch(JsRuntime* rt, unsigned ref) : rt_(rt), ref_(ref) { rt->dispatches.insert(this); }
  // The script object is let go with the last reference.
  ~ScriptObjectDispatch() override {
    if (!rt_) return;
    if (duk_context* ctx = rt_->ctx()) {
      duk_push_global_stash(ctx);
      duk_get_prop_string(ctx, -1, "refs");
      duk_del_prop_index(ctx, -1, ref_);
      duk_pop_2(ctx);
    }
    rt_->dispatches.erase(this);
  }

  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!names || !ids) return E_INVALIDARG;
    if (count == 0) return S_OK;
    for (UINT k = 0; k < count; ++k) ids[k] = DISPID_UNKNOWN;
    duk_context* ctx = alive();
    if (!ctx || !names[0]) return E_UNEXPECTED;
    std::u16string name(names[0]);
    auto it = ids_.find(name);
    if (it != ids_.end()) {
      ids[0] = it->second;
      return count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
    }
    pushSelf(ctx);
    PushU16(ctx, name);
    bool has = duk_safe_call(ctx, safeHas, nullptr, 2, 1) == 0 && duk_get_boolean(ctx, -1);
    duk_pop(ctx);
    if (!has) return DISP_E_UNKNOWNNAME;
    names_.push_back(name);
    DISPID id = static_cast<DISPID>(names_.size());
    ids_.emplace(name, id);
    ids[0] = id;
    return count > 1 ? DISP_E_UNKNOWNNAME : S_OK;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* excep, UINT*) override {
    duk_context* ctx = alive();
    if (!ctx) return E_UNEXPECTED;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (!params) params = &none;
    if (result) VariantInit(result);
    duk_idx_t base = duk_get_top(ctx);
    pushSelf(ctx);
    HRESULT hr = invokeOn(ctx, base, id, flags, params, result, excep);
    duk_set_top(ctx, base);
    return hr;
  }

  bool dead() const { return rt_ == nullptr; }
  void detach() { rt_ = nullptr; }
  // Puts the script object on the stack.
  void pushSelf(duk_context* ctx) {
    duk_push_global_stash(ctx);
    duk_get_prop_string(ctx, -1, "refs");
    duk_get_prop_index(ctx, -1, ref_);
    duk_remove(ctx, -2);
    duk_remove(ctx, -2);
  }
  JsRuntime* runtime() const { return rt_; }

 private:
  duk_context* alive() const { return rt_ ? rt_->ctx() : nullptr; }

  HRESULT invokeOn(duk_context* ctx, duk_idx_t self, DISPID id, WORD flags, DISPPARAMS* params,
                   VARIANT* result, EXCEPINFO* excep) {
    if (id == DISPID_VALUE) {
      if ((flags & DISPATCH_METHOD) && duk_is_callable(ctx, self))
        return rt_->callFromHost(self, DUK_INVALID_INDEX, params, result, excep);
      if (flags & DISPATCH_PROPERTYGET) {
        duk_dup(ctx, self);
        if (duk_safe_call(ctx, safeToString, nullptr, 1, 1) != 0) return DISP_E_EXCEPTION;
        if (result) {
          result->vt = VT_BSTR;
          result->bstrVal = qebo::com::MakeBstr(ToU16(ctx, -1));
        }
        return S_OK;
      }
      return DISP_E_MEMBERNOTFOUND;
    }
    if (id < 1 || static_cast<size_t>(id) > names_.size()) return DISP_E_MEMBERNOTFOUND;
    const std::u16string& name = names_[static_cast<size_t>(id - 1)];
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      if (params->cArgs < 1) return DISP_E_PARAMNOTOPTIONAL;
      duk_dup(ctx, self);
      PushU16(ctx, name);
      PushVariant(*rt_, params->rgvarg[0]);
      return duk_safe_call(ctx, safePut, nullptr, 3, 0) == 0 ? S_OK : DISP_E_EXCEPTION;
    }
    duk_dup(ctx, self);
    PushU16(ctx, name);
    if (duk_safe_call(ctx, safeGet, nullptr, 2, 1) != 0) return DISP_E_EXCEPTION;
    duk_idx_t value = duk_get_top_index(ctx);
    if ((flags & DISPATCH_METHOD) && duk_is_callable(ctx, value))
      return rt_->callFromHost(value, self, params, result, excep);
    if (flags & DISPATCH_PROPERTYGET) {
      if (params->cArgs - params->cNamedArgs > 0) return DISP_E_BADPARAMCOUNT;
      return result ? ToVariant(*rt_, value, result) : S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

  JsRuntime* rt_;
  unsigned ref_;
  std::vector<std::u16string> names_;
  std::unordered_map<std::u16string, DISPID> ids_;
};

namespace {

HRESULT wrapValue(JsRuntime& rt, duk_idx_t idx, IDispatch** out) {
  duk_context* ctx = rt.ctx();
  idx = duk_normalize_index(ctx, idx);
  unsigned ref = rt.nextRef++;
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, "refs");
  duk_dup(ctx, idx);
  duk_put_prop_index(ctx, -2, ref);
  duk_pop_2(ctx);
  *out = new ScriptObjectDispatch(&rt, ref);
  return S_OK;
}

}  // namespace

namespace {

// Receives the events of one item and calls the script's handler of each by its name.
class EventSink final : public UntypedDispatch<EventSink> {
 public:
  EventSink(JsRuntime* rt, std::u16string item, const IID& iid,
            std::unordered_map<DISPID, std::u16string> names)
      : rt_(rt), item_(std::move(item)), iid_(iid), names_(std::move(names)) {}
  // The sink answers for the source interface it was connected with.
  void* QueryMore(REFIID riid) { return riid == iid_ ? static_cast<IDispatch*>(this) : nullptr; }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                      UINT*) override {
    if (result) VariantInit(result);
    duk_context* ctx = rt_ ? rt_->ctx() : nullptr;
    auto it = names_.find(id);
    if (!ctx || it == names_.end()) return S_OK;
    // An event the script has no handler for is no error.
    duk_idx_t base = duk_get_top(ctx);
    duk_push_global_object(ctx);
    PushU16(ctx, item_ + u"_" + it->second);
    HRESULT hr = S_OK;
    if (duk_safe_call(ctx, safeGet, nullptr, 2, 1) == 0 && duk_is_callable(ctx, -1))
      hr = rt_->callFromHost(-1, DUK_INVALID_INDEX, params, result, excep);
    duk_set_top(ctx, base);
    return hr;
  }
  void detach() { rt_ = nullptr; }

 private:
  JsRuntime* rt_;
  std::u16string item_;
  IID iid_;
  std::unordered_map<DISPID, std::u16string> names_;
};

}  // namespace

void ConnectEvents(JsRuntime& rt) {
  for (const JsRuntime::Item& item : rt.items) {
    if (!(item.flags & SCRIPTITEM_ISSOURCE) || !item.disp) continue;
    bool connected = false;
    for (const auto& c : rt.connections) connected = connected || c.item == item.name;
    if (connected) continue;
    IID iid;
    std::unordered_map<DISPID, std::u16string> names;
    CComPtr<IConnectionPoint> point;
    if (!SourceConnectionPoint(item.disp, iid, names, point)) continue;
    CComPtr<IDispatch> sink;
    sink.Attach(new EventSink(&rt, item.name, iid, std::move(names)));
    DWORD cookie = 0;
    if (SUCCEEDED(point->Advise(sink, &cookie))) rt.connections.push_back({item.name, point, cookie, sink});
  }
}

void DisconnectEvents(JsRuntime& rt) {
  std::vector<JsRuntime::Connection> all;
  all.swap(rt.connections);
  for (auto& c : all) {
    static_cast<EventSink*>(c.sink.p)->detach();
    c.point->Unadvise(c.cookie);
  }
}

void DetachDispatches(JsRuntime& rt) {
  for (ScriptObjectDispatch* d : rt.dispatches) d->detach();
  rt.dispatches.clear();
}

HRESULT GlobalDispatch(JsRuntime& rt, IDispatch** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  if (!rt.ctx()) return E_UNEXPECTED;
  duk_push_global_object(rt.ctx());
  HRESULT hr = wrapValue(rt, -1, out);
  duk_pop(rt.ctx());
  return hr;
}

HRESULT DispatchOfValue(JsRuntime& rt, duk_idx_t idx, IDispatch** out) {
  *out = nullptr;
  duk_context* ctx = rt.ctx();
  if (ComHolder* h = holderAt(ctx, idx)) {
    if (!h->disp) return E_UNEXPECTED;
    *out = h->disp;
    (*out)->AddRef();
    return S_OK;
  }
  return wrapValue(rt, idx, out);
}

void PushComObject(JsRuntime& rt, IDispatch* disp) {
  duk_context* ctx = rt.ctx();
  if (!disp) {
    duk_push_null(ctx);
    return;
  }
  // Our own wrapper of a script object of this engine: the object itself comes back.
  CComPtr<IScriptObjectSelf> self;
  if (SUCCEEDED(disp->QueryInterface(IID_IScriptObjectSelf, reinterpret_cast<void**>(&self)))) {
    auto* sod = static_cast<ScriptObjectDispatch*>(self.p);
    if (sod->runtime() == &rt) {
      sod->pushSelf(ctx);
      return;
    }
  }
  auto* h = new ComHolder{&rt, disp, {}};
  rt.holders.insert(h);
  duk_push_c_function(ctx, noCall, 0);
  duk_push_pointer(ctx, h);
  duk_put_prop_string(ctx, -2, HIDDEN("h"));
  duk_push_c_function(ctx, holderFinalizer, 2);
  duk_set_finalizer(ctx, -2);
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, "comHandler");
  duk_remove(ctx, -2);
  duk_push_proxy(ctx, 0);
}

void PushVariant(JsRuntime& rt, const VARIANT& vin) {
  duk_context* ctx = rt.ctx();
  const VARIANT* v = &vin;
  while (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
  CComVariant deref;
  if (v->vt & VT_BYREF) {
    if (FAILED(VariantCopyInd(&deref, v))) {
      duk_push_undefined(ctx);
      return;
    }
    v = &deref;
  }
  if (v->vt & VT_ARRAY) {
    SAFEARRAY* copy = nullptr;
    if (!v->parray || FAILED(SafeArrayCopy(v->parray, &copy))) {
      duk_push_null(ctx);
      return;
    }
    // A safe array is a value of its own that VBArray reads.
    duk_push_bare_object(ctx);
    duk_push_pointer(ctx, copy);
    duk_put_prop_string(ctx, -2, HIDDEN("a"));
    attachResource(rt, -1, copy, freeArray);
    return;
  }
  switch (v->vt) {
    case VT_EMPTY:
    case VT_ERROR:
    case VT_VOID:
      duk_push_undefined(ctx);
      return;
    case VT_NULL:
      duk_push_null(ctx);
      return;
    case VT_BOOL:
      duk_push_boolean(ctx, v->boolVal != VARIANT_FALSE);
      return;
    case VT_I1:
      duk_push_int(ctx, v->cVal);
      return;
    case VT_UI1:
      duk_push_int(ctx, v->bVal);
      return;
    case VT_I2:
      duk_push_int(ctx, v->iVal);
      return;
    case VT_UI2:
      duk_push_int(ctx, v->uiVal);
      return;
    case VT_I4:
    case VT_INT:
      duk_push_int(ctx, v->lVal);
      return;
    case VT_UI4:
    case VT_UINT:
      duk_push_uint(ctx, v->ulVal);
      return;
    case VT_I8:
      duk_push_number(ctx, static_cast<double>(v->llVal));
      return;
    case VT_UI8:
      duk_push_number(ctx, static_cast<double>(v->ullVal));
      return;
    case VT_R4:
      duk_push_number(ctx, v->fltVal);
      return;
    case VT_R8:
      duk_push_number(ctx, v->dblVal);
      return;
    case VT_CY:
      duk_push_number(ctx, static_cast<double>(v->cyVal.int64) / 10000.0);
      return;
    case VT_DECIMAL: {
      CComVariant r;
      if (SUCCEEDED(VariantChangeType(&r, v, 0, VT_R8)))
        duk_push_number(ctx, r.dblVal);
      else
        duk_push_nan(ctx);
      return;
    }
    case VT_BSTR:
      PushU16(ctx, qebo::com::BstrView(v->bstrVal));
      return;
    case VT_DATE: {
      duk_push_global_stash(ctx);
      duk_get_prop_string(ctx, -1, "Date");
      duk_remove(ctx, -2);
      duk_push_number(ctx, jsTimeOfVariantDate(v->date));
      duk_new(ctx, 1);
      return;
    }
    case VT_DISPATCH:
      PushComObject(rt, v->pdispVal);
      return;
    case VT_UNKNOWN: {
      CComPtr<IDispatch> d;
      if (v->punkVal) v->punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d));
      if (d)
        PushComObject(rt, d);
      else
        duk_push_null(ctx);
      return;
    }
    default:
      duk_push_undefined(ctx);
  }
}

HRESULT ToVariant(JsRuntime& rt, duk_idx_t idx, VARIANT* out) {
  duk_context* ctx = rt.ctx();
  idx = duk_normalize_index(ctx, idx);
  VariantInit(out);
  switch (duk_get_type(ctx, idx)) {
    case DUK_TYPE_NONE:
    case DUK_TYPE_UNDEFINED:
      return S_OK;
    case DUK_TYPE_NULL:
      out->vt = VT_NULL;
      return S_OK;
    case DUK_TYPE_BOOLEAN:
      out->vt = VT_BOOL;
      out->boolVal = duk_get_boolean(ctx, idx) ? VARIANT_TRUE : VARIANT_FALSE;
      return S_OK;
    case DUK_TYPE_NUMBER: {
      double d = duk_get_number(ctx, idx);
      // Whole numbers that fit travel as VT_I4, as JScript passes them.
      if (d == std::floor(d) && d >= -2147483648.0 && d <= 2147483647.0 && !(d == 0 && std::signbit(d))) {
        out->vt = VT_I4;
        out->lVal = static_cast<LONG>(d);
      } else {
        out->vt = VT_R8;
        out->dblVal = d;
      }
      return S_OK;
    }
    case DUK_TYPE_STRING: {
      out->vt = VT_BSTR;
      out->bstrVal = qebo::com::MakeBstr(ToU16(ctx, idx));
      return out->bstrVal ? S_OK : E_OUTOFMEMORY;
    }
    case DUK_TYPE_OBJECT:
    case DUK_TYPE_LIGHTFUNC:
      break;
    default:
      return S_OK;
  }
  if (ComHolder* h = holderAt(ctx, idx)) {
    if (!h->disp) return S_OK;
    out->vt = VT_DISPATCH;
    out->pdispVal = h->disp;
    out->pdispVal->AddRef();
    return S_OK;
  }
  if (SAFEARRAY* sa = arrayAt(ctx, idx)) {
    SAFEARRAY* copy = nullptr;
    HRESULT hr = SafeArrayCopy(sa, &copy);
    if (FAILED(hr)) return hr;
    VARTYPE vt = VT_VARIANT;
    SafeArrayGetVartype(copy, &vt);
    out->vt = VT_ARRAY | vt;
    out->parray = copy;
    return S_OK;
  }
  duk_push_global_stash(ctx);
  duk_get_prop_string(ctx, -1, "Date");
  bool isDate = duk_is_object(ctx, idx) && duk_instanceof(ctx, idx, -1);
  duk_pop_2(ctx);
  if (isDate) {
    duk_dup(ctx, idx);
    if (duk_safe_call(ctx, dateTimeOf, nullptr, 1, 1) == 0) {
      double ms = duk_get_number(ctx, -1);
      duk_pop(ctx);
      DATE d;
      if (variantDateOfJsTime(ms, d)) {
        out->vt = VT_DATE;
        out->date = d;
        return S_OK;
      }
      out->vt = VT_NULL;
      return S_OK;
    }
    duk_pop(ctx);
  }
  IDispatch* disp = nullptr;
  HRESULT hr = wrapValue(rt, idx, &disp);
  if (FAILED(hr)) return hr;
  out->vt = VT_DISPATCH;
  out->pdispVal = disp;
  return S_OK;
}

namespace {

// The interface a class's type information names as its default (not an event source).
CComPtr<ITypeInfo> defaultInterface(ITypeInfo* ti) {
  CComPtr<ITypeInfo> out(ti);
  TYPEATTR* ta = nullptr;
  if (FAILED(ti->GetTypeAttr(&ta)) || !ta) return out;
  if (ta->typekind == TKIND_COCLASS) {
    out.Release();
    for (UINT k = 0; k < ta->cImplTypes && !out; ++k) {
      INT flags = 0;
      HREFTYPE ref = 0;
      if (SUCCEEDED(ti->GetImplTypeFlags(k, &flags)) && (flags & IMPLTYPEFLAG_FDEFAULT) &&
          !(flags & IMPLTYPEFLAG_FSOURCE) && SUCCEEDED(ti->GetRefTypeOfImplType(k, &ref)))
        ti->GetRefTypeInfo(ref, &out);
    }
  }
  ti->ReleaseTypeAttr(ta);
  return out;
}

}  // namespace

void DefineGlobalMembers(JsRuntime& rt, IDispatch* disp, ITypeInfo* given) {
  duk_context* ctx = rt.ctx();
  // The object's own type information, else what the host gave for the item.
  CComPtr<ITypeInfo> own;
  if (FAILED(disp->GetTypeInfo(0, 1041, &own))) own.Release();
  if (!own && given) own = defaultInterface(given);
  ITypeInfo* ti = own;
  if (!ti) return;
  TYPEATTR* ta = nullptr;
  if (FAILED(ti->GetTypeAttr(&ta)) || !ta) return;
  std::vector<std::u16string> names;
  for (UINT k = 0; k < ta->cFuncs; ++k) {
    FUNCDESC* fd = nullptr;
    if (FAILED(ti->GetFuncDesc(k, &fd)) || !fd) continue;
    BSTR name = nullptr;
    UINT got = 0;
    if (SUCCEEDED(ti->GetNames(fd->memid, &name, 1, &got)) && got == 1 && name) {
      std::u16string n = qebo::com::BstrText(name);
      static const char16_t* const kDispatchMembers[] = {
          u"QueryInterface", u"AddRef",        u"Release", u"GetTypeInfoCount",
          u"GetTypeInfo",    u"GetIDsOfNames", u"Invoke"};
      bool skip = false;
      for (auto* m : kDispatchMembers) skip = skip || n == m;
      if (!skip && std::find(names.begin(), names.end(), n) == names.end()) names.push_back(n);
    }
    SysFreeString(name);
    ti->ReleaseFuncDesc(fd);
  }
  ti->ReleaseTypeAttr(ta);

  PushComObject(rt, disp);
  duk_idx_t obj = duk_get_top_index(ctx);
  duk_push_global_object(ctx);
  for (const std::u16string& n : names) {
    PushU16(ctx, n);
    duk_push_c_function(ctx, globalMemberGet, 0);
    duk_dup(ctx, obj);
    duk_put_prop_string(ctx, -2, HIDDEN("t"));
    PushU16(ctx, n);
    duk_put_prop_string(ctx, -2, HIDDEN("n"));
    duk_push_c_function(ctx, globalMemberSet, 1);
    duk_dup(ctx, obj);
    duk_put_prop_string(ctx, -2, HIDDEN("t"));
    PushU16(ctx, n);
    duk_put_prop_string(ctx, -2, HIDDEN("n"));
    duk_def_prop(ctx, -4,
                 DUK_DEFPROP_HAVE_GETTER | DUK_DEFPROP_HAVE_SETTER | DUK_DEFPROP_SET_CONFIGURABLE |
                     DUK_DEFPROP_CLEAR_ENUMERABLE | DUK_DEFPROP_FORCE);
  }
  duk_pop_2(ctx);
}

namespace {

void putFunction(duk_context* ctx, duk_idx_t obj, const char* name, duk_c_function fn, duk_idx_t nargs) {
  obj = duk_normalize_index(ctx, obj);
  duk_push_c_function(ctx, fn, nargs);
  duk_push_string(ctx, "name");
  duk_push_string(ctx, name);
  duk_def_prop(ctx, -3, DUK_DEFPROP_HAVE_VALUE | DUK_DEFPROP_FORCE);
  duk_put_prop_string(ctx, obj, name);
}

}  // namespace

void InstallBuiltins(JsRuntime& rt) {
  duk_context* ctx = rt.ctx();
  duk_push_global_stash(ctx);
  // The handler of every COM object's Proxy.
  duk_push_bare_object(ctx);
  putFunction(ctx, -1, "get", trapGet, 3);
  putFunction(ctx, -1, "set", trapSet, 4);
  putFunction(ctx, -1, "has", trapHas, 2);
  putFunction(ctx, -1, "apply", trapApply, 3);
  duk_put_prop_string(ctx, -2, "comHandler");
  // Built-ins kept where scripts cannot replace them.
  duk_get_global_string(ctx, "Date");
  duk_get_prop_string(ctx, -1, "prototype");
  duk_get_prop_string(ctx, -1, "getTime");
  duk_put_prop_string(ctx, -4, "getTime");
  duk_pop(ctx);
  duk_put_prop_string(ctx, -2, "Date");
  duk_pop(ctx);

  duk_push_global_object(ctx);
  putFunction(ctx, -1, "ActiveXObject", activeXObject, DUK_VARARGS);
  putFunction(ctx, -1, "GetObject", getObject, DUK_VARARGS);

  duk_push_c_function(ctx, enumerator, DUK_VARARGS);
  duk_push_object(ctx);
  putFunction(ctx, -1, "atEnd", enumAtEnd, 0);
  putFunction(ctx, -1, "item", enumItem, 0);
  putFunction(ctx, -1, "moveNext", enumMoveNext, 0);
  putFunction(ctx, -1, "moveFirst", enumMoveFirst, 0);
  duk_put_prop_string(ctx, -2, "prototype");
  duk_put_prop_string(ctx, -2, "Enumerator");

  duk_push_c_function(ctx, vbArray, DUK_VARARGS);
  duk_push_object(ctx);
  putFunction(ctx, -1, "dimensions", vbDimensions, 0);
  putFunction(ctx, -1, "getItem", vbGetItem, DUK_VARARGS);
  putFunction(ctx, -1, "lbound", vbLbound, 1);
  putFunction(ctx, -1, "ubound", vbUbound, 1);
  putFunction(ctx, -1, "toArray", vbToArray, 0);
  duk_put_prop_string(ctx, -2, "prototype");
  duk_put_prop_string(ctx, -2, "VBArray");
  duk_pop(ctx);
}

}  // namespace qebo::script

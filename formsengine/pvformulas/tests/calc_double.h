#pragma once
// A small form for the formula engine: named fields with occurrences, properties, methods and a
// message box, answering the calculation callbacks and recording every call.
#include <atlbase.h>
#include <oleauto.h>

#include <charconv>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "pvformulas.h"

namespace qebo::pvformulas::testing {

inline std::u16string Lower(std::u16string s) {
  for (auto& c : s)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c + 32);
  return s;
}

inline std::string Narrow(std::u16string_view s) {
  std::string out;
  for (char16_t c : s) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// A value as a test reads it: "empty", "i:5", "d:2.5", "s:abc", "b:1", "obj".
inline std::string Show(const VARIANT& v) {
  char buffer[64];
  switch (v.vt) {
    case VT_EMPTY:
      return "empty";
    case VT_I2:
      return "i2:" + std::to_string(v.iVal);
    case VT_I4:
      return "i:" + std::to_string(v.lVal);
    case VT_R8: {
      auto end = std::to_chars(buffer, buffer + sizeof buffer, v.dblVal).ptr;
      return "d:" + std::string(buffer, end);
    }
    case VT_BSTR:
      return "s:" + Narrow(v.bstrVal ? std::u16string_view(v.bstrVal, SysStringLen(v.bstrVal)) : u"");
    case VT_BOOL:
      return "b:" + std::to_string(v.boolVal);
    case VT_DISPATCH:
      return "obj";
    default:
      return "vt:" + std::to_string(v.vt);
  }
}

// A minimal automation object: named properties and, for the form, MsgBox.
class FakeObject : public IDispatch {
 public:
  explicit FakeObject(bool isForm) : isForm_(isForm) {}
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs_; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == IID_IDispatch || (isForm_ && riid == IID_IForm)) {
      *ppv = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT, LCID, DISPID* ids) override {
    if (std::u16string(names[0]) != u"MsgBox") return DISP_E_UNKNOWNNAME;
    ids[0] = 1;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* p, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    if (id != 1 || p->cArgs != 4) return DISP_E_MEMBERNOTFOUND;
    // Arguments arrive last first: button, title, message, style.
    msgStyle = p->rgvarg[3].lVal;
    msgText = p->rgvarg[2].bstrVal;
    msgTitle = p->rgvarg[1].bstrVal;
    *p->rgvarg[0].plVal = button;
    return msgResult;
  }

  LONG button = 1;
  HRESULT msgResult = S_OK;
  long msgStyle = 0;
  std::u16string msgText, msgTitle;

 private:
  bool isForm_;
  ULONG refs_ = 1;
};

class FakeForm : public ICalculationComponentCB {
 public:
  std::map<std::u16string, std::vector<CComVariant>> fields;  // by lower-case name
  std::map<std::u16string, CComVariant> properties;           // "object.property" (lower case)
  std::vector<std::string> log;                               // the calls, in order
  CComVariant methodResult;
  HRESULT methodStatus = S_OK;
  bool logging = true;
  long own = 1;  // the calculating component's occurrence
  FakeObject form{true};
  FakeObject self{false};

  void Set(std::u16string name, std::vector<CComVariant> values) { fields[Lower(name)] = std::move(values); }
  CComVariant Field(std::u16string name, size_t occurrence = 1) {
    auto it = fields.find(Lower(name));
    return it == fields.end() || occurrence > it->second.size() ? CComVariant() : it->second[occurrence - 1];
  }

  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppv) override {
    if (riid == IID_IUnknown || riid == __uuidof(ICalculationComponentCB)) {
      *ppv = static_cast<ICalculationComponentCB*>(this);
      return S_OK;
    }
    if (riid == IID_IDispatch) return self.QueryInterface(riid, ppv);
    *ppv = nullptr;
    return E_NOINTERFACE;
  }

  HRESULT STDMETHODCALLTYPE GetDispatchCB(BSTR name, long occurrence, VARIANT_BOOL relative, IDispatch** pp,
                                          long flags) override {
    Log("Dispatch", Narrow(name), occurrence, relative, flags);
    if (!Find(name, occurrence, relative)) return E_FAIL;
    return self.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pp));
  }
  HRESULT STDMETHODCALLTYPE GetFormCB(IDispatch** pp) override {
    if (logging) log.push_back("Form");
    return form.QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pp));
  }
  HRESULT STDMETHODCALLTYPE GetValueCB(VARIANT object, long occurrence, VARIANT_BOOL relative, VARIANT* value,
                                       long flags) override {
    Log("Get", Name(object), occurrence, relative, flags);
    if (onGet && object.vt == VT_BSTR) {
      HRESULT hooked = onGet(object.bstrVal, value);
      if (hooked != S_FALSE) return hooked;
    }
    if (object.vt == VT_DISPATCH) {
      if (object.pdispVal == &self) return VariantCopy(value, &selfValue);
      return E_FAIL;
    }
    CComVariant* v = Find(object.vt == VT_BSTR ? object.bstrVal : nullptr, occurrence, relative);
    if (!v) return E_FAIL;
    return VariantCopy(value, v);
  }
  HRESULT STDMETHODCALLTYPE SetValueCB(VARIANT object, long occurrence, VARIANT_BOOL relative, VARIANT value,
                                       long flags) override {
    Log("Set", Name(object) + "=" + Show(value), occurrence, relative, flags);
    if (object.vt == VT_DISPATCH) {
      selfValue = value;
      return S_OK;
    }
    if (object.vt != VT_BSTR) return E_FAIL;
    auto& list = fields[Lower(object.bstrVal)];
    long index = relative ? own + occurrence : (occurrence == 0 ? own : occurrence);
    if (index < 1 || index > 1000) return E_FAIL;
    if (list.size() < static_cast<size_t>(index)) list.resize(static_cast<size_t>(index));
    list[static_cast<size_t>(index) - 1] = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetPropertyCB(VARIANT object, long occurrence, VARIANT_BOOL relative,
                                          BSTR property, VARIANT* value, long flags) override {
    Log("GetProp", Name(object) + "." + Narrow(property), occurrence, relative, flags);
    auto it = properties.find(Lower(Key(object) + u"." + property));
    if (it == properties.end()) return DISP_E_MEMBERNOTFOUND;
    return VariantCopy(value, &it->second);
  }
  HRESULT STDMETHODCALLTYPE SetPropertyCB(VARIANT object, long occurrence, VARIANT_BOOL relative,
                                          BSTR property, VARIANT value, long flags) override {
    Log("SetProp", Name(object) + "." + Narrow(property) + "=" + Show(value), occurrence, relative, flags);
    properties[Lower(Key(object) + u"." + property)] = value;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE ExecuteMethodCB(VARIANT object, long occurrence, VARIANT_BOOL relative,
                                            BSTR method, DISPPARAMS* params, VARIANT* result,
                                            long flags) override {
    std::string text = Name(object) + "." + Narrow(method) + "(";
    for (UINT i = params->cArgs; i-- > 0;) text += Show(params->rgvarg[i]) + (i ? "," : "");
    text += ")";
    if (params->cNamedArgs) text += " named=" + std::to_string(params->rgdispidNamedArgs[0]);
    Log("Call", text, occurrence, relative, flags);
    if (FAILED(methodStatus)) return methodStatus;
    return VariantCopy(result, &methodResult);
  }
  HRESULT STDMETHODCALLTYPE CountCB(BSTR name, long* count, long flags) override {
    Log("Count", Narrow(name), 0, 0, flags);
    if (countStatus != S_OK) return countStatus;
    if (hugeCount) {
      *count = hugeCount;
      return S_OK;
    }
    auto it = fields.find(Lower(name ? name : u""));
    *count = it == fields.end() ? 0 : static_cast<long>(it->second.size());
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetEventInfoCB(DISPPARAMS**, DWORD*, DWORD*) override { return E_FAIL; }
  HRESULT STDMETHODCALLTYPE EnumNameSpaceCB(VARIANT*) override { return E_NOTIMPL; }

  // Answers a read before the fields do, unless it returns S_FALSE.
  std::function<HRESULT(const std::u16string& name, VARIANT* value)> onGet;
  CComVariant selfValue;
  HRESULT countStatus = S_OK;
  long hugeCount = 0;

 private:
  std::string Name(const VARIANT& v) {
    if (v.vt == VT_BSTR) return Narrow(v.bstrVal ? v.bstrVal : u"");
    if (v.vt == VT_DISPATCH) return v.pdispVal == &form ? "$FORM" : v.pdispVal == &self ? "$" : "obj";
    return "vt" + std::to_string(v.vt);
  }
  std::u16string Key(const VARIANT& v) {
    std::string n = Name(v);
    return std::u16string(n.begin(), n.end());
  }
  void Log(const char* what, const std::string& name, long occurrence, VARIANT_BOOL relative, long flags) {
    if (!logging) return;
    std::string entry = std::string(what) + " " + name;
    if (std::string(what) != "Count") entry += " " + std::to_string(occurrence) + (relative ? "r" : "");
    if (flags & 1) entry += " dep";
    log.push_back(entry);
  }
  CComVariant* Find(const OLECHAR* name, long occurrence, VARIANT_BOOL relative) {
    if (!name) return nullptr;
    auto it = fields.find(Lower(name));
    if (it == fields.end()) return nullptr;
    long index = relative ? own + occurrence : (occurrence == 0 ? own : occurrence);
    if (index < 1 || static_cast<size_t>(index) > it->second.size()) return nullptr;
    return &it->second[static_cast<size_t>(index) - 1];
  }
};

}  // namespace qebo::pvformulas::testing

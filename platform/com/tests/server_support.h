#pragma once
// The test server, reached through the registry; its library is also opened directly for its
// module exports. Small helpers for late-bound calls.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testserver.h"

namespace qebo::test {

class TestServer {
 public:
  static TestServer& get() {
    static TestServer server;
    return server;
  }
  // Through the registry, as every caller reaches a server.
  HRESULT classObject(REFCLSID clsid, IClassFactory** cf) {
    return CoGetClassObject(clsid, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory,
                            reinterpret_cast<void**>(cf));
  }
  template <class I>
  HRESULT create(REFCLSID clsid, I** out, IUnknown* outer = nullptr) {
    CComPtr<IClassFactory> cf;
    HRESULT hr = classObject(clsid, &cf);
    if (FAILED(hr)) return hr;
    return cf->CreateInstance(outer, __uuidof(I), reinterpret_cast<void**>(out));
  }
  HRESULT canUnloadNow() { return canUnload_(); }
  LONG brokenConstructions() { return broken_(); }

 private:
  TestServer() {
    handle_ = dlopen(QEBO_TESTSERVER_PATH, RTLD_NOW);
    if (!handle_) ADD_FAILURE() << dlerror();
    canUnload_ = reinterpret_cast<HRESULT (*)()>(dlsym(handle_, "DllCanUnloadNow"));
    broken_ = reinterpret_cast<LONG (*)()>(dlsym(handle_, "QeboTestBrokenConstructions"));
  }
  void* handle_ = nullptr;
  HRESULT (*canUnload_)() = nullptr;
  LONG (*broken_)() = nullptr;
};

// Arguments of a late-bound call, given in call order.
class Args {
 public:
  Args() = default;
  Args(std::initializer_list<CComVariant> in) {
    for (auto it = in.end(); it != in.begin();) values_.push_back(*--it);
  }
  DISPPARAMS* params() {
    dp_ = DISPPARAMS{values_.empty() ? nullptr : reinterpret_cast<VARIANT*>(values_.data()), nullptr,
                     static_cast<UINT>(values_.size()), 0};
    return &dp_;
  }
  // A property put: the value is the named DISPID_PROPERTYPUT argument.
  DISPPARAMS* putParams() {
    params();
    dp_.rgdispidNamedArgs = &putId_;
    dp_.cNamedArgs = 1;
    return &dp_;
  }

 private:
  std::vector<CComVariant> values_;
  DISPPARAMS dp_{};
  DISPID putId_ = DISPID_PROPERTYPUT;
};

inline DISPID idOf(IDispatch* d, const char16_t* name) {
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR n = const_cast<LPOLESTR>(name);
  d->GetIDsOfNames(IID_NULL, &n, 1, LOCALE_USER_DEFAULT, &id);
  return id;
}

inline std::u16string text(BSTR b) { return b ? std::u16string(b, SysStringLen(b)) : std::u16string(); }

}  // namespace qebo::test

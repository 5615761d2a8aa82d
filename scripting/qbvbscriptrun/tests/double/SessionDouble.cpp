// The session object double of the check-file runner's tests.
#include "SessionDouble.h"

#include <map>
#include <string>
#include <vector>

#include <atlcom.h>
#include <com/text.h>

namespace {

QEBO_DEFINE_CLSID(LIBID_SessionDoubleLib, "5E1D0A77-2C4B-4F0E-9A61-7D2B8C3E4F50");

enum Member : DISPID {
  kInitialize = 1,
  kSetVolatil,
  kGetVolatil,
  kXtx,
  kClearXtxDom,
  kAddError,
  kGetError,
  kClearError,
  kShowModalDialog,
  kCalls,
  kFailNext,
  kReset,
};

const std::map<std::u16string, DISPID>& Names() {
  static const std::map<std::u16string, DISPID> names = {{u"initialize", kInitialize},
                                                         {u"setvolatilproperty", kSetVolatil},
                                                         {u"getvolatilproperty", kGetVolatil},
                                                         {u"xtx", kXtx},
                                                         {u"clearxtxdom", kClearXtxDom},
                                                         {u"adderror", kAddError},
                                                         {u"geterror", kGetError},
                                                         {u"clearerror", kClearError},
                                                         {u"showmodaldialog", kShowModalDialog},
                                                         {u"calls", kCalls},
                                                         {u"failnext", kFailNext},
                                                         {u"resetdouble", kReset}};
  return names;
}

std::u16string Lower(const OLECHAR* s) {
  std::u16string out;
  for (; s && *s; ++s) out += (*s >= u'A' && *s <= u'Z') ? static_cast<char16_t>(*s + 32) : *s;
  return out;
}

std::u16string Text(const VARIANT& v) {
  CComVariant copy;
  if (FAILED(copy.ChangeType(VT_BSTR, &v))) return u"?";
  return qebo::com::BstrText(copy.bstrVal);
}

class ATL_NO_VTABLE SessionDouble : public CComObjectRootEx<CComSingleThreadModel>,
                                    public CComCoClass<SessionDouble, &CLSID_SessionDouble>,
                                    public IDispatch {
 public:
  DECLARE_REGISTRY(SessionDouble, u"pfj.CLCNET.1", SESSION_DOUBLE_PROGID, u"CLCNET", THREADFLAGS_APARTMENT)
  DECLARE_CLASSFACTORY_SINGLETON(SessionDouble)
  BEGIN_COM_MAP(SessionDouble)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    if (n) *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** ti) override {
    if (ti) *ti = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    HRESULT hr = S_OK;
    for (UINT k = 0; k < count; ++k) {
      auto it = k == 0 ? Names().find(Lower(names[0])) : Names().end();
      ids[k] = it == Names().end() ? DISPID_UNKNOWN : it->second;
      if (it == Names().end()) hr = DISP_E_UNKNOWNNAME;
    }
    return hr;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* dp, VARIANT* result, EXCEPINFO* ei,
                      UINT*) override {
    if (result) VariantInit(result);
    std::vector<CComVariant> args;  // in written order
    for (UINT k = dp ? dp->cArgs : 0; k-- > 0;) {
      CComVariant v;
      VariantCopyInd(&v, &dp->rgvarg[k]);
      args.push_back(v);
    }
    auto failing = fail_.find(id);
    if (failing != fail_.end()) {
      HRESULT hr = failing->second;
      fail_.erase(failing);
      return hr;
    }
    switch (id) {
      case kInitialize:
        if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
        console_ = args[0].vt == VT_DISPATCH ? args[0].pdispVal : nullptr;
        calls_ += u"Initialize;";
        return S_OK;
      case kSetVolatil:
        if (args.size() != 2) return DISP_E_BADPARAMCOUNT;
        volatile_[Text(args[0])] = args[1];
        return S_OK;
      case kGetVolatil: {
        if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
        auto it = volatile_.find(Text(args[0]));
        if (it == volatile_.end()) return E_INVALIDARG;
        return result ? VariantCopy(result, &it->second) : S_OK;
      }
      case kXtx:
        if (flags & DISPATCH_PROPERTYPUT) {
          if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
          xtx_ = Text(args[0]);
          calls_ += u"Xtx;";
          return S_OK;
        }
        if (result) {
          result->vt = VT_BSTR;
          result->bstrVal = SysAllocStringLen(xtx_.data(), static_cast<UINT>(xtx_.size()));
        }
        return S_OK;
      case kClearXtxDom:
        calls_ += u"ClearXtxDom;";
        return S_OK;
      case kAddError: {
        if (args.size() != 2) return DISP_E_BADPARAMCOUNT;
        std::u16string list = Text(args[0]), message = Text(args[1]);
        if (!errorSet_) error_.clear();
        errorSet_ = true;
        if (!list.empty()) error_ += list + u"\n";
        if (!message.empty()) error_ += u"  " + message + u"\n";
        return S_OK;
      }
      case kGetError:
        if (result) {
          result->vt = VT_BSTR;
          result->bstrVal =
              errorSet_ ? SysAllocStringLen(error_.data(), static_cast<UINT>(error_.size())) : nullptr;
        }
        return S_OK;
      case kClearError:
        error_.clear();
        calls_ += u"ClearError;";
        return S_OK;
      case kShowModalDialog:
        if (args.size() != 1) return DISP_E_BADPARAMCOUNT;
        if (!console_) {
          if (ei) {
            *ei = EXCEPINFO{};
            ei->scode = E_FAIL;
            ei->bstrDescription = SysAllocString(u"コンソールオブジェクトが設定されていません");
          }
          Error(u"コンソールオブジェクトが設定されていません", GUID_NULL, E_FAIL);
          return E_FAIL;
        }
        calls_ += u"ShowModalDialog(" + Text(args[0]) + u");";
        if (result) {
          result->vt = VT_I4;
          result->lVal = 1;
        }
        return S_OK;
      case kCalls:
        if (result) {
          result->vt = VT_BSTR;
          result->bstrVal = SysAllocStringLen(calls_.data(), static_cast<UINT>(calls_.size()));
        }
        return S_OK;
      case kFailNext: {
        if (args.size() != 2) return DISP_E_BADPARAMCOUNT;
        auto it = Names().find(Lower(CComBSTR(Text(args[0]).c_str())));
        CComVariant code;
        if (it == Names().end() || FAILED(code.ChangeType(VT_I4, &args[1]))) return E_INVALIDARG;
        fail_[it->second] = code.lVal;
        return S_OK;
      }
      case kReset:
        console_.Release();
        volatile_.clear();
        fail_.clear();
        xtx_.clear();
        error_.clear();
        errorSet_ = false;
        calls_.clear();
        return S_OK;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 private:
  CComPtr<IDispatch> console_;
  std::map<std::u16string, CComVariant> volatile_;
  std::map<DISPID, HRESULT> fail_;
  std::u16string xtx_, error_, calls_;
  bool errorSet_ = false;
};

}  // namespace

QEBO_COM_MODULE(&LIBID_SessionDoubleLib, 1, 0, u"SessionDoubleLib")

OBJECT_ENTRY_AUTO(CLSID_SessionDouble, SessionDouble)

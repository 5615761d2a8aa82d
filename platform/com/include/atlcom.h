#pragma once
// ATL-style object model. A class is written once with its interface table and the dispatch
// tables of its dual interfaces:
//
//   class ATL_NO_VTABLE CFoo : public CComObjectRootEx<CComSingleThreadModel>,
//                              public CComCoClass<CFoo, &CLSID_Foo>,
//                              public IDispatchImpl<IFoo>,
//                              public ISupportErrorInfoImpl<&IID_IFoo> {
//    public:
//     DECLARE_REGISTRY(CFoo, u"lib.Foo.1", u"lib.Foo", u"Foo Class", THREADFLAGS_APARTMENT)
//     BEGIN_COM_MAP(CFoo)
//       COM_INTERFACE_ENTRY(IFoo)
//       COM_INTERFACE_ENTRY(IDispatch)
//       COM_INTERFACE_ENTRY(ISupportErrorInfo)
//     END_COM_MAP()
//     ...
//   };
//   OBJECT_ENTRY_AUTO(CLSID_Foo, CFoo)        // in the class's .cpp: one line per class
//
// and the library once: QEBO_COM_MODULE(&LIBID_Lib, 1, 0, u"Lib 1.0 Type Library"), which
// defines DllGetClassObject, DllCanUnloadNow, DllRegisterServer and DllUnregisterServer.
// Module state (lock count, object map) is private to each shared library.
#include <atomic>
#include <climits>
#include <mutex>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <com/activation.h>
#include <atlbase.h>
#include <com/dispatch.h>
#include <objidl.h>
#include <com/typeinfo.h>
#include <winapi/diag.h>

#define QEBO_MODULE_LOCAL __attribute__((visibility("hidden")))
#define QEBO_CONCAT_(a, b) a##b
#define QEBO_CONCAT(a, b) QEBO_CONCAT_(a, b)

#define THREADFLAGS_APARTMENT 0x1
#define THREADFLAGS_BOTH 0x2
#define AUTPRXFLAG 0x4
#define THREADFLAGS_FREE 0x8

namespace qebo::com {

QEBO_API HRESULT CreateVariantEnum(const VARIANT* items, size_t count, IEnumVARIANT** ppEnum);
inline HRESULT CreateVariantEnum(const std::vector<CComVariant>& items, IEnumVARIANT** ppEnum) {
  return CreateVariantEnum(items.data(), items.size(), ppEnum);
}
QEBO_API HRESULT CreateConnectionEnum(const CONNECTDATA* items, size_t count, IEnumConnections** ppEnum);
QEBO_API HRESULT CreateConnectionPointEnum(IConnectionPoint* const* items, size_t count,
                                           IEnumConnectionPoints** ppEnum);
// The full path of the shared library (or program) that contains `address`.
QEBO_API HRESULT ModulePathOfAddress(const void* address, BSTR* path);
// Sets the thread's error information: source, description, and the GUID given.
QEBO_API HRESULT SetErrorInfoText(const GUID& guid, LPCOLESTR source, LPCOLESTR description);

}  // namespace qebo::com

namespace qebo::com::atl {

typedef HRESULT(_ATL_CREATORFUNC)(void* pv, REFIID riid, LPVOID* ppv);

struct ObjectEntry;

struct ModuleState {
  std::atomic<long> locks{0};
  ObjectEntry* first = nullptr;
  const GUID* libid = nullptr;
  WORD major = 1, minor = 0;
  const OLECHAR* description = nullptr;
  std::vector<const DispTable*> dualInterfaces;  // registered under Interface\{IID}
  ~ModuleState();
};

// Each shared library has its own state: the function is not exported.
inline QEBO_MODULE_LOCAL ModuleState& moduleState() {
  static ModuleState state;
  return state;
}

// Records a dual interface of the library for its Interface key (once per table).
inline QEBO_MODULE_LOCAL bool AddDualInterface(const DispTable& table) {
  auto& list = moduleState().dualInterfaces;
  for (const DispTable* t : list)
    if (t == &table) return true;
  list.push_back(&table);
  return true;
}
inline QEBO_MODULE_LOCAL long ModuleLock() { return ++moduleState().locks; }
inline QEBO_MODULE_LOCAL long ModuleUnlock() { return --moduleState().locks; }

struct ObjectEntry {
  const CLSID* clsid;
  HRESULT (*getClassObject)(ObjectEntry& entry, REFIID riid, void** ppv);  // null: not creatable
  HRESULT (*updateRegistry)(BOOL bRegister);
  IUnknown* factory = nullptr;
  std::mutex lock;
  ObjectEntry* next = nullptr;

  ObjectEntry(const CLSID* c, HRESULT (*get)(ObjectEntry&, REFIID, void**), HRESULT (*upd)(BOOL))
      : clsid(c), getClassObject(get), updateRegistry(upd) {
    ObjectEntry** tail = &moduleState().first;
    while (*tail) tail = &(*tail)->next;
    *tail = this;
  }
};

inline ModuleState::~ModuleState() {
  for (ObjectEntry* e = first; e; e = e->next)
    if (e->factory) std::exchange(e->factory, nullptr)->Release();
}

// ---- threading models ---------------------------------------------------------------------

struct FakeCriticalSection {
  void Lock() {}
  void Unlock() {}
};
struct RealCriticalSection {
  void Lock() { m.lock(); }
  void Unlock() { m.unlock(); }
  std::recursive_mutex m;
};

struct _ATL_INTMAP_ENTRY {
  const IID* piid;                               // null: asked for every interface (chain, blind)
  void* (*cast)(void* pThis);                    // the interface pointer inside the object
  HRESULT (*func)(void* pThis, REFIID, void**);  // or a function that answers the query
};

struct CPMapEntry {
  const IID* piid;
  IConnectionPoint* (*get)(void* pThis);
};

}  // namespace qebo::com::atl

class CComSingleThreadModel {
 public:
  static ULONG Increment(LONG* p) { return static_cast<ULONG>(++*p); }
  static ULONG Decrement(LONG* p) { return static_cast<ULONG>(--*p); }
  typedef qebo::com::atl::FakeCriticalSection AutoCriticalSection;
  typedef qebo::com::atl::FakeCriticalSection CriticalSection;
  typedef CComSingleThreadModel ThreadModelNoCS;
};

class CComMultiThreadModelNoCS {
 public:
  static ULONG Increment(LONG* p) { return static_cast<ULONG>(__atomic_add_fetch(p, 1, __ATOMIC_ACQ_REL)); }
  static ULONG Decrement(LONG* p) { return static_cast<ULONG>(__atomic_sub_fetch(p, 1, __ATOMIC_ACQ_REL)); }
  typedef qebo::com::atl::FakeCriticalSection AutoCriticalSection;
  typedef qebo::com::atl::FakeCriticalSection CriticalSection;
  typedef CComMultiThreadModelNoCS ThreadModelNoCS;
};

class CComMultiThreadModel : public CComMultiThreadModelNoCS {
 public:
  typedef qebo::com::atl::RealCriticalSection AutoCriticalSection;
  typedef qebo::com::atl::RealCriticalSection CriticalSection;
  typedef CComMultiThreadModelNoCS ThreadModelNoCS;
};

typedef CComSingleThreadModel CComObjectThreadModel;
typedef CComMultiThreadModel CComGlobalsThreadModel;

// ---- object root ------------------------------------------------------------------------------

class CComObjectRootBase {
 public:
  HRESULT FinalConstruct() { return S_OK; }
  void FinalRelease() {}
  void SetVoid(void*) {}
  void InternalFinalConstructAddRef() {}
  void InternalFinalConstructRelease() {}

  static HRESULT WINAPI InternalQueryInterface(void* pThis, const qebo::com::atl::_ATL_INTMAP_ENTRY* entries,
                                               REFIID iid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (iid == IID_IUnknown) {
      auto* unk = static_cast<IUnknown*>(entries[0].cast(pThis));
      unk->AddRef();
      *ppv = unk;
      return S_OK;
    }
    for (const auto* e = entries; e->cast || e->func; ++e) {
      if (e->piid && *e->piid != iid) continue;
      if (e->cast) {
        auto* itf = static_cast<IUnknown*>(e->cast(pThis));
        itf->AddRef();
        *ppv = itf;
        return S_OK;
      }
      HRESULT hr = e->func(pThis, iid, ppv);
      if (SUCCEEDED(hr) || e->piid) return hr;
    }
    return E_NOINTERFACE;
  }

  ULONG OuterAddRef() { return m_pOuterUnknown->AddRef(); }
  ULONG OuterRelease() { return m_pOuterUnknown->Release(); }
  HRESULT OuterQueryInterface(REFIID iid, void** ppv) { return m_pOuterUnknown->QueryInterface(iid, ppv); }

  LONG m_dwRef = 0;
  IUnknown* m_pOuterUnknown = nullptr;
};

template <class ThreadModel>
class CComObjectRootEx : public CComObjectRootBase {
 public:
  typedef ThreadModel _ThreadModel;
  typedef typename ThreadModel::AutoCriticalSection _CritSec;

  ULONG InternalAddRef() { return ThreadModel::Increment(&m_dwRef); }
  ULONG InternalRelease() { return ThreadModel::Decrement(&m_dwRef); }
  // FinalConstruct may hand out and drop references without ending the object.
  void InternalFinalConstructAddRef() { InternalAddRef(); }
  void InternalFinalConstructRelease() { InternalRelease(); }
  void Lock() { m_critsec.Lock(); }
  void Unlock() { m_critsec.Unlock(); }

 private:
  _CritSec m_critsec;
};

typedef CComObjectRootEx<CComObjectThreadModel> CComObjectRoot;

// ---- interface map -----------------------------------------------------------------------------

#define BEGIN_COM_MAP(x)                                                                 \
 public:                                                                                 \
  typedef x _ComMapClass;                                                                \
  IUnknown* GetUnknown() { return static_cast<IUnknown*>(_GetEntries()[0].cast(this)); } \
  HRESULT _InternalQueryInterface(REFIID iid, void** ppv) {                              \
    return this->InternalQueryInterface(this, _GetEntries(), iid, ppv);                  \
  }                                                                                      \
  ULONG STDMETHODCALLTYPE AddRef() override = 0;                                         \
  ULONG STDMETHODCALLTYPE Release() override = 0;                                        \
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override = 0;                 \
  template <class Q>                                                                     \
  HRESULT QueryInterface(Q** pp) {                                                       \
    return QueryInterface(__uuidof(Q), reinterpret_cast<void**>(pp));                    \
  }                                                                                      \
  static const ::qebo::com::atl::_ATL_INTMAP_ENTRY* _GetEntries() {                      \
    static const ::qebo::com::atl::_ATL_INTMAP_ENTRY _entries[] = {
#define COM_INTERFACE_ENTRY(I) COM_INTERFACE_ENTRY_IID(__uuidof(I), I)
#define COM_INTERFACE_ENTRY_IID(iid, I) \
  {&(iid), [](void* p) -> void* { return static_cast<I*>(static_cast<_ComMapClass*>(p)); }, nullptr},
#define COM_INTERFACE_ENTRY2(I, I2) COM_INTERFACE_ENTRY2_IID(__uuidof(I), I, I2)
#define COM_INTERFACE_ENTRY2_IID(iid, I, I2)                                                          \
  {&(iid),                                                                                            \
   [](void* p) -> void* { return static_cast<I*>(static_cast<I2*>(static_cast<_ComMapClass*>(p))); }, \
   nullptr},
#define COM_INTERFACE_ENTRY_AGGREGATE(iid, punk)                      \
  {&(iid), nullptr, [](void* p, REFIID riid, void** ppv) -> HRESULT { \
     IUnknown* inner = static_cast<_ComMapClass*>(p)->punk;           \
     return inner ? inner->QueryInterface(riid, ppv) : E_NOINTERFACE; \
   }},
#define COM_INTERFACE_ENTRY_AGGREGATE_BLIND(punk)                      \
  {nullptr, nullptr, [](void* p, REFIID riid, void** ppv) -> HRESULT { \
     IUnknown* inner = static_cast<_ComMapClass*>(p)->punk;            \
     return inner ? inner->QueryInterface(riid, ppv) : E_NOINTERFACE;  \
   }},
#define COM_INTERFACE_ENTRY_CHAIN(Base)                                                            \
  {nullptr, nullptr, [](void* p, REFIID riid, void** ppv) -> HRESULT {                             \
     return static_cast<Base*>(static_cast<_ComMapClass*>(p))->_InternalQueryInterface(riid, ppv); \
   }},
#define END_COM_MAP()           \
  { nullptr, nullptr, nullptr } \
  }                             \
  ;                             \
  return _entries;              \
  }

// ---- objects -------------------------------------------------------------------------------------

// A created object: counts references and holds the library while it lives.
template <class Base>
class CComObject : public Base {
 public:
  typedef Base _BaseClass;
  explicit CComObject(void* = nullptr) { qebo::com::atl::ModuleLock(); }
  virtual ~CComObject() {
    this->m_dwRef = -(INT32_MAX / 2);
    this->FinalRelease();
    qebo::com::atl::ModuleUnlock();
  }
  STDMETHOD_(ULONG, AddRef)() override { return this->InternalAddRef(); }
  STDMETHOD_(ULONG, Release)() override {
    ULONG l = this->InternalRelease();
    if (l == 0) delete this;
    return l;
  }
  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override {
    return this->_InternalQueryInterface(iid, ppv);
  }
  template <class Q>
  HRESULT QueryInterface(Q** pp) {
    return QueryInterface(__uuidof(Q), reinterpret_cast<void**>(pp));
  }
  // A new object with no reference yet (FinalConstruct has run).
  static HRESULT WINAPI CreateInstance(CComObject<Base>** pp);
};

// An object that does not hold the library (class factories).
template <class Base>
class CComObjectNoLock : public Base {
 public:
  typedef Base _BaseClass;
  explicit CComObjectNoLock(void* = nullptr) {}
  virtual ~CComObjectNoLock() {
    this->m_dwRef = -(INT32_MAX / 2);
    this->FinalRelease();
  }
  STDMETHOD_(ULONG, AddRef)() override { return this->InternalAddRef(); }
  STDMETHOD_(ULONG, Release)() override {
    ULONG l = this->InternalRelease();
    if (l == 0) delete this;
    return l;
  }
  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override {
    return this->_InternalQueryInterface(iid, ppv);
  }
};

// The inner part of an aggregated object: its IUnknown calls go to the outer object.
template <class Base>
class CComContainedObject : public Base {
 public:
  typedef Base _BaseClass;
  explicit CComContainedObject(void* pv) { this->m_pOuterUnknown = static_cast<IUnknown*>(pv); }
  STDMETHOD_(ULONG, AddRef)() override { return this->OuterAddRef(); }
  STDMETHOD_(ULONG, Release)() override { return this->OuterRelease(); }
  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override { return this->OuterQueryInterface(iid, ppv); }
  IUnknown* GetControllingUnknown() { return this->m_pOuterUnknown; }
};

// An aggregatable object: its own IUnknown does not delegate; its interfaces do.
template <class contained>
class CComAggObject : public IUnknown,
                      public CComObjectRootEx<typename contained::_ThreadModel::ThreadModelNoCS> {
 public:
  typedef contained _BaseClass;
  explicit CComAggObject(void* pv) : m_contained(pv) { qebo::com::atl::ModuleLock(); }
  virtual ~CComAggObject() {
    this->m_dwRef = -(INT32_MAX / 2);
    FinalRelease();
    qebo::com::atl::ModuleUnlock();
  }
  void SetVoid(void* pv) { m_contained.SetVoid(pv); }
  HRESULT FinalConstruct() { return m_contained.FinalConstruct(); }
  void FinalRelease() { m_contained.FinalRelease(); }
  STDMETHOD_(ULONG, AddRef)() override { return this->InternalAddRef(); }
  STDMETHOD_(ULONG, Release)() override {
    ULONG l = this->InternalRelease();
    if (l == 0) delete this;
    return l;
  }
  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override {
    if (!ppv) return E_POINTER;
    if (iid == IID_IUnknown) {
      *ppv = static_cast<IUnknown*>(this);
      AddRef();
      return S_OK;
    }
    return m_contained._InternalQueryInterface(iid, ppv);
  }
  CComContainedObject<contained> m_contained;
};

// ---- creators and class factories ---------------------------------------------------------------

template <class T1>
class CComCreator {
 public:
  static HRESULT WINAPI CreateInstance(void* pv, REFIID riid, LPVOID* ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    T1* p = new (std::nothrow) T1(pv);
    if (!p) return E_OUTOFMEMORY;
    p->SetVoid(pv);
    p->InternalFinalConstructAddRef();
    HRESULT hr = p->FinalConstruct();
    p->InternalFinalConstructRelease();
    if (SUCCEEDED(hr)) hr = p->QueryInterface(riid, ppv);
    if (FAILED(hr)) delete p;
    return hr;
  }
};

template <HRESULT hr>
class CComFailCreator {
 public:
  static HRESULT WINAPI CreateInstance(void*, REFIID, LPVOID* ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    return hr;
  }
};

template <class T1, class T2>
class CComCreator2 {
 public:
  static HRESULT WINAPI CreateInstance(void* pv, REFIID riid, LPVOID* ppv) {
    return pv == nullptr ? T1::CreateInstance(nullptr, riid, ppv) : T2::CreateInstance(pv, riid, ppv);
  }
};

template <class Base>
HRESULT WINAPI CComObject<Base>::CreateInstance(CComObject<Base>** pp) {
  if (!pp) return E_POINTER;
  *pp = nullptr;
  auto* p = new (std::nothrow) CComObject<Base>();
  if (!p) return E_OUTOFMEMORY;
  p->SetVoid(nullptr);
  p->InternalFinalConstructAddRef();
  HRESULT hr = p->FinalConstruct();
  p->InternalFinalConstructRelease();
  if (FAILED(hr)) {
    delete p;
    return hr;
  }
  *pp = p;
  return S_OK;
}

#define DECLARE_AGGREGATABLE(x) \
 public:                        \
  typedef CComCreator2<CComCreator<CComObject<x>>, CComCreator<CComAggObject<x>>> _CreatorClass;
#define DECLARE_NOT_AGGREGATABLE(x) \
 public:                            \
  typedef CComCreator2<CComCreator<CComObject<x>>, CComFailCreator<CLASS_E_NOAGGREGATION>> _CreatorClass;
#define DECLARE_ONLY_AGGREGATABLE(x) \
 public:                             \
  typedef CComCreator2<CComFailCreator<E_FAIL>, CComCreator<CComAggObject<x>>> _CreatorClass;
#define DECLARE_PROTECT_FINAL_CONSTRUCT()
#define DECLARE_NO_REGISTRY() \
  static HRESULT WINAPI UpdateRegistry(BOOL) { return S_OK; }

class ATL_NO_VTABLE CComClassFactory : public IClassFactory, public CComObjectRootEx<CComMultiThreadModel> {
 public:
  BEGIN_COM_MAP(CComClassFactory)
  COM_INTERFACE_ENTRY(IClassFactory)
  END_COM_MAP()

  STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObj) override {
    if (!ppvObj) return E_POINTER;
    *ppvObj = nullptr;
    // An aggregating caller must ask for IUnknown.
    if (pUnkOuter && riid != IID_IUnknown) return CLASS_E_NOAGGREGATION;
    return m_pfnCreateInstance(pUnkOuter, riid, ppvObj);
  }
  STDMETHOD(LockServer)(BOOL fLock) override {
    if (fLock)
      qebo::com::atl::ModuleLock();
    else
      qebo::com::atl::ModuleUnlock();
    return S_OK;
  }
  void SetVoid(void* pv) { m_pfnCreateInstance = reinterpret_cast<qebo::com::atl::_ATL_CREATORFUNC*>(pv); }

  qebo::com::atl::_ATL_CREATORFUNC* m_pfnCreateInstance = nullptr;
};

// An object that lives as long as its class factory; references to it hold the library.
template <class Base>
class CComObjectGlobal : public Base {
 public:
  typedef Base _BaseClass;
  explicit CComObjectGlobal(void* = nullptr) {}
  virtual ~CComObjectGlobal() { this->FinalRelease(); }
  STDMETHOD_(ULONG, AddRef)() override { return static_cast<ULONG>(qebo::com::atl::ModuleLock()); }
  STDMETHOD_(ULONG, Release)() override { return static_cast<ULONG>(qebo::com::atl::ModuleUnlock()); }
  STDMETHOD(QueryInterface)(REFIID iid, void** ppv) override {
    return this->_InternalQueryInterface(iid, ppv);
  }
};

// Every creation yields the same object. The first construction is serialised; a failed one
// gives the same failure again.
template <class T>
class ATL_NO_VTABLE CComClassFactorySingleton : public CComClassFactory {
 public:
  STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObj) override {
    if (!ppvObj) return E_POINTER;
    *ppvObj = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    {
      std::lock_guard<std::mutex> guard(m_mutex);
      if (!m_created) {
        m_created = true;
        auto* obj = new (std::nothrow) CComObjectGlobal<T>();
        if (!obj) {
          m_hrCreate = E_OUTOFMEMORY;
        } else {
          obj->SetVoid(nullptr);
          obj->InternalFinalConstructAddRef();
          m_hrCreate = obj->FinalConstruct();
          obj->InternalFinalConstructRelease();
          if (FAILED(m_hrCreate))
            delete obj;
          else
            m_object = obj;
        }
      }
    }
    if (FAILED(m_hrCreate)) return m_hrCreate;
    return m_object->QueryInterface(riid, ppvObj);
  }
  void FinalRelease() { delete std::exchange(m_object, nullptr); }

 private:
  std::mutex m_mutex;
  bool m_created = false;
  HRESULT m_hrCreate = S_OK;
  CComObjectGlobal<T>* m_object = nullptr;
};

#define DECLARE_CLASSFACTORY() \
 public:                       \
  typedef CComCreator<CComObjectNoLock<CComClassFactory>> _ClassFactoryCreatorClass;
#define DECLARE_CLASSFACTORY_SINGLETON(obj) \
 public:                                    \
  typedef CComCreator<CComObjectNoLock<CComClassFactorySingleton<obj>>> _ClassFactoryCreatorClass;

// ---- class identity, error reporting, registration ---------------------------------------------

namespace qebo::com::atl {

template <class T>
concept HasProgID = requires {
  T::GetProgID();
};

template <class T>
HRESULT ReportError(const CLSID& clsid, LPCOLESTR desc, const IID& iid, HRESULT hRes) {
  LPCOLESTR source = nullptr;
  OLECHAR text[40];
  if constexpr (HasProgID<T>) source = T::GetProgID();
  if (!source) {
    StringFromGUID2(clsid, text, 40);
    source = text;
  }
  (void)iid;
  SetErrorInfoText(iid, source, desc);
  return hRes == 0 ? DISP_E_EXCEPTION : hRes;
}

inline QEBO_MODULE_LOCAL HRESULT ThisModulePath(BSTR* path) {
  return ModulePathOfAddress(reinterpret_cast<const void*>(&moduleState), path);
}

inline LPCOLESTR ThreadingModelName(DWORD flags) {
  if (flags & THREADFLAGS_APARTMENT) return u"Apartment";
  if (flags & THREADFLAGS_BOTH) return u"Both";
  if (flags & THREADFLAGS_FREE) return u"Free";
  return nullptr;
}

template <class T>
HRESULT UpdateClassRegistry(BOOL bRegister, LPCOLESTR progId, LPCOLESTR viProgId, LPCOLESTR desc,
                            DWORD flags) {
  ClassRegistration reg{&T::GetObjectCLSID(), progId, viProgId, desc, ThreadingModelName(flags),
                        moduleState().libid,  true};
  if (!bRegister) return UnregisterClassKeys(reg);
  BSTR path = nullptr;
  HRESULT hr = ThisModulePath(&path);
  if (SUCCEEDED(hr)) hr = RegisterClassKeys(reg, path);
  SysFreeString(path);
  return hr;
}

template <class T>
HRESULT GetClassObjectOf(ObjectEntry& entry, REFIID riid, void** ppv) {
  std::lock_guard<std::mutex> guard(entry.lock);
  if (!entry.factory) {
    HRESULT hr = T::_ClassFactoryCreatorClass::CreateInstance(
        reinterpret_cast<void*>(&T::_CreatorClass::CreateInstance), IID_IUnknown,
        reinterpret_cast<void**>(&entry.factory));
    if (FAILED(hr)) return hr;
  }
  return entry.factory->QueryInterface(riid, ppv);
}

inline QEBO_MODULE_LOCAL HRESULT ModuleGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
  if (!ppv) return E_POINTER;
  *ppv = nullptr;
  for (ObjectEntry* e = moduleState().first; e; e = e->next)
    if (*e->clsid == rclsid && e->getClassObject) return e->getClassObject(*e, riid, ppv);
  return CLASS_E_CLASSNOTAVAILABLE;
}

inline QEBO_MODULE_LOCAL HRESULT ModuleCanUnloadNow() { return moduleState().locks > 0 ? S_FALSE : S_OK; }

inline QEBO_MODULE_LOCAL HRESULT ModuleRegister(bool bRegister) {
  ModuleState& m = moduleState();
  HRESULT hr = S_OK;
  if (m.libid) {
    std::vector<const IID*> iids;
    std::vector<const OLECHAR*> names;
    for (const DispTable* t : m.dualInterfaces) {
      iids.push_back(t->iid);
      names.push_back(t->name);
    }
    iids.push_back(nullptr);
    names.push_back(nullptr);
    TypeLibRegistration lib{m.libid, m.major, m.minor, m.description, iids.data(), names.data()};
    if (bRegister) {
      BSTR path = nullptr;
      hr = ThisModulePath(&path);
      if (SUCCEEDED(hr)) hr = RegisterTypeLibKeys(lib, path);
      SysFreeString(path);
    } else {
      hr = UnregisterTypeLibKeys(lib);
    }
    if (FAILED(hr)) return hr;
  }
  for (ObjectEntry* e = m.first; e; e = e->next) {
    hr = e->updateRegistry(bRegister);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

struct ModuleInfoSetter {
  ModuleInfoSetter(const GUID* libid, WORD major, WORD minor, const OLECHAR* description) {
    ModuleState& m = moduleState();
    m.libid = libid;
    m.major = major;
    m.minor = minor;
    m.description = description;
  }
};

}  // namespace qebo::com::atl

inline constexpr CLSID qebo_clsid_none{};

template <class T, const CLSID* pclsid = &qebo_clsid_none>
class CComCoClass {
 public:
  DECLARE_CLASSFACTORY()
  DECLARE_AGGREGATABLE(T)
  typedef T _CoClass;
  static const CLSID& WINAPI GetObjectCLSID() { return *pclsid; }
  // Sets error information (this class as the source, the description) and returns hRes, or
  // DISP_E_EXCEPTION when hRes is 0.
  static HRESULT WINAPI Error(LPCOLESTR lpszDesc, const IID& iid = GUID_NULL, HRESULT hRes = 0) {
    return qebo::com::atl::ReportError<T>(GetObjectCLSID(), lpszDesc, iid, hRes);
  }
  static HRESULT WINAPI Error(const std::u16string& desc, const IID& iid = GUID_NULL, HRESULT hRes = 0) {
    return Error(desc.c_str(), iid, hRes);
  }
  template <class Q>
  static HRESULT CreateInstance(IUnknown* pUnkOuter, Q** pp) {
    return T::_CreatorClass::CreateInstance(pUnkOuter, __uuidof(Q), reinterpret_cast<void**>(pp));
  }
  template <class Q>
  static HRESULT CreateInstance(Q** pp) {
    return T::_CreatorClass::CreateInstance(nullptr, __uuidof(Q), reinterpret_cast<void**>(pp));
  }
};

// The keys a class writes: ProgID, version-independent ProgID, description, threading model.
#define DECLARE_REGISTRY(cls, pid, vpid, desc, flags)                                     \
  static LPCOLESTR WINAPI GetProgID() { return pid; }                                     \
  static LPCOLESTR WINAPI GetVersionIndependentProgID() { return vpid; }                  \
  static HRESULT WINAPI UpdateRegistry(BOOL bRegister) {                                  \
    return ::qebo::com::atl::UpdateClassRegistry<cls>(bRegister, pid, vpid, desc, flags); \
  }

#define OBJECT_ENTRY_AUTO(clsid, cls)                                             \
  static ::qebo::com::atl::ObjectEntry QEBO_CONCAT(qebo_object_entry_, __LINE__)( \
      &(clsid), &::qebo::com::atl::GetClassObjectOf<cls>, &cls::UpdateRegistry);
// The older form: an object map whose entries are the same one-line registrations.
#define BEGIN_OBJECT_MAP(x) namespace {
#define OBJECT_ENTRY(clsid, cls) OBJECT_ENTRY_AUTO(clsid, cls)
#define END_OBJECT_MAP() }
#define OBJECT_ENTRY_NON_CREATEABLE_EX_AUTO(clsid, cls)                                             \
  static ::qebo::com::atl::ObjectEntry QEBO_CONCAT(qebo_object_entry_, __LINE__)(&(clsid), nullptr, \
                                                                                 &cls::UpdateRegistry);

// The four exports of a COM server library, once per library.
#define QEBO_COM_MODULE(plibid, major, minor, description)                                       \
  static ::qebo::com::atl::ModuleInfoSetter qebo_module_info(plibid, major, minor, description); \
  QEBO_API HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {                \
    return ::qebo::com::atl::ModuleGetClassObject(rclsid, riid, ppv);                            \
  }                                                                                              \
  QEBO_API HRESULT DllCanUnloadNow() { return ::qebo::com::atl::ModuleCanUnloadNow(); }          \
  QEBO_API HRESULT DllRegisterServer() { return ::qebo::com::atl::ModuleRegister(true); }        \
  QEBO_API HRESULT DllUnregisterServer() { return ::qebo::com::atl::ModuleRegister(false); }

// ---- error information, dispatch, class information -------------------------------------------

// Answers S_OK for the class's own interfaces only.
template <const IID*... piids>
class ATL_NO_VTABLE ISupportErrorInfoImpl : public ISupportErrorInfo {
 public:
  STDMETHOD(InterfaceSupportsErrorInfo)(REFIID riid) override {
    return ((riid == *piids) || ...) ? S_OK : S_FALSE;
  }
};

// Type information comes from the member tables; the holder parameter is kept for the usual
// spelling of IDispatchImpl and is not used.
class CComTypeInfoHolder {};

// IDispatch for the dual interface T from its table (QeboDispTable<T>).
template <class T, const IID* piid = &__uuidof(T), const GUID* plibid = nullptr, WORD wMajor = 1,
          WORD wMinor = 0, class tihclass = CComTypeInfoHolder>
class ATL_NO_VTABLE IDispatchImpl : public T {
 public:
  typedef QeboDispTable<T> _DispTable;
  IDispatchImpl() { (void)&s_registered; }
  STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override {
    if (!pctinfo) return E_POINTER;
    *pctinfo = 1;
    return S_OK;
  }
  STDMETHOD(GetTypeInfo)(UINT iTInfo, LCID, ITypeInfo** ppTInfo) override {
    if (!ppTInfo) return E_POINTER;
    *ppTInfo = nullptr;
    if (iTInfo != 0) return DISP_E_BADINDEX;
    return qebo::com::DispTableTypeInfo(_DispTable::get(), plibid, wMajor, wMinor, ppTInfo);
  }
  STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) override {
    return qebo::com::DispTableGetIDsOfNames(_DispTable::get(), rgszNames, cNames, rgDispId);
  }
  STDMETHOD(Invoke)
  (DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
   EXCEPINFO* pExcepInfo, UINT* puArgErr) override {
    if (riid != IID_NULL) return DISP_E_UNKNOWNINTERFACE;
    return qebo::com::DispTableInvoke(static_cast<IDispatch*>(this), _DispTable::get(), dispIdMember, lcid,
                                      wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
  }

 private:
  // Made when the library loads, so that registration knows the library's dual interfaces.
  static inline const bool s_registered = qebo::com::atl::AddDualInterface(_DispTable::get());
};

// Class information: the default interface and the source (event) interface, from their tables.
template <const CLSID* pcoclsid, class DefaultItf, class SourceItf = void, const GUID* plibid = nullptr,
          WORD wMajor = 1, WORD wMinor = 0>
class ATL_NO_VTABLE IProvideClassInfo2Impl : public IProvideClassInfo2 {
 public:
  STDMETHOD(GetClassInfo)(ITypeInfo** pp) override {
    if (!pp) return E_POINTER;
    qebo::com::CoClassItem items[2] = {{&QeboDispTable<DefaultItf>::get(), IMPLTYPEFLAG_FDEFAULT},
                                       {nullptr, 0}};
    size_t n = 1;
    if constexpr (!std::is_void_v<SourceItf>) {
      items[1] = {&QeboDispTable<SourceItf>::get(), IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE};
      n = 2;
    }
    return qebo::com::CoClassTypeInfo(*pcoclsid, nullptr, items, n, plibid, wMajor, wMinor, pp);
  }
  STDMETHOD(GetGUID)(DWORD dwGuidKind, GUID* pGUID) override {
    if (!pGUID) return E_POINTER;
    *pGUID = GUID_NULL;
    if (dwGuidKind != GUIDKIND_DEFAULT_SOURCE_DISP_IID) return E_INVALIDARG;
    if constexpr (std::is_void_v<SourceItf>) {
      return E_FAIL;
    } else {
      *pGUID = __uuidof(SourceItf);
      return S_OK;
    }
  }
};

// ---- connection points ----------------------------------------------------------------------------

// One connection point of T for the event interface *piid. Sinks are kept as that interface.
template <class T, const IID* piid>
class IConnectionPointImpl {
 public:
  class Point final : public IConnectionPoint {
   public:
    explicit Point(IConnectionPointImpl* outer) : outer_(outer) {}
    ~Point() {
      for (auto& s : sinks_) s.second->Release();
    }
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
      if (!ppv) return E_POINTER;
      if (riid == IID_IUnknown || riid == IID_IConnectionPoint) {
        *ppv = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
      }
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    // The point lives inside its container and shares its reference count.
    STDMETHOD_(ULONG, AddRef)() override { return owner()->AddRef(); }
    STDMETHOD_(ULONG, Release)() override { return owner()->Release(); }
    STDMETHOD(GetConnectionInterface)(IID* pIID) override {
      if (!pIID) return E_POINTER;
      *pIID = *piid;
      return S_OK;
    }
    STDMETHOD(GetConnectionPointContainer)(IConnectionPointContainer** pp) override {
      if (!pp) return E_POINTER;
      return owner()->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(pp));
    }
    STDMETHOD(Advise)(IUnknown* pUnkSink, DWORD* pdwCookie) override {
      if (!pdwCookie) return E_POINTER;
      *pdwCookie = 0;
      if (!pUnkSink) return E_POINTER;
      IUnknown* sink = nullptr;
      if (FAILED(pUnkSink->QueryInterface(*piid, reinterpret_cast<void**>(&sink))) || !sink)
        return CONNECT_E_CANNOTCONNECT;
      *pdwCookie = ++lastCookie_;
      sinks_.emplace_back(*pdwCookie, sink);
      return S_OK;
    }
    STDMETHOD(Unadvise)(DWORD dwCookie) override {
      for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
        if (it->first != dwCookie) continue;
        IUnknown* sink = it->second;
        sinks_.erase(it);
        sink->Release();
        return S_OK;
      }
      return CONNECT_E_NOCONNECTION;
    }
    STDMETHOD(EnumConnections)(IEnumConnections** ppEnum) override {
      std::vector<CONNECTDATA> data;
      for (auto& s : sinks_) data.push_back(CONNECTDATA{s.second, s.first});
      return qebo::com::CreateConnectionEnum(data.data(), data.size(), ppEnum);
    }

    // The sinks as they are now, each held for the caller.
    std::vector<CComPtr<IUnknown>> sinks() const {
      std::vector<CComPtr<IUnknown>> out;
      for (auto& s : sinks_) out.emplace_back(s.second);
      return out;
    }

   private:
    IUnknown* owner() { return static_cast<T*>(outer_)->GetUnknown(); }
    IConnectionPointImpl* outer_;
    std::vector<std::pair<DWORD, IUnknown*>> sinks_;
    DWORD lastCookie_ = 0;
  };

  // Calls `f(I*)` on every sink through its vtable (I is the event interface).
  template <class I, class F>
  void ForEachSink(F f) {
    for (auto& s : m_cpPoint.sinks()) f(reinterpret_cast<I*>(s.p));
  }
  // Calls the event `dispid` on every sink through IDispatch::Invoke with the arguments in order.
  template <class... A>
  HRESULT Fire(DISPID dispid, const A&... args) {
    CComVariant values[sizeof...(A) + 1] = {CComVariant(args)...};
    VARIANT reversed[sizeof...(A) + 1];
    for (size_t k = 0; k < sizeof...(A); ++k) reversed[k] = values[sizeof...(A) - 1 - k];
    DISPPARAMS dp{reversed, nullptr, static_cast<UINT>(sizeof...(A)), 0};
    HRESULT result = S_OK;
    for (auto& s : m_cpPoint.sinks()) {
      CComPtr<IDispatch> disp;
      if (FAILED(s->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&disp.p))) || !disp) continue;
      HRESULT hr = disp->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, nullptr, nullptr,
                                nullptr);
      if (FAILED(hr)) result = hr;
    }
    return result;
  }

  Point m_cpPoint{this};
};

#define BEGIN_CONNECTION_POINT_MAP(x)                       \
  typedef x _CPMapClass;                                    \
  static const ::qebo::com::atl::CPMapEntry* GetConnMap() { \
    static const ::qebo::com::atl::CPMapEntry _entries[] = {
#define CONNECTION_POINT_ENTRY(iid)                                                                \
  {&(iid), [](void* p) -> IConnectionPoint* {                                                      \
     return &static_cast<IConnectionPointImpl<_CPMapClass, &(iid)>*>(static_cast<_CPMapClass*>(p)) \
                 ->m_cpPoint;                                                                      \
   }},
#define END_CONNECTION_POINT_MAP() \
  { nullptr, nullptr }             \
  }                                \
  ;                                \
  return _entries;                 \
  }

template <class T>
class ATL_NO_VTABLE IConnectionPointContainerImpl : public IConnectionPointContainer {
 public:
  STDMETHOD(FindConnectionPoint)(REFIID riid, IConnectionPoint** ppCP) override {
    if (!ppCP) return E_POINTER;
    *ppCP = nullptr;
    for (const auto* e = T::GetConnMap(); e->piid; ++e) {
      if (*e->piid != riid) continue;
      IConnectionPoint* cp = e->get(static_cast<T*>(this));
      cp->AddRef();
      *ppCP = cp;
      return S_OK;
    }
    return CONNECT_E_NOCONNECTION;
  }
  STDMETHOD(EnumConnectionPoints)(IEnumConnectionPoints** ppEnum) override {
    std::vector<IConnectionPoint*> points;
    for (const auto* e = T::GetConnMap(); e->piid; ++e) points.push_back(e->get(static_cast<T*>(this)));
    return qebo::com::CreateConnectionPointEnum(points.data(), points.size(), ppEnum);
  }
};

// ---- event sinks -----------------------------------------------------------------------------
//
//   class CDlg : public IDispEventImpl<220, CDlg, &DIID_Events> {
//     BEGIN_SINK_MAP(CDlg)
//       SINK_ENTRY_EX(220, DIID_Events, 259, OnDocumentComplete)
//     END_SINK_MAP()
//     void STDMETHODCALLTYPE OnDocumentComplete(IDispatch* pDisp, VARIANT* URL);
//   };
//
// The handler's parameters are converted from the event's arguments as for dual interfaces; a
// pointer parameter is [in, out] (VARIANT_BOOL* Cancel reaches the caller's variable).

namespace qebo::com::atl {

inline constexpr IID qebo_iid_null{};

struct SinkEntry {
  UINT id;
  const IID* piid;  // null: any event interface of the source
  DISPID dispid;
  HRESULT (*invoke)(void* owner, DispCall& call);
  HRESULT (*advise)(void* owner, IUnknown* source, bool bAdvise);  // null without an interface
};

template <auto M>
constexpr HRESULT (*sinkThunk())(void*, DispCall&) {
  return &MemberInfo<M, false>::invoke;
}

}  // namespace qebo::com::atl

template <UINT nID, class T, const IID* pdiid = &qebo::com::atl::qebo_iid_null>
class IDispEventSimpleImpl {
 public:
  // The sink the source calls: part of its owner, which keeps it alive while advised.
  class Sink final : public IDispatch {
   public:
    // Keeps the base: the owner is converted to T only when an event arrives, once it is whole.
    explicit Sink(IDispEventSimpleImpl* base) : base_(base) {}
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override {
      if (!ppv) return E_POINTER;
      if (riid == IID_IUnknown || riid == IID_IDispatch || riid == *pdiid) {
        *ppv = static_cast<IDispatch*>(this);
        return S_OK;
      }
      *ppv = nullptr;
      return E_NOINTERFACE;
    }
    STDMETHOD_(ULONG, AddRef)() override { return 1; }
    STDMETHOD_(ULONG, Release)() override { return 1; }
    STDMETHOD(GetTypeInfoCount)(UINT* pctinfo) override {
      if (!pctinfo) return E_POINTER;
      *pctinfo = 0;
      return S_OK;
    }
    STDMETHOD(GetTypeInfo)(UINT, LCID, ITypeInfo** pp) override {
      if (pp) *pp = nullptr;
      QEBO_STUB(E_NOTIMPL);
    }
    STDMETHOD(GetIDsOfNames)(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { QEBO_STUB(E_NOTIMPL); }
    STDMETHOD(Invoke)
    (DISPID dispIdMember, REFIID, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams, VARIANT* pVarResult,
     EXCEPINFO*, UINT* puArgErr) override {
      DISPPARAMS none{nullptr, nullptr, 0, 0};
      for (const auto* e = T::_GetSinkMap(); e->invoke; ++e) {
        if (e->id != nID || e->dispid != dispIdMember || (e->piid && *e->piid != *pdiid)) continue;
        qebo::com::DispCall call{pDispParams ? pDispParams : &none,
                                 pVarResult,
                                 puArgErr,
                                 lcid,
                                 static_cast<WORD>(wFlags & DISPATCH_METHOD ? DISPATCH_METHOD : wFlags),
                                 DISPF_NORETVAL,
                                 nullptr,
                                 0};
        try {
          return e->invoke(static_cast<T*>(base_), call);
        } catch (...) {
          return E_UNEXPECTED;
        }
      }
      return S_OK;  // an event without a handler
    }

   private:
    IDispEventSimpleImpl* base_;
  };

  HRESULT DispEventAdvise(IUnknown* pUnk, const IID* piid = pdiid) {
    if (!pUnk) return E_INVALIDARG;
    CComPtr<IConnectionPointContainer> cpc;
    HRESULT hr = pUnk->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc.p));
    if (FAILED(hr)) return hr;
    CComPtr<IConnectionPoint> cp;
    hr = cpc->FindConnectionPoint(*piid, &cp.p);
    if (FAILED(hr)) return hr;
    return cp->Advise(&m_sink, &m_dwEventCookie);
  }
  HRESULT DispEventUnadvise(IUnknown* pUnk, const IID* piid = pdiid) {
    if (!pUnk) return E_INVALIDARG;
    CComPtr<IConnectionPointContainer> cpc;
    HRESULT hr = pUnk->QueryInterface(IID_IConnectionPointContainer, reinterpret_cast<void**>(&cpc.p));
    if (FAILED(hr)) return hr;
    CComPtr<IConnectionPoint> cp;
    hr = cpc->FindConnectionPoint(*piid, &cp.p);
    if (FAILED(hr)) return hr;
    hr = cp->Unadvise(m_dwEventCookie);
    if (SUCCEEDED(hr)) m_dwEventCookie = 0xFEFEFEFE;
    return hr;
  }

  Sink m_sink{this};
  DWORD m_dwEventCookie = 0xFEFEFEFE;
};

template <UINT nID, class T, const IID* pdiid = &qebo::com::atl::qebo_iid_null, const GUID* plibid = nullptr,
          WORD wMajor = 0, WORD wMinor = 0, class tihclass = CComTypeInfoHolder>
class IDispEventImpl : public IDispEventSimpleImpl<nID, T, pdiid> {};

struct _ATL_FUNC_INFO {
  int cc;
  VARTYPE vtReturn;
  SHORT nParams;
  VARTYPE pVarTypes[8];
};

#define BEGIN_SINK_MAP(x)                                   \
  typedef x _atl_event_classtype;                           \
  static const ::qebo::com::atl::SinkEntry* _GetSinkMap() { \
    static const ::qebo::com::atl::SinkEntry _entries[] = {
#define SINK_ENTRY_EX(id, iid, dispid, fn)                                                             \
  {id, &(iid), dispid, ::qebo::com::atl::sinkThunk<&_atl_event_classtype::fn>(),                       \
   [](void* owner, IUnknown* source, bool bAdvise) -> HRESULT {                                        \
     auto* base = static_cast<IDispEventSimpleImpl<id, _atl_event_classtype, &(iid)>*>(                \
         static_cast<_atl_event_classtype*>(owner));                                                   \
     return bAdvise ? base->DispEventAdvise(source, &(iid)) : base->DispEventUnadvise(source, &(iid)); \
   }},
#define SINK_ENTRY_INFO(id, iid, dispid, fn, info) SINK_ENTRY_EX(id, iid, dispid, fn)
#define SINK_ENTRY(id, dispid, fn) \
  {id, nullptr, dispid, ::qebo::com::atl::sinkThunk<&_atl_event_classtype::fn>(), nullptr},
#define END_SINK_MAP()                \
  { 0, nullptr, 0, nullptr, nullptr } \
  }                                   \
  ;                                   \
  return _entries;                    \
  }

// Advises (or unadvises) every sink of the map with the control of its id; the owner supplies
// GetDlgControl(id, IID_IUnknown, void**), as a dialog hosting controls does.
template <class T>
HRESULT AtlAdviseSinkMap(T* pT, bool bAdvise) {
  HRESULT result = S_OK;
  const qebo::com::atl::SinkEntry* map = T::_GetSinkMap();
  for (const auto* e = map; e->invoke; ++e) {
    if (!e->advise) continue;
    bool seen = false;
    for (const auto* p = map; p != e; ++p)
      seen = seen || (p->advise && p->id == e->id && *p->piid == *e->piid);
    if (seen) continue;
    CComPtr<IUnknown> control;
    HRESULT hr =
        pT->GetDlgControl(static_cast<int>(e->id), IID_IUnknown, reinterpret_cast<void**>(&control.p));
    if (SUCCEEDED(hr) && control) hr = e->advise(static_cast<void*>(pT), control, bAdvise);
    if (FAILED(hr)) result = hr;
  }
  return result;
}

// ---- safety, site, free-threaded marshaler ---------------------------------------------------

// IObjectSafety for the interfaces the object has: the options in dwSupportedSafety can be set.
template <class T, DWORD dwSupportedSafety>
class ATL_NO_VTABLE IObjectSafetyImpl : public IObjectSafety {
 public:
  STDMETHOD(GetInterfaceSafetyOptions)
  (REFIID riid, DWORD* pdwSupportedOptions, DWORD* pdwEnabledOptions) override {
    if (!pdwSupportedOptions || !pdwEnabledOptions) return E_POINTER;
    *pdwSupportedOptions = *pdwEnabledOptions = 0;
    if (!supports(riid)) return E_NOINTERFACE;
    *pdwSupportedOptions = dwSupportedSafety;
    *pdwEnabledOptions = m_dwCurrentSafety;
    return S_OK;
  }
  STDMETHOD(SetInterfaceSafetyOptions)(REFIID riid, DWORD dwOptionSetMask, DWORD dwEnabledOptions) override {
    if (!supports(riid)) return E_NOINTERFACE;
    if (dwOptionSetMask & ~dwSupportedSafety) return E_FAIL;
    m_dwCurrentSafety = (m_dwCurrentSafety & ~dwOptionSetMask) | (dwEnabledOptions & dwOptionSetMask);
    return S_OK;
  }
  DWORD m_dwCurrentSafety = 0;

 private:
  bool supports(REFIID riid) {
    CComPtr<IUnknown> itf;
    return SUCCEEDED(
        static_cast<T*>(this)->GetUnknown()->QueryInterface(riid, reinterpret_cast<void**>(&itf.p)));
  }
};

template <class T>
class ATL_NO_VTABLE IObjectWithSiteImpl : public IObjectWithSite {
 public:
  STDMETHOD(SetSite)(IUnknown* pUnkSite) override {
    m_spUnkSite = pUnkSite;
    return S_OK;
  }
  STDMETHOD(GetSite)(REFIID riid, void** ppvSite) override {
    if (!ppvSite) return E_POINTER;
    *ppvSite = nullptr;
    if (!m_spUnkSite) return E_FAIL;
    return m_spUnkSite->QueryInterface(riid, ppvSite);
  }
  CComPtr<IUnknown> m_spUnkSite;
};

// The object's controlling unknown: the outer object when aggregated, else its own.
#define DECLARE_GET_CONTROLLING_UNKNOWN()                                      \
 public:                                                                       \
  IUnknown* GetControllingUnknown() {                                          \
    return this->m_pOuterUnknown ? this->m_pOuterUnknown : this->GetUnknown(); \
  }

struct IMarshal : IUnknown {};
QEBO_DEFINE_IID(IMarshal, "00000003-0000-0000-C000-000000000046");

// There is no marshalling between apartments here: the marshaler an object aggregates answers
// only for its identity, so a query for IMarshal through it fails as for an unmarshalable object.
QEBO_API HRESULT CoCreateFreeThreadedMarshaler(IUnknown* punkOuter, IUnknown** ppunkMarshal);

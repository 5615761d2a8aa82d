#pragma once
// Reference counting for hand-made COM objects (those without a class factory or COM map):
//   class Enum final : public qebo::com::RefCounted<Enum, IEnumVARIANT> { ... Next, Skip ... };
//   IEnumVARIANT* e = new Enum(...);      // born with one reference, the creator's
// QueryInterface answers IUnknown and each listed interface. An object that also answers for an
// interface it only derives from (ISequentialStream of an IStream) defines
//   void* QueryMore(REFIID riid);          // the pointer for riid, or null
// The last Release deletes the object (its destructor may be private).
#include <atomic>
#include <type_traits>

#include <com/comtypes.h>

namespace qebo::com {

template <class Self, class First, class... Rest>
class RefCounted : public First, public Rest... {
 public:
  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    void* p = nullptr;
    if (riid == IID_IUnknown || riid == __uuidof(First)) {
      p = static_cast<First*>(this);
    } else {
      ((!p && riid == __uuidof(Rest) ? void(p = static_cast<Rest*>(this)) : void()), ...);
      if constexpr (requires(Self & s) { s.QueryMore(riid); })
        if (!p) p = static_cast<Self*>(this)->QueryMore(riid);
    }
    if (!p) return E_NOINTERFACE;
    AddRef();
    *ppv = p;
    return S_OK;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
  STDMETHODIMP_(ULONG) Release() override {
    ULONG n = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (n == 0) delete this;
    return n;
  }

 protected:
  RefCounted() = default;
  virtual ~RefCounted() = default;

 private:
  std::atomic<ULONG> refs_{1};
};

}  // namespace qebo::com

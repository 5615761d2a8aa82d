#pragma once
// The resource reader object: fills an item or a container (the Resource) from the user
// file's XML text or from a file.
#include <atomic>
#include <optional>
#include <string>

#include <oleauto.h>

#include "qbresdefs/qbresdefs.h"

namespace qebo::resdefs {

class CLCResourceReader final : public CLIResourceReader, public ISupportErrorInfo {
 public:
  CLCResourceReader();
  // A new reader with one reference.
  static HRESULT Create(IDispatch** reader);

  STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
  STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
  STDMETHODIMP_(ULONG) Release() override;
  STDMETHODIMP InterfaceSupportsErrorInfo(REFIID riid) override;

  STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** pp) override;
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override;
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* excep,
                      UINT*) override;

  STDMETHODIMP get_Resource(IDispatch** pVal) override;
  STDMETHODIMP put_Resource(IDispatch* newVal) override;
  STDMETHODIMP LoadFromFile(BSTR bstrFileName) override;
  STDMETHODIMP LoadFromString(BSTR bstrXml) override;
  STDMETHODIMP get_ProgId(BSTR* pVal) override;

  // Objects alive; the library may unload at zero.
  static std::atomic<long>& LockCount();

 private:
  ~CLCResourceReader();
  template <class Parse>
  HRESULT Load(const char* where, Parse parse);

  std::atomic<ULONG> refs_{0};
  IDispatch* resource_ = nullptr;  // counted
  std::optional<std::u16string> progId_;
};

}  // namespace qebo::resdefs

#pragma once
// A certificate store of the certificate API as an object.
#include "signerbase.h"

namespace qebo::qbsigner {

class ATL_NO_VTABLE CLCCertificateStore : public CComObjectRootEx<CComSingleThreadModel>,
                                          public CComCoClass<CLCCertificateStore, &CLSID_CLCCertificateStore>,
                                          public IDispatchImpl<ICLCCertificateStore>,
                                          public ISupportErrorInfoImpl<&IID_ICLCCertificateStore> {
 public:
  DECLARE_REGISTRY(CLCCertificateStore, u"pfj.CLCCertificateStore.1", u"pfj.CLCCertificateStore",
                   u"CLCCertificateStore Class", THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCCertificateStore)
  COM_INTERFACE_ENTRY(ICLCCertificateStore)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()
  STDMETHODIMP Open(BSTR name) override {
    return qebo::com::Guard(
        u"pfj.CLCCertificateStore",
        [&]() -> HRESULT {
          qebo::crypto::StorePtr store(CertOpenSystemStoreW(0, name ? name : u""));
          if (!store) return Error(u"証明書ストアを開けません。", IID_ICLCCertificateStore, E_INVALIDARG);
          store_ = std::move(store);
          return S_OK;
        },
        IID_ICLCCertificateStore);
  }
  STDMETHODIMP get_Count(LONG* pVal) override {
    return qebo::com::Guard(
        u"pfj.CLCCertificateStore",
        [&]() -> HRESULT {
          if (!pVal) return E_POINTER;
          *pVal = store_ ? static_cast<LONG>(qebo::crypto::storeCertificates(store_.get()).size()) : 0;
          return S_OK;
        },
        IID_ICLCCertificateStore);
  }
  STDMETHODIMP get_Item(LONG index, IDispatch** certificate) override {
    return qebo::com::Guard(
        u"pfj.CLCCertificateStore",
        [&]() -> HRESULT {
          if (!certificate) return E_POINTER;
          *certificate = nullptr;
          auto certs = store_ ? qebo::crypto::storeCertificates(store_.get())
                              : decltype(qebo::crypto::storeCertificates(nullptr)){};
          if (index < 0 || index >= static_cast<LONG>(certs.size()))
            return Error(u"指定された番号の証明書はありません。", IID_ICLCCertificateStore, E_INVALIDARG);
          return qbsigner::makeCertificateInfo(certs[index].get(), certificate);
        },
        IID_ICLCCertificateStore);
  }
  STDMETHODIMP Add(IDispatch* certificate) override {
    return qebo::com::Guard(
        u"pfj.CLCCertificateStore",
        [&]() -> HRESULT {
          if (!store_) return Error(u"証明書ストアが開かれていません。", IID_ICLCCertificateStore, E_FAIL);
          qebo::crypto::ContextPtr c(qbsigner::contextOf(certificate));
          if (!c) return Error(u"証明書が不正です。", IID_ICLCCertificateStore, E_INVALIDARG);
          if (!CertAddCertificateContextToStore(store_.get(), c.get(), CERT_STORE_ADD_USE_EXISTING, nullptr))
            return Error(u"証明書を追加できません。", IID_ICLCCertificateStore,
                         static_cast<HRESULT>(GetLastError()));
          return S_OK;
        },
        IID_ICLCCertificateStore);
  }

 private:
  qebo::crypto::StorePtr store_;
};

}  // namespace qebo::qbsigner

// Name comparison, the certificate store object and the card's surface data.
#include "signerbase.h"

class ATL_NO_VTABLE CLCSignerUtility : public CComObjectRootEx<CComSingleThreadModel>,
                                       public CComCoClass<CLCSignerUtility, &CLSID_CLCSignerUtility>,
                                       public IDispatchImpl<ICLCSignerUtility> {
 public:
  DECLARE_REGISTRY(CLCSignerUtility, u"pfj.CLCSignerUtility.1", u"pfj.CLCSignerUtility",
                   u"CLCSignerUtility Class", THREADFLAGS_BOTH)
  BEGIN_COM_MAP(CLCSignerUtility)
  COM_INTERFACE_ENTRY(ICLCSignerUtility)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()
  STDMETHODIMP CompareName(BSTR given, BSTR listed, LONG* result) override {
    if (!result) return E_POINTER;
    *result = qbsigner::compareNames(std::u16string_view(given ? given : u"", SysStringLen(given)),
                                     std::u16string_view(listed ? listed : u"", SysStringLen(listed)));
    return S_OK;
  }
};
OBJECT_ENTRY_AUTO(CLSID_CLCSignerUtility, CLCSignerUtility)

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
    qebo::crypto::StorePtr store(CertOpenSystemStoreW(0, name ? name : u""));
    if (!store) return Error(u"証明書ストアを開けません。", IID_ICLCCertificateStore, E_INVALIDARG);
    store_ = std::move(store);
    return S_OK;
  }
  STDMETHODIMP get_Count(LONG* pVal) override {
    if (!pVal) return E_POINTER;
    *pVal = store_ ? static_cast<LONG>(qebo::crypto::storeCertificates(store_.get()).size()) : 0;
    return S_OK;
  }
  STDMETHODIMP get_Item(LONG index, IDispatch** certificate) override {
    if (!certificate) return E_POINTER;
    *certificate = nullptr;
    auto certs = store_ ? qebo::crypto::storeCertificates(store_.get())
                        : decltype(qebo::crypto::storeCertificates(nullptr)){};
    if (index < 0 || index >= static_cast<LONG>(certs.size()))
      return Error(u"指定された番号の証明書はありません。", IID_ICLCCertificateStore, E_INVALIDARG);
    return qbsigner::makeCertificateInfo(certs[index].get(), certificate);
  }
  STDMETHODIMP Add(IDispatch* certificate) override {
    if (!store_) return Error(u"証明書ストアが開かれていません。", IID_ICLCCertificateStore, E_FAIL);
    qebo::crypto::ContextPtr c(qbsigner::contextOf(certificate));
    if (!c) return Error(u"証明書が不正です。", IID_ICLCCertificateStore, E_INVALIDARG);
    if (!CertAddCertificateContextToStore(store_.get(), c.get(), CERT_STORE_ADD_USE_EXISTING, nullptr))
      return Error(u"証明書を追加できません。", IID_ICLCCertificateStore,
                   static_cast<HRESULT>(GetLastError()));
    return S_OK;
  }

 private:
  qebo::crypto::StorePtr store_;
};
OBJECT_ENTRY_AUTO(CLSID_CLCCertificateStore, CLCCertificateStore)

// The card's surface data is held by the card's own application, whose commands are not known
// here: reading reports that the card cannot be read, and the password is not used or kept.
class ATL_NO_VTABLE CLISurface : public CComObjectRootEx<CComSingleThreadModel>,
                                 public CComCoClass<CLISurface, &CLSID_CLISurface>,
                                 public IDispatchImpl<ICLISurface>,
                                 public ISupportErrorInfoImpl<&IID_ICLISurface> {
 public:
  DECLARE_REGISTRY(CLISurface, u"qbsigner.CLISurface.1", u"qbsigner.CLISurface", u"CLISurface Class",
                   THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLISurface)
  COM_INTERFACE_ENTRY(ICLISurface)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()
  STDMETHODIMP get_Name(VARIANT* pVal) override { return empty(pVal); }
  STDMETHODIMP get_Address(VARIANT* pVal) override { return empty(pVal); }
  STDMETHODIMP get_BirthDate(BSTR* pVal) override { return qbsigner::putText(pVal, u""); }
  STDMETHODIMP get_Sex(BSTR* pVal) override { return qbsigner::putText(pVal, u""); }
  STDMETHODIMP Read(BSTR, BSTR* errorCode, BSTR* errorDetail) override {
    if (!errorCode || !errorDetail) return E_POINTER;
    qbsigner::putText(errorCode, u"HE10001E");
    qbsigner::putText(errorDetail, u"カードの券面情報を読み取れません。");
    return Error(u"カードの券面情報を読み取れません。", IID_ICLISurface,
                 HRESULT_FROM_WIN32(ERROR_NOT_SUPPORTED));
  }

 private:
  static HRESULT empty(VARIANT* pVal) {
    if (!pVal) return E_POINTER;
    VariantInit(pVal);
    return S_OK;
  }
};
OBJECT_ENTRY_AUTO(CLSID_CLISurface, CLISurface)

QEBO_COM_MODULE(&LIBID_QBSIGNERLib, 1, 0, u"qbsigner 1.0 Type Library")

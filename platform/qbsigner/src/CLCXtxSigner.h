#pragma once
// The signer: a certificate with its key from a PKCS #12 file or an IC card, XML signatures of
// documents, and the verification of signed documents and certificate paths.
#include <openssl/rand.h>
#include <winuser.h>
#include <xmlkit/write.h>

#include <optional>
#include <vector>

#include "CLCCertPathError.h"
#include "PinDialog.h"
#include "crypto/card.h"
#include "crypto/xmlsig.h"
#include "signerbase.h"

namespace qebo::qbsigner {

using qebo::crypto::ContextPtr;
using qebo::crypto::StorePtr;
namespace xmlsig = qebo::crypto::xmlsig;

// The bytes of a file named the Windows way; an HRESULT of the system's error on failure.
HRESULT readFile(BSTR path, std::vector<BYTE>& out);
// The stores issuers are looked for in: "CA", "ROOT", "MY".
std::vector<StorePtr> issuerStores();

class ATL_NO_VTABLE CLCXtxSigner : public CComObjectRootEx<CComSingleThreadModel>,
                                   public CComCoClass<CLCXtxSigner, &CLSID_CLCXtxSigner>,
                                   public IDispatchImpl<ICLCXtxSigner2>,
                                   public ISupportErrorInfoImpl<&IID_ICLCXtxSigner> {
 public:
  DECLARE_REGISTRY(CLCXtxSigner, u"pfj.CLCXtxSigner.1", u"pfj.CLCXtxSigner", u"CLCXtxSigner Class",
                   THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CLCXtxSigner)
  COM_INTERFACE_ENTRY(ICLCXtxSigner2)
  COM_INTERFACE_ENTRY(ICLCXtxSigner)
  COM_INTERFACE_ENTRY(IDispatch)
  COM_INTERFACE_ENTRY(ISupportErrorInfo)
  END_COM_MAP()

  STDMETHODIMP SetCertificate(BSTR file, BSTR password, IDispatch** info) override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner",
        [&]() -> HRESULT {
          if (!info) return E_POINTER;
          *info = nullptr;
          ContextPtr cert;
          HRESULT hr = openPfx(file, password, true, cert);
          if (FAILED(hr)) return hr;
          signer_ = std::move(cert);
          return qbsigner::makeCertificateInfo(signer_.get(), info);
        },
        IID_ICLCXtxSigner);
  }

  // The card's certificate and key through the card provider configured under that name; the
  // PIN is asked in our dialog.
  STDMETHODIMP SetCertificateICCard(BSTR provider, VARIANT container, IDispatch** info) override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner",
        [&]() -> HRESULT {
          if (!info) return E_POINTER;
          *info = nullptr;
          std::u16string name = qebo::com::BstrText(provider);
          std::u16string key;
          if (container.vt == VT_BSTR && container.bstrVal) key = qebo::com::BstrText(container.bstrVal);
          ContextPtr cert;
          HRESULT hr = qebo::crypto::card::open(
              name, key, [](std::u16string& pin) { return qbsigner::askPin(GetActiveWindow(), pin); }, cert);
          switch (hr) {
            case S_OK:
              signer_ = std::move(cert);
              return qbsigner::makeCertificateInfo(signer_.get(), info);
            case qebo::crypto::card::kCancelled:
              return Error(u"暗証番号の入力が取り消されました。", IID_ICLCXtxSigner, hr);
            case qebo::crypto::card::kWrongPin:
              return Error(u"暗証番号が正しくありません。", IID_ICLCXtxSigner, hr);
            case qebo::crypto::card::kPinLocked:
              return Error(u"暗証番号がロックされています。", IID_ICLCXtxSigner, hr);
            case CRYPT_E_NOT_FOUND:
              return Error(u"ICカードに使用できる証明書がありません。", IID_ICLCXtxSigner, CRYPT_E_NO_MATCH);
            default:
              return Error(u"ICカードに接続できません。", IID_ICLCXtxSigner, E_ACCESSDENIED);
          }
        },
        IID_ICLCXtxSigner);
  }

  STDMETHODIMP SetCertificateForTA(BSTR file, BSTR password, IDispatch** info) override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner",
        [&]() -> HRESULT {
          if (!info) return E_POINTER;
          *info = nullptr;
          ContextPtr cert;
          HRESULT hr = openPfx(file, password, false, cert);
          if (FAILED(hr)) return hr;
          return qbsigner::makeCertificateInfo(cert.get(), info);
        },
        IID_ICLCXtxSigner);
  }

  STDMETHODIMP LoadFile(BSTR path) override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner",
        [&]() -> HRESULT {
          std::vector<BYTE> bytes;
          HRESULT hr = readFile(path, bytes);
          if (FAILED(hr)) return Error(u"署名済みファイルを読み込めません。", IID_ICLCXtxSigner, hr);
          document_ = std::move(bytes);
          loaded_ = true;
          return S_OK;
        },
        IID_ICLCXtxSigner);
  }

  STDMETHODIMP LoadData(VARIANT data) override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner",
        [&]() -> HRESULT {
          std::vector<BYTE> bytes;
          if (!qbsigner::bytesOf(data, bytes))
            return Error(u"署名済みデータが不正です。", IID_ICLCXtxSigner, E_INVALIDARG);
          document_ = std::move(bytes);
          loaded_ = true;
          return S_OK;
        },
        IID_ICLCXtxSigner);
  }

  STDMETHODIMP get_SignatureCount(LONG* count) override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner",
        [&]() -> HRESULT {
          if (!count) return E_POINTER;
          *count = 0;
          if (!loaded_) return Error(u"署名済みデータが読み込まれていません。", IID_ICLCXtxSigner, E_FAIL);
          auto doc = xmlsig::parse(document_.data(), document_.size());
          if (doc) *count = static_cast<LONG>(xmlsig::signatures(doc.get()).size());
          return S_OK;
        },
        IID_ICLCXtxSigner);
  }

  STDMETHODIMP Verify(LONG* status) override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner",
        [&]() -> HRESULT {
          if (!status) return E_POINTER;
          if (!loaded_) return Error(u"署名済みデータが読み込まれていません。", IID_ICLCXtxSigner, E_FAIL);
          *status = verifyLoaded();
          return S_OK;
        },
        IID_ICLCXtxSigner);
  }

  STDMETHODIMP get_Certificates(VARIANT* certificates) override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner",
        [&]() -> HRESULT { return qbsigner::putObjects(certificates, lastCertificates_); },
        IID_ICLCXtxSigner);
  }

  STDMETHODIMP GetIssuerCertificate(IDispatch* certificate, IDispatch** issuer) override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner",
        [&]() -> HRESULT {
          if (!issuer) return E_POINTER;
          *issuer = nullptr;
          ContextPtr cert(qbsigner::contextOf(certificate));
          if (!cert) return Error(u"証明書が不正です。", IID_ICLCXtxSigner, E_INVALIDARG);
          for (auto& store : issuerStores()) {
            DWORD flags = 0;
            ContextPtr found(CertGetIssuerCertificateFromStore(store.get(), cert.get(), nullptr, &flags));
            if (found) return qbsigner::makeCertificateInfo(found.get(), issuer);
          }
          return S_FALSE;
        },
        IID_ICLCXtxSigner);
  }

  STDMETHODIMP SetIssuanceCheck(BSTR issuerName) override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner",
        [&]() -> HRESULT {
          std::u16string name = qebo::com::BstrText(issuerName);
          if (!name.empty() && name.find(u'=') == std::u16string::npos)
            return Error(u"発行者名が不正です。", IID_ICLCXtxSigner, E_INVALIDARG);
          requiredIssuer_ = name;
          return S_OK;
        },
        IID_ICLCXtxSigner);
  }

  STDMETHODIMP VerifyFile(BSTR path, LONG* status) override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner",
        [&]() -> HRESULT {
          HRESULT hr = LoadFile(path);
          return FAILED(hr) ? hr : Verify(status);
        },
        IID_ICLCXtxSigner);
  }

  STDMETHODIMP SignData(VARIANT data, VARIANT* signedData, BSTR option, BSTR userId) override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner", [&]() -> HRESULT { return Sign(data, signedData, option, userId); },
        IID_ICLCXtxSigner);
  }

  STDMETHODIMP VerifyData(VARIANT data, LONG* status) override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner",
        [&]() -> HRESULT {
          HRESULT hr = LoadData(data);
          return FAILED(hr) ? hr : Verify(status);
        },
        IID_ICLCXtxSigner);
  }

  STDMETHODIMP Reset() override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner",
        [&]() -> HRESULT {
          signer_.reset();
          document_.clear();
          loaded_ = false;
          lastCertificates_.clear();
          requiredIssuer_.clear();
          ignoredAia_.clear();
          return S_OK;
        },
        IID_ICLCXtxSigner);
  }

  STDMETHODIMP GetTrustAnchor(VARIANT source, BSTR password, IDispatch** anchor) override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner",
        [&]() -> HRESULT {
          if (!anchor) return E_POINTER;
          *anchor = nullptr;
          if (source.vt == VT_BSTR) {
            // A certificate file (DER or PEM), or a PKCS #12 file opened with the password.
            std::vector<BYTE> bytes;
            HRESULT hr = readFile(source.bstrVal, bytes);
            if (FAILED(hr)) return Error(u"証明書ファイルを読み込めません。", IID_ICLCXtxSigner, hr);
            ContextPtr cert(CertCreateCertificateContext(X509_ASN_ENCODING, bytes.data(),
                                                         static_cast<DWORD>(bytes.size())));
            if (!cert) {
              BIO* bio = BIO_new_mem_buf(bytes.data(), static_cast<int>(bytes.size()));
              X509* x = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
              BIO_free(bio);
              ERR_clear_error();
              if (x) {
                cert.reset(qebo::crypto::makeContext(x, nullptr));
                X509_free(x);
              }
            }
            if (!cert) {
              hr = openPfx(source.bstrVal, password, false, cert);
              if (FAILED(hr)) return hr;
            }
            return qbsigner::makeCertificateInfo(cert.get(), anchor);
          }
          if (source.vt == VT_DISPATCH || source.vt == VT_UNKNOWN) {
            ContextPtr cert(qbsigner::contextOf(source.punkVal));
            if (!cert) return Error(u"証明書が不正です。", IID_ICLCXtxSigner, E_INVALIDARG);
            // The top of the certificate's chain among the trust anchors we hold.
            PCCERT_CHAIN_CONTEXT chain = nullptr;
            CERT_CHAIN_PARA para{sizeof para, {}};
            if (!CertGetCertificateChain(nullptr, cert.get(), nullptr, nullptr, &para, 0, nullptr, &chain))
              return static_cast<HRESULT>(GetLastError());
            PCERT_SIMPLE_CHAIN simple = chain->rgpChain[0];
            PCCERT_CONTEXT top = simple->rgpElement[simple->cElement - 1]->pCertContext;
            bool trusted = !(chain->TrustStatus.dwErrorStatus &
                             (CERT_TRUST_IS_UNTRUSTED_ROOT | CERT_TRUST_IS_PARTIAL_CHAIN));
            HRESULT hr = trusted ? qbsigner::makeCertificateInfo(top, anchor) : S_FALSE;
            CertFreeCertificateChain(chain);
            return hr;
          }
          return Error(u"トラストアンカーの指定が不正です。", IID_ICLCXtxSigner, E_INVALIDARG);
        },
        IID_ICLCXtxSigner);
  }

  STDMETHODIMP FindCertificate(BSTR issuer, BSTR key, LONG byKind, IDispatch** found) override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner",
        [&]() -> HRESULT {
          if (!found) return E_POINTER;
          *found = nullptr;
          if (byKind != QBSIGNER_FIND_BY_SKI && byKind != QBSIGNER_FIND_BY_SERIAL) return E_INVALIDARG;
          std::u16string wantedIssuer = qebo::com::BstrText(issuer);
          std::u16string wantedKey = qebo::com::BstrText(key);
          auto upper = [](std::u16string s) {
            std::u16string out;
            for (char16_t ch : s)
              if (ch != u' ' && ch != u':')
                out += (ch >= u'a' && ch <= u'z') ? static_cast<char16_t>(ch - 32) : ch;
            return out;
          };
          wantedKey = upper(wantedKey);
          for (auto& store : issuerStores()) {
            for (const auto& c : qebo::crypto::storeCertificates(store.get())) {
              CComPtr<IDispatch> info;
              if (FAILED(qbsigner::makeCertificateInfo(c.get(), &info))) continue;
              CComQIPtr<ICLCCertificateInfo> ci(info);
              CComBSTR dn, id;
              ci->get_IssuerDN(&dn);
              if (byKind == QBSIGNER_FIND_BY_SKI)
                ci->get_SubjectKeyIdentifier(&id);
              else
                ci->get_SerialNumber(&id);
              if (qbsigner::compareNames(wantedIssuer, std::u16string(dn.m_str, dn.Length())) == 0 &&
                  upper(std::u16string(id.m_str, id.Length())) == wantedKey) {
                *found = info.Detach();
                return S_OK;
              }
            }
          }
          return S_FALSE;
        },
        IID_ICLCXtxSigner);
  }

  // Signs the document with the certificate set before; the signature's "Id" begins with the
  // 16-character user text.
  STDMETHODIMP Sign(VARIANT data, VARIANT* signedData, BSTR, BSTR userId) override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner",
        [&]() -> HRESULT {
          if (!signedData) return E_POINTER;
          if (!signer_)
            return Error(u"署名に使用する証明書が設定されていません。", IID_ICLCXtxSigner, NTE_NO_KEY);
          std::vector<BYTE> bytes;
          if (!qbsigner::bytesOf(data, bytes))
            return Error(u"署名対象データが不正です。", IID_ICLCXtxSigner, E_INVALIDARG);
          auto doc = xmlsig::parse(bytes.data(), bytes.size());
          if (!doc) return Error(u"署名対象データがXML文書ではありません。", IID_ICLCXtxSigner, E_INVALIDARG);
          std::u16string id = qebo::com::BstrText(userId);
          BYTE suffix[4];
          RAND_bytes(suffix, sizeof suffix);
          std::string hex = qebo::crypto::toHex(suffix, sizeof suffix);
          id += u"-" + std::u16string(hex.begin(), hex.end());
          HRESULT hr = xmlsig::sign(doc.get(), signer_.get(), id);
          if (hr == E_INVALIDARG) return Error(u"署名対象の要素が見つかりません。", IID_ICLCXtxSigner, hr);
          if (FAILED(hr)) return Error(u"署名に失敗しました。", IID_ICLCXtxSigner, hr);
          std::optional<std::string> written = qebo::xml::writeBytes(*doc);
          std::vector<BYTE> out(written ? written->begin() : std::string::const_iterator{},
                                written ? written->end() : std::string::const_iterator{});
          if (!written) return Error(u"署名済みデータを出力できません。", IID_ICLCXtxSigner, E_FAIL);
          VariantClear(signedData);
          return qbsigner::putBytes(signedData, out);
        },
        IID_ICLCXtxSigner);
  }

  // Issuers whose authority information access is not followed: nothing is ever fetched from the
  // network here, so the list is only kept.
  STDMETHODIMP SetIgnoreAIAIssuers(VARIANT issuers) override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner",
        [&]() -> HRESULT {
          ignoredAia_.clear();
          if (issuers.vt == VT_EMPTY) return S_OK;
          if (issuers.vt != (VT_ARRAY | VT_BSTR) || !issuers.parray) return E_INVALIDARG;
          LONG lo = 0, hi = -1;
          SafeArrayGetLBound(issuers.parray, 1, &lo);
          SafeArrayGetUBound(issuers.parray, 1, &hi);
          for (LONG k = lo; k <= hi; ++k) {
            BSTR b = static_cast<BSTR*>(issuers.parray->pvData)[k - lo];
            ignoredAia_.push_back(qebo::com::BstrText(b));
          }
          return S_OK;
        },
        IID_ICLCXtxSigner);
  }

  // Path check against the trust anchors we hold (the validation server is not asked): the
  // end entity's chain must end at the given trust anchor (any anchor of "ROOT" when none is
  // given) and, when an initial policy set is given, the end entity must assert one of them.
  STDMETHODIMP VerifyCertPath(IDispatch* endEntity, IDispatch* trustAnchor, BSTR, LONG, VARIANT policies,
                              VARIANT* pathCertificates, VARIANT* pathErrors, LONG* status) override {
    return qebo::com::Guard(
        u"pfj.CLCXtxSigner",
        [&]() -> HRESULT {
          if (!pathCertificates || !pathErrors || !status) return E_POINTER;
          VariantInit(pathCertificates);
          VariantInit(pathErrors);
          *status = 0;
          ContextPtr ee(qbsigner::contextOf(endEntity));
          if (!ee) return Error(u"証明書が不正です。", IID_ICLCXtxSigner, E_INVALIDARG);
          ContextPtr anchor(qbsigner::contextOf(trustAnchor));
          PCCERT_CHAIN_CONTEXT chain = nullptr;
          CERT_CHAIN_PARA para{sizeof para, {}};
          if (!CertGetCertificateChain(nullptr, ee.get(), nullptr, nullptr, &para,
                                       CERT_CHAIN_REVOCATION_CHECK_CHAIN, nullptr, &chain))
            return static_cast<HRESULT>(GetLastError());
          std::vector<CComPtr<IDispatch>> certs, errors;
          PCERT_SIMPLE_CHAIN simple = chain->rgpChain[0];
          auto addError = [&](HRESULT code, PCCERT_CONTEXT about) {
            CComObject<CLCCertPathError>* e = nullptr;
            if (FAILED(CComObject<CLCCertPathError>::CreateInstance(&e))) return;
            CComPtr<IDispatch> d;
            e->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d));
            char16_t name[512] = u"";
            if (about) CertGetNameStringW(about, CERT_NAME_RDN_TYPE, 0, nullptr, name, 512);
            e->set(code, name);
            errors.push_back(d);
            *status = QBSIGNER_PATH_FAILED;
          };
          for (DWORD k = 0; k < simple->cElement; ++k) {
            CComPtr<IDispatch> info;
            qbsigner::makeCertificateInfo(simple->rgpElement[k]->pCertContext, &info);
            certs.push_back(info);
          }
          CERT_CHAIN_POLICY_PARA policyPara{sizeof policyPara, 0, nullptr};
          CERT_CHAIN_POLICY_STATUS policy{sizeof policy, 0, 0, 0, nullptr};
          CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_BASE, chain, &policyPara, &policy);
          PCCERT_CONTEXT top = simple->rgpElement[simple->cElement - 1]->pCertContext;
          // Revocation lists are checked where we hold them; an issuer without one is no finding.
          if (static_cast<HRESULT>(policy.dwError) == CRYPT_E_REVOCATION_OFFLINE) policy.dwError = 0;
          if (policy.dwError) {
            PCCERT_CONTEXT about =
                policy.lElementIndex >= 0 ? simple->rgpElement[policy.lElementIndex]->pCertContext : ee.get();
            addError(static_cast<HRESULT>(policy.dwError), about);
          } else if (anchor &&
                     !(top->cbCertEncoded == anchor->cbCertEncoded &&
                       std::memcmp(top->pbCertEncoded, anchor->pbCertEncoded, top->cbCertEncoded) == 0)) {
            addError(CERT_E_UNTRUSTEDROOT, top);
          }
          std::vector<std::u16string> wanted;
          if (policies.vt == (VT_ARRAY | VT_BSTR) && policies.parray) {
            LONG lo = 0, hi = -1;
            SafeArrayGetLBound(policies.parray, 1, &lo);
            SafeArrayGetUBound(policies.parray, 1, &hi);
            for (LONG k = lo; k <= hi; ++k) {
              BSTR b = static_cast<BSTR*>(policies.parray->pvData)[k - lo];
              if (b && *b) wanted.push_back(qebo::com::BstrText(b));
            }
          } else if (policies.vt == VT_BSTR && policies.bstrVal && *policies.bstrVal) {
            wanted.push_back(qebo::com::BstrText(policies.bstrVal));
          }
          if (!wanted.empty()) {
            CComQIPtr<ICLCCertificateInfo> ci(certs.front());
            CComVariant asserted;
            ci->get_Policies(&asserted);
            bool match = false;
            if (asserted.vt == (VT_ARRAY | VT_BSTR)) {
              for (ULONG k = 0; k < asserted.parray->rgsabound[0].cElements && !match; ++k) {
                BSTR b = static_cast<BSTR*>(asserted.parray->pvData)[k];
                for (const auto& w : wanted) match = match || w == qebo::com::BstrText(b);
              }
            }
            if (!match) addError(CERT_E_INVALID_POLICY, ee.get());
          }
          CertFreeCertificateChain(chain);
          qbsigner::putObjects(pathCertificates, certs);
          qbsigner::putObjects(pathErrors, errors);
          return S_OK;
        },
        IID_ICLCXtxSigner);
  }

 private:
  // Opens a PKCS #12 file: the certificate with the private key (withKey), else the file's
  // self-signed certificate (a trust anchor), else its first.
  HRESULT openPfx(BSTR file, BSTR password, bool withKey, ContextPtr& out) {
    std::vector<BYTE> bytes;
    HRESULT hr = readFile(file, bytes);
    if (FAILED(hr)) return Error(u"証明書ファイルを読み込めません。", IID_ICLCXtxSigner, hr);
    CRYPT_DATA_BLOB blob{static_cast<DWORD>(bytes.size()), bytes.data()};
    StorePtr store(PFXImportCertStore(&blob, password ? password : u"", 0));
    if (!store) {
      hr = static_cast<HRESULT>(GetLastError());
      if (hr == HRESULT_FROM_WIN32(ERROR_INVALID_PASSWORD))
        return Error(u"パスワードが正しくありません。", IID_ICLCXtxSigner, hr);
      return Error(u"証明書ファイルが不正です。", IID_ICLCXtxSigner, CRYPT_E_BAD_ENCODE);
    }
    auto certs = qebo::crypto::storeCertificates(store.get());
    for (auto& c : certs) {
      X509* x = qebo::crypto::certX509(c.get());
      bool pick = withKey ? qebo::crypto::certKey(c.get()) != nullptr : X509_check_issued(x, x) == X509_V_OK;
      if (pick) {
        out = std::move(c);
        return S_OK;
      }
    }
    if (!withKey && !certs.empty()) {
      out = std::move(certs.front());
      return S_OK;
    }
    return Error(u"証明書ファイルに使用できる証明書がありません。", IID_ICLCXtxSigner, CRYPT_E_NO_MATCH);
  }

  LONG verifyLoaded() {
    lastCertificates_.clear();
    auto doc = xmlsig::parse(document_.data(), document_.size());
    if (!doc) return QBSIGNER_NOT_XML;
    auto sigs = xmlsig::signatures(doc.get());
    if (sigs.empty()) return QBSIGNER_NO_SIGNATURE;
    if (sigs.size() > QBSIGNER_MAX_SIGNATURES) return QBSIGNER_TOO_MANY;
    LONG broken = 0, flags = 0;
    for (size_t k = 0; k < sigs.size(); ++k) {
      auto v = xmlsig::verify(sigs[k]);
      CComPtr<IDispatch> info;
      if (v.certificate) qbsigner::makeCertificateInfo(v.certificate.get(), &info);
      lastCertificates_.push_back(info);
      if (FAILED(v.status)) {
        broken |= 1L << k;
        continue;
      }
      flags |= certificateFlags(v.certificate.get());
    }
    if (broken) return static_cast<LONG>(0x80000000u | static_cast<uint32_t>(broken));
    return flags;
  }

  LONG certificateFlags(PCCERT_CONTEXT cert) {
    LONG flags = 0;
    if (CertVerifyTimeValidity(nullptr, cert->pCertInfo) != 0) flags |= 0x02;
    PCCERT_CHAIN_CONTEXT chain = nullptr;
    CERT_CHAIN_PARA para{sizeof para, {}};
    if (!CertGetCertificateChain(nullptr, cert, nullptr, nullptr, &para, 0, nullptr, &chain))
      return flags | 0x04;
    CERT_CHAIN_POLICY_PARA policyPara{sizeof policyPara, 0, nullptr};
    CERT_CHAIN_POLICY_STATUS status{sizeof status, 0, 0, 0, nullptr};
    CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_BASE, chain, &policyPara, &status);
    CertFreeCertificateChain(chain);
    switch (static_cast<HRESULT>(status.dwError)) {
      case S_OK:
        break;
      case CERT_E_EXPIRED:
        flags |= 0x02;
        break;
      case CERT_E_UNTRUSTEDROOT:
      case CERT_E_CHAINING:
        flags |= 0x01;
        break;
      default:
        flags |= 0x04;
    }
    if (!requiredIssuer_.empty()) {
      std::u16string issuer =
          qebo::crypto::nameText(X509_get_issuer_name(qebo::crypto::certX509(cert)), CERT_X500_NAME_STR);
      if (qbsigner::compareNames(requiredIssuer_, issuer) != 0) flags |= 0x04;
    }
    return flags;
  }

  ContextPtr signer_;
  std::vector<BYTE> document_;
  bool loaded_ = false;
  std::vector<CComPtr<IDispatch>> lastCertificates_;
  std::u16string requiredIssuer_;
  std::vector<std::u16string> ignoredAia_;
};

}  // namespace qebo::qbsigner

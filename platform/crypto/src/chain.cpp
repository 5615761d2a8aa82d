// Certificate chains: built and checked by OpenSSL against the "ROOT" anchors, with issuers from
// "CA", "MY" and a store the caller adds; the findings in the Windows trust-status form.
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <algorithm>

#include <map>

#include "internal.h"

namespace qebo::crypto {

namespace {

struct ChainData : CERT_CHAIN_CONTEXT {
  CERT_SIMPLE_CHAIN simple{};
  PCERT_SIMPLE_CHAIN simpleList[1]{};
  std::vector<CERT_CHAIN_ELEMENT> elements;
  std::vector<PCERT_CHAIN_ELEMENT> elementList;
};

DWORD statusOf(int err) {
  switch (err) {
    case X509_V_OK:
      return 0;
    case X509_V_ERR_CERT_NOT_YET_VALID:
    case X509_V_ERR_CERT_HAS_EXPIRED:
    case X509_V_ERR_ERROR_IN_CERT_NOT_BEFORE_FIELD:
    case X509_V_ERR_ERROR_IN_CERT_NOT_AFTER_FIELD:
      return CERT_TRUST_IS_NOT_TIME_VALID;
    case X509_V_ERR_CERT_SIGNATURE_FAILURE:
    case X509_V_ERR_UNABLE_TO_DECRYPT_CERT_SIGNATURE:
    case X509_V_ERR_UNABLE_TO_DECODE_ISSUER_PUBLIC_KEY:
      return CERT_TRUST_IS_NOT_SIGNATURE_VALID;
    case X509_V_ERR_CERT_REVOKED:
      return CERT_TRUST_IS_REVOKED;
    case X509_V_ERR_UNABLE_TO_GET_CRL:
    case X509_V_ERR_CRL_NOT_YET_VALID:
    case X509_V_ERR_CRL_HAS_EXPIRED:
    case X509_V_ERR_CRL_SIGNATURE_FAILURE:
    case X509_V_ERR_UNABLE_TO_GET_CRL_ISSUER:
      return CERT_TRUST_REVOCATION_STATUS_UNKNOWN | CERT_TRUST_IS_OFFLINE_REVOCATION;
    case X509_V_ERR_INVALID_CA:
    case X509_V_ERR_PATH_LENGTH_EXCEEDED:
      return CERT_TRUST_INVALID_BASIC_CONSTRAINTS;
    case X509_V_ERR_INVALID_PURPOSE:
    case X509_V_ERR_KEYUSAGE_NO_CERTSIGN:
      return CERT_TRUST_IS_NOT_VALID_FOR_USAGE;
    case X509_V_ERR_DEPTH_ZERO_SELF_SIGNED_CERT:
    case X509_V_ERR_SELF_SIGNED_CERT_IN_CHAIN:
      return CERT_TRUST_IS_UNTRUSTED_ROOT;
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT:
    case X509_V_ERR_UNABLE_TO_GET_ISSUER_CERT_LOCALLY:
      return CERT_TRUST_IS_PARTIAL_CHAIN;
    case X509_V_ERR_INVALID_POLICY_EXTENSION:
    case X509_V_ERR_NO_EXPLICIT_POLICY:
      return CERT_TRUST_INVALID_POLICY_CONSTRAINTS;
    default:
      return CERT_TRUST_INVALID_EXTENSION;
  }
}

int collectErrors(int ok, X509_STORE_CTX* ctx) {
  if (!ok) {
    auto* found = static_cast<std::map<int, DWORD>*>(X509_STORE_CTX_get_app_data(ctx));
    (*found)[X509_STORE_CTX_get_error_depth(ctx)] |= statusOf(X509_STORE_CTX_get_error(ctx));
  }
  return 1;
}

void addCerts(X509_STORE* trusted, STACK_OF(X509) * untrusted, HCERTSTORE store, STACK_OF(X509_CRL) * crls) {
  if (!store) return;
  for (const auto& c : storeCertificates(store)) {
    if (trusted) {
      X509_STORE_add_cert(trusted, certX509(c.get()));
    } else {
      X509_up_ref(certX509(c.get()));
      sk_X509_push(untrusted, certX509(c.get()));
    }
  }
  for (const auto& der : storeCrls(store)) {
    const unsigned char* p = der.data();
    if (X509_CRL* crl = d2i_X509_CRL(nullptr, &p, static_cast<long>(der.size()))) sk_X509_CRL_push(crls, crl);
  }
}

}  // namespace

}  // namespace qebo::crypto

using namespace qebo::crypto;

BOOL CertGetCertificateChain(HCERTCHAINENGINE, PCCERT_CONTEXT pCertContext, LPFILETIME pTime,
                             HCERTSTORE hAdditionalStore, PCERT_CHAIN_PARA, DWORD dwFlags, void*,
                             PCCERT_CHAIN_CONTEXT* ppChainContext) {
  if (!ppChainContext) return fail(E_INVALIDARG, FALSE);
  *ppChainContext = nullptr;
  if (!pCertContext) return fail(E_INVALIDARG, FALSE);

  X509_STORE* trusted = X509_STORE_new();
  STACK_OF(X509)* untrusted = sk_X509_new_null();
  STACK_OF(X509_CRL)* crls = sk_X509_CRL_new_null();
  StorePtr root(CertOpenSystemStoreW(0, u"ROOT"));
  StorePtr ca(CertOpenSystemStoreW(0, u"CA"));
  StorePtr my(CertOpenSystemStoreW(0, u"MY"));
  addCerts(trusted, nullptr, root.get(), crls);
  addCerts(nullptr, untrusted, ca.get(), crls);
  addCerts(nullptr, untrusted, my.get(), crls);
  addCerts(nullptr, untrusted, hAdditionalStore, crls);

  std::map<int, DWORD> found;
  X509_STORE_CTX* ctx = X509_STORE_CTX_new();
  X509_STORE_CTX_init(ctx, trusted, certX509(pCertContext), untrusted);
  X509_STORE_CTX_set0_crls(ctx, crls);
  X509_STORE_CTX_set_verify_cb(ctx, collectErrors);
  X509_STORE_CTX_set_app_data(ctx, &found);
  X509_VERIFY_PARAM* param = X509_STORE_CTX_get0_param(ctx);
  if (pTime) X509_VERIFY_PARAM_set_time(param, fileTimeToUnix(*pTime));
  if (dwFlags & (CERT_CHAIN_REVOCATION_CHECK_CHAIN | CERT_CHAIN_REVOCATION_CHECK_CHAIN_EXCLUDE_ROOT))
    X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_CRL_CHECK | X509_V_FLAG_CRL_CHECK_ALL);
  else if (dwFlags & CERT_CHAIN_REVOCATION_CHECK_END_CERT)
    X509_VERIFY_PARAM_set_flags(param, X509_V_FLAG_CRL_CHECK);
  X509_verify_cert(ctx);
  STACK_OF(X509)* chain = X509_STORE_CTX_get1_chain(ctx);
  X509_STORE_CTX_free(ctx);
  sk_X509_CRL_pop_free(crls, X509_CRL_free);
  sk_X509_pop_free(untrusted, X509_free);
  X509_STORE_free(trusted);
  ERR_clear_error();

  auto data = new ChainData{};
  int n = chain ? sk_X509_num(chain) : 0;
  data->elements.resize(std::max(n, 1));
  DWORD total = 0;
  for (int k = 0; k < static_cast<int>(data->elements.size()); ++k) {
    CERT_CHAIN_ELEMENT& e = data->elements[k];
    e.cbSize = sizeof e;
    e.pCertContext = k == 0 ? CertDuplicateCertificateContext(pCertContext)
                            : makeContext(sk_X509_value(chain, k), nullptr);
    e.TrustStatus.dwErrorStatus = found.count(k) ? found[k] : 0;
    X509* x = certX509(e.pCertContext);
    if (X509_check_issued(x, x) == X509_V_OK) e.TrustStatus.dwInfoStatus |= CERT_TRUST_IS_SELF_SIGNED;
    if (k > 0) data->elements[k - 1].TrustStatus.dwInfoStatus |= CERT_TRUST_HAS_NAME_MATCH_ISSUER;
    total |= e.TrustStatus.dwErrorStatus;
  }
  // Errors reported above the last element built (no issuer found) belong to the chain's top.
  for (const auto& [depth, status] : found)
    if (depth >= static_cast<int>(data->elements.size())) {
      data->elements.back().TrustStatus.dwErrorStatus |= status;
      total |= status;
    }
  sk_X509_pop_free(chain, X509_free);
  ERR_clear_error();
  for (auto& e : data->elements) data->elementList.push_back(&e);
  data->simple.cbSize = sizeof data->simple;
  data->simple.TrustStatus.dwErrorStatus = total;
  data->simple.cElement = static_cast<DWORD>(data->elementList.size());
  data->simple.rgpElement = data->elementList.data();
  data->simpleList[0] = &data->simple;
  data->cbSize = sizeof(CERT_CHAIN_CONTEXT);
  data->TrustStatus.dwErrorStatus = total;
  data->cChain = 1;
  data->rgpChain = data->simpleList;
  *ppChainContext = data;
  return TRUE;
}

void CertFreeCertificateChain(PCCERT_CHAIN_CONTEXT pChainContext) {
  if (!pChainContext) return;
  auto* data = static_cast<ChainData*>(const_cast<CERT_CHAIN_CONTEXT*>(pChainContext));
  for (auto& e : data->elements) CertFreeCertificateContext(e.pCertContext);
  delete data;
}

BOOL CertVerifyCertificateChainPolicy(LPCSTR pszPolicyOID, PCCERT_CHAIN_CONTEXT pChainContext,
                                      PCERT_CHAIN_POLICY_PARA, PCERT_CHAIN_POLICY_STATUS pPolicyStatus) {
  if (pszPolicyOID != CERT_CHAIN_POLICY_BASE || !pChainContext || !pPolicyStatus)
    return fail(E_INVALIDARG, FALSE);
  static const struct {
    DWORD status;
    HRESULT error;
  } order[] = {
      {CERT_TRUST_IS_NOT_SIGNATURE_VALID, TRUST_E_CERT_SIGNATURE},
      {CERT_TRUST_IS_PARTIAL_CHAIN, CERT_E_CHAINING},
      {CERT_TRUST_IS_UNTRUSTED_ROOT, CERT_E_UNTRUSTEDROOT},
      {CERT_TRUST_IS_NOT_TIME_VALID, CERT_E_EXPIRED},
      {CERT_TRUST_IS_REVOKED, CRYPT_E_REVOKED},
      {CERT_TRUST_IS_NOT_VALID_FOR_USAGE | CERT_TRUST_INVALID_BASIC_CONSTRAINTS |
           CERT_TRUST_INVALID_EXTENSION | CERT_TRUST_INVALID_POLICY_CONSTRAINTS,
       CERT_E_WRONG_USAGE},
      {CERT_TRUST_REVOCATION_STATUS_UNKNOWN, CRYPT_E_REVOCATION_OFFLINE},
  };
  pPolicyStatus->dwError = 0;
  pPolicyStatus->lChainIndex = -1;
  pPolicyStatus->lElementIndex = -1;
  for (const auto& o : order) {
    if (!(pChainContext->TrustStatus.dwErrorStatus & o.status)) continue;
    pPolicyStatus->dwError = static_cast<DWORD>(o.error);
    for (DWORD c = 0; c < pChainContext->cChain; ++c) {
      PCERT_SIMPLE_CHAIN chain = pChainContext->rgpChain[c];
      for (DWORD e = 0; e < chain->cElement; ++e)
        if (chain->rgpElement[e]->TrustStatus.dwErrorStatus & o.status) {
          pPolicyStatus->lChainIndex = static_cast<LONG>(c);
          pPolicyStatus->lElementIndex = static_cast<LONG>(e);
          return TRUE;
        }
    }
    return TRUE;
  }
  return TRUE;
}

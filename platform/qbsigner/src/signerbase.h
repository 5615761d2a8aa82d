#pragma once
// What the signer library's classes share: certificate objects around contexts, texts and
// arrays for out parameters.
#include <string>
#include <vector>

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <algorithm>
#include <cstring>

#include "crypto/certbridge.h"
#include <com/kit.h>

#include "qbsigner.h"

// The context behind a certificate object of this library.
struct IQbCertificateAccess : IUnknown {
  virtual PCCERT_CONTEXT context() = 0;
};
QEBO_DEFINE_IID(IQbCertificateAccess, "C2B55D1E-3F0A-4E76-9D43-7A1E2F6B0C80");

namespace qebo::qbsigner {

// A new certificate object for a context (the object takes its own reference).
HRESULT makeCertificateInfo(PCCERT_CONTEXT context, IDispatch** out);
// The context of a certificate object of this library (a new reference), or null.
PCCERT_CONTEXT contextOf(IUnknown* certificate);

// VT_ARRAY|VT_BSTR of the texts, or VT_EMPTY when there are none.
HRESULT putTexts(VARIANT* out, const std::vector<std::u16string>& texts);
// VT_ARRAY|VT_DISPATCH of the objects (null ones as VT_EMPTY elements), or VT_EMPTY when none.
HRESULT putObjects(VARIANT* out, const std::vector<CComPtr<IDispatch>>& objects);
// VT_ARRAY|VT_UI1.
HRESULT putBytes(VARIANT* out, const std::vector<BYTE>& bytes);
// The bytes of a VT_ARRAY|VT_UI1 (by reference too) or of a string's UTF-8 form.
bool bytesOf(const VARIANT& v, std::vector<BYTE>& out);

// Texts of names compared as names: 0 when the same.
LONG compareNames(std::u16string_view a, std::u16string_view b);

}  // namespace qebo::qbsigner

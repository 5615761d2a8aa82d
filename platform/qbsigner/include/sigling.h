#pragma once
// The server-signing library ("Sigling.dll", here Sigling.so beside the communication library):
// the digest, reference ID and signature template the filing service's server signature needs,
// and the check of the signed result. The formats are those of qebo::crypto::xmlsig's server
// signatures (crypto/xmlsig.h), which the local filing service completes with its key.
//
// Out texts are allocated with GlobalAlloc; the caller frees each with GlobalFree.
#include <oleauto.h>

// Answers.
#define SIGLING_OK 0
#define SIGLING_FAILED 1             // the data could not be read or has no content element with an id
#define SIGLING_ALREADY_SIGNED (-2)  // the data carries a signature already

typedef int(WINAPI* PFN_ComputeDigestValue)(LPCSTR path, LPWSTR* digestValue, LPWSTR* referenceId,
                                            LPWSTR* signatureTemplate);
typedef int(WINAPI* PFN_ComputeDigestValueFromData)(VARIANT data, LPWSTR* digestValue, LPWSTR* referenceId,
                                                    LPWSTR* signatureTemplate);
typedef int(WINAPI* PFN_VerifyDigestAndSignatureValue)(LPCSTR path, LPCSTR digestValue);
typedef int(WINAPI* PFN_VerifyDigestAndSignatureValueFromData)(VARIANT data, LPCSTR digestValue);

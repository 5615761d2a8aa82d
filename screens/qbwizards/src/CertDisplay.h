#pragma once
// Certificate display helpers of the screens: the proxy-authority entry of a signer's
// certificate, a certificate's digest, and the name of a registry reader failure.
#include <string>
#include <vector>

#include <atlbase.h>
#include <wincrypt.h>

namespace qebo::qbwizards {

// From a certificate's subject attributes ("name=value"): true when an attribute holding
// "OU=代理権内容：QEBO" (else "Description=代理権内容：QEBO"; the first such attribute wins)
// grants at least one of the 20 authority flags after "QEBO". Then `content` is the text after
// the entry's first "：" and `holder` the value of the last "CN=" attribute (empty when none);
// the outs are written only then.
bool ProxyContentOf(const std::vector<std::u16string>& attributes, std::u16string* holder,
                    std::u16string* content);
// The same read from a certificate information object of the signer library (its subject
// attributes). The function takes over one reference to `certificate` and releases it.
bool GetCertProxyContent(IDispatch* certificate, std::u16string* holder, std::u16string* content);

// The digest of `data` with the algorithm (CALG_SHA1 for a fingerprint) into `out`; false, and
// `out` all zeros, when there is no data, `out` is too small or the hash fails.
bool ComputeDigest(const BYTE* data, DWORD length, BYTE* out, DWORD outLength, ALG_ID algorithm);

// "レジストリ未存在エラー" (-1), "領域不足エラー" (-2), "その他エラー" (any other code).
std::u16string GetRegistryErrorText(long code);

}  // namespace qebo::qbwizards

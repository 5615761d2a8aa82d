#pragma once
// What the server-signing library does with the data it is handed (its exports are in
// sigling/): the digest, reference ID and template of unsigned data, and the check of signed
// data against a digest.
#include <vector>

#include "signerbase.h"
#include "sigling.h"

namespace qebo::qbsigner::sigling {

bool readFile(LPCSTR path, std::vector<BYTE>& out);
// SIGLING_OK with three texts from GlobalAlloc, SIGLING_ALREADY_SIGNED or SIGLING_FAILED.
int compute(const std::vector<BYTE>& bytes, LPWSTR* digest, LPWSTR* referenceId, LPWSTR* signatureTemplate);
// SIGLING_OK when the signature carrying the digest verifies, else SIGLING_FAILED.
int verify(const std::vector<BYTE>& bytes, LPCSTR digest);

}  // namespace qebo::qbsigner::sigling

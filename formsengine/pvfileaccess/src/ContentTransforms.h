#pragma once
// The storage forms of the file I/O object on whole byte strings: UTF-8, base64 (76-character
// lines), a gzip member and the encryption envelope ("ENCID:", the cipher's class ID, the
// cipher output). The envelope's cipher is an obfuscation: it keeps old files readable and
// must not be taken for protection.
#include <string>
#include <string_view>

#include <atlbase.h>

#include "pvfileaccess.h"

namespace qebo::pvfileaccess {

using Bytes = std::string;

// The engine's UTF-8: every UTF-16 unit by itself; decoding gives '?' for a bad sequence and
// stops at a zero byte.
Bytes ToUtf8(std::u16string_view text);
std::u16string FromUtf8(std::string_view bytes);

Bytes Base64Encode(std::string_view in);
HRESULT Base64Decode(std::string_view in, Bytes& out);  // NTE_BAD_DATA on a foreign byte
HRESULT Compress(std::string_view in, Bytes& out);
HRESULT Uncompress(std::string_view in, Bytes& out);

// Description number 1006: decompression failed, the file may be damaged.
inline constexpr int kDescDamaged = 1006;

class ContentTransforms {
 public:
  // Runs the chain of a transform mode; `description` is set to 1006 when the decode chain's
  // uncompress step failed (0 otherwise).
  HRESULT Run(LONG mode, std::string_view in, Bytes& out, int& description);
  HRESULT Encrypt(std::string_view in, Bytes& out);
  HRESULT Decrypt(std::string_view in, Bytes& out);

  // The encoding chain of Create and InsertContent, the decoding chain of ExtractContent.
  static LONG EncodeMode(LONG flags);
  static LONG DecodeMode(LONG flags);

  CLSID cipher = CLSID_NULL;
  bool encrypted = false;
};

}  // namespace qebo::pvfileaccess

// The file I/O object's readers of outside bytes: the first byte picks the delimiter flags and
// the transform mode, the rest is the source. It goes through ExtractContent (delimiters,
// base64, the envelope, gzip, UTF-8) and through each decoding transform on its own.
#include <cstddef>
#include <cstdint>
#include <string>

#include <atlcom.h>
#include <objbase.h>

#include "CoComFile.h"
#include "ContentTransforms.h"

using namespace qebo::pvfileaccess;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 65536) return 0;
  static const bool com = SUCCEEDED(CoInitialize(nullptr));
  (void)com;
  const uint8_t pick = data[0];
  std::string bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  Bytes out;
  Base64Decode(bytes, out);
  Uncompress(bytes, out);
  FromUtf8(bytes);
  ContentTransforms transforms;
  int description = 0;
  static const LONG kDecoding[] = {
      qltUncompress, qltDecodeBase64,           qltDecodeBase64AndUncompress,
      qltDecrypt,    qltDecodeBase64AndDecrypt, qltDecodeBase64AndDecryptAndUncompress};
  transforms.Run(kDecoding[pick % 6], bytes, out, description);

  CComObject<CoComFile>* file = nullptr;
  if (FAILED(CComObject<CoComFile>::CreateInstance(&file))) return 0;
  file->AddRef();
  std::u16string source = FromUtf8(bytes);
  BSTR text = SysAllocStringLen(source.data(), static_cast<UINT>(source.size()));
  BSTR start = SysAllocString(u"<!--S-->"), end = SysAllocString(u"<!--E-->");
  static const LONG kFlags[] = {0x00, 0x01, 0x0C, 0x0D, 0x28, 0x2C, 0x2D};
  BSTR piece = nullptr;
  file->ExtractContent(text, (pick & 0x80) ? start : nullptr, end, 0x02 | kFlags[(pick >> 3) % 7], &piece);
  SysFreeString(piece);
  SysFreeString(text);
  SysFreeString(start);
  SysFreeString(end);
  file->Release();
  return 0;
}

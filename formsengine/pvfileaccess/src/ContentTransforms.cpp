#include <zlib.h>

#include <pvcommon/kroCodePage.h>
#include <pvscrambler.h>

#include "ContentTransforms.h"

namespace qebo::pvfileaccess {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::string_view kEnvelope = "ENCID:";
constexpr size_t kEnvelopeHeader = 22;
// What one uncompress may produce: a small damaged or hostile member must not claim memory
// without bound.
constexpr size_t kMaxInflated = size_t{256} << 20;

void PutGuid(const GUID& g, Bytes& out) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((g.Data1 >> (8 * i)) & 0xFF);
  for (int i = 0; i < 2; ++i) out += static_cast<char>((g.Data2 >> (8 * i)) & 0xFF);
  for (int i = 0; i < 2; ++i) out += static_cast<char>((g.Data3 >> (8 * i)) & 0xFF);
  for (unsigned char b : g.Data4) out += static_cast<char>(b);
}

GUID GetGuid(std::string_view b) {
  auto u = [&](size_t i) { return static_cast<uint32_t>(static_cast<unsigned char>(b[i])); };
  GUID g{};
  g.Data1 = u(0) | u(1) << 8 | u(2) << 16 | u(3) << 24;
  g.Data2 = static_cast<unsigned short>(u(4) | u(5) << 8);
  g.Data3 = static_cast<unsigned short>(u(6) | u(7) << 8);
  for (int i = 0; i < 8; ++i) g.Data4[i] = static_cast<unsigned char>(b[8 + static_cast<size_t>(i)]);
  return g;
}

}  // namespace

Bytes ToUtf8(std::u16string_view text) { return pvcommon::kroWideToUtf8(text); }

std::u16string FromUtf8(std::string_view bytes) {
  std::u16string out;
  size_t at = 0;
  while (at < bytes.size() && bytes[at] != 0) {
    pvcommon::Utf8Sequence s = pvcommon::kroUtf8Decode(bytes, at);
    out += s.value < 0 ? u'?' : static_cast<char16_t>(s.value & 0xFFFF);
    size_t next = s.value < 0 ? at + 1 : at + s.length;
    while (next < bytes.size() && (static_cast<unsigned char>(bytes[next]) & 0xC0) == 0x80) ++next;
    at = next;
  }
  return out;
}

Bytes Base64Encode(std::string_view in) {
  Bytes out;
  out.reserve(in.size() * 4 / 3 + in.size() / 38 + 4);
  size_t emitted = 0;
  auto emit = [&](unsigned v) {
    out += kAlphabet[v & 63];
    ++emitted;
  };
  uint32_t bits = 0;
  int count = 0;
  for (unsigned char b : in) {
    if (emitted && emitted % 76 == 0 && out.back() != '\n') out += "\r\n";
    bits = (bits << 8) | b;
    count += 8;
    while (count >= 6) {
      count -= 6;
      emit(bits >> count);
    }
  }
  if (count == 2) {
    emit(bits << 4);
    out += "==";
  } else if (count == 4) {
    emit(bits << 2);
    out += "=";
  }
  return out;
}

HRESULT Base64Decode(std::string_view in, Bytes& out) {
  Bytes result;
  uint32_t bits = 0;
  int count = 0;
  for (char c : in) {
    if (c == '=') break;
    if (c == '\r' || c == '\n' || c == ' ' || c == '\t') continue;
    const char* p = c ? std::char_traits<char>::find(kAlphabet, 64, c) : nullptr;
    if (!p) return NTE_BAD_DATA;
    bits = (bits << 6) | static_cast<uint32_t>(p - kAlphabet);
    count += 6;
    if (count >= 8) {
      count -= 8;
      result += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  if (count && (bits & ((1u << count) - 1))) return NTE_BAD_DATA;
  out = std::move(result);
  return S_OK;
}

HRESULT Compress(std::string_view in, Bytes& out) {
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return E_FAIL;
  Bytes result("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x0B", 10);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  char chunk[4096];
  int rc;
  do {
    z.next_out = reinterpret_cast<Bytef*>(chunk);
    z.avail_out = sizeof chunk;
    rc = deflate(&z, Z_FINISH);
    result.append(chunk, sizeof chunk - z.avail_out);
  } while (rc == Z_OK || (rc == Z_BUF_ERROR && z.avail_out == 0));
  bool whole = rc == Z_STREAM_END && z.total_in == in.size();
  deflateEnd(&z);
  if (!whole) return E_FAIL;
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(in.data()), static_cast<uInt>(in.size()));
  for (int i = 0; i < 4; ++i) result += static_cast<char>((crc >> (8 * i)) & 0xFF);
  uint32_t length = static_cast<uint32_t>(in.size());
  for (int i = 0; i < 4; ++i) result += static_cast<char>((length >> (8 * i)) & 0xFF);
  out = std::move(result);
  return S_OK;
}

HRESULT Uncompress(std::string_view in, Bytes& out) {
  if (in.size() > 10) {
    if (static_cast<unsigned char>(in[0]) != 0x1F || static_cast<unsigned char>(in[1]) != 0x8B) return E_FAIL;
    in.remove_prefix(10);  // the flag byte is not examined
  }
  Bytes result;
  if (in.empty()) {
    out.clear();
    return S_OK;
  }
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return E_FAIL;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  z.avail_in = static_cast<uInt>(in.size());
  std::string work(std::min<size_t>(in.size() * 25, size_t{1} << 20), '\0');
  HRESULT hr = S_OK;
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(work.data());
    z.avail_out = static_cast<uInt>(work.size());
    int rc = inflate(&z, Z_NO_FLUSH);
    size_t produced = work.size() - z.avail_out;
    if (result.size() + produced > kMaxInflated) {
      hr = E_OUTOFMEMORY;
      break;
    }
    result.append(work.data(), produced);
    if (rc != Z_OK || produced == 0) break;  // the end, an error or a cut-off stream
  }
  inflateEnd(&z);
  if (FAILED(hr)) return hr;
  out = std::move(result);
  return S_OK;
}

HRESULT ContentTransforms::Encrypt(std::string_view in, Bytes& out) {
  encrypted = true;
  CComPtr<IPalvex4> c;
  HRESULT hr = c.CoCreateInstance(cipher, nullptr, CLSCTX_INPROC_SERVER);
  if (FAILED(hr)) return hr;
  if (in.size() > static_cast<size_t>(LONG_MAX) - kEnvelopeHeader) return E_OUTOFMEMORY;
  Bytes result(kEnvelope);
  PutGuid(cipher, result);
  result.resize(kEnvelopeHeader + in.size());
  auto* data = reinterpret_cast<unsigned char*>(result.data());
  hr =
      c->EncryptBuffer(data + kEnvelopeHeader, reinterpret_cast<unsigned char*>(const_cast<char*>(in.data())),
                       static_cast<long>(in.size()));
  if (SUCCEEDED(hr)) out = std::move(result);
  return hr;
}

HRESULT ContentTransforms::Decrypt(std::string_view in, Bytes& out) {
  if (in.substr(0, kEnvelope.size()) != kEnvelope) {
    encrypted = false;
    out.assign(in);
    return S_OK;
  }
  encrypted = true;
  // An envelope cut short has no class ID and no data to decrypt: refused.
  if (in.size() < kEnvelopeHeader) return NTE_BAD_DATA;
  cipher = GetGuid(in.substr(kEnvelope.size(), 16));
  CComPtr<IPalvex4> c;
  HRESULT hr = c.CoCreateInstance(cipher, nullptr, CLSCTX_INPROC_SERVER);
  if (FAILED(hr)) return hr;
  std::string_view data = in.substr(kEnvelopeHeader);
  Bytes result(data.size(), '\0');
  hr = c->DecryptBuffer(reinterpret_cast<unsigned char*>(result.data()),
                        reinterpret_cast<unsigned char*>(const_cast<char*>(data.data())),
                        static_cast<long>(data.size()));
  if (SUCCEEDED(hr)) out = std::move(result);
  return hr;
}

HRESULT ContentTransforms::Run(LONG mode, std::string_view in, Bytes& out, int& description) {
  description = 0;
  Bytes a, b;
  HRESULT hr = S_OK;
  switch (mode) {
    case qltCompress:
      return Compress(in, out);
    case qltUncompress:
      return Uncompress(in, out);
    case qltEncodeBase64:
      out = Base64Encode(in);
      return S_OK;
    case qltDecodeBase64:
      return Base64Decode(in, out);
    case qltCompressAndEncodeBase64:
      if (FAILED(hr = Compress(in, a))) return hr;
      out = Base64Encode(a);
      return S_OK;
    case qltEncrypt:
      return Encrypt(in, out);
    case qltDecrypt:
      return Decrypt(in, out);
    case qltEncryptAndEncodeBase64:
      if (FAILED(hr = Encrypt(in, a))) return hr;
      out = Base64Encode(a);
      return S_OK;
    case qltDecodeBase64AndDecrypt:
      if (FAILED(Base64Decode(in, a))) {
        out.assign(in);
        return S_OK;
      }
      return Decrypt(a, out);
    case qltCompressAndEncryptAndEncodeBase64:
      if (FAILED(hr = Compress(in, a))) return hr;
      if (FAILED(hr = Encrypt(a, b))) return hr;
      out = Base64Encode(b);
      return S_OK;
    case qltDecodeBase64AndUncompress:
    case qltDecodeBase64AndDecryptAndUncompress:
      if (FAILED(Base64Decode(in, a))) {
        out.assign(in);
        return S_OK;
      }
      if (a.empty()) return E_FAIL;
      if (FAILED(hr = Decrypt(a, b))) return hr;
      if (FAILED(hr = Uncompress(b, out))) {
        description = kDescDamaged;
        return E_FAIL;
      }
      return S_OK;
    default:
      out.assign(in);
      return S_OK;
  }
}

LONG ContentTransforms::EncodeMode(LONG f) {
  bool z = f & kComFileCompress, b64 = f & kComFileBase64, enc = f & kComFileEncrypt;
  if (z && b64 && enc) return qltCompressAndEncryptAndEncodeBase64;
  if (z && b64) return qltCompressAndEncodeBase64;
  if (b64 && enc) return qltEncryptAndEncodeBase64;
  if (z) return qltCompress;
  if (b64) return qltEncodeBase64;
  return qltEncodeUTF8;
}

LONG ContentTransforms::DecodeMode(LONG f) {
  bool z = f & kComFileCompress, b64 = f & kComFileBase64, enc = f & kComFileEncrypt;
  if (z && b64) return qltDecodeBase64AndDecryptAndUncompress;
  if (b64 && enc) return qltDecodeBase64AndDecrypt;
  return qltEncodeUTF8;
}

}  // namespace qebo::pvfileaccess

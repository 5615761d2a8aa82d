#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>

#include <com/activation.h>
#include <winapi/winnls.h>

#include "CoComFile.h"

namespace qebo::pvfileaccess {

namespace {

constexpr LPCOLESTR kSource = u"ComFile.ComFile.1";
constexpr int kDescNoDelimitersInFile = 1001;
constexpr int kDescCannotOpen = 1003;
constexpr int kDescNoDelimitersInInput = 1004;

std::u16string_view DescriptionText(int id) {
  switch (id) {
    case kDescNoDelimitersInFile:
      return u"区切り文字ｷｰﾜｰﾄﾞが出力されていません。";
    case kDescCannotOpen:
      return u"出力ﾌｧｲﾙを開けません。";
    case kDescNoDelimitersInInput:
      return u"区切り文字ｷｰﾜｰﾄﾞが入力されていません。";
    case kDescDamaged:
      return u"ﾌｧｲﾙの解凍に失敗しました。ﾌｧｲﾙが壊れている可能性があります。";
    default:
      return u"Unknown Error";
  }
}

std::string PathOf(BSTR name) { return wideToUtf8(com::BstrView(name)); }

bool ReadAll(const std::string& path, Bytes& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return !f.bad();
}

// Creates or truncates the file; 1 cannot open, 2 short write, 0 done.
int WriteAll(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 1;
  size_t n = bytes.empty() ? 0 : std::fwrite(bytes.data(), 1, bytes.size(), f);
  bool closed = std::fclose(f) == 0;
  return n == bytes.size() && closed ? 0 : 2;
}

// The text up to its first U+0000.
std::u16string_view UpToNul(BSTR b) {
  std::u16string_view v = com::BstrView(b);
  return v.substr(0, v.find(u'\0'));
}

}  // namespace

HRESULT CoComFile::Describe(HRESULT hr, int description, const diag::Where& where) {
  return com::ReportFailure(hr, DescriptionText(description), {}, kSource, __uuidof(IComFile), where);
}

STDMETHODIMP CoComFile::Open(BSTR sFileName, LONG lFlag, BSTR* pswd) {
  return com::Guard(kSource, [&]() -> HRESULT {
    fileName_ = com::BstrText(sFileName);
    if (pswd) password_ = com::BstrText(*pswd);
    static constexpr struct {
      bool write, text, line;
      Processing processing;
    } kModes[] = {
        {false, false, false, Processing::None},
        {false, true, false, Processing::None},
        {false, true, true, Processing::None},
        {true, false, false, Processing::None},
        {true, true, false, Processing::None},
        {true, true, true, Processing::None},
        {true, false, false, Processing::Compress},
        {true, true, false, Processing::Compress},
        {true, true, true, Processing::CompressEncrypt},
        {true, false, false, Processing::CompressEncrypt},
        {true, true, false, Processing::CompressEncrypt},
        {true, true, true, Processing::CompressEncrypt},
    };
    if (lFlag >= qltReadBin && lFlag <= qltWriteEncryptedTxtLine) {
      const auto& m = kModes[lFlag - 1];
      write_ = m.write, text_ = m.text, lineMode_ = m.line, processing_ = m.processing;
    }
    opened_ = true;
    if (write_) {
      // Writing starts from an empty buffer: a second Open must not carry the text of the first.
      content_.clear();
      line_.clear();
      writePending_ = true;
      return S_OK;
    }
    Bytes file, inflated;
    if (!ReadAll(PathOf(sFileName), file)) return E_FAIL;
    if (FAILED(Uncompress(file, inflated))) return E_FAIL;
    content_ = FromUtf8(inflated);
    return S_OK;
  });
}

STDMETHODIMP CoComFile::Read(BSTR* psBuff) {
  if (!opened_) return E_ACCESSDENIED;
  if (!com::CheckOut(psBuff)) return E_POINTER;
  *psBuff = nullptr;
  if (write_) return E_FAIL;
  if (text_ && lineMode_) {
    size_t lf = content_.find(u'\n');
    if (lf == std::u16string::npos) {
      line_ = std::move(content_);
      content_.clear();
    } else {
      line_ = content_.substr(0, lf);
      content_.erase(0, lf + 1);
    }
    return com::Out(psBuff, std::u16string_view(line_).substr(0, line_.find(u'\0')));
  }
  return com::Out(psBuff, std::u16string_view(content_).substr(0, content_.find(u'\0')));
}

STDMETHODIMP CoComFile::Write(BSTR sBuff) {
  if (!opened_) return E_ACCESSDENIED;
  if (!write_ || !writePending_) return E_FAIL;
  return com::Guard(kSource, [&] {
    content_ += UpToNul(sBuff);
    if (text_ && lineMode_) content_ += u'\n';
  });
}

STDMETHODIMP CoComFile::Close() {
  return com::Guard(kSource, [&]() -> HRESULT {
    bool pending = writePending_;
    writePending_ = false;
    if (!write_ || !pending) return S_OK;
    std::string path = wideToUtf8(fileName_);
    Bytes bytes;
    if (processing_ == Processing::None) {
      bytes.reserve(content_.size() * 2);
      for (char16_t c : content_) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
      }
      return WriteAll(path, bytes) ? E_FAIL : S_OK;
    }
    if (FAILED(Compress(ToUtf8(content_), bytes))) return E_FAIL;
    if (WriteAll(path, bytes)) return E_FAIL;
    if (processing_ == Processing::CompressEncrypt) {
      Bytes sealed;
      if (FAILED(transforms_.Encrypt(bytes, sealed))) return E_FAIL;
      if (WriteAll(path, sealed)) return E_FAIL;
    }
    return S_OK;
  });
}

STDMETHODIMP CoComFile::Create(BSTR fileName, BSTR text, LONG lConvertFlag) {
  return com::Guard(kSource, [&]() -> HRESULT {
    if (!fileName) return E_FAIL;
    Bytes out;
    int description = 0;
    HRESULT hr = transforms_.Run(ContentTransforms::EncodeMode(lConvertFlag), ToUtf8(com::BstrView(text)),
                                 out, description);
    if (FAILED(hr)) return hr;
    switch (WriteAll(PathOf(fileName), out)) {
      case 1:
        return Describe(E_FAIL, kDescCannotOpen);
      case 2:
        return E_FAIL;
      default:
        return S_OK;
    }
  });
}

STDMETHODIMP CoComFile::InsertContent(BSTR fileName, BSTR start, BSTR content, BSTR end,
                                      LONG lTransformFlag) {
  return com::Guard(kSource, [&]() -> HRESULT {
    Bytes s = ToUtf8(com::BstrView(start)), e = ToUtf8(com::BstrView(end)), piece;
    int description = 0;
    HRESULT hr = transforms_.Run(ContentTransforms::EncodeMode(lTransformFlag),
                                 ToUtf8(com::BstrView(content)), piece, description);
    if (FAILED(hr)) return hr;
    std::string path = PathOf(fileName);
    Bytes file;
    if (!ReadAll(path, file)) return Describe(E_FAIL, kDescCannotOpen);
    size_t at = file.find(s);
    size_t endAt = at == Bytes::npos ? Bytes::npos : file.find(e, at);
    if (at == Bytes::npos || endAt == Bytes::npos || endAt <= at)
      return Describe(E_FAIL, kDescNoDelimitersInFile);
    Bytes rewritten = file.substr(0, at) + s + "\r\n" + piece + "\r\n" + file.substr(endAt);
    switch (WriteAll(path, rewritten)) {
      case 1:
        return Describe(E_FAIL, kDescCannotOpen);
      case 2:
        return E_FAIL;
      default:
        return S_OK;
    }
  });
}

HRESULT CoComFile::Extract(std::string_view source, BSTR start, BSTR end, LONG flags,
                           std::u16string& result) {
  std::string_view piece = source;
  if (!com::BstrView(start).empty()) {
    Bytes s = ToUtf8(com::BstrView(start)), e = ToUtf8(com::BstrView(end));
    size_t at = source.find(s);
    size_t endAt = at == std::string_view::npos ? std::string_view::npos : source.find(e, at);
    if (at != std::string_view::npos && endAt != std::string_view::npos && endAt > at &&
        endAt >= at + s.size()) {
      piece = source.substr(at + s.size(), endAt - at - s.size());
      piece = piece.substr(0, piece.find('\0'));
    } else if (flags & kComFileMustFindDelimiters) {
      return Describe(E_FAIL, kDescNoDelimitersInInput);
    }
  }
  Bytes decoded;
  int description = 0;
  HRESULT hr = transforms_.Run(ContentTransforms::DecodeMode(flags), piece, decoded, description);
  if (FAILED(hr)) return description ? Describe(hr, description) : hr;
  result = FromUtf8(decoded);
  return S_OK;
}

STDMETHODIMP CoComFile::ExtractContent(BSTR fileNameOrBuff, BSTR start, BSTR end, LONG lConvertFlag,
                                       BSTR* pContent) {
  if (!com::CheckOut(pContent)) return E_POINTER;
  *pContent = nullptr;
  return com::Guard(kSource, [&]() -> HRESULT {
    Bytes source;
    if (lConvertFlag & kComFileTextGiven)
      source = ToUtf8(com::BstrView(fileNameOrBuff));
    else if (!ReadAll(PathOf(fileNameOrBuff), source))
      return Describe(E_FAIL, kDescCannotOpen);
    std::u16string piece;
    HRESULT hr = Extract(source, start, end, lConvertFlag, piece);
    if (FAILED(hr)) return hr;
    return com::Out(pContent, piece);
  });
}

STDMETHODIMP CoComFile::TransformBuffer(BSTR bstrIn, LONG transformMode, BSTR* pbstrOut) {
  if (!com::CheckOut(pbstrOut)) return E_POINTER;
  *pbstrOut = nullptr;
  return com::Guard(kSource, [&]() -> HRESULT {
    Bytes out;
    int description = 0;
    HRESULT hr = transforms_.Run(transformMode, ToUtf8(com::BstrView(bstrIn)), out, description);
    if (FAILED(hr)) return description ? Describe(hr, description) : hr;
    std::u16string text = FromUtf8(out);
    if (text.empty()) return S_OK;
    return com::Out(pbstrOut, text);
  });
}

STDMETHODIMP CoComFile::TransformBufferEx(VARIANT vInBuff, LONG transformMode, VARIANT* vOutBuff) {
  if (!com::CheckOut(vOutBuff)) return E_POINTER;
  return com::Guard(kSource, [&]() -> HRESULT {
    auto fail = [&](HRESULT hr) {
      return com::ReportFailure(hr, {}, {}, kSource, __uuidof(IComFile), diag::Where::current());
    };
    Bytes in;
    const VARIANT* v = &vInBuff;
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
    if (v->vt == VT_BSTR) {
      in = ToUtf8(com::BstrView(v->bstrVal));
    } else if (v->vt == VT_UNKNOWN || v->vt == VT_STREAM) {
      if (!v->punkVal) return fail(E_FAIL);
      STATSTG st{};
      if (v->vt == VT_UNKNOWN) {
        CComPtr<ILockBytes> lb;
        if (FAILED(v->punkVal->QueryInterface(__uuidof(ILockBytes), reinterpret_cast<void**>(&lb))))
          return fail(E_FAIL);
        HRESULT hr = lb->Stat(&st, STATFLAG_NONAME);
        if (FAILED(hr)) return fail(hr);
        if (st.cbSize.QuadPart >= (ULONGLONG{1} << 32)) return fail(E_OUTOFMEMORY);
        in.resize(static_cast<size_t>(st.cbSize.QuadPart));
        ULONG got = 0;
        ULARGE_INTEGER zero{};
        if (!in.empty() && FAILED(hr = lb->ReadAt(zero, in.data(), static_cast<ULONG>(in.size()), &got)))
          return fail(hr);
        in.resize(got);
      } else {
        CComPtr<IStream> s;
        if (FAILED(v->punkVal->QueryInterface(__uuidof(IStream), reinterpret_cast<void**>(&s))))
          return fail(E_FAIL);
        HRESULT hr = s->Stat(&st, STATFLAG_NONAME);
        if (FAILED(hr)) return fail(hr);
        if (st.cbSize.QuadPart >= (ULONGLONG{1} << 32)) return fail(E_OUTOFMEMORY);
        LARGE_INTEGER zero{};
        s->Seek(zero, STREAM_SEEK_SET, nullptr);
        in.resize(static_cast<size_t>(st.cbSize.QuadPart));
        ULONG got = 0;
        if (!in.empty() && FAILED(hr = s->Read(in.data(), static_cast<ULONG>(in.size()), &got)))
          return fail(hr);
        in.resize(got);
      }
    } else if (v->vt == (VT_ARRAY | VT_UI1) && v->parray) {
      SAFEARRAY* a = v->parray;
      in.assign(static_cast<const char*>(a->pvData), a->rgsabound[0].cElements);
    } else {
      return E_FAIL;
    }
    Bytes out;
    int description = 0;
    HRESULT hr = transforms_.Run(transformMode, in, out, description);
    if (FAILED(hr)) return description ? Describe(hr, description) : fail(hr);

    VARTYPE target = vOutBuff->vt;
    if (target == VT_EMPTY &&
        (transformMode == qltEncodeBase64 || transformMode == qltCompressAndEncodeBase64 ||
         transformMode == qltEncryptAndEncodeBase64 || transformMode == qltCompressAndEncryptAndEncodeBase64))
      target = VT_BSTR;
    if (target == VT_BSTR) {
      BSTR text = com::MakeBstr(FromUtf8(out));
      if (!text) return fail(E_OUTOFMEMORY);
      VariantClear(vOutBuff);
      vOutBuff->vt = VT_BSTR;
      vOutBuff->bstrVal = text;
      return S_OK;
    }
    if (target == VT_UNKNOWN || target == VT_STREAM) {
      if (!vOutBuff->punkVal) return fail(E_FAIL);
      ULONG written = 0;
      if (target == VT_UNKNOWN) {
        CComPtr<ILockBytes> lb;
        if (FAILED(vOutBuff->punkVal->QueryInterface(__uuidof(ILockBytes), reinterpret_cast<void**>(&lb))))
          return fail(E_FAIL);
        ULARGE_INTEGER zero{};
        lb->WriteAt(zero, out.data(), static_cast<ULONG>(out.size()), &written);
      } else {
        CComPtr<IStream> s;
        if (FAILED(vOutBuff->punkVal->QueryInterface(__uuidof(IStream), reinterpret_cast<void**>(&s))))
          return fail(E_FAIL);
        s->Write(out.data(), static_cast<ULONG>(out.size()), &written);
      }
      return written == out.size() ? S_OK : fail(E_FAIL);
    }
    SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(out.size()));
    if (!a) return S_OK;
    if (!out.empty()) std::memcpy(a->pvData, out.data(), out.size());
    VariantClear(vOutBuff);
    vOutBuff->vt = VT_ARRAY | VT_UI1;
    vOutBuff->parray = a;
    return S_OK;
  });
}

STDMETHODIMP CoComFile::PutClassID(BSTR bsCLSID) {
  CLSID id = CLSID_NULL;
  if (bsCLSID && FAILED(CLSIDFromString(bsCLSID, &id))) id = CLSID_NULL;
  transforms_.cipher = id;
  return S_OK;
}

STDMETHODIMP CoComFile::GetEncryptionFlag(VARIANT_BOOL* pVal) {
  return com::OutBool(pVal, transforms_.encrypted);
}

}  // namespace qebo::pvfileaccess

#include <gtest/gtest.h>

#include <atlbase.h>
#include <objbase.h>
#include <oleauto.h>
#include <zlib.h>

#include <com/text.h>
#include <pvscrambler.h>
#include <testsupport/testroot.h>
#include <winapi/winnls.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "CoComFile.h"
#include "ContentTransforms.h"

using namespace qebo::pvfileaccess;
namespace fs = std::filesystem;

namespace {

constexpr std::u16string_view kCipher = u"{CF3222A7-20FA-11D4-ABC1-00D0B71D6ABB}";
constexpr std::u16string_view kDamaged = u"ﾌｧｲﾙの解凍に失敗しました。ﾌｧｲﾙが壊れている可能性があります。";

std::string FileBytes(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}
void PutFile(const fs::path& p, std::string_view bytes) { std::ofstream(p, std::ios::binary) << bytes; }

std::u16string LastError() {
  CComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, &info) != S_OK || !info) return u"";
  CComBSTR d;
  info->GetDescription(&d);
  return std::u16string(qebo::com::BstrView(d));
}

class ComFile : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    dir_ = qebo::test::dataRoot() / "comfile";
    fs::create_directories(dir_);
    ASSERT_EQ(file_.CoCreateInstance(CLSID_CoComFile, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  }
  void TearDown() override {
    file_.Release();
    CoUninitialize();
  }
  CComBSTR Path(const char* name) { return B(qebo::utf8ToWide((dir_ / name).string())); }
  CComBSTR B(std::u16string_view t) {
    CComBSTR b;
    b.Attach(qebo::com::MakeBstr(t));
    return b;
  }
  std::u16string Extract(BSTR source, LONG flags, HRESULT expect = S_OK, std::u16string_view start = {},
                         std::u16string_view end = {}) {
    CComBSTR out;
    EXPECT_EQ(file_->ExtractContent(source, B(start), B(end), flags, &out), expect);
    return std::u16string(qebo::com::BstrView(out));
  }

  fs::path dir_;
  CComPtr<IComFile2> file_;
};

}  // namespace

TEST(Transforms, GzipMemberLayout) {
  Bytes empty;
  ASSERT_EQ(Compress("", empty), S_OK);
  EXPECT_EQ(empty, std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x0B\x03\x00\0\0\0\0\0\0\0\0", 20));
  Bytes back = "x";
  EXPECT_EQ(Uncompress(empty, back), S_OK);
  EXPECT_EQ(back, "");

  Bytes packed;
  ASSERT_EQ(Compress("abcabcabc", packed), S_OK);
  EXPECT_EQ(packed.substr(packed.size() - 4), std::string("\x09\0\0\0", 4));
  // A member from zlib's own gzip writer reads as well.
  z_stream z{};
  deflateInit2(&z, 9, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  std::string text = "gzip from elsewhere", foreign(128, '\0');
  z.next_in = reinterpret_cast<Bytef*>(text.data());
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(foreign.data());
  z.avail_out = static_cast<uInt>(foreign.size());
  deflate(&z, Z_FINISH);
  foreign.resize(z.total_out);
  deflateEnd(&z);
  ASSERT_EQ(Uncompress(foreign, back), S_OK);
  EXPECT_EQ(back, text);
  EXPECT_EQ(Uncompress("not a gzip member", back), E_FAIL);
}

TEST(Transforms, Base64Lines) {
  std::string line = Base64Encode(std::string(57, '\0'));
  EXPECT_EQ(line, std::string(76, 'A'));
  EXPECT_EQ(Base64Encode(std::string(58, '\0')), std::string(76, 'A') + "\r\nAA==");
  EXPECT_EQ(Base64Encode("ab"), "YWI=");
  EXPECT_EQ(Base64Encode(""), "");

  struct Case {
    std::string_view in;
    HRESULT hr;
    std::string_view out;
  } cases[] = {{"YW\r\n I\t=", S_OK, "ab"},      {"YWI", S_OK, "ab"},
               {"YWI=garbage!", S_OK, "ab"},     {"", S_OK, ""},
               {"YW\xC3\xA9", NTE_BAD_DATA, ""}, {"YR", NTE_BAD_DATA, ""},
               {"Y-I=", NTE_BAD_DATA, ""}};
  for (const auto& c : cases) {
    Bytes out;
    EXPECT_EQ(Base64Decode(c.in, out), c.hr) << c.in;
    if (c.hr == S_OK) {
      EXPECT_EQ(out, c.out) << c.in;
    }
  }
}

TEST(Transforms, Utf8OfEveryUnitByItself) {
  std::u16string pair = u"x\U0001F600y";
  EXPECT_EQ(ToUtf8(pair), "x\xED\xA0\xBD\xED\xB8\x80y");
  EXPECT_EQ(FromUtf8(ToUtf8(pair)), pair);
  EXPECT_EQ(FromUtf8("a\xFF\x80\x80"
                     "b"),
            u"a?b");  // a bad lead and its continuation bytes: one '?'
  EXPECT_EQ(FromUtf8("a\xC0\x80"
                     "b"),
            u"a?b");                        // overlong
  EXPECT_EQ(FromUtf8("a\xE3\x81"), u"a?");  // cut off
  EXPECT_EQ(FromUtf8(std::string("ab\0cd", 5)), u"ab");
}

TEST_F(ComFile, WritesAndReadsWholeFiles) {
  CComBSTR plain = Path("plain.bin");
  BSTR none = nullptr;
  EXPECT_EQ(file_->Read(&none), E_ACCESSDENIED);
  ASSERT_EQ(file_->Open(plain, qltWriteTxtLine, nullptr), S_OK);
  EXPECT_FALSE(fs::exists(dir_ / "plain.bin"));
  EXPECT_EQ(file_->Read(&none), E_FAIL);
  file_->Write(B(u"a"));
  file_->Write(B(u"b"));
  ASSERT_EQ(file_->Close(), S_OK);
  EXPECT_EQ(FileBytes(dir_ / "plain.bin"), std::string("a\0\n\0b\0\n\0", 8));
  EXPECT_EQ(file_->Write(B(u"c")), E_FAIL);

  CComBSTR packed = Path("lines.gz");
  ASSERT_EQ(file_->Open(packed, qltWriteCompressedTxt, nullptr), S_OK);
  file_->Write(B(u"one\r\ntwo\nthree"));
  ASSERT_EQ(file_->Close(), S_OK);
  EXPECT_EQ(FileBytes(dir_ / "lines.gz").substr(0, 2), "\x1F\x8B");
  CComPtr<IComFile2> reader;
  ASSERT_EQ(reader.CoCreateInstance(CLSID_CoComFile, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  ASSERT_EQ(reader->Open(packed, qltReadTxtLine, nullptr), S_OK);
  for (std::u16string_view want : {u"one\r", u"two", u"three", u"", u""}) {
    CComBSTR line;
    ASSERT_EQ(reader->Read(&line), S_OK);
    EXPECT_EQ(qebo::com::BstrView(line), want);
  }
  EXPECT_EQ(reader->Write(B(u"x")), E_FAIL);
  PutFile(dir_ / "plain.txt", "plain text, not compressed");
  EXPECT_EQ(reader->Open(Path("plain.txt"), qltReadBin, nullptr), E_FAIL);  // not in the compressed layout
  ASSERT_EQ(reader->Open(packed, qltReadBin, nullptr), S_OK);
  EXPECT_EQ(reader->Open(Path("plain.txt"), qltReadBin, nullptr), E_FAIL);
  CComBSTR kept;
  ASSERT_EQ(reader->Read(&kept), S_OK);  // a failed Open leaves the content as it was
  EXPECT_EQ(qebo::com::BstrView(kept), u"one\r\ntwo\nthree");
}

TEST_F(ComFile, EncryptedWriteNeedsAUsableCipher) {
  CComBSTR sealed = Path("sealed.bin");
  ASSERT_EQ(file_->Open(sealed, qltWriteCompressedTxtLine, nullptr), S_OK);
  file_->Write(B(u"secret"));
  EXPECT_EQ(file_->Close(), E_FAIL);
  EXPECT_EQ(FileBytes(dir_ / "sealed.bin").substr(0, 2), "\x1F\x8B");  // left compressed

  ASSERT_EQ(file_->PutClassID(B(kCipher)), S_OK);
  ASSERT_EQ(file_->Open(sealed, qltWriteEncryptedTxtLine, nullptr), S_OK);
  file_->Write(B(u"secret"));
  ASSERT_EQ(file_->Close(), S_OK);
  std::string bytes = FileBytes(dir_ / "sealed.bin");
  EXPECT_EQ(bytes.substr(0, 22),
            std::string("ENCID:\xA7\x22\x32\xCF\xFA\x20\xD4\x11\xAB\xC1\x00\xD0\xB7\x1D\x6A\xBB", 22));
  VARIANT_BOOL flag = VARIANT_FALSE;
  file_->GetEncryptionFlag(&flag);
  EXPECT_EQ(flag, VARIANT_TRUE);
  EXPECT_EQ(file_->Open(sealed, qltReadTxt, nullptr), E_FAIL);  // an envelope is not a gzip member
}

TEST_F(ComFile, EveryTransformCombinationRoundTrips) {
  ASSERT_EQ(file_->PutClassID(B(kCipher)), S_OK);
  std::u16string text = u"<form name=\"申告\">\r\n" + std::u16string(300, u'x') + u"\U0001F600</form>";
  struct Pair {
    LONG encode, decode;
  } pairs[] = {{qltEncodeUTF8, qltEncodeUTF8},
               {qltCompress, qltUncompress},
               {qltEncodeBase64, qltDecodeBase64},
               {qltCompressAndEncodeBase64, qltDecodeBase64AndUncompress},
               {qltCompressAndEncodeBase64, qltDecodeBase64AndDecryptAndUncompress},
               {qltEncrypt, qltDecrypt},
               {qltEncryptAndEncodeBase64, qltDecodeBase64AndDecrypt},
               {qltCompressAndEncryptAndEncodeBase64, qltDecodeBase64AndDecryptAndUncompress},
               {qltCompressAndEncryptAndEncodeBase64, qltDecodeBase64AndUncompress}};
  for (const auto& p : pairs) {
    CComVariant in(B(text)), middle, out;
    middle.vt = VT_ARRAY | VT_UI1;  // ask for bytes
    middle.parray = SafeArrayCreateVector(VT_UI1, 0, 0);
    ASSERT_EQ(file_->TransformBufferEx(in, p.encode, &middle), S_OK) << p.encode;
    out.vt = VT_BSTR;
    out.bstrVal = nullptr;
    ASSERT_EQ(file_->TransformBufferEx(middle, p.decode, &out), S_OK) << p.decode;
    ASSERT_EQ(out.vt, VT_BSTR);
    EXPECT_EQ(qebo::com::BstrView(out.bstrVal), text) << p.encode << " " << p.decode;
  }

  // Files: Create with each flag set, read back with ExtractContent and the same flags where the
  // decoding column undoes the encoding.
  struct Flags {
    LONG flags;
    std::string_view prefix;  // how the file starts
    bool readsBack;
  } files[] = {{0, "<form", true},        {0x20, "<form", true},   {0x04, "\x1F\x8B", false},
               {0x24, "\x1F\x8B", false}, {0x08, "PGZvcm", false}, {0x0C, "H4sI", true},
               {0x28, "RU5DSUQ6", true},  {0x2C, "RU5DSUQ6", true}};
  for (const auto& f : files) {
    CComBSTR name = Path("created.txt");
    ASSERT_EQ(file_->Create(name, B(text), f.flags), S_OK) << f.flags;
    EXPECT_EQ(FileBytes(dir_ / "created.txt").substr(0, f.prefix.size()), f.prefix) << f.flags;
    if (f.readsBack) {
      EXPECT_EQ(Extract(name, f.flags), text) << f.flags;
    }
  }
}

TEST_F(ComFile, DamagedEnvelopeIsRefused) {
  ASSERT_EQ(file_->PutClassID(B(kCipher)), S_OK);
  CComVariant in(B(u"payload")), sealed;
  sealed.vt = VT_ARRAY | VT_UI1;
  sealed.parray = SafeArrayCreateVector(VT_UI1, 0, 0);
  ASSERT_EQ(file_->TransformBufferEx(in, qltCompressAndEncryptAndEncodeBase64, &sealed), S_OK);
  std::string bytes(static_cast<const char*>(sealed.parray->pvData), sealed.parray->rgsabound[0].cElements);
  Bytes envelope;
  ASSERT_EQ(Base64Decode(bytes, envelope), S_OK);

  auto decode = [&](const Bytes& damaged, HRESULT expect) {
    CComBSTR out;
    CComBSTR text;
    text.Attach(qebo::com::MakeBstrUtf8(Base64Encode(damaged)));
    EXPECT_EQ(file_->TransformBuffer(text, qltDecodeBase64AndDecryptAndUncompress, &out), expect);
    return std::u16string(qebo::com::BstrView(out));
  };
  EXPECT_EQ(decode(envelope, S_OK), u"payload");
  Bytes otherClass = envelope;
  otherClass[6] ^= 0x01;
  decode(otherClass, REGDB_E_CLASSNOTREG);
  decode(envelope.substr(0, 12), NTE_BAD_DATA);
  Bytes scrambledBody = envelope;
  scrambledBody[23] ^= 0x55;  // the gzip magic, once decrypted, is gone
  decode(scrambledBody, E_FAIL);
  EXPECT_EQ(LastError(), kDamaged);

  // A plain text passes the decode chain unchanged; base64 of a non-gzip fails as damaged.
  EXPECT_EQ(Extract(B(u"<xfa>plain</xfa>"), 0x02 | 0x0C), u"<xfa>plain</xfa>");
  Extract(B(u"bm90IGEgZ3ppcCBtZW1iZXI="), 0x02 | 0x0C, E_FAIL);
  EXPECT_EQ(LastError(), kDamaged);
}

TEST_F(ComFile, DelimitedPieces) {
  CComBSTR page = Path("page.htm");
  PutFile(dir_ / "page.htm", "<!--START-->old<!--END--> tail");
  ASSERT_EQ(file_->InsertContent(page, B(u"<!--START-->"), B(u"新"), B(u"<!--END-->"), 0), S_OK);
  ASSERT_EQ(file_->InsertContent(page, B(u"<!--START-->"), B(u"新"), B(u"<!--END-->"), 0), S_OK);
  EXPECT_EQ(FileBytes(dir_ / "page.htm"), "<!--START-->\r\n\xE6\x96\xB0\r\n<!--END--> tail");
  EXPECT_EQ(Extract(page, 0, S_OK, u"<!--START-->", u"<!--END-->"), u"\r\n新\r\n");

  EXPECT_EQ(file_->InsertContent(page, B(u"<!--X-->"), B(u"c"), B(u"<!--X-->"), 0), E_FAIL);
  EXPECT_EQ(LastError(), u"区切り文字ｷｰﾜｰﾄﾞが出力されていません。");
  EXPECT_EQ(Extract(B(u"a|b|c"), 0x02, S_OK, u"|", u"|"),
            u"a|b|c");  // identical delimiters: the whole source
  // An end delimiter that begins inside the start delimiter encloses nothing: not found.
  EXPECT_EQ(Extract(B(u"xabcdy"), 0x02, S_OK, u"abc", u"bcd"), u"xabcdy");
  Extract(B(u"a|b|c"), 0x03, E_FAIL, u"|", u"|");
  EXPECT_EQ(LastError(), u"区切り文字ｷｰﾜｰﾄﾞが入力されていません。");
  Extract(Path("missing.htm"), 0, E_FAIL);
  EXPECT_EQ(LastError(), u"出力ﾌｧｲﾙを開けません。");
}

TEST_F(ComFile, BuffersAndCipherClass) {
  CComVariant in(B(u"é")), out;
  ASSERT_EQ(file_->TransformBufferEx(in, qltEncodeUTF8, &out), S_OK);
  ASSERT_EQ(out.vt, VT_ARRAY | VT_UI1);
  EXPECT_EQ(std::string(static_cast<const char*>(out.parray->pvData), out.parray->rgsabound[0].cElements),
            "\xC3\xA9");
  CComVariant text;
  ASSERT_EQ(file_->TransformBufferEx(in, qltEncodeBase64, &text), S_OK);
  ASSERT_EQ(text.vt, VT_BSTR);
  EXPECT_EQ(qebo::com::BstrView(text.bstrVal), u"w6k=");

  CComPtr<IStream> stream;
  ASSERT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &stream), S_OK);
  CComVariant streamOut;
  streamOut.vt = VT_STREAM;
  streamOut.punkVal = stream;  // borrowed: VariantClear does not release a VT_STREAM
  ASSERT_EQ(file_->TransformBufferEx(CComVariant(B(u"state")), qltCompressAndEncodeBase64, &streamOut), S_OK);
  CComVariant streamIn;
  streamIn.vt = VT_STREAM;
  streamIn.punkVal = stream;
  CComVariant bag;
  ASSERT_EQ(file_->TransformBufferEx(streamIn, qltDecodeBase64AndUncompress, &bag), S_OK);
  EXPECT_EQ(std::string(static_cast<const char*>(bag.parray->pvData), bag.parray->rgsabound[0].cElements),
            "state");
  streamOut.vt = streamIn.vt = VT_EMPTY;

  ASSERT_EQ(file_->PutClassID(B(u"not a class id")), S_OK);
  CComBSTR sealed;
  EXPECT_EQ(file_->TransformBuffer(B(u"x"), qltEncrypt, &sealed), REGDB_E_CLASSNOTREG);
  VARIANT_BOOL flag = VARIANT_FALSE;
  file_->GetEncryptionFlag(&flag);
  EXPECT_EQ(flag, VARIANT_TRUE);
  CComBSTR plain;
  ASSERT_EQ(file_->TransformBuffer(B(u"x"), qltDecrypt, &plain), S_OK);
  EXPECT_EQ(qebo::com::BstrView(plain), u"x");
  file_->GetEncryptionFlag(&flag);
  EXPECT_EQ(flag, VARIANT_FALSE);
  CComPtr<IUnknown> none;
  EXPECT_EQ(file_->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&none)), E_NOINTERFACE);
}

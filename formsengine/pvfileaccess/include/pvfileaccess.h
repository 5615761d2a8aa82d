#pragma once
// The file I/O object: interfaces, identifiers and dispatch tables of the pvfileaccess server.
#include <atlcom.h>

// The lFlag of Open.
enum qltFileOpenFlagsEnum : LONG {
  qltReadBin = 1,
  qltReadTxt = 2,
  qltReadTxtLine = 3,
  qltWriteBin = 4,
  qltWriteTxt = 5,
  qltWriteTxtLine = 6,
  qltWriteCompressedBin = 7,
  qltWriteCompressedTxt = 8,
  qltWriteCompressedTxtLine = 9,
  qltWriteEncryptedBin = 10,
  qltWriteEncryptedTxt = 11,
  qltWriteEncryptedTxtLine = 12,
};

// The transformMode of TransformBuffer and TransformBufferEx.
enum qltTransformFlagsEnum : LONG {
  qltEncodeUTF8 = 0,
  qltCompress = 1,
  qltUncompress = 2,
  qltEncodeBase64 = 3,
  qltDecodeBase64 = 4,
  qltCompressAndEncodeBase64 = 5,
  qltDecodeBase64AndUncompress = 6,
  qltEncrypt = 7,
  qltDecrypt = 8,
  qltEncryptAndEncodeBase64 = 9,
  qltDecodeBase64AndDecrypt = 10,
  qltCompressAndEncryptAndEncodeBase64 = 11,
  qltDecodeBase64AndDecryptAndUncompress = 12,
};

// The bits of Create's, InsertContent's and ExtractContent's flags.
inline constexpr LONG kComFileMustFindDelimiters = 0x01;
inline constexpr LONG kComFileTextGiven = 0x02;
inline constexpr LONG kComFileCompress = 0x04;
inline constexpr LONG kComFileBase64 = 0x08;
inline constexpr LONG kComFileEncrypt = 0x20;

struct IComFile : IDispatch {
  STDMETHOD(Close)() PURE;
  STDMETHOD(Open)(BSTR sFileName, LONG lFlag, BSTR* pswd) PURE;
  STDMETHOD(Read)(BSTR* psBuff) PURE;
  STDMETHOD(Write)(BSTR sBuff) PURE;
  STDMETHOD(Create)(BSTR fileName, BSTR text, LONG lConvertFlag) PURE;
  STDMETHOD(InsertContent)(BSTR fileName, BSTR start, BSTR content, BSTR end, LONG lTransformFlag) PURE;
  STDMETHOD(ExtractContent)
  (BSTR fileNameOrBuff, BSTR start, BSTR end, LONG lConvertFlag, BSTR* pContent) PURE;
  STDMETHOD(TransformBuffer)(BSTR bstrIn, LONG transformMode, BSTR* pbstrOut) PURE;
  STDMETHOD(TransformBufferEx)(VARIANT vInBuff, LONG transformMode, VARIANT* vOutBuff) PURE;
};
QEBO_DEFINE_IID(IComFile, "2576ED20-F19B-11D1-A3A3-080009DDBC1A");

struct IComFile2 : IComFile {
  STDMETHOD(PutClassID)(BSTR bsCLSID) PURE;
  STDMETHOD(GetEncryptionFlag)(VARIANT_BOOL* pVal) PURE;
};
QEBO_DEFINE_IID(IComFile2, "D6D7D0E0-2113-11D4-ABC1-00D0B71D6ABB");

QEBO_DEFINE_CLSID(CLSID_CoComFile, "2576ED21-F19B-11D1-A3A3-080009DDBC1A");
inline constexpr GUID LIBID_PVFILEACCESSLib = qebo_guid("2576ED13-F19B-11D1-A3A3-080009DDBC1A");

BEGIN_DISPATCH_TABLE(IComFile)
DISP_METHOD_NORETVAL(1, u"Close", &IComFile::Close)
DISP_METHOD_NORETVAL(2, u"Open", &IComFile::Open)
DISP_METHOD(3, u"Read", &IComFile::Read)
DISP_METHOD_NORETVAL(4, u"Write", &IComFile::Write)
DISP_METHOD_NORETVAL(5, u"Create", &IComFile::Create)
DISP_METHOD_NORETVAL(6, u"InsertContent", &IComFile::InsertContent)
DISP_METHOD(7, u"ExtractContent", &IComFile::ExtractContent)
DISP_METHOD(8, u"TransformBuffer", &IComFile::TransformBuffer)
DISP_METHOD(9, u"TransformBufferEx", &IComFile::TransformBufferEx)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE_BASED(IComFile2, IComFile)
DISP_METHOD_NORETVAL(10, u"PutClassID", &IComFile2::PutClassID)
DISP_METHOD(11, u"GetEncryptionFlag", &IComFile2::GetEncryptionFlag)
END_DISPATCH_TABLE()

#pragma once
// The file I/O object "ComFile.ComFile.1": whole files written through Open/Write/Close or
// Create, delimited pieces of files replaced and extracted, buffers transformed.
#include <com/kit.h>

#include <string>

#include "ContentTransforms.h"
#include "pvfileaccess.h"

namespace qebo::pvfileaccess {

class ATL_NO_VTABLE CoComFile
    : public CComObjectRootEx<CComSingleThreadModel>,
      public CComCoClass<CoComFile, &CLSID_CoComFile>,
      public IDispatchImpl<IComFile2, &__uuidof(IComFile2), &LIBID_PVFILEACCESSLib> {
 public:
  DECLARE_REGISTRY(CoComFile, u"ComFile.ComFile.1", u"ComFile.ComFile", u"ComFile Class",
                   THREADFLAGS_APARTMENT)
  BEGIN_COM_MAP(CoComFile)
  COM_INTERFACE_ENTRY(IComFile2)
  COM_INTERFACE_ENTRY(IComFile)
  COM_INTERFACE_ENTRY(IDispatch)
  END_COM_MAP()

  STDMETHODIMP Close() override;
  STDMETHODIMP Open(BSTR sFileName, LONG lFlag, BSTR* pswd) override;
  STDMETHODIMP Read(BSTR* psBuff) override;
  STDMETHODIMP Write(BSTR sBuff) override;
  STDMETHODIMP Create(BSTR fileName, BSTR text, LONG lConvertFlag) override;
  STDMETHODIMP InsertContent(BSTR fileName, BSTR start, BSTR content, BSTR end, LONG lTransformFlag) override;
  STDMETHODIMP ExtractContent(BSTR fileNameOrBuff, BSTR start, BSTR end, LONG lConvertFlag,
                              BSTR* pContent) override;
  STDMETHODIMP TransformBuffer(BSTR bstrIn, LONG transformMode, BSTR* pbstrOut) override;
  STDMETHODIMP TransformBufferEx(VARIANT vInBuff, LONG transformMode, VARIANT* vOutBuff) override;
  STDMETHODIMP PutClassID(BSTR bsCLSID) override;
  STDMETHODIMP GetEncryptionFlag(VARIANT_BOOL* pVal) override;

  // The piece of `source` between the delimiters, decoded by `flags` (ExtractContent on bytes).
  HRESULT Extract(std::string_view source, BSTR start, BSTR end, LONG flags, std::u16string& piece);

 private:
  enum class Processing { None, Compress, CompressEncrypt };
  HRESULT Describe(HRESULT hr, int description,
                   const ::qebo::diag::Where& where = ::qebo::diag::Where::current());

  bool opened_ = false;
  bool write_ = false;
  bool lineMode_ = false;
  bool text_ = true;
  bool writePending_ = false;
  Processing processing_ = Processing::None;
  std::u16string fileName_;
  std::u16string password_;  // accepted, never used
  std::u16string content_;
  std::u16string line_;
  ContentTransforms transforms_;
};

}  // namespace qebo::pvfileaccess

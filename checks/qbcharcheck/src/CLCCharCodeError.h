#pragma once
// One unusable character found by the check: line, byte position, UTF-8 bytes and UTF-16 code
// as lower-case hexadecimal texts. Filled once by the check, then only read.
#include <com/kit.h>

#include "qbcharcheck.h"

namespace qebo::qbcharcheck {

class ATL_NO_VTABLE CLCCharCodeError : public com::DualClass<CLCCharCodeError, CLICharCodeError,
                                                             &CLSID_CLCCharCodeError, &LIBID_QBCHARCHECKLib> {
 public:
  DECLARE_REGISTRY(CLCCharCodeError, u"pfj.CLCCharCodeError.1", u"pfj.CLCCharCodeError",
                   u"CLCCharCodeError Class", THREADFLAGS_APARTMENT)

  STDMETHODIMP get_LineNumber(LONG* pVal) override;
  STDMETHODIMP get_Position(LONG* pVal) override;
  STDMETHODIMP get_CharCodeUTF8(BSTR* pVal) override;
  STDMETHODIMP get_CharCodeWideChar(BSTR* pVal) override;
  // Only once: E_ABORT when the object was already filled.
  STDMETHODIMP Initialize(LONG nLineNumber, LONG nPosition, BSTR bstrCharCodeUTF8,
                          BSTR bstrCharCodeWideChar) override;

 private:
  template <class T>
  HRESULT Get(T* p, const auto& value);

  LONG line_ = 0;
  LONG position_ = -1;  // -1 until filled
  std::u16string utf8_, wide_;
};

}  // namespace qebo::qbcharcheck

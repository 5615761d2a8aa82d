#include "CLCCharCodeError.h"

namespace qebo::qbcharcheck {

template <class T>
HRESULT CLCCharCodeError::Get(T* p, const auto& value) {
  if (position_ < 0) return E_PENDING;  // not filled yet
  return com::Out(p, value, com::kNullIsInvalidArg);
}

STDMETHODIMP CLCCharCodeError::get_LineNumber(LONG* pVal) { return Get(pVal, line_); }
STDMETHODIMP CLCCharCodeError::get_Position(LONG* pVal) { return Get(pVal, position_); }
STDMETHODIMP CLCCharCodeError::get_CharCodeUTF8(BSTR* pVal) { return Get(pVal, utf8_); }
STDMETHODIMP CLCCharCodeError::get_CharCodeWideChar(BSTR* pVal) { return Get(pVal, wide_); }

STDMETHODIMP CLCCharCodeError::Initialize(LONG nLineNumber, LONG nPosition, BSTR bstrCharCodeUTF8,
                                          BSTR bstrCharCodeWideChar) {
  if (position_ != -1) return E_ABORT;
  line_ = nLineNumber;
  position_ = nPosition;
  utf8_ = com::BstrView(bstrCharCodeUTF8);
  wide_ = com::BstrView(bstrCharCodeWideChar);
  return S_OK;
}

}  // namespace qebo::qbcharcheck

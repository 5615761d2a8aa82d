#include "CLCCharCodeCheck.h"

#include <memory>

#include "CLCCharCodeError.h"
#include "CharCheck.h"
#include "InvoiceForms.h"
#include "SkipRanges.h"

namespace qebo::qbcharcheck {

namespace {

struct HandleCloser {
  void operator()(HANDLE h) const { CloseHandle(h); }
};
using FileHandle = std::unique_ptr<void, HandleCloser>;

// A one-dimensional array (lower bound 0) of VARIANT elements under the variant type `vt`.
HRESULT MakeArray(VARTYPE vt, ULONG count, const auto& fill, VARIANT& out) {
  SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 0, count);
  if (!a) return E_OUTOFMEMORY;
  for (ULONG i = 0; i < count; ++i) {
    CComVariant element;
    HRESULT hr = fill(i, element);
    LONG index = static_cast<LONG>(i);
    if (SUCCEEDED(hr)) hr = SafeArrayPutElement(a, &index, &element);
    if (FAILED(hr)) {
      SafeArrayDestroy(a);
      return hr;
    }
  }
  VariantInit(&out);
  out.vt = vt;
  out.parray = a;
  return S_OK;
}

}  // namespace

STDMETHODIMP CLCCharCodeCheck::CheckCharCode(BSTR bstrFileName, VARIANT* pvtErrorList) {
  overMax_ = false;
  if (com::BstrView(bstrFileName).empty() || !pvtErrorList) return Fail(u"1", E_INVALIDARG);
  VariantClear(pvtErrorList);
  FileHandle file(CreateFileW(bstrFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release();
    return Fail(u"2", E_INVALIDARG);
  }
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > 0xFFFFFFFFLL) return Fail(u"3", E_INVALIDARG);
  const DWORD length = static_cast<DWORD>(size.QuadPart);
  std::unique_ptr<BYTE, decltype(&CoTaskMemFree)> bytes(
      static_cast<BYTE*>(CoTaskMemAlloc(length ? length : 1)), &CoTaskMemFree);
  if (!bytes) return Fail(u"8", E_OUTOFMEMORY);
  DWORD read = 0;
  if (length && (!ReadFile(file.get(), bytes.get(), length, &read, nullptr) || read != length))
    return Fail(u"4", E_INVALIDARG);
  file.reset();
  VARIANT noList;
  VariantInit(&noList);
  return CheckCharCodeInData(bytes.get(), length, noList, pvtErrorList);
}

STDMETHODIMP CLCCharCodeCheck::SetMaxErrorCount(LONG newVal) {
  if (newVal <= 0) return E_INVALIDARG;
  max_ = newVal;
  return S_OK;
}

STDMETHODIMP CLCCharCodeCheck::IsOverMaxError(VARIANT_BOOL* pVal) {
  return com::Out(pVal, overMax_ ? VARIANT_TRUE : VARIANT_FALSE);
}

STDMETHODIMP CLCCharCodeCheck::CheckCharCodeInData(BYTE* pBuffer, ULONG dwSizeLow, VARIANT vtSkipPosList,
                                                   VARIANT* pvtErrorList) {
  overMax_ = false;
  if (!pBuffer) return Fail(u"8", E_INVALIDARG);
  if (dwSizeLow == 0) return Fail(u"3", E_INVALIDARG);
  const std::vector<LONG> skips = SkipRanges::Read(vtSkipPosList);
  if (skips.size() % 2) return E_INVALIDARG;
  CheckResult result;
  try {
    result = CharCheck::Check(pBuffer, dwSizeLow, skips, max_);
  } catch (const std::bad_alloc&) {
    return Fail(u"9", E_OUTOFMEMORY);
  }
  overMax_ = result.overMax;

  CComVariant list;
  if (!result.findings.empty()) {
    HRESULT failed = S_OK;
    HRESULT hr = MakeArray(
        VT_ARRAY | VT_DISPATCH, static_cast<ULONG>(result.findings.size()),
        [&](ULONG i, CComVariant& element) {
          CComObject<CLCCharCodeError>* error = nullptr;
          HRESULT hr = CComObject<CLCCharCodeError>::CreateInstance(&error);
          if (FAILED(hr)) return failed = hr;
          CComPtr<CLICharCodeError> held(error);
          const Finding& f = result.findings[i];
          CComBSTR utf8(f.Utf8Text().c_str()), wide(f.WideText().c_str());
          held->Initialize(f.line, f.position, utf8, wide);
          element = held.p;
          return S_OK;
        },
        list);
    if (FAILED(failed)) return Fail(u"5", failed);
    if (FAILED(hr)) return Fail(u"7", hr);
  }
  if (!pvtErrorList) return Fail(u"7", E_POINTER);
  VariantClear(pvtErrorList);
  HRESULT hr = VariantCopy(pvtErrorList, &list);
  return FAILED(hr) ? Fail(u"7", hr) : S_OK;
}

STDMETHODIMP CLCCharCodeCheck::GetSkipTagPositionList(BYTE* pBuffer, ULONG dwSizeLow,
                                                      VARIANT* vtSkipPosList) {
  if (!pBuffer) return Fail(u"8", E_INVALIDARG);
  if (dwSizeLow == 0) return Fail(u"3", E_INVALIDARG);
  if (!com::CheckOut(vtSkipPosList)) return E_POINTER;
  VariantClear(vtSkipPosList);
  return com::Guard(u"pfj.CLCCharCodeCheck", [&] {
    const auto offsets = CharCheck::SkipTagPositions(pBuffer, dwSizeLow);
    if (!offsets) return S_OK;
    return MakeArray(
        VT_ARRAY | VT_INT, static_cast<ULONG>(offsets->size()),
        [&](ULONG i, CComVariant& element) {
          element.vt = VT_INT;
          element.intVal = (*offsets)[i];
          return S_OK;
        },
        *vtSkipPosList);
  });
}

STDMETHODIMP CLCCharCodeCheck::IsInvoiceReport(BSTR bstrReportId, VARIANT_BOOL* pVal) {
  const bool invoice = InvoiceForms::Table().count(com::BstrText(bstrReportId)) != 0;
  return com::Out(pVal, invoice ? VARIANT_TRUE : VARIANT_FALSE);
}

STDMETHODIMP CLCCharCodeCheck::ConvCharCodeInData(BYTE* pBuffer, ULONG dwSizeLow, VARIANT vtSkipPosList,
                                                  BSTR* pVal) {
  if (!pBuffer) return E_INVALIDARG;
  const std::vector<LONG> skips = SkipRanges::Read(vtSkipPosList);
  if (skips.size() % 2) return E_INVALIDARG;
  if (!com::CheckOut(pVal)) return E_POINTER;
  try {
    return com::Out(pVal, CharCheck::Convert(pBuffer, dwSizeLow, skips));
  } catch (...) {
    return E_FAIL;
  }
}

STDMETHODIMP CLCCharCodeCheck::GetSkipListSize(VARIANT vtSkipPosList, ULONG* pVal) {
  return com::Out(pVal, SkipRanges::Count(vtSkipPosList));
}

}  // namespace qebo::qbcharcheck

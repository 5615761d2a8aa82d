// SAFEARRAY: a descriptor preceded by a hidden header that keeps the element type and, for
// interface arrays, the interface id. Bounds are kept in reverse order of creation; the first
// dimension varies fastest in memory.
#include <cstdlib>
#include <cstring>
#include <new>

#include <oleauto.h>

namespace {

struct Header {
  IID iid;
  VARTYPE vt;
  uint16_t pad[3];
};
static_assert(sizeof(Header) % 8 == 0);

Header* headerOf(SAFEARRAY* psa) { return reinterpret_cast<Header*>(psa) - 1; }

ULONG elementSize(VARTYPE vt) {
  if (ULONG n = qebo::com::ScalarSize(vt)) return n;
  switch (vt) {
    case VT_BSTR:
    case VT_DISPATCH:
    case VT_UNKNOWN:
      return sizeof(void*);
    case VT_VARIANT:
      return sizeof(VARIANT);
    case VT_DECIMAL:
      return sizeof(DECIMAL);
    default:
      return 0;
  }
}

USHORT featuresOf(VARTYPE vt) {
  switch (vt) {
    case VT_BSTR:
      return FADF_BSTR | FADF_HAVEVARTYPE;
    case VT_VARIANT:
      return FADF_VARIANT | FADF_HAVEVARTYPE;
    case VT_UNKNOWN:
      return FADF_UNKNOWN | FADF_HAVEIID;
    case VT_DISPATCH:
      return FADF_DISPATCH | FADF_HAVEIID;
    default:
      return FADF_HAVEVARTYPE;
  }
}

bool countElements(const SAFEARRAY* psa, size_t& count) {
  count = 1;
  for (USHORT d = 0; d < psa->cDims; ++d) {
    size_t n = psa->rgsabound[d].cElements;
    if (n && count > SIZE_MAX / n) return false;
    count *= n;
  }
  if (psa->cbElements && count > SIZE_MAX / psa->cbElements) return false;
  return true;
}

size_t elementCount(const SAFEARRAY* psa) {
  size_t n;
  return countElements(psa, n) ? n : 0;
}

// Releases what the elements [first, first+count) own and zeroes them.
void clearElements(SAFEARRAY* psa, size_t first, size_t count) {
  if (!psa->pvData) return;
  auto* base = static_cast<unsigned char*>(psa->pvData) + first * psa->cbElements;
  for (size_t k = 0; k < count; ++k) {
    void* el = base + k * psa->cbElements;
    if (psa->fFeatures & FADF_BSTR) {
      SysFreeString(*static_cast<BSTR*>(el));
    } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
      if (auto* p = *static_cast<IUnknown**>(el)) p->Release();
    } else if (psa->fFeatures & FADF_VARIANT) {
      VariantClear(static_cast<VARIANT*>(el));
    }
  }
  std::memset(base, 0, count * psa->cbElements);
}

HRESULT copyElement(const SAFEARRAY* psa, const void* from, void* to) {
  if (psa->fFeatures & FADF_BSTR) {
    BSTR s = *static_cast<const BSTR*>(from);
    BSTR c = nullptr;
    if (s) {
      c = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s), SysStringByteLen(s));
      if (!c) return E_OUTOFMEMORY;
    }
    *static_cast<BSTR*>(to) = c;
  } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    IUnknown* p = *static_cast<IUnknown* const*>(from);
    if (p) p->AddRef();
    *static_cast<IUnknown**>(to) = p;
  } else if (psa->fFeatures & FADF_VARIANT) {
    auto* v = static_cast<VARIANT*>(to);
    VariantInit(v);
    return VariantCopy(v, static_cast<const VARIANT*>(from));
  } else {
    std::memcpy(to, from, psa->cbElements);
  }
  return S_OK;
}

HRESULT offsetOf(SAFEARRAY* psa, const LONG* rgIndices, size_t& offset) {
  // rgIndices[i] is the index in dimension i as given to SafeArrayCreate, kept in
  // rgsabound[cDims - 1 - i]; the first dimension varies fastest.
  offset = 0;
  for (int d = 0; d < psa->cDims; ++d) {
    const SAFEARRAYBOUND& b = psa->rgsabound[d];
    LONG i = rgIndices[psa->cDims - 1 - d];
    if (i < b.lLbound || static_cast<int64_t>(i) - b.lLbound >= static_cast<int64_t>(b.cElements))
      return DISP_E_BADINDEX;
    offset = offset * b.cElements + static_cast<size_t>(i - b.lLbound);
  }
  return S_OK;
}

}  // namespace

HRESULT SafeArrayAllocDescriptor(UINT cDims, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_POINTER;
  *ppsaOut = nullptr;
  if (cDims < 1 || cDims > 0xFFFF) return E_INVALIDARG;
  size_t bytes = sizeof(Header) + sizeof(SAFEARRAY) + (cDims - 1) * sizeof(SAFEARRAYBOUND);
  auto* block = static_cast<unsigned char*>(std::calloc(1, bytes));
  if (!block) return E_OUTOFMEMORY;
  auto* psa = reinterpret_cast<SAFEARRAY*>(block + sizeof(Header));
  psa->cDims = static_cast<USHORT>(cDims);
  *ppsaOut = psa;
  return S_OK;
}

HRESULT SafeArrayAllocDescriptorEx(VARTYPE vt, UINT cDims, SAFEARRAY** ppsaOut) {
  ULONG size = elementSize(vt);
  if (!size) return DISP_E_BADVARTYPE;
  HRESULT hr = SafeArrayAllocDescriptor(cDims, ppsaOut);
  if (FAILED(hr)) return hr;
  SAFEARRAY* psa = *ppsaOut;
  psa->cbElements = size;
  psa->fFeatures = featuresOf(vt);
  Header* h = headerOf(psa);
  h->vt = vt;
  if (vt == VT_UNKNOWN) h->iid = IID_IUnknown;
  if (vt == VT_DISPATCH) h->iid = IID_IDispatch;
  return S_OK;
}

HRESULT SafeArrayAllocData(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  size_t n;
  if (!countElements(psa, n)) return E_OUTOFMEMORY;
  size_t bytes = n * psa->cbElements;
  psa->pvData = std::calloc(bytes ? bytes : 1, 1);
  return psa->pvData ? S_OK : E_OUTOFMEMORY;
}

SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound) {
  if (!rgsabound || !cDims) return nullptr;
  SAFEARRAY* psa = nullptr;
  if (FAILED(SafeArrayAllocDescriptorEx(vt, cDims, &psa))) return nullptr;
  for (UINT d = 0; d < cDims; ++d) psa->rgsabound[d] = rgsabound[cDims - 1 - d];
  if (FAILED(SafeArrayAllocData(psa))) {
    SafeArrayDestroyDescriptor(psa);
    return nullptr;
  }
  return psa;
}

SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements) {
  SAFEARRAYBOUND b{cElements, lLbound};
  return SafeArrayCreate(vt, 1, &b);
}

HRESULT SafeArrayDestroyData(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  clearElements(psa, 0, elementCount(psa));
  if (!(psa->fFeatures & (FADF_STATIC | FADF_AUTO | FADF_EMBEDDED))) {
    std::free(psa->pvData);
    psa->pvData = nullptr;
  }
  return S_OK;
}

HRESULT SafeArrayDestroyDescriptor(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  std::free(headerOf(psa));
  return S_OK;
}

HRESULT SafeArrayDestroy(SAFEARRAY* psa) {
  if (!psa) return S_OK;
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  SafeArrayDestroyData(psa);
  return SafeArrayDestroyDescriptor(psa);
}

HRESULT SafeArrayLock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (psa->cLocks == 0xFFFF) return E_UNEXPECTED;
  ++psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayUnlock(SAFEARRAY* psa) {
  if (!psa) return E_INVALIDARG;
  if (!psa->cLocks) return E_UNEXPECTED;
  --psa->cLocks;
  return S_OK;
}

HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData) {
  if (!psa || !ppvData) return E_INVALIDARG;
  HRESULT hr = SafeArrayLock(psa);
  *ppvData = SUCCEEDED(hr) ? psa->pvData : nullptr;
  return hr;
}

HRESULT SafeArrayUnaccessData(SAFEARRAY* psa) { return SafeArrayUnlock(psa); }

HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData) {
  if (!psa || !rgIndices || !ppvData) return E_INVALIDARG;
  size_t off;
  HRESULT hr = offsetOf(psa, rgIndices, off);
  if (FAILED(hr)) return hr;
  *ppvData = static_cast<unsigned char*>(psa->pvData) + off * psa->cbElements;
  return S_OK;
}

HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices || !pv) return E_INVALIDARG;
  void* el;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &el);
  if (FAILED(hr)) return hr;
  return copyElement(psa, el, pv);
}

HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv) {
  if (!psa || !rgIndices) return E_INVALIDARG;
  void* el;
  HRESULT hr = SafeArrayPtrOfIndex(psa, rgIndices, &el);
  if (FAILED(hr)) return hr;
  if (psa->fFeatures & FADF_BSTR) {
    // pv is the BSTR itself.
    BSTR s = static_cast<BSTR>(pv);
    BSTR c = nullptr;
    if (s) {
      c = SysAllocStringByteLen(reinterpret_cast<LPCSTR>(s), SysStringByteLen(s));
      if (!c) return E_OUTOFMEMORY;
    }
    SysFreeString(*static_cast<BSTR*>(el));
    *static_cast<BSTR*>(el) = c;
  } else if (psa->fFeatures & (FADF_UNKNOWN | FADF_DISPATCH)) {
    auto* p = static_cast<IUnknown*>(pv);
    if (p) p->AddRef();
    if (auto* old = *static_cast<IUnknown**>(el)) old->Release();
    *static_cast<IUnknown**>(el) = p;
  } else if (psa->fFeatures & FADF_VARIANT) {
    if (!pv) return E_INVALIDARG;
    return VariantCopy(static_cast<VARIANT*>(el), static_cast<VARIANT*>(pv));
  } else {
    if (!pv) return E_INVALIDARG;
    std::memcpy(el, pv, psa->cbElements);
  }
  return S_OK;
}

HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound) {
  if (!psa || !plLbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  *plLbound = psa->rgsabound[psa->cDims - nDim].lLbound;
  return S_OK;
}

HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound) {
  if (!psa || !plUbound) return E_INVALIDARG;
  if (nDim < 1 || nDim > psa->cDims) return DISP_E_BADINDEX;
  const SAFEARRAYBOUND& b = psa->rgsabound[psa->cDims - nDim];
  *plUbound = static_cast<LONG>(static_cast<int64_t>(b.lLbound) + b.cElements - 1);
  return S_OK;
}

UINT SafeArrayGetDim(SAFEARRAY* psa) { return psa ? psa->cDims : 0; }

UINT SafeArrayGetElemsize(SAFEARRAY* psa) { return psa ? psa->cbElements : 0; }

HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt) {
  if (!psa || !pvt) return E_INVALIDARG;
  Header* h = headerOf(psa);
  if (psa->fFeatures & FADF_HAVEIID) {
    *pvt = (psa->fFeatures & FADF_DISPATCH) ? VT_DISPATCH : VT_UNKNOWN;
  } else if (psa->fFeatures & FADF_HAVEVARTYPE) {
    *pvt = h->vt;
  } else if (psa->fFeatures & FADF_BSTR) {
    *pvt = VT_BSTR;
  } else if (psa->fFeatures & FADF_VARIANT) {
    *pvt = VT_VARIANT;
  } else {
    return E_INVALIDARG;
  }
  return S_OK;
}

HRESULT SafeArrayCopyData(SAFEARRAY* psaSource, SAFEARRAY* psaTarget) {
  if (!psaSource || !psaTarget || psaSource->cDims != psaTarget->cDims ||
      psaSource->cbElements != psaTarget->cbElements)
    return E_INVALIDARG;
  for (USHORT d = 0; d < psaSource->cDims; ++d)
    if (psaSource->rgsabound[d].cElements != psaTarget->rgsabound[d].cElements) return E_INVALIDARG;
  size_t n = elementCount(psaSource);
  clearElements(psaTarget, 0, n);
  for (size_t k = 0; k < n; ++k) {
    HRESULT hr =
        copyElement(psaSource, static_cast<unsigned char*>(psaSource->pvData) + k * psaSource->cbElements,
                    static_cast<unsigned char*>(psaTarget->pvData) + k * psaTarget->cbElements);
    if (FAILED(hr)) return hr;
  }
  return S_OK;
}

HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut) {
  if (!ppsaOut) return E_INVALIDARG;
  *ppsaOut = nullptr;
  if (!psa) return S_OK;
  SAFEARRAY* copy = nullptr;
  HRESULT hr = SafeArrayAllocDescriptor(psa->cDims, &copy);
  if (FAILED(hr)) return hr;
  *headerOf(copy) = *headerOf(psa);
  copy->fFeatures = psa->fFeatures & ~(FADF_STATIC | FADF_AUTO | FADF_EMBEDDED);
  copy->cbElements = psa->cbElements;
  for (USHORT d = 0; d < psa->cDims; ++d) copy->rgsabound[d] = psa->rgsabound[d];
  hr = SafeArrayAllocData(copy);
  if (SUCCEEDED(hr)) hr = SafeArrayCopyData(psa, copy);
  if (FAILED(hr)) {
    SafeArrayDestroy(copy);
    return hr;
  }
  *ppsaOut = copy;
  return S_OK;
}

HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew) {
  if (!psa || !psaboundNew) return E_INVALIDARG;
  if (psa->cLocks) return DISP_E_ARRAYISLOCKED;
  if (psa->fFeatures & FADF_FIXEDSIZE) return E_INVALIDARG;
  // The slowest-varying dimension is the one that changes, so elements keep their places.
  size_t oldCount = elementCount(psa);
  size_t perSlice = 1;
  for (USHORT d = 1; d < psa->cDims; ++d) perSlice *= psa->rgsabound[d].cElements;
  size_t newCount = perSlice * psaboundNew->cElements;
  if (newCount < oldCount) clearElements(psa, newCount, oldCount - newCount);
  size_t bytes = newCount * psa->cbElements;
  void* data = std::realloc(psa->pvData, bytes ? bytes : 1);
  if (!data) return E_OUTOFMEMORY;
  psa->pvData = data;
  if (newCount > oldCount)
    std::memset(static_cast<unsigned char*>(data) + oldCount * psa->cbElements, 0,
                (newCount - oldCount) * psa->cbElements);
  psa->rgsabound[0] = *psaboundNew;
  return S_OK;
}

ULONG qebo::com::ScalarSize(VARTYPE vt) {
  switch (vt) {
    case VT_I1:
    case VT_UI1:
      return 1;
    case VT_I2:
    case VT_UI2:
    case VT_BOOL:
      return 2;
    case VT_I4:
    case VT_UI4:
    case VT_INT:
    case VT_UINT:
    case VT_R4:
    case VT_ERROR:
      return 4;
    case VT_I8:
    case VT_UI8:
    case VT_R8:
    case VT_DATE:
    case VT_CY:
      return 8;
    default:
      return 0;
  }
}

#pragma once
// Automation runtime: BSTR, VARIANT, SAFEARRAY, dates and error information.
#include <com/comtypes.h>

// ---- BSTR: a length-prefixed UTF-16 buffer; a null BSTR and an empty one stay different.
QEBO_API BSTR SysAllocString(const OLECHAR* psz);
QEBO_API BSTR SysAllocStringLen(const OLECHAR* strIn, UINT ui);
QEBO_API BSTR SysAllocStringByteLen(LPCSTR psz, UINT len);
QEBO_API INT SysReAllocString(BSTR* pbstr, const OLECHAR* psz);
QEBO_API INT SysReAllocStringLen(BSTR* pbstr, const OLECHAR* psz, UINT len);
QEBO_API void SysFreeString(BSTR bstrString);
QEBO_API UINT SysStringLen(BSTR pbstr);
QEBO_API UINT SysStringByteLen(BSTR bstr);

// ---- VARIANT
#define VARIANT_NOVALUEPROP 0x01
#define VARIANT_ALPHABOOL 0x02
#define VARIANT_NOUSEROVERRIDE 0x04
#define VARIANT_CALENDAR_HIJRI 0x08
#define VARIANT_LOCALBOOL 0x10
#define VARIANT_CALENDAR_THAI 0x20
#define VARIANT_CALENDAR_GREGORIAN 0x40
#define VARIANT_USE_NLS 0x80

#define VAR_TIMEVALUEONLY ((DWORD)0x00000001)
#define VAR_DATEVALUEONLY ((DWORD)0x00000002)
#define VAR_VALIDDATE ((DWORD)0x00000004)
#define VAR_LOCALBOOL ((DWORD)0x00000010)

#define VARCMP_LT 0
#define VARCMP_EQ 1
#define VARCMP_GT 2
#define VARCMP_NULL 3

#define NORM_IGNORECASE 0x00000001

QEBO_API void VariantInit(VARIANTARG* pvarg);
QEBO_API HRESULT VariantClear(VARIANTARG* pvarg);
QEBO_API HRESULT VariantCopy(VARIANTARG* pvargDest, const VARIANTARG* pvargSrc);
QEBO_API HRESULT VariantCopyInd(VARIANT* pvarDest, const VARIANTARG* pvargSrc);
QEBO_API HRESULT VariantChangeType(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, USHORT wFlags,
                                   VARTYPE vt);
QEBO_API HRESULT VariantChangeTypeEx(VARIANTARG* pvargDest, const VARIANTARG* pvarSrc, LCID lcid,
                                     USHORT wFlags, VARTYPE vt);
QEBO_API HRESULT VarCmp(LPVARIANT pvarLeft, LPVARIANT pvarRight, LCID lcid, ULONG dwFlags);
QEBO_API HRESULT VarBstrCmp(BSTR bstrLeft, BSTR bstrRight, LCID lcid, ULONG dwFlags);
QEBO_API HRESULT VarR8Round(double dblIn, int cDecimals, double* pdblResult);
// Arithmetic, logic and concatenation of variants: the result takes the most precise type of
// the operands, integer results that overflow move up a type, Null propagates.
QEBO_API HRESULT VarAdd(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult);
QEBO_API HRESULT VarSub(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult);
QEBO_API HRESULT VarMul(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult);
QEBO_API HRESULT VarDiv(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult);
QEBO_API HRESULT VarIdiv(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult);
QEBO_API HRESULT VarMod(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult);
QEBO_API HRESULT VarPow(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult);
QEBO_API HRESULT VarAnd(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult);
QEBO_API HRESULT VarOr(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult);
QEBO_API HRESULT VarXor(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult);
QEBO_API HRESULT VarEqv(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult);
QEBO_API HRESULT VarImp(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult);
QEBO_API HRESULT VarCat(LPVARIANT pvarLeft, LPVARIANT pvarRight, LPVARIANT pvarResult);
QEBO_API HRESULT VarNeg(LPVARIANT pvarIn, LPVARIANT pvarResult);
QEBO_API HRESULT VarNot(LPVARIANT pvarIn, LPVARIANT pvarResult);
QEBO_API HRESULT VarAbs(LPVARIANT pvarIn, LPVARIANT pvarResult);
QEBO_API HRESULT VarFix(LPVARIANT pvarIn, LPVARIANT pvarResult);
QEBO_API HRESULT VarInt(LPVARIANT pvarIn, LPVARIANT pvarResult);
QEBO_API HRESULT VarRound(LPVARIANT pvarIn, int cDecimals, LPVARIANT pvarResult);
QEBO_API HRESULT VarBstrFromDate(DATE dateIn, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);
QEBO_API HRESULT VarDateFromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, DATE* pdateOut);
QEBO_API HRESULT VarR8FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, DOUBLE* pdblOut);
QEBO_API HRESULT VarI4FromStr(LPCOLESTR strIn, LCID lcid, ULONG dwFlags, LONG* plOut);
QEBO_API HRESULT VarBstrFromR8(DOUBLE dblIn, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);
QEBO_API HRESULT VarBstrFromI4(LONG lIn, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);
QEBO_API HRESULT VarBstrFromBool(VARIANT_BOOL boolIn, LCID lcid, ULONG dwFlags, BSTR* pbstrOut);

QEBO_API INT VariantTimeToSystemTime(DOUBLE vtime, LPSYSTEMTIME lpSystemTime);
QEBO_API INT SystemTimeToVariantTime(LPSYSTEMTIME lpSystemTime, DOUBLE* pvtime);

// ---- SAFEARRAY
QEBO_API SAFEARRAY* SafeArrayCreate(VARTYPE vt, UINT cDims, SAFEARRAYBOUND* rgsabound);
QEBO_API SAFEARRAY* SafeArrayCreateVector(VARTYPE vt, LONG lLbound, ULONG cElements);
QEBO_API HRESULT SafeArrayAllocDescriptor(UINT cDims, SAFEARRAY** ppsaOut);
QEBO_API HRESULT SafeArrayAllocDescriptorEx(VARTYPE vt, UINT cDims, SAFEARRAY** ppsaOut);
QEBO_API HRESULT SafeArrayAllocData(SAFEARRAY* psa);
QEBO_API HRESULT SafeArrayDestroy(SAFEARRAY* psa);
QEBO_API HRESULT SafeArrayDestroyData(SAFEARRAY* psa);
QEBO_API HRESULT SafeArrayDestroyDescriptor(SAFEARRAY* psa);
QEBO_API HRESULT SafeArrayLock(SAFEARRAY* psa);
QEBO_API HRESULT SafeArrayUnlock(SAFEARRAY* psa);
QEBO_API HRESULT SafeArrayAccessData(SAFEARRAY* psa, void** ppvData);
QEBO_API HRESULT SafeArrayUnaccessData(SAFEARRAY* psa);
QEBO_API HRESULT SafeArrayGetElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
QEBO_API HRESULT SafeArrayPutElement(SAFEARRAY* psa, LONG* rgIndices, void* pv);
QEBO_API HRESULT SafeArrayPtrOfIndex(SAFEARRAY* psa, LONG* rgIndices, void** ppvData);
QEBO_API HRESULT SafeArrayGetLBound(SAFEARRAY* psa, UINT nDim, LONG* plLbound);
QEBO_API HRESULT SafeArrayGetUBound(SAFEARRAY* psa, UINT nDim, LONG* plUbound);
QEBO_API UINT SafeArrayGetDim(SAFEARRAY* psa);
QEBO_API UINT SafeArrayGetElemsize(SAFEARRAY* psa);
QEBO_API HRESULT SafeArrayGetVartype(SAFEARRAY* psa, VARTYPE* pvt);
QEBO_API HRESULT SafeArrayCopy(SAFEARRAY* psa, SAFEARRAY** ppsaOut);
QEBO_API HRESULT SafeArrayCopyData(SAFEARRAY* psaSource, SAFEARRAY* psaTarget);
QEBO_API HRESULT SafeArrayRedim(SAFEARRAY* psa, SAFEARRAYBOUND* psaboundNew);

// ---- Error information, per thread
QEBO_API HRESULT SetErrorInfo(ULONG dwReserved, IErrorInfo* perrinfo);
QEBO_API HRESULT GetErrorInfo(ULONG dwReserved, IErrorInfo** pperrinfo);
QEBO_API HRESULT CreateErrorInfo(ICreateErrorInfo** pperrinfo);

namespace qebo::com {
// ANSI (code page 932) to UTF-16 and back; a null source gives a null result.
QEBO_API BSTR AnsiToBstr(const char* s);
QEBO_API char* BstrToAnsi(const OLECHAR* s, UINT len);  // delete[] the result
// Bytes of the value of a fixed-size scalar type (VT_I1 ... VT_DATE, VT_CY); 0 for any other type.
QEBO_API ULONG ScalarSize(VARTYPE vt);
}  // namespace qebo::com

// Type information (ITypeInfo, ITypeLib) belongs to the Automation interfaces.
#include <com/typeinfo.h>

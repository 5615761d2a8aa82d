// Message arrays, and conversions between texts, bytes and VARIANTs.
#include <cstdarg>
#include <cstring>
#include <memory>

#include <oleauto.h>

#include "internal.h"

namespace {

VARIANT makeStringArray(const std::vector<std::u16string>& texts) {
  VARIANT result;
  VariantInit(&result);
  SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, (ULONG)texts.size());
  if (!array) return result;
  VARIANT* items = nullptr;
  if (FAILED(SafeArrayAccessData(array, reinterpret_cast<void**>(&items)))) {
    SafeArrayDestroy(array);
    return result;
  }
  bool ok = true;
  for (size_t i = 0; i < texts.size(); ++i) {
    items[i].vt = VT_BSTR;
    items[i].bstrVal = SysAllocStringLen(texts[i].data(), (UINT)texts[i].size());
    if (!items[i].bstrVal) {
      items[i].vt = VT_EMPTY;
      ok = false;
    }
  }
  SafeArrayUnaccessData(array);
  if (!ok) {
    SafeArrayDestroy(array);
    return result;
  }
  result.vt = VT_ARRAY | VT_VARIANT;
  result.parray = array;
  return result;
}

// A block of the process heap with a zero after the bytes (not counted).
BYTE* newBlock(const void* bytes, size_t length) {
  BYTE* block = static_cast<BYTE*>(HeapAlloc(GetProcessHeap(), 0, length + 1));
  if (!block) return nullptr;
  if (length) memcpy(block, bytes, length);
  block[length] = 0;
  return block;
}

// The VARIANT behind any number of references.
const VARIANT* deref(const VARIANT* v) {
  for (int depth = 0; v && v->vt == (VT_BYREF | VT_VARIANT) && depth < 8; ++depth) v = v->pvarVal;
  return v;
}

// The bytes of a one-dimensional VT_UI1 array, direct or by reference.
bool arrayBytes(const VARIANT* v, const BYTE** data, size_t* length) {
  SAFEARRAY* array = nullptr;
  if (v->vt == (VT_ARRAY | VT_UI1))
    array = v->parray;
  else if (v->vt == (VT_BYREF | VT_ARRAY | VT_UI1) && v->pparray)
    array = *v->pparray;
  else
    return false;
  if (!array || array->cDims != 1 || array->cbElements != 1) return false;
  *data = static_cast<const BYTE*>(array->pvData);
  *length = array->rgsabound[0].cElements;
  return *length == 0 || *data;
}

// The message array as a _variant_t that owns it.
_variant_t arrayOf(const std::vector<std::u16string>& texts) {
  _variant_t result;
  if (!texts.empty()) {
    VARIANT array = makeStringArray(texts);
    result.Attach(array);
  }
  return result;
}

}  // namespace

namespace qbc {
BSTR newBstr(std::u16string_view text) { return SysAllocStringLen(text.data(), (UINT)text.size()); }
UINT bstrLen(BSTR text) { return SysStringLen(text); }
void freeBstr(BSTR text) { SysFreeString(text); }
}  // namespace qbc

_variant_t CLCUtil::CreateArray(const char* code, ...) {
  std::vector<std::u16string> texts;
  if (code) {
    texts.push_back(qbc::textToWide(code));
    va_list args;
    va_start(args, code);
    while (const char* insert = va_arg(args, const char*)) texts.push_back(qbc::textToWide(insert));
    va_end(args);
  }
  return arrayOf(texts);
}

_variant_t CLCUtil::CreateArray(const WCHAR* code, ...) {
  std::vector<std::u16string> texts;
  if (code) {
    texts.push_back(code);
    va_list args;
    va_start(args, code);
    while (const WCHAR* insert = va_arg(args, const WCHAR*)) texts.push_back(insert);
    va_end(args);
  }
  return arrayOf(texts);
}

void CLCUtil::ReleaseArray(VARIANT& array) {
  VariantClear(&array);
  array.vt = VT_EMPTY;
}

long CLCUtil::ConvertBSTRtoByteArray(const WCHAR* text, UINT codePage, BYTE** bytes) {
  if (!bytes) return -1;
  *bytes = nullptr;
  if (!text) return -1;
  std::u16string_view t(text);
  std::string out;
  if (!t.empty()) {
    int n = WideCharToMultiByte(codePage, 0, t.data(), (int)t.size(), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return -1;
    out.resize(n);
    if (WideCharToMultiByte(codePage, 0, t.data(), (int)t.size(), out.data(), n, nullptr, nullptr) != n)
      return -1;
  }
  *bytes = newBlock(out.data(), out.size());
  return *bytes ? (long)out.size() : -1;
}

long CLCUtil::ConvertLPBYTEtoBSTR(const BYTE* bytes, DWORD length, UINT codePage, BSTR* text) {
  if (!text) return -1;
  *text = nullptr;
  if (!bytes && length) return -1;
  std::u16string out;
  if (length) {
    const char* in = reinterpret_cast<const char*>(bytes);
    int n = MultiByteToWideChar(codePage, 0, in, (int)length, nullptr, 0);
    if (n <= 0) return -1;
    out.resize(n);
    if (MultiByteToWideChar(codePage, 0, in, (int)length, out.data(), n) != n) return -1;
  }
  *text = qbc::newBstr(out);
  return *text ? 0 : -1;
}

long CLCUtil::ConvertLPBYTEtoVARIANT(const BYTE* bytes, DWORD length, VARIANT* value) {
  if (!value || (!bytes && length)) return -1;
  SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, length);
  if (!array) return -1;
  if (length) memcpy(array->pvData, bytes, length);
  VariantInit(value);
  value->vt = VT_ARRAY | VT_UI1;
  value->parray = array;
  return 0;
}

long CLCUtil::ConvertVARIANTtoLPBYTE(const VARIANT& value, DWORD* length, BYTE** bytes) {
  if (!length || !bytes) return -1;
  *bytes = nullptr;
  *length = 0;
  const VARIANT* v = deref(&value);
  if (!v) return -1;
  const BYTE* data = nullptr;
  size_t n = 0;
  std::string utf8;
  if (v->vt == VT_BSTR || v->vt == (VT_BYREF | VT_BSTR)) {
    BSTR s = v->vt == VT_BSTR ? v->bstrVal : (v->pbstrVal ? *v->pbstrVal : nullptr);
    utf8 = qbc::wideToUtf8(std::u16string_view(s ? s : u"", s ? SysStringLen(s) : 0));
    data = reinterpret_cast<const BYTE*>(utf8.data());
    n = utf8.size();
  } else if (!arrayBytes(v, &data, &n)) {
    return -1;
  }
  if (n > 0xFFFFFFFEu) return -1;
  *bytes = newBlock(data, n);
  if (!*bytes) return -1;
  *length = (DWORD)n;
  return 0;
}

long CLCUtil::ConvertVARIANTtoBSTR(const VARIANT& value, BSTR* text) {
  if (!text) return -1;
  *text = nullptr;
  const VARIANT* v = deref(&value);
  if (!v) return -1;
  const BYTE* data = nullptr;
  size_t n = 0;
  if (arrayBytes(v, &data, &n)) {
    std::u16string out;
    if (n >= 2 && data[0] == 0xFF && data[1] == 0xFE) {  // UTF-16LE with its mark
      for (size_t i = 2; i + 1 < n; i += 2) out += char16_t(data[i] | (data[i + 1] << 8));
    } else {
      std::string_view bytes(reinterpret_cast<const char*>(data), n);
      if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF") bytes.remove_prefix(3);
      out = qbc::utf8ToWide(bytes);
    }
    *text = qbc::newBstr(out);
    return *text ? 0 : -1;
  }
  VARIANT converted;
  VariantInit(&converted);
  HRESULT hr = VariantChangeType(&converted, v, 0, VT_BSTR);
  if (FAILED(hr)) return hr;
  *text = converted.bstrVal;  // ownership moves to the caller
  return 0;
}

void CLCUtil::FreeByteArray(BYTE* bytes) {
  if (bytes) HeapFree(GetProcessHeap(), 0, bytes);
}

// Texts, arrays and name comparison shared by the signer library's classes.
#include <algorithm>
#include <cstring>

#include "signerbase.h"

namespace qebo::qbsigner {

HRESULT putTexts(VARIANT* out, const std::vector<std::u16string>& texts) {
  if (!out) return E_POINTER;
  VariantInit(out);
  if (texts.empty()) return S_OK;
  SAFEARRAY* sa = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
  if (!sa) return E_OUTOFMEMORY;
  for (LONG k = 0; k < static_cast<LONG>(texts.size()); ++k) {
    CComBSTR b(static_cast<int>(texts[k].size()), texts[k].data());
    SafeArrayPutElement(sa, &k, b.m_str);
  }
  out->vt = VT_ARRAY | VT_BSTR;
  out->parray = sa;
  return S_OK;
}

HRESULT putObjects(VARIANT* out, const std::vector<CComPtr<IDispatch>>& objects) {
  if (!out) return E_POINTER;
  VariantInit(out);
  if (objects.empty()) return S_OK;
  SAFEARRAY* sa = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(objects.size()));
  if (!sa) return E_OUTOFMEMORY;
  for (LONG k = 0; k < static_cast<LONG>(objects.size()); ++k) {
    CComVariant v;
    if (objects[k]) v = objects[k].p;
    SafeArrayPutElement(sa, &k, &v);
  }
  out->vt = VT_ARRAY | VT_VARIANT;
  out->parray = sa;
  return S_OK;
}

HRESULT putBytes(VARIANT* out, const std::vector<BYTE>& bytes) {
  if (!out) return E_POINTER;
  VariantInit(out);
  SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
  if (!sa) return E_OUTOFMEMORY;
  if (!bytes.empty()) std::memcpy(sa->pvData, bytes.data(), bytes.size());
  out->vt = VT_ARRAY | VT_UI1;
  out->parray = sa;
  return S_OK;
}

bool bytesOf(const VARIANT& in, std::vector<BYTE>& out) {
  const VARIANT* v = &in;
  if (v->vt == (VT_VARIANT | VT_BYREF) && v->pvarVal) v = v->pvarVal;
  SAFEARRAY* sa = nullptr;
  if (v->vt == (VT_ARRAY | VT_UI1)) sa = v->parray;
  if (v->vt == (VT_ARRAY | VT_UI1 | VT_BYREF) && v->pparray) sa = *v->pparray;
  if (sa) {
    if (SafeArrayGetDim(sa) != 1) return false;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(sa, 1, &lo);
    SafeArrayGetUBound(sa, 1, &hi);
    const BYTE* p = static_cast<const BYTE*>(sa->pvData);
    out.assign(p, p + (hi >= lo ? hi - lo + 1 : 0));
    return true;
  }
  if (v->vt == VT_BSTR) {
    std::string utf8 = qebo::wideToUtf8(qebo::com::BstrView(v->bstrVal));
    out.assign(utf8.begin(), utf8.end());
    return true;
  }
  return false;
}

namespace {

// A name as a sorted list of "KEY=value" with keys in one spelling, values trimmed, both upper case.
std::vector<std::u16string> normalised(std::u16string_view text) {
  static const struct {
    const char16_t* alias;
    const char16_t* key;
  } aliases[] = {{u"EMAIL", u"E"},     {u"EMAILADDRESS", u"E"}, {u"ST", u"S"},       {u"TITLE", u"T"},
                 {u"GIVENNAME", u"G"}, {u"INITIALS", u"I"},     {u"SURNAME", u"SN"}, {u"STREET", u"STREET"}};
  auto trim = [](std::u16string s) {
    size_t b = s.find_first_not_of(u" \t\r\n\u3000");
    size_t e = s.find_last_not_of(u" \t\r\n\u3000");
    return b == std::u16string::npos ? std::u16string() : s.substr(b, e - b + 1);
  };
  auto upper = [](std::u16string s) {
    if (!s.empty()) CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
    return s;
  };
  std::vector<std::u16string> parts;
  std::u16string cur;
  bool quoted = false;
  for (char16_t ch : text) {
    if (ch == u'"') {
      quoted = !quoted;
      continue;
    }
    if (!quoted && (ch == u',' || ch == u';' || ch == u'+' || ch == u'\r' || ch == u'\n')) {
      parts.push_back(cur);
      cur.clear();
    } else {
      cur += ch;
    }
  }
  parts.push_back(cur);
  std::vector<std::u16string> out;
  for (auto& p : parts) {
    p = trim(p);
    if (p.empty()) continue;
    size_t eq = p.find(u'=');
    std::u16string key = eq == std::u16string::npos ? u"" : upper(trim(p.substr(0, eq)));
    std::u16string value = upper(trim(eq == std::u16string::npos ? p : p.substr(eq + 1)));
    for (const auto& a : aliases)
      if (key == a.alias) key = a.key;
    out.push_back(key + u"=" + value);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

LONG compareNames(std::u16string_view a, std::u16string_view b) {
  auto na = normalised(a), nb = normalised(b);
  return !na.empty() && na == nb ? 0 : 1;
}

}  // namespace qebo::qbsigner

// The kit's out-of-line parts: failure reports, XML forms and the attribute walk.
#include <cstdio>
#include <vector>

#include <com/kit.h>
#include <winapi/winnls.h>

namespace qebo::com {

BSTR MakeBstrUtf8(const char* utf8, size_t length) {
  return MakeBstr(utf8ToWide(std::string_view(utf8 ? utf8 : "", utf8 ? length : 0)));
}

namespace {

int LogKindOf(HRESULT hr) {
  switch (hr) {
    case E_OUTOFMEMORY:
      return diag::kLogOutOfMemory;
    case E_INVALIDARG:
      return diag::kLogInvalidArg;
    case E_POINTER:
      return diag::kLogPointer;
    case E_NOTIMPL:
      return diag::kLogNotImpl;
    case E_UNEXPECTED:
      return diag::kLogException;
    default:
      return diag::kLogFail;
  }
}

}  // namespace

HRESULT ReportFailure(HRESULT hr, std::u16string_view description, std::string_view logText, LPCOLESTR source,
                      const IID& iid, const ::qebo::diag::Where& where) noexcept {
  try {
    std::u16string text(description);
    if (text.empty()) {
      std::u16string* system = HResultMessage(hr);
      text = *system;
      delete system;
    }
    SetErrorInfoText(iid, source ? source : u"", text.c_str());
    std::string entry = wideToUtf8(text);
    if (!logText.empty()) entry.append(" (").append(logText).append(")");
    diag::LogAt(where, LogKindOf(hr), hr, std::string_view(entry));
  } catch (...) {
    // Out of memory while reporting: the HRESULT still goes back.
  }
  return hr;
}

// ---- XML forms ---------------------------------------------------------------------------------

namespace {

HRESULT TextRead(std::u16string_view text, VARIANT* value) {
  VariantInit(value);
  value->vt = VT_BSTR;
  value->bstrVal = MakeBstr(text);
  return value->bstrVal ? S_OK : E_OUTOFMEMORY;
}

HRESULT TextWrite(const VARIANT& value, std::u16string& text) {
  VARIANT t;
  VariantInit(&t);
  HRESULT hr = VariantChangeTypeEx(&t, &value, LOCALE_INVARIANT, 0, VT_BSTR);
  if (FAILED(hr)) return hr;
  text.assign(BstrView(t.bstrVal));
  VariantClear(&t);
  return S_OK;
}

HRESULT LeadingIntRead(std::u16string_view s, VARIANT* value) {
  size_t i = 0;
  while (i < s.size() && (s[i] == u' ' || s[i] == u'\t')) ++i;
  bool negative = false;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  long long n = 0;
  for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
    n = n * 10 + (s[i] - u'0');
    if (n > 0x80000000LL) return DISP_E_OVERFLOW;
  }
  if (negative) n = -n;
  if (n > 0x7FFFFFFFLL) return DISP_E_OVERFLOW;
  VariantInit(value);
  value->vt = VT_I4;
  value->lVal = static_cast<LONG>(n);
  return S_OK;
}

HRESULT ToLong(const VARIANT& value, LONG& n) {
  VARIANT t;
  VariantInit(&t);
  HRESULT hr = VariantChangeTypeEx(&t, &value, LOCALE_INVARIANT, 0, VT_I4);
  if (SUCCEEDED(hr)) n = t.lVal;
  return hr;
}

HRESULT LeadingIntWrite(const VARIANT& value, std::u16string& text) {
  LONG n = 0;
  HRESULT hr = ToLong(value, n);
  if (SUCCEEDED(hr)) text = utf8ToWide(std::to_string(n));
  return hr;
}

HRESULT TrueFalseRead(std::u16string_view text, VARIANT* value) {
  VariantInit(value);
  value->vt = VT_I4;
  value->lVal = text == u"true" ? 1 : 0;
  return S_OK;
}

HRESULT TrueFalseWrite(const VARIANT& value, std::u16string& text) {
  LONG n = 0;
  HRESULT hr = ToLong(value, n);
  if (SUCCEEDED(hr)) text = n ? u"true" : u"false";
  return hr;
}

// The tables of an interface, its bases first.
std::vector<const DispTable*> Chain(const DispTable& table) {
  std::vector<const DispTable*> chain;
  for (const DispTable* t = &table; t; t = t->base) chain.insert(chain.begin(), t);
  return chain;
}

void LogAttribute(HRESULT hr, const char* what, const OLECHAR* attribute) {
  std::string text = what;
  text.append(" \"").append(wideToUtf8(attribute)).append("\"");
  diag::LogError(LogKindOf(hr), hr, text);
}

}  // namespace

const XmlForm kXmlText{&TextRead, &TextWrite};
const XmlForm kXmlLeadingInt{&LeadingIntRead, &LeadingIntWrite};
const XmlForm kXmlTrueFalse{&TrueFalseRead, &TrueFalseWrite};

HRESULT ReadXmlAttributes(IDispatch* object, const DispTable& table, const AttributeSource& source) {
  if (!object) return E_POINTER;
  std::u16string text;
  for (const DispTable* t : Chain(table)) {
    for (size_t k = 0; k < t->count; ++k) {
      const DispMember& m = t->members[k];
      if (m.kind != DISPATCH_PROPERTYPUT || !m.xmlName) continue;
      text.clear();
      if (!source(m.xmlName, text)) continue;
      const XmlForm& form = m.xmlForm ? *m.xmlForm : kXmlText;
      VARIANT value;
      VariantInit(&value);
      HRESULT hr = form.read(text, &value);
      if (SUCCEEDED(hr)) {
        DISPID named = DISPID_PROPERTYPUT;
        DISPPARAMS dp{&value, &named, 1, 1};
        hr = DispTableInvoke(object, *t, m.id, LOCALE_INVARIANT, DISPATCH_PROPERTYPUT, &dp, nullptr, nullptr,
                             nullptr);
      }
      VariantClear(&value);
      if (FAILED(hr)) {
        LogAttribute(hr, "attribute not taken:", m.xmlName);
        return hr;
      }
    }
  }
  return S_OK;
}

HRESULT WriteXmlAttributes(IDispatch* object, const DispTable& table, const AttributeSink& sink) {
  if (!object) return E_POINTER;
  std::u16string text;
  for (const DispTable* t : Chain(table)) {
    for (size_t k = 0; k < t->count; ++k) {
      const DispMember& m = t->members[k];
      if (m.kind != DISPATCH_PROPERTYGET || !m.xmlName) continue;
      const XmlForm& form = m.xmlForm ? *m.xmlForm : kXmlText;
      VARIANT value;
      VariantInit(&value);
      DISPPARAMS none{nullptr, nullptr, 0, 0};
      HRESULT hr = DispTableInvoke(object, *t, m.id, LOCALE_INVARIANT, DISPATCH_PROPERTYGET, &none, &value,
                                   nullptr, nullptr);
      text.clear();
      if (SUCCEEDED(hr)) hr = form.write(value, text);
      VariantClear(&value);
      if (SUCCEEDED(hr)) hr = sink(m.xmlName, text);
      if (FAILED(hr)) {
        LogAttribute(hr, "attribute not written:", m.xmlName);
        return hr;
      }
    }
  }
  return S_OK;
}

}  // namespace qebo::com

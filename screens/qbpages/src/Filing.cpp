#include "Filing.h"

#include <comdef.h>

#include <algorithm>
#include <vector>

#include <com/text.h>

namespace qebo::qbpages {

namespace {

struct Bstr {
  explicit Bstr(std::u16string_view s) : b(com::MakeBstr(s)) {}
  Bstr() = default;
  Bstr(const Bstr&) = delete;
  Bstr& operator=(const Bstr&) = delete;
  ~Bstr() { SysFreeString(b); }
  std::u16string str() const { return std::u16string(com::BstrView(b)); }
  BSTR b = nullptr;
};

VARIANT Missing() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

VARIANT Long(long n) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = n;
  return v;
}

}  // namespace

std::u16string DescriptionOf(const com::ComError& e) {
  if (!e.description.empty()) return e.description;
  _com_error err(e.hr);
  const OLECHAR* m = err.ErrorMessage();
  return m ? std::u16string(m) : std::u16string();
}

CLIXTX* Filing::doc() const {
  if (!doc_) com::ThrowError(E_POINTER);
  return doc_;
}

HRESULT Filing::Check(HRESULT hr) const {
  if (SUCCEEDED(hr)) return hr;
  std::u16string description;
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) == S_OK && info) {
    BSTR d = nullptr;
    info->GetDescription(&d);
    description = std::u16string(com::BstrView(d));
    SysFreeString(d);
    info->Release();
  }
  com::ThrowError(hr, std::move(description));
}

bool Filing::SelectNode(std::u16string_view expression) {
  Bstr e(expression);
  return Check(doc()->SelectNode(e.b)) == S_OK;
}

long Filing::SelectReportNode() {
  LONG r = -1;
  Check(doc()->SelectReportNode(&r));
  return r;
}

std::u16string Filing::GetNodeName() {
  Bstr out;
  Check(doc()->GetNodeName(Missing(), &out.b));
  return out.str();
}

std::u16string Filing::GetNodeLocalName() {
  Bstr out;
  Check(doc()->GetNodeLocalName(Missing(), &out.b));
  return out.str();
}

std::u16string Filing::GetNodeNamespaceUri() {
  Bstr out;
  Check(doc()->GetNodeNamespaceUri(Missing(), &out.b));
  return out.str();
}

std::u16string Filing::GetAttribute(std::u16string_view name) {
  Bstr n(name), out;
  Check(doc()->GetAttribute(n.b, &out.b));
  return out.str();
}

void Filing::SetAttribute(std::u16string_view name, std::u16string_view value) {
  Bstr n(name), v(value);
  Check(doc()->SetAttribute(n.b, v.b));
}

void Filing::CreateElement(std::u16string_view name) {
  Bstr n(name);
  Check(doc()->CreateElement(n.b));
}

bool Filing::NodeWalk(CLCXTX_NODEWALK_TYPE type) {
  VARIANT_BOOL moved = VARIANT_FALSE;
  Check(doc()->NodeWalk(type, &moved));
  return moved != VARIANT_FALSE;
}

std::u16string Filing::GetXml() {
  Bstr e(u""), out;
  Check(doc()->GetXml(e.b, &out.b));
  return out.str();
}

void Filing::RemoveChildren(std::u16string_view expression) {
  Bstr e(expression);
  Check(doc()->RemoveChildren(e.b));
}

void Filing::ImportNodeByXml(std::u16string_view expression, std::u16string_view xml) {
  Bstr e(expression), x(xml);
  Check(doc()->ImportNodeByXml(e.b, x.b));
}

void Filing::ImportReportByXml(std::u16string_view xml) {
  Bstr x(xml);
  Check(doc()->ImportReportByXml(x.b));
}

void Filing::RemoveXbrlExt(std::u16string_view expression) {
  Bstr e(expression);
  Check(doc()->RemoveXbrlExt(e.b));
}

void Filing::ImportXbrlExt(std::u16string_view expression, std::u16string_view xml) {
  Bstr e(expression), x(xml);
  Check(doc()->ImportXbrlExt(e.b, x.b));
}

long Filing::GetReportIdCount(std::u16string_view reportId) {
  Bstr r(reportId);
  LONG n = 0;
  Check(doc()->GetReportIdCount(r.b, &n));
  return n;
}

long Filing::NextLeafPos(std::u16string_view reportId) {
  Bstr r(reportId);
  LONG pos = -1;
  Check(doc()->NextLeafPos(r.b, &pos));
  return pos;
}

std::u16string Filing::Add(int which, std::u16string_view creator, std::u16string_view soft,
                           std::u16string_view date, std::u16string_view reportId,
                           std::u16string_view version, long page, long sideCount, bool csv,
                           std::u16string_view csvFileName) {
  Bstr c(creator), s(soft), d(date), r(reportId), v(version), out;
  VARIANT pageArg = Long(page);
  VARIANT sides = sideCount < 0 ? Missing() : Long(sideCount);
  VARIANT csvArg = Missing();
  if (csv) {
    csvArg.vt = VT_BSTR;
    csvArg.bstrVal = com::MakeBstr(csvFileName);
  }
  HRESULT hr = E_INVALIDARG;
  switch (which) {
    case 0:
      hr = doc()->AddReport(c.b, s.b, d.b, r.b, v.b, pageArg, sides, csvArg, &out.b);
      break;
    case 1:
      hr = doc()->AddGeneralReport(c.b, s.b, d.b, r.b, v.b, pageArg, sides, &out.b);
      break;
    case 2:
      hr = doc()->AddXbrlReport(c.b, s.b, d.b, r.b, v.b, pageArg, sides, &out.b);
      break;
    case 3:
      hr = doc()->AddSendReport(c.b, s.b, d.b, r.b, v.b, pageArg, sides, &out.b);
      break;
  }
  VariantClear(&csvArg);
  Check(hr);
  return out.str();
}

std::u16string Filing::ChildrenXml(bool* hadChildren, std::u16string_view parentFailure) {
  std::u16string xml;
  bool any = NodeWalk(CLCXTX_NODEWALK_FIRSTCHILD);
  if (hadChildren) *hadChildren = any;
  if (!any) return xml;
  do {
    xml += GetXml();
  } while (NodeWalk(CLCXTX_NODEWALK_NEXTSIBLING));
  if (!NodeWalk(CLCXTX_NODEWALK_PARENT)) com::ThrowError(E_FAIL, std::u16string(parentFailure));
  return xml;
}

}  // namespace qebo::qbpages

namespace qebo::qbpages {

CComVariant Text(std::u16string_view s) {
  CComVariant v;
  v.vt = VT_BSTR;
  v.bstrVal = com::MakeBstr(s);
  if (!v.bstrVal) throw std::bad_alloc();
  return v;
}

CComVariant CallLate(IDispatch* object, const char16_t* name, std::initializer_list<VARIANT> args,
                     WORD flags) {
  if (!object) com::ThrowError(E_POINTER);
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  HRESULT hr = object->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) com::ThrowError(hr, u"メンバーが見つかりません: " + std::u16string(name));
  std::vector<VARIANT> reversed(args.begin(), args.end());
  std::reverse(reversed.begin(), reversed.end());
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()),
                    0};
  CComVariant result;
  EXCEPINFO ei{};
  hr = object->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, &result, &ei, nullptr);
  if (hr == DISP_E_EXCEPTION) {
    std::u16string d(com::BstrView(ei.bstrDescription));
    HRESULT code = ei.scode ? ei.scode : E_FAIL;
    SysFreeString(ei.bstrDescription);
    SysFreeString(ei.bstrSource);
    SysFreeString(ei.bstrHelpFile);
    com::ThrowError(code, std::move(d));
  }
  if (FAILED(hr)) {
    std::u16string d;
    IErrorInfo* info = nullptr;
    if (GetErrorInfo(0, &info) == S_OK && info) {
      BSTR b = nullptr;
      info->GetDescription(&b);
      d = std::u16string(com::BstrView(b));
      SysFreeString(b);
      info->Release();
    }
    com::ThrowError(hr, std::move(d));
  }
  return result;
}

}  // namespace qebo::qbpages

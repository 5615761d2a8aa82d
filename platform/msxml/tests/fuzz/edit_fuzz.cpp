// Edits as page scripts make them: each input is a program of calls by name on documents and
// nodes (create, insert, remove, replace, clone, move between documents, reload, read back).
// Nothing a script does may touch freed memory or break the tree.
#include <cstddef>
#include <cstdint>
#include <vector>

#include <atlbase.h>

#include "Dom.h"

using namespace qebo::msxml;

namespace {

CComVariant Run(IDispatch* d, const char16_t* name, std::vector<CComVariant> args,
                WORD flags = DISPATCH_METHOD) {
  CComVariant r;
  if (!d) return r;
  DISPID id = DISPID_UNKNOWN;
  LPOLESTR n = const_cast<LPOLESTR>(name);
  if (FAILED(d->GetIDsOfNames(IID_NULL, &n, 1, 0, &id))) return r;
  std::vector<CComVariant> rev(args.rbegin(), args.rend());
  DISPPARAMS dp{rev.empty() ? nullptr : reinterpret_cast<VARIANT*>(rev.data()), nullptr,
                static_cast<UINT>(rev.size()), 0};
  DISPID put = DISPID_PROPERTYPUT;
  if (flags & DISPATCH_PROPERTYPUT) {
    dp.rgdispidNamedArgs = &put;
    dp.cNamedArgs = 1;
  }
  EXCEPINFO ei{};
  if (d->Invoke(id, IID_NULL, 0, flags, &dp, &r, &ei, nullptr) == DISP_E_EXCEPTION) {
    SysFreeString(ei.bstrDescription);
    SysFreeString(ei.bstrSource);
    SysFreeString(ei.bstrHelpFile);
  }
  return r;
}

const char16_t* const kXml[] = {u"<a><b>x</b><c k='v'>y<d/></c></a>",
                                u"<p:r xmlns:p='urn:p'><p:i/>t<![CDATA[c]]></p:r>", u"<broken",
                                u"<r>\n <s> t </s>\n</r>"};
const char16_t* const kNames[] = {u"e", u"f", u"p:g"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<CComPtr<IDispatch>> pool(8);
  auto at = [&](uint8_t b) -> IDispatch* { return pool[b % pool.size()]; };
  auto keep = [&](uint8_t b, const CComVariant& v) {
    if (v.vt == VT_DISPATCH) pool[b % pool.size()] = v.pdispVal;
  };
  {
    Document* d = Document::create();
    pool[0].Attach(d);
  }
  for (size_t i = 0; i + 4 <= size; i += 4) {
    uint8_t op = data[i], a = data[i + 1], b = data[i + 2], c = data[i + 3];
    IDispatch* x = at(a);
    IDispatch* y = at(b);
    IDispatch* z = at(c);
    switch (op % 20) {
      case 0:
        pool[a % pool.size()].Attach(Document::create());
        break;
      case 1:
        Run(x, u"loadXML", {kXml[b % 4]});
        break;
      case 2:
        keep(c, Run(x, u"createElement", {kNames[b % 3]}));
        break;
      case 3:
        keep(c, Run(x, b & 1 ? u"createTextNode" : u"createComment", {u"t"}));
        break;
      case 4:
        keep(c, Run(x, b & 1 ? u"createDocumentFragment" : u"createAttribute",
                    b & 1 ? std::vector<CComVariant>{} : std::vector<CComVariant>{u"at"}));
        break;
      case 5:
        Run(x, u"appendChild", {CComVariant(y)});
        break;
      case 6:
        Run(x, u"insertBefore", {CComVariant(y), CComVariant(z)});
        break;
      case 7:
        Run(x, u"removeChild", {CComVariant(y)});
        break;
      case 8:
        Run(x, u"replaceChild", {CComVariant(y), CComVariant(z)});
        break;
      case 9:
        keep(c, Run(x, u"cloneNode", {CComVariant(bool(b & 1))}));
        break;
      case 10: {
        CComVariant list = Run(x, b & 1 ? u"childNodes" : u"attributes", {}, DISPATCH_PROPERTYGET);
        if (list.vt == VT_DISPATCH && list.pdispVal)
          keep(c, Run(list.pdispVal, u"item", {CComVariant(int(b >> 1) % 4)}));
        break;
      }
      case 11:
        Run(x, b & 1 ? u"xml" : u"text", {}, DISPATCH_PROPERTYGET);
        break;
      case 12: {
        CComVariant list = Run(x, u"selectNodes", {b & 1 ? u"//*" : u"//text()|//@*"});
        if (list.vt == VT_DISPATCH && list.pdispVal)
          keep(c, Run(list.pdispVal, u"item", {CComVariant(int(b >> 1) % 4)}));
        break;
      }
      case 13:
        Run(x, u"setAttributeNode", {CComVariant(y)});
        break;
      case 14:
        Run(x, u"removeAttribute", {u"at"});
        Run(x, u"setAttribute", {u"k", u"w"});
        break;
      case 15:
        pool[a % pool.size()].Release();
        break;
      case 16:
        Run(x, u"documentElement", {CComVariant(y)}, DISPATCH_PROPERTYPUTREF);
        break;
      case 17: {
        static const char16_t* const nav[] = {u"firstChild",     u"lastChild",       u"parentNode",
                                              u"nextSibling",    u"previousSibling", u"ownerDocument",
                                              u"documentElement"};
        keep(c, Run(x, nav[b % 7], {}, DISPATCH_PROPERTYGET));
        break;
      }
      case 18:
        keep(c, Run(x, u"splitText", {CComVariant(int(b % 3))}));
        break;
      case 19:
        Run(x, u"text", {u"v"}, DISPATCH_PROPERTYPUT);
        break;
    }
  }
  return 0;
}

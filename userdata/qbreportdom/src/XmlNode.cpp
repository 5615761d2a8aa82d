#include "XmlNode.h"

#include <comdef.h>

#include <com/latebound.h>
#include <com/text.h>

namespace qebo::qbreportdom {

namespace {

CComVariant Arg(std::u16string_view text) {
  CComVariant v;
  v.vt = VT_BSTR;
  v.bstrVal = com::MakeBstr(text);
  if (!v.bstrVal) _com_issue_error(E_OUTOFMEMORY);
  return v;
}

XmlNode::Factory g_factory = nullptr;

}  // namespace

void XmlNode::SetFactory(Factory factory) { g_factory = factory; }

HRESULT XmlNode::CreateDocument(XmlNode& document) {
  document = XmlNode();
  CComPtr<IDispatch> doc;
  HRESULT hr = g_factory ? g_factory(&doc) : doc.CoCreateInstance(u"msxml2.domdocument", nullptr, CLSCTX_ALL);
  if (FAILED(hr)) return hr;
  CComVariant off(false);
  hr = com::InvokeByName(doc, u"async", DISPATCH_PROPERTYPUT, {off}, nullptr);
  if (FAILED(hr)) return hr;
  document = XmlNode(doc);
  return S_OK;
}

CComVariant XmlNode::Call(const char16_t* name, std::initializer_list<VARIANT> args, WORD flags) const {
  if (!node_) _com_issue_error(E_POINTER);
  CComVariant result;
  HRESULT hr = com::InvokeByName(node_, name, flags, args, &result);
  if (FAILED(hr)) _com_issue_error(hr);
  return result;
}

XmlNode XmlNode::NodeOf(const CComVariant& v) const {
  if ((v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN) && v.punkVal) {
    CComPtr<IDispatch> d;
    if (SUCCEEDED(v.punkVal->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&d)))) return XmlNode(d);
  }
  return XmlNode();
}

bool XmlNode::LoadXml(std::u16string_view text) const {
  CComVariant r = Call(u"loadXML", {Arg(text)}, DISPATCH_METHOD);
  return r.vt == VT_BOOL && r.boolVal != VARIANT_FALSE;
}

bool XmlNode::Load(std::u16string_view path) const {
  CComVariant r = Call(u"load", {Arg(path)}, DISPATCH_METHOD);
  return r.vt == VT_BOOL && r.boolVal != VARIANT_FALSE;
}

XmlNode XmlNode::SelectSingle(std::u16string_view path) const {
  return NodeOf(Call(u"selectSingleNode", {Arg(path)}, DISPATCH_METHOD));
}

static std::vector<XmlNode> ListOf(const XmlNode& list) {
  std::vector<XmlNode> out;
  if (!list) return out;
  CComVariant n;
  HRESULT hr = com::GetByName(list.get(), u"length", n);
  if (FAILED(hr)) _com_issue_error(hr);
  if (FAILED(hr = n.ChangeType(VT_I4))) _com_issue_error(hr);
  for (LONG i = 0; i < n.lVal; ++i) {
    CComVariant index(i), item;
    hr = com::InvokeByName(list.get(), u"item", DISPATCH_METHOD | DISPATCH_PROPERTYGET, {index}, &item);
    if (FAILED(hr)) _com_issue_error(hr);
    if (item.vt == VT_DISPATCH && item.pdispVal) out.emplace_back(item.pdispVal);
  }
  return out;
}

std::vector<XmlNode> XmlNode::SelectAll(std::u16string_view path) const {
  return ListOf(NodeOf(Call(u"selectNodes", {Arg(path)}, DISPATCH_METHOD)));
}

std::vector<XmlNode> XmlNode::Children() const {
  return ListOf(NodeOf(Call(u"childNodes", {}, DISPATCH_PROPERTYGET)));
}

XmlNode XmlNode::FirstChild() const { return NodeOf(Call(u"firstChild", {}, DISPATCH_PROPERTYGET)); }

XmlNode XmlNode::NextSibling() const { return NodeOf(Call(u"nextSibling", {}, DISPATCH_PROPERTYGET)); }

XmlNode XmlNode::Append(const XmlNode& child) const {
  CComVariant c(child.get());
  return NodeOf(Call(u"appendChild", {c}, DISPATCH_METHOD));
}

void XmlNode::Remove(const XmlNode& child) const {
  CComVariant c(child.get());
  Call(u"removeChild", {c}, DISPATCH_METHOD);
}

XmlNode XmlNode::DeepCopy() const {
  CComVariant deep(true);
  XmlNode copy = NodeOf(Call(u"cloneNode", {deep}, DISPATCH_METHOD));
  if (!copy) _com_issue_error(E_FAIL);
  return copy;
}

std::u16string XmlNode::Xml() const {
  CComVariant v = Call(u"xml", {}, DISPATCH_PROPERTYGET);
  return v.vt == VT_BSTR ? com::BstrText(v.bstrVal) : std::u16string();
}

std::u16string XmlNode::Text() const {
  CComVariant v = Call(u"text", {}, DISPATCH_PROPERTYGET);
  return v.vt == VT_BSTR ? com::BstrText(v.bstrVal) : std::u16string();
}

bool XmlNode::Attribute(std::u16string_view name, std::u16string& value) const {
  XmlNode map = NodeOf(Call(u"attributes", {}, DISPATCH_PROPERTYGET));
  if (!map) return false;
  CComVariant item;
  HRESULT hr = com::InvokeByName(map.get(), u"getNamedItem", DISPATCH_METHOD, {Arg(name)}, &item);
  if (FAILED(hr)) _com_issue_error(hr);
  XmlNode attr = NodeOf(item);
  if (!attr) return false;
  value = attr.Text();
  return true;
}

}  // namespace qebo::qbreportdom

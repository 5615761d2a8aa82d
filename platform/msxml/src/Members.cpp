// The members of nodes and of the document, by name.
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <winapi/winnls.h>

#include "Dom.h"

namespace qebo::msxml {

extern const char kDefaultStyleSheet[];

namespace {

constexpr uint32_t E = bit(NODE_ELEMENT), A = bit(NODE_ATTRIBUTE), T = bit(NODE_TEXT),
                   C = bit(NODE_CDATA_SECTION), ER = bit(NODE_ENTITY_REFERENCE),
                   PI = bit(NODE_PROCESSING_INSTRUCTION), CM = bit(NODE_COMMENT), D = bit(NODE_DOCUMENT),
                   DT = bit(NODE_DOCUMENT_TYPE), F = bit(NODE_DOCUMENT_FRAGMENT), ALL = kAllNodes,
                   DOC = kDocOnly, CHARS = T | C | CM;

Document& doc(Node& n) { return *n.owner(); }

std::u16string nodeName(xmlNodePtr n) {
  switch (n->type) {
    case XML_TEXT_NODE:
      return u"#text";
    case XML_CDATA_SECTION_NODE:
      return u"#cdata-section";
    case XML_COMMENT_NODE:
      return u"#comment";
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
      return u"#document";
    case XML_DOCUMENT_FRAG_NODE:
      return u"#document-fragment";
    case XML_ELEMENT_NODE:
    case XML_ATTRIBUTE_NODE:
      if (n->ns && n->ns->prefix) return wide(n->ns->prefix) + u":" + wide(n->name);
      return wide(n->name);
    default:
      return wide(n->name);
  }
}

const char16_t* typeString(int t) {
  static const char16_t* const names[] = {u"",
                                          u"element",
                                          u"attribute",
                                          u"text",
                                          u"cdatasection",
                                          u"entityreference",
                                          u"entity",
                                          u"processinginstruction",
                                          u"comment",
                                          u"document",
                                          u"documenttype",
                                          u"documentfragment",
                                          u"notation"};
  return t >= 0 && t <= 12 ? names[t] : u"";
}

// A node's parent as the object model sees it: attributes and the document have none.
xmlNodePtr parentOf(xmlNodePtr n) {
  if (n->type == XML_ATTRIBUTE_NODE || n->type == XML_DOCUMENT_NODE) return nullptr;
  return n->parent;
}

bool hasKids(xmlNodePtr n) {
  return n->type != XML_DTD_NODE && n->type != XML_ENTITY_REF_NODE && n->children != nullptr;
}

void putValue(Node& self, const std::u16string& v) {
  xmlNodePtr n = self.xml();
  switch (n->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE:
    case XML_PI_NODE: {
      std::string t = narrow(v);
      xmlNodeSetContentLen(n, X(t), static_cast<int>(t.size()));
      break;
    }
    case XML_ATTRIBUTE_NODE:
      setChildrenText(self.holder(), n, v);
      break;
    default:
      fail(E_FAIL, u"このノードには値を設定できません。");
  }
}

// A name that may start with a prefix: the namespace node it uses on `el` (declared when new).
xmlNsPtr nsFor(xmlNodePtr el, const std::string& qn, const std::string& uri, std::string& local) {
  size_t colon = qn.find(':');
  std::string prefix = colon == std::string::npos ? "" : qn.substr(0, colon);
  local = colon == std::string::npos ? qn : qn.substr(colon + 1);
  if (uri.empty()) return nullptr;
  if (xmlNsPtr ns = xmlSearchNsByHref(el->doc, el, X(uri)))
    if ((ns->prefix ? std::string(reinterpret_cast<const char*>(ns->prefix)) : "") == prefix) return ns;
  return xmlNewNs(el, X(uri), prefix.empty() ? nullptr : X(prefix));
}

bool validName(const std::string& n) { return !n.empty() && xmlValidateQName(X(n), 0) == 0; }

// A new node of the document; the caller gets it as an object.
IDispatch* adopt(Node& self, xmlNodePtr n) {
  if (!n) throw std::bad_alloc();
  if (takeFresh(n)) self.holder()->anyNamespace = true;
  self.holder()->orphan(n);
  return self.wrapOther(n);
}

xmlNodePtr newNode(Node& self, int type, const std::u16string& name, const std::u16string& uri) {
  xmlDocPtr d = self.holder()->doc();
  std::string qn = narrow(name), u = narrow(uri);
  switch (type) {
    case NODE_ELEMENT: {
      if (!validName(qn)) fail(E_FAIL, u"名前が正しくありません: " + name);
      xmlNodePtr el = xmlNewDocNode(d, nullptr, X(qn), nullptr);
      if (!u.empty()) {
        std::string local;
        xmlNsPtr ns = nsFor(el, qn, u, local);
        xmlNodeSetName(el, X(local));
        xmlSetNs(el, ns);
        self.holder()->anyNamespace = true;
      }
      return el;
    }
    case NODE_ATTRIBUTE: {
      if (!validName(qn)) fail(E_FAIL, u"名前が正しくありません: " + name);
      xmlAttrPtr a = xmlNewDocProp(d, X(qn), nullptr);
      if (!u.empty() && a) {
        // The namespace lives on a holder element until the attribute is placed.
        std::string local;
        xmlNodePtr carrier = xmlNewDocNode(d, nullptr, BAD_CAST "ns", nullptr);
        self.holder()->orphan(carrier);
        xmlNsPtr ns = nsFor(carrier, qn, u, local);
        xmlNodeSetName(reinterpret_cast<xmlNodePtr>(a), X(local));
        a->ns = ns;
      }
      return reinterpret_cast<xmlNodePtr>(a);
    }
    case NODE_TEXT:
      return xmlNewDocText(d, X(qn));
    case NODE_CDATA_SECTION:
      return xmlNewCDataBlock(d, X(qn), static_cast<int>(qn.size()));
    case NODE_COMMENT:
      return xmlNewDocComment(d, X(qn));
    case NODE_PROCESSING_INSTRUCTION:
      if (!validName(qn)) fail(E_FAIL, u"名前が正しくありません: " + name);
      return xmlNewDocPI(d, X(qn), nullptr);
    case NODE_DOCUMENT_FRAGMENT:
      return xmlNewDocFragment(d);
    case NODE_ENTITY_REFERENCE:
      if (!validName(qn)) fail(E_FAIL, u"名前が正しくありません: " + name);
      return xmlNewReference(d, X(qn));
    default:
      fail(E_INVALIDARG, u"この種類のノードは作成できません。");
  }
}

int typeArg(const VARIANT& v) {
  if (v.vt == VT_BSTR) {
    std::u16string s = com::BstrText(v.bstrVal);
    for (char16_t& c : s)
      if (c >= u'A' && c <= u'Z') c += 32;
    for (int t = 1; t <= 12; ++t)
      if (s == typeString(t)) return t;
    fail(E_INVALIDARG, u"ノードの種類が正しくありません: " + s);
  }
  return static_cast<int>(Call::toNum(v));
}

xmlAttrPtr findAttr(xmlNodePtr el, const std::string& qn) {
  for (xmlAttrPtr a = el->properties; a; a = a->next) {
    std::string n;
    if (a->ns && a->ns->prefix) n = std::string(reinterpret_cast<const char*>(a->ns->prefix)) + ":";
    n += reinterpret_cast<const char*>(a->name);
    if (n == qn) return a;
  }
  return nullptr;
}

void setAttr(Node& self, const std::u16string& name, const std::u16string& value) {
  std::string qn = narrow(name);
  if (!validName(qn)) fail(E_FAIL, u"名前が正しくありません: " + name);
  xmlNodePtr el = self.xml();
  if (xmlAttrPtr a = findAttr(el, qn)) {
    setChildrenText(self.holder(), reinterpret_cast<xmlNodePtr>(a), value);
    return;
  }
  std::string v = narrow(value);
  xmlAttrPtr a;
  size_t colon = qn.find(':');
  if (qn.rfind("xmlns", 0) == 0 && (qn.size() == 5 || qn[5] == ':')) {
    // A namespace declaration.
    xmlNewNs(el, X(v), qn.size() == 5 ? nullptr : X(qn.substr(6)));
    return;
  }
  if (colon != std::string::npos) {
    xmlNsPtr ns = xmlSearchNs(el->doc, el, X(qn.substr(0, colon)));
    a = ns ? xmlNewNsProp(el, ns, X(qn.substr(colon + 1)), X(v)) : xmlNewProp(el, X(qn), X(v));
  } else {
    a = xmlNewProp(el, X(qn), X(v));
  }
  if (!a) throw std::bad_alloc();
}

void attachAttr(Node& self, Node& attr) {
  xmlNodePtr el = self.xml();
  xmlNodePtr a = attr.xml();
  if (a->parent) fail(E_FAIL, u"この属性は別の要素に属しています。");
  std::u16string name = nodeName(a);
  if (xmlAttrPtr old = findAttr(el, narrow(name)))
    unlinkNode(self.holder(), reinterpret_cast<xmlNodePtr>(old));
  if (a->doc != el->doc) {
    attr.holder()->adopt(a);
    if (xmlDOMWrapAdoptNode(nullptr, a->doc, a, el->doc, el, 0) != 0) fail(E_FAIL, u"属性を移せません。");
    attr.rebind(self.holder(), self.owner());
  }
  self.holder()->adopt(a);
  auto* at = reinterpret_cast<xmlAttrPtr>(a);
  at->parent = el;
  at->next = nullptr;
  at->prev = nullptr;
  if (!el->properties) {
    el->properties = at;
  } else {
    xmlAttrPtr last = el->properties;
    while (last->next) last = last->next;
    last->next = at;
    at->prev = last;
  }
}

std::vector<xmlNodePtr> elementsByTagName(xmlNodePtr root, const std::u16string& name) {
  std::vector<xmlNodePtr> out;
  bool all = name == u"*";
  std::u16string n = name;
  auto walk = [&](auto& self, xmlNodePtr p) -> void {
    for (xmlNodePtr c = p->children; c; c = c->next) {
      if (c->type != XML_ELEMENT_NODE) continue;
      if (all || nodeName(c) == n) out.push_back(c);
      self(self, c);
    }
  };
  walk(walk, root);
  return out;
}

// Character data edits work on UTF-16 offsets, as callers count.
std::u16string dataOf(Node& self) { return wide(self.xml()->content); }
void setData(Node& self, const std::u16string& s) { putValue(self, s); }
void checkRange(const std::u16string& d, long offset, long count) {
  if (offset < 0 || static_cast<size_t>(offset) > d.size() || count < 0)
    fail(E_INVALIDARG, u"位置または長さが範囲外です。");
}

// Typed values of the data types a caller may set.
const xmlChar* kDtNs = BAD_CAST "urn:schemas-microsoft-com:datatypes";

std::u16string dataType(xmlNodePtr n) {
  if (n->type != XML_ELEMENT_NODE) return {};
  xmlChar* v = xmlGetNsProp(n, BAD_CAST "dt", kDtNs);
  std::u16string s = wide(v);
  xmlFree(v);
  return s;
}

std::string base64(const unsigned char* p, size_t n) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < n; i += 3) {
    unsigned v = p[i] << 16 | (i + 1 < n ? p[i + 1] << 8 : 0) | (i + 2 < n ? p[i + 2] : 0);
    out += k[(v >> 18) & 63];
    out += k[(v >> 12) & 63];
    out += i + 1 < n ? k[(v >> 6) & 63] : '=';
    out += i + 2 < n ? k[v & 63] : '=';
  }
  return out;
}

std::string unbase64(std::u16string_view s) {
  std::string out;
  unsigned v = 0;
  int bits = 0;
  for (char16_t c : s) {
    int d;
    if (c >= u'A' && c <= u'Z')
      d = c - u'A';
    else if (c >= u'a' && c <= u'z')
      d = c - u'a' + 26;
    else if (c >= u'0' && c <= u'9')
      d = c - u'0' + 52;
    else if (c == u'+')
      d = 62;
    else if (c == u'/')
      d = 63;
    else if (c == u'=' || c == u' ' || c == u'\r' || c == u'\n' || c == u'\t')
      continue;
    else
      fail(E_FAIL, u"base64 の値が正しくありません。");
    v = v << 6 | d;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((v >> bits) & 0xFF);
    }
  }
  return out;
}

void typedValue(Node& self, Call& c) {
  std::u16string dt = dataType(self.xml());
  std::u16string text = textOf(self.xml(), settingsOf(self).preserveWhiteSpace);
  if (dt == u"bin.base64") {
    std::string bytes = unbase64(text);
    SAFEARRAY* sa = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!sa) throw std::bad_alloc();
    void* data = nullptr;
    SafeArrayAccessData(sa, &data);
    if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
    SafeArrayUnaccessData(sa);
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_ARRAY | VT_UI1;
    v.parray = sa;
    c.retVariant(v);
    return;
  }
  VARTYPE vt = dt == u"int" || dt == u"i4"                        ? VT_I4
               : dt == u"number" || dt == u"r8" || dt == u"float" ? VT_R8
               : dt == u"boolean"                                 ? VT_BOOL
                                                                  : VT_BSTR;
  VARIANT s;
  VariantInit(&s);
  s.vt = VT_BSTR;
  s.bstrVal = com::MakeBstr(text);
  if (vt == VT_BOOL) {
    VariantClear(&s);
    c.retBool(text == u"1" || text == u"true");
    return;
  }
  if (vt != VT_BSTR) {
    VARIANT t;
    VariantInit(&t);
    HRESULT hr = VariantChangeTypeEx(&t, &s, 0x409, 0, vt);
    VariantClear(&s);
    if (FAILED(hr)) fail(hr, u"値を型に変換できません。");
    c.retVariant(t);
    return;
  }
  c.retVariant(s);
}

void putTypedValue(Node& self, Call& c) {
  const VARIANT& v = c.value();
  std::u16string dt = dataType(self.xml());
  if (dt == u"bin.base64" && (v.vt & VT_ARRAY)) {
    SAFEARRAY* sa = (v.vt & VT_BYREF) ? *v.pparray : v.parray;
    void* data = nullptr;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(sa, 1, &lo);
    SafeArrayGetUBound(sa, 1, &hi);
    SafeArrayAccessData(sa, &data);
    std::string b = base64(static_cast<unsigned char*>(data), static_cast<size_t>(hi - lo + 1));
    SafeArrayUnaccessData(sa);
    setChildrenText(self.holder(), self.xml(), utf8ToWide(b));
    return;
  }
  if (v.vt == VT_BOOL) {
    setChildrenText(self.holder(), self.xml(), v.boolVal ? u"1" : u"0");
    return;
  }
  VARIANT t;
  VariantInit(&t);
  if (FAILED(VariantChangeTypeEx(&t, &v, 0x409, 0, VT_BSTR))) fail(DISP_E_TYPEMISMATCH, {});
  std::u16string s = com::BstrText(t.bstrVal);
  VariantClear(&t);
  if (self.domType() == NODE_ELEMENT)
    setChildrenText(self.holder(), self.xml(), s);
  else
    putValue(self, s);
}

void setProperty(Document& d, const std::u16string& name, const VARIANT& value) {
  if (name == u"SelectionLanguage") {
    std::u16string v = Call::toStr(value);
    if (v == u"XPath")
      d.settings.xpath = true;
    else if (v == u"XSLPattern")
      d.settings.xpath = false;
    else
      fail(E_FAIL, u"選択言語が正しくありません: " + v);
  } else if (name == u"SelectionNamespaces") {
    d.settings.selectionNamespaces = Call::toStr(value);
  } else if (name == u"ServerHTTPRequest" || name == u"NewParser" || name == u"ProhibitDTD" ||
             name == u"AllowDocumentFunction" || name == u"AllowXsltScript" || name == u"ResolveExternals" ||
             name == u"ValidateOnParse") {
    // Accepted; loading never fetches and never runs script in any case.
  } else {
    fail(E_INVALIDARG, u"プロパティ名が正しくありません: " + name);
  }
}

bool isDefaultStyleSheet(std::u16string where) {
  for (char16_t& ch : where)
    if (ch >= u'A' && ch <= u'Z') ch += 32;
  return where == u"res://msxml.dll/defaultss.xsl";
}

// A load that read nothing: an empty document and the reason.
void loadFailed(Document& d, Call& c, uint32_t code, std::u16string_view reason, std::u16string_view where) {
  d.replaceTree(xmlNewDoc(BAD_CAST "1.0"));
  d.parse = ParseInfo{};
  d.parse.errorCode = static_cast<int32_t>(code);
  d.parse.reason = std::u16string(reason) + u"\r\n";
  d.parse.url = where;
  c.retBool(false);
}

void load(Document& d, Call& c) {
  const VARIANT& src = c.arg(0);
  if (src.vt == VT_BSTR) {
    std::u16string where = com::BstrText(src.bstrVal);
    if (isDefaultStyleSheet(where)) {
      c.retBool(d.loadBytes(kDefaultStyleSheet, false, where) == S_OK);
      return;
    }
    if (isRemote(where))
      return loadFailed(d, c, 0x800C0005, u"ネットワーク上の文書は読み込めません。", where);
    std::string bytes;
    if (!readFile(localPath(where), bytes))
      return loadFailed(d, c, 0x800C0006, u"指定されたファイルが見つかりません。", where);
    c.retBool(d.loadBytes(bytes, false, where) == S_OK);
    return;
  }
  if (src.vt == (VT_ARRAY | VT_UI1)) {
    void* data = nullptr;
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(src.parray, 1, &lo);
    SafeArrayGetUBound(src.parray, 1, &hi);
    SafeArrayAccessData(src.parray, &data);
    std::string bytes(static_cast<const char*>(data), static_cast<size_t>(hi - lo + 1));
    SafeArrayUnaccessData(src.parray);
    c.retBool(d.loadBytes(bytes, false, u"") == S_OK);
    return;
  }
  if (Node* n = Call::toNode(src, true)) {
    // Another document: a copy of its tree.
    if (n->domType() != NODE_DOCUMENT) fail(E_INVALIDARG, u"文書ではありません。");
    d.replaceTree(xmlCopyDoc(reinterpret_cast<xmlDocPtr>(n->xml()), 1));
    d.parse = ParseInfo{};
    c.retBool(true);
    return;
  }
  fail(E_INVALIDARG, u"読み込む対象が正しくありません。");
}

void save(Node& self, Call& c) {
  const VARIANT& dst = c.arg(0);
  if (dst.vt == VT_BSTR) {
    std::u16string where = com::BstrText(dst.bstrVal);
    if (isRemote(where)) fail(E_ACCESSDENIED, u"ネットワーク上には保存できません。");
    std::string bytes = savedBytes(self);
    std::string path = localPath(where);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) fail(E_ACCESSDENIED, u"ファイルを書き込めません: " + where);
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    ok = std::fclose(f) == 0 && ok;
    if (!ok) fail(E_FAIL, u"ファイルを書き込めません: " + where);
    return;
  }
  if (Node* n = Call::toNode(dst, true); n && n->domType() == NODE_DOCUMENT) {
    static_cast<Document*>(n)->replaceTree(xmlCopyDoc(reinterpret_cast<xmlDocPtr>(self.xml()), 1));
    return;
  }
  fail(E_INVALIDARG, u"保存先が正しくありません。");
}

using M = Member<Node>;
#define GET(...) +[]([[maybe_unused]] Node& self, [[maybe_unused]] Call& c) { __VA_ARGS__; }

const M kMembers[] = {
    // Node.
    {u"nodeName", 2, ALL, GET(c.ret(nodeName(self.xml())))},
    {u"nodeValue", 3, ALL,
     GET(if (c.put()) putValue(self, Call::toStr(c.value())); else switch (self.domType()) {
       case NODE_ATTRIBUTE:
       case NODE_TEXT:
       case NODE_CDATA_SECTION:
       case NODE_COMMENT:
       case NODE_PROCESSING_INSTRUCTION:
         c.ret(textOf(self.xml(), true));
         break;
       default:
         c.retNull();
     })},
    {u"nodeType", 4, ALL, GET(c.ret(static_cast<long>(self.domType())))},
    {u"parentNode", 6, ALL, GET(c.ret(self.wrapOther(parentOf(self.xml()))))},
    {u"childNodes", 7, ALL, GET(c.ret(makeChildList(self)))},
    {u"firstChild", 8, ALL, GET(c.ret(self.wrapOther(hasKids(self.xml()) ? self.xml()->children : nullptr)))},
    {u"lastChild", 9, ALL, GET(c.ret(self.wrapOther(hasKids(self.xml()) ? self.xml()->last : nullptr)))},
    {u"previousSibling", 10, ALL,
     GET(c.ret(self.wrapOther(parentOf(self.xml()) ? self.xml()->prev : nullptr)))},
    {u"nextSibling", 11, ALL, GET(c.ret(self.wrapOther(parentOf(self.xml()) ? self.xml()->next : nullptr)))},
    {u"attributes", 12, ALL,
     GET(if (self.domType() == NODE_ELEMENT) c.ret(makeAttributeMap(self)); else c.ret(nullptr))},
    {u"insertBefore", 13, ALL,
     GET(Node& n = *c.node(0); Node* ref = c.has(1) ? c.node(1, true) : nullptr; insertNode(self, n, ref);
         n.AddRef(); c.ret(static_cast<IDispatch*>(&n)))},
    {u"replaceChild", 14, ALL,
     GET(Node& n = *c.node(0); Node& old = *c.node(1);
         if (old.xml()->parent != self.xml() || parentOf(old.xml()) == nullptr)
             fail(E_INVALIDARG, u"置き換えるノードはこのノードの子ではありません。");
         if (&n != &old) {
           checkInsert(self, n, old.xml());
           xmlNodePtr next = old.xml()->next;
           CComPtr<IDispatch> nextObj;
           nextObj.Attach(self.wrapOther(next));
           unlinkNode(self.holder(), old.xml());
           insertNode(self, n, static_cast<Node*>(nextObj.p));
         } old.AddRef();
         c.ret(static_cast<IDispatch*>(&old)))},
    {u"removeChild", 15, ALL,
     GET(Node& old = *c.node(0); if (old.xml()->parent != self.xml() || parentOf(old.xml()) == nullptr)
             fail(E_INVALIDARG, u"削除するノードはこのノードの子ではありません。");
         unlinkNode(self.holder(), old.xml()); old.AddRef(); c.ret(static_cast<IDispatch*>(&old)))},
    {u"appendChild", 16, ALL,
     GET(Node& n = *c.node(0); insertNode(self, n, nullptr); n.AddRef(); c.ret(static_cast<IDispatch*>(&n)))},
    {u"hasChildNodes", 17, ALL, GET(c.retBool(hasKids(self.xml())))},
    {u"ownerDocument", 18, ALL, GET(if (self.domType() == NODE_DOCUMENT) c.ret(nullptr); else {
       Document* d = self.owner();
       d->AddRef();
       c.ret(static_cast<IDispatch*>(d));
     })},
    {u"cloneNode", 19, ALL,
     GET(
         bool deep = c.flag(0); if (self.domType() == NODE_DOCUMENT) {
           Document* d = Document::create();
           d->settings = doc(self).settings;
           d->replaceTree(xmlCopyDoc(reinterpret_cast<xmlDocPtr>(self.xml()), deep ? 1 : 0));
           c.ret(static_cast<IDispatch*>(d));
         } else if (self.domType() == NODE_ATTRIBUTE) {
           c.ret(adopt(self, reinterpret_cast<xmlNodePtr>(
                                 xmlCopyProp(nullptr, reinterpret_cast<xmlAttrPtr>(self.xml())))));
         } else { c.ret(adopt(self, xmlDocCopyNode(self.xml(), self.holder()->doc(), deep ? 1 : 2))); })},
    {u"nodeTypeString", 21, ALL, GET(c.ret(typeString(self.domType())))},
    {u"text", 24, ALL,
     GET(if (!c.put()) c.ret(textOf(self.xml(), settingsOf(self).preserveWhiteSpace));
         else if (self.domType() == NODE_ELEMENT || self.domType() == NODE_DOCUMENT_FRAGMENT ||
                  self.domType() == NODE_ATTRIBUTE)
             setChildrenText(self.holder(), self.xml(), Call::toStr(c.value()));
         else if (self.domType() == NODE_DOCUMENT) fail(E_FAIL, u"文書には text を設定できません。");
         else putValue(self, Call::toStr(c.value())))},
    {u"specified", 22, ALL, GET(c.retBool(true))},
    {u"definition", 23, ALL, GET(c.ret(nullptr))},
    {u"nodeTypedValue", 25, ALL, GET(if (c.put()) putTypedValue(self, c); else typedValue(self, c))},
    {u"dataType", 26, ALL,
     GET(
         if (!c.put()) {
           std::u16string dt = dataType(self.xml());
           if (dt.empty())
             c.retNull();
           else
             c.ret(dt);
         } else {
           if (self.domType() != NODE_ELEMENT) fail(E_FAIL, u"この種類のノードには型を設定できません。");
           std::string dt = narrow(Call::toStr(c.value()));
           xmlNsPtr ns = xmlSearchNsByHref(self.xml()->doc, self.xml(), kDtNs);
           if (!ns) ns = xmlNewNs(self.xml(), kDtNs, BAD_CAST "dt");
           if (xmlAttrPtr old = xmlHasNsProp(self.xml(), BAD_CAST "dt", kDtNs))
             unlinkNode(self.holder(), reinterpret_cast<xmlNodePtr>(old));
           xmlNewNsProp(self.xml(), ns, BAD_CAST "dt", X(dt));
           self.holder()->anyNamespace = true;
         })},
    {u"xml", 27, ALL, GET(c.ret(xmlOf(self.xml())))},
    {u"transformNode", 28, ALL, GET(c.ret(transformToText(self, *c.node(0))))},
    {u"selectNodes", 29, ALL,
     GET(c.ret(makeStaticList(selectNodes(self, c.str(0), false), self.holder(), self.owner())))},
    {u"selectSingleNode", 30, ALL,
     GET(auto r = selectNodes(self, c.str(0), true); c.ret(r.empty() ? nullptr : self.wrapOther(r[0])))},
    {u"parsed", 31, ALL, GET(c.retBool(true))},
    {u"namespaceURI", 32, ALL,
     GET(xmlNodePtr n = self.xml(); c.ret(
         (n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE) && n->ns ? wide(n->ns->href) : u""))},
    {u"prefix", 33, ALL,
     GET(xmlNodePtr n = self.xml();
         c.ret((n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE) && n->ns ? wide(n->ns->prefix)
                                                                                       : u""))},
    {u"baseName", 34, ALL,
     GET(xmlNodePtr n = self.xml(); c.ret(n->type == XML_ELEMENT_NODE || n->type == XML_ATTRIBUTE_NODE ||
                                                  n->type == XML_PI_NODE || n->type == XML_ENTITY_REF_NODE
                                              ? wide(n->name)
                                              : u""))},
    {u"transformNodeToObject", 35, ALL,
     GET(Node& style = *c.node(0); Node* out = c.node(1, true); if (!out || out->domType() != NODE_DOCUMENT)
             fail(E_INVALIDARG, u"出力先は文書でなければなりません。");
         transformToDocument(self, style, *static_cast<Document*>(out)))},

    // Element.
    {u"tagName", 61, E, GET(c.ret(nodeName(self.xml())))},
    {u"getAttribute", 62, E,
     GET(if (xmlAttrPtr a = findAttr(self.xml(), narrow(c.str(0))))
             c.ret(textOf(reinterpret_cast<xmlNodePtr>(a), true));
         else c.retNull())},
    {u"setAttribute", 63, E, GET(std::u16string n = c.str(0); setAttr(self, n, Call::toStr(c.arg(1))))},
    {u"removeAttribute", 64, E,
     GET(if (xmlAttrPtr a = findAttr(self.xml(), narrow(c.str(0))))
             unlinkNode(self.holder(), reinterpret_cast<xmlNodePtr>(a)))},
    {u"getAttributeNode", 65, E,
     GET(c.ret(self.wrapOther(reinterpret_cast<xmlNodePtr>(findAttr(self.xml(), narrow(c.str(0)))))))},
    {u"setAttributeNode", 66, E,
     GET(Node& a = *c.node(0); if (a.domType() != NODE_ATTRIBUTE) fail(E_INVALIDARG, u"属性ではありません。");
         attachAttr(self, a); c.ret(nullptr))},
    {u"removeAttributeNode", 67, E,
     GET(Node& a = *c.node(0); if (a.xml()->parent != self.xml() || a.domType() != NODE_ATTRIBUTE)
             fail(E_INVALIDARG, u"この要素の属性ではありません。");
         unlinkNode(self.holder(), a.xml()); a.AddRef(); c.ret(static_cast<IDispatch*>(&a)))},
    {u"getElementsByTagName", 68, E | DOC,
     GET(c.ret(makeStaticList(elementsByTagName(self.xml(), c.str(0)), self.holder(), self.owner())))},
    {u"normalize", 69, E, GET((void)self)},

    // Attribute.
    {u"name", 81, A, GET(c.ret(nodeName(self.xml())))},
    {u"value", 82, A,
     GET(if (c.put()) putValue(self, Call::toStr(c.value())); else c.ret(textOf(self.xml(), true)))},

    // Character data.
    {u"data", 91, CHARS | PI,
     GET(if (c.put()) setData(self, Call::toStr(c.value())); else c.ret(dataOf(self)))},
    {u"length", 92, CHARS, GET(c.ret(static_cast<long>(dataOf(self).size())))},
    {u"substringData", 93, CHARS,
     GET(std::u16string d = dataOf(self); long o = c.num(0), n = c.num(1); checkRange(d, o, n);
         c.ret(d.substr(o, n)))},
    {u"appendData", 94, CHARS, GET(setData(self, dataOf(self) + c.str(0)))},
    {u"insertData", 95, CHARS,
     GET(std::u16string d = dataOf(self); long o = c.num(0); checkRange(d, o, 0); d.insert(o, c.str(1));
         setData(self, d))},
    {u"deleteData", 96, CHARS,
     GET(std::u16string d = dataOf(self); long o = c.num(0), n = c.num(1); checkRange(d, o, n); d.erase(o, n);
         setData(self, d))},
    {u"replaceData", 97, CHARS,
     GET(std::u16string d = dataOf(self); long o = c.num(0), n = c.num(1); checkRange(d, o, n);
         d.replace(o, n, c.str(2)); setData(self, d))},
    {u"splitText", 98, T | C,
     GET(std::u16string d = dataOf(self); long o = c.num(0); checkRange(d, o, 0);
         setData(self, d.substr(0, o)); xmlNodePtr n = newNode(self, self.domType(), d.substr(o), u"");
         IDispatch* obj = adopt(self, n); if (xmlNodePtr p = self.xml()->parent) {
           CComPtr<IDispatch> next, parent;
           next.Attach(self.wrapOther(self.xml()->next));
           parent.Attach(self.wrapOther(p));
           insertNode(*static_cast<Node*>(parent.p), *static_cast<Node*>(obj), static_cast<Node*>(next.p));
         } c.ret(obj))},

    // Processing instruction.
    {u"target", 101, PI, GET(c.ret(wide(self.xml()->name)))},

    // Document.
    {u"doctype", 38, DOC,
     GET(xmlNodePtr dt = nullptr;
         for (xmlNodePtr k = self.xml()->children; k; k = k->next) if (k->type == XML_DTD_NODE) dt = k;
         c.ret(self.wrapOther(dt)))},
    {u"documentElement", 40, DOC, GET(if (c.put()) {
       Node& n = *c.node(0);
       if (n.domType() != NODE_ELEMENT) fail(E_INVALIDARG, u"要素ではありません。");
       xmlNodePtr old = xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(self.xml()));
       if (old == n.xml()) return;
       checkInsert(self, n, old);
       CComPtr<IDispatch> next;
       if (old) next.Attach(self.wrapOther(old->next));
       if (old) unlinkNode(self.holder(), old);
       insertNode(self, n, static_cast<Node*>(next.p));
     } else c.ret(self.wrapOther(xmlDocGetRootElement(reinterpret_cast<xmlDocPtr>(self.xml())))))},
    {u"createElement", 41, DOC, GET(c.ret(adopt(self, newNode(self, NODE_ELEMENT, c.str(0), u""))))},
    {u"createDocumentFragment", 42, DOC,
     GET(c.ret(adopt(self, newNode(self, NODE_DOCUMENT_FRAGMENT, u"", u""))))},
    {u"createTextNode", 43, DOC, GET(c.ret(adopt(self, newNode(self, NODE_TEXT, c.str(0), u""))))},
    {u"createComment", 44, DOC, GET(c.ret(adopt(self, newNode(self, NODE_COMMENT, c.str(0), u""))))},
    {u"createCDATASection", 45, DOC,
     GET(c.ret(adopt(self, newNode(self, NODE_CDATA_SECTION, c.str(0), u""))))},
    {u"createProcessingInstruction", 46, DOC,
     GET(xmlNodePtr n = newNode(self, NODE_PROCESSING_INSTRUCTION, c.str(0), u"");
         std::string d = narrow(c.str(1)); xmlNodeSetContent(n, X(d)); c.ret(adopt(self, n)))},
    {u"createAttribute", 47, DOC, GET(c.ret(adopt(self, newNode(self, NODE_ATTRIBUTE, c.str(0), u""))))},
    {u"createEntityReference", 49, DOC,
     GET(c.ret(adopt(self, newNode(self, NODE_ENTITY_REFERENCE, c.str(0), u""))))},
    {u"createNode", 54, DOC,
     GET(int t = typeArg(c.arg(0)); std::u16string name = c.str(1);
         std::u16string uri = c.has(2) ? c.str(2) : u""; c.ret(adopt(self, newNode(self, t, name, uri))))},
    {u"nodeFromID", 56, DOC, GET(c.ret(nullptr))},
    {u"load", 58, DOC, GET(load(doc(self), c))},
    {u"readyState", -525, DOC, GET(c.ret(doc(self).readyState))},
    {u"parseError", 59, DOC, GET(c.ret(makeParseError(doc(self).parse)))},
    {u"url", 60, DOC, GET(if (doc(self).url.empty()) c.retNull(); else c.ret(doc(self).url))},
    {u"async", 121, DOC,
     GET(if (c.put()) doc(self).settings.async = c.toFlag(c.value());
         else c.retBool(doc(self).settings.async))},
    {u"abort", 122, DOC, GET((void)self)},
    {u"loadXML", 123, DOC,
     GET(std::string s = narrow(c.str(0)); c.retBool(doc(self).loadBytes(s, true, u"") == S_OK))},
    {u"save", 124, DOC, GET(save(self, c))},
    {u"validateOnParse", 125, DOC,
     GET(if (c.put()) doc(self).settings.validateOnParse = c.toFlag(c.value());
         else c.retBool(doc(self).settings.validateOnParse))},
    {u"resolveExternals", 126, DOC,
     GET(if (c.put()) doc(self).settings.resolveExternals = c.toFlag(c.value());
         else c.retBool(doc(self).settings.resolveExternals))},
    {u"preserveWhiteSpace", 127, DOC,
     GET(if (c.put()) doc(self).settings.preserveWhiteSpace = c.toFlag(c.value());
         else c.retBool(doc(self).settings.preserveWhiteSpace))},
    {u"onreadystatechange", 128, DOC, GET((void)self)},
    {u"ondataavailable", 129, DOC, GET((void)self)},
    {u"ontransformnode", 130, DOC, GET((void)self)},
    {u"setProperty", 131, DOC, GET(setProperty(doc(self), c.str(0), c.arg(1)))},
    {u"getProperty", 132, DOC,
     GET(std::u16string n = c.str(0);
         if (n == u"SelectionLanguage") c.ret(doc(self).settings.xpath ? u"XPath" : u"XSLPattern");
         else if (n == u"SelectionNamespaces") c.ret(doc(self).settings.selectionNamespaces);
         else fail(E_INVALIDARG, u"プロパティ名が正しくありません: " + n))},
    {u"validate", 133, DOC, GET(fail(E_NOTIMPL, u"文書の検証はできません。"))},
};
#undef GET

}  // namespace

std::span<const Member<Node>> Node::members() { return kMembers; }

}  // namespace qebo::msxml

// Wrappers, the tree holder, argument conversion and the tree edits.
#include "Dom.h"

#include <libxml/parser.h>
#include <winapi/winnls.h>

namespace qebo::msxml {

namespace {

void freeOrphan(xmlNodePtr n) {
  if (n->type == XML_ATTRIBUTE_NODE)
    xmlFreeProp(reinterpret_cast<xmlAttrPtr>(n));
  else if (n->type == XML_DOCUMENT_NODE)
    xmlFreeDoc(reinterpret_cast<xmlDocPtr>(n));
  else
    xmlFreeNode(n);
}

// Calls f on n and every node below it, attributes included.
template <class F>
void eachNode(xmlNodePtr n, F&& f) {
  f(n);
  if (n->type == XML_ELEMENT_NODE)
    for (xmlAttrPtr a = n->properties; a; a = a->next) eachNode(reinterpret_cast<xmlNodePtr>(a), f);
  if (n->type == XML_ENTITY_REF_NODE || n->type == XML_DTD_NODE) return;
  for (xmlNodePtr c = n->children; c; c = c->next) eachNode(c, f);
}

bool hasNamespace(xmlNodePtr n) {
  bool any = false;
  eachNode(n, [&](xmlNodePtr x) {
    if ((x->type == XML_ELEMENT_NODE || x->type == XML_ATTRIBUTE_NODE) && x->ns) any = true;
  });
  return any;
}

}  // namespace

bool takeFresh(xmlNodePtr n) {
  bool any = false;
  eachNode(n, [&](xmlNodePtr x) {
    x->_private = nullptr;
    if ((x->type == XML_ELEMENT_NODE || x->type == XML_ATTRIBUTE_NODE) && x->ns) any = true;
  });
  return any;
}

namespace {}  // namespace

[[noreturn]] void fail(HRESULT hr, std::u16string text) { com::ThrowError(hr, std::move(text)); }

// ---- holder ---------------------------------------------------------------------------------

Holder::Holder(xmlDocPtr doc) : doc_(doc) {}

Holder::~Holder() {
  for (xmlNodePtr n : orphans_)
    if (!n->parent) freeOrphan(n);
  xmlFreeDoc(doc_);
}

std::u16string wide(const xmlChar* s) {
  return s ? utf8ToWide(reinterpret_cast<const char*>(s)) : std::u16string();
}
std::string narrow(std::u16string_view s) { return wideToUtf8(s); }

// ---- arguments ------------------------------------------------------------------------------

Call::Call(DISPPARAMS* dp, VARIANT* result, WORD flags) : result_(result) {
  put_ = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
  UINT positional = dp->cArgs;
  if (put_ && dp->cArgs > 0) {
    value_ = &dp->rgvarg[0];
    if (dp->cNamedArgs == 0) {
      --positional;
    } else {
      positional = dp->cArgs - dp->cNamedArgs;
    }
  } else if (put_) {
    fail(DISP_E_PARAMNOTOPTIONAL, {});
  }
  // Positional arguments arrive last first.
  for (UINT k = 0; k < positional; ++k) {
    const VARIANT* v = &dp->rgvarg[dp->cArgs - 1 - k];
    if (v->vt == (VT_BYREF | VT_VARIANT) && v->pvarVal) v = v->pvarVal;
    args_.push_back(v);
  }
  if (value_ && value_->vt == (VT_BYREF | VT_VARIANT) && value_->pvarVal) value_ = value_->pvarVal;
}

bool Call::has(size_t i) const {
  return i < args_.size() && !(args_[i]->vt == VT_ERROR && args_[i]->scode == DISP_E_PARAMNOTFOUND);
}

const VARIANT& Call::arg(size_t i) const {
  if (!has(i)) fail(DISP_E_PARAMNOTOPTIONAL, {});
  return *args_[i];
}

const VARIANT& Call::value() const {
  if (!value_) fail(DISP_E_PARAMNOTOPTIONAL, {});
  return *value_;
}

std::u16string Call::toStr(const VARIANT& v) {
  if (v.vt == VT_BSTR) return com::BstrText(v.bstrVal);
  if (v.vt == VT_EMPTY || v.vt == VT_NULL) return {};
  VARIANT t;
  VariantInit(&t);
  if (FAILED(VariantChangeType(&t, &v, 0, VT_BSTR))) fail(DISP_E_TYPEMISMATCH, {});
  std::u16string s = com::BstrText(t.bstrVal);
  VariantClear(&t);
  return s;
}

long Call::toNum(const VARIANT& v) {
  VARIANT t;
  VariantInit(&t);
  if (FAILED(VariantChangeType(&t, &v, 0, VT_I4))) fail(DISP_E_TYPEMISMATCH, {});
  return t.lVal;
}

bool Call::toFlag(const VARIANT& v) {
  VARIANT t;
  VariantInit(&t);
  if (FAILED(VariantChangeType(&t, &v, 0, VT_BOOL))) fail(DISP_E_TYPEMISMATCH, {});
  return t.boolVal != VARIANT_FALSE;
}

Node* Call::toNode(const VARIANT& v, bool optional) {
  IUnknown* unk = nullptr;
  if (v.vt == VT_DISPATCH || v.vt == VT_UNKNOWN)
    unk = v.punkVal;
  else if (v.vt == (VT_BYREF | VT_DISPATCH) || v.vt == (VT_BYREF | VT_UNKNOWN))
    unk = *v.ppunkVal;
  else if (!(v.vt == VT_EMPTY || v.vt == VT_NULL || v.vt == VT_ERROR))
    fail(E_INVALIDARG, u"ノードではない値が渡されました。");
  if (!unk) {
    if (optional) return nullptr;
    fail(E_INVALIDARG, u"ノードが指定されていません。");
  }
  void* p = nullptr;
  if (FAILED(unk->QueryInterface(IID_QeboXmlNode, &p)) || !p)
    fail(E_INVALIDARG, u"このノードは使用できません。");
  Node* n = static_cast<Node*>(p);
  n->Release();  // the caller's VARIANT keeps it alive for the call
  return n;
}

void Call::ret(std::u16string_view s) {
  if (!result_) return;
  result_->vt = VT_BSTR;
  result_->bstrVal = com::MakeBstr(s);
  if (!result_->bstrVal) throw std::bad_alloc();
}
void Call::ret(long n) {
  if (!result_) return;
  result_->vt = VT_I4;
  result_->lVal = n;
}
void Call::retBool(bool b) {
  if (!result_) return;
  result_->vt = VT_BOOL;
  result_->boolVal = b ? VARIANT_TRUE : VARIANT_FALSE;
}
void Call::retNull() {
  if (!result_) return;
  result_->vt = VT_NULL;
}
void Call::ret(IDispatch* d) {
  if (!result_) {
    if (d) d->Release();
    return;
  }
  result_->vt = VT_DISPATCH;
  result_->pdispVal = d;
}
void Call::retVariant(VARIANT& v) {
  if (!result_) {
    VariantClear(&v);
    return;
  }
  *result_ = v;
  VariantInit(&v);
}

// ---- nodes ----------------------------------------------------------------------------------

int domTypeOf(xmlNodePtr n) {
  switch (n->type) {
    case XML_DTD_NODE:
    case XML_DOCUMENT_TYPE_NODE:
      return NODE_DOCUMENT_TYPE;
    case XML_HTML_DOCUMENT_NODE:
      return NODE_DOCUMENT;
    default:
      return n->type <= XML_NOTATION_NODE ? static_cast<int>(n->type) : NODE_INVALID;
  }
}

Node::Node(xmlNodePtr n, Holder* holder, Document* owner) : node_(n), holder_(holder), owner_(owner) {
  holder_->addRef();
  if (owner_) owner_->AddRef();
  node_->_private = this;
}

Node::~Node() {
  if (node_ && node_->_private == this) node_->_private = nullptr;
  Holder* h = holder_;
  Document* o = owner_;
  holder_ = nullptr;
  owner_ = nullptr;
  if (o) o->Release();
  h->release();
}

Document* Node::owner() const { return owner_ ? owner_ : static_cast<Document*>(const_cast<Node*>(this)); }

int Node::domType() const { return domTypeOf(node_); }

uint32_t Node::memberMask() const {
  int t = domType();
  return t == NODE_DOCUMENT && !owner_ ? (bit(t) | kDocOnly) : bit(t);
}

IDispatch* Node::wrap(xmlNodePtr n, Holder* holder, Document* owner) {
  if (!n) return nullptr;
  if (auto* w = static_cast<Node*>(n->_private)) {
    w->AddRef();
    return w;
  }
  return new Node(n, holder, owner);
}

void Node::rebind(Holder* holder, Document* owner) {
  eachNode(node_, [&](xmlNodePtr x) {
    auto* w = static_cast<Node*>(x->_private);
    if (!w || w->holder_ == holder) return;
    holder->addRef();
    w->holder_->release();
    w->holder_ = holder;
    if (w->owner_ != owner) {
      owner->AddRef();
      if (w->owner_) w->owner_->Release();
      w->owner_ = owner;
    }
  });
}

const DocSettings& settingsOf(const Node& n) { return n.owner()->settings; }

// ---- document -------------------------------------------------------------------------------

Document* Document::create() { return new Document(); }

namespace {
Holder* emptyHolder() {
  xmlInitParser();  // once per process, before threads share the library
  return new Holder(xmlNewDoc(BAD_CAST "1.0"));
}
}  // namespace

Document::Document() : Document(emptyHolder()) {}

Document::Document(Holder* h) : Node(reinterpret_cast<xmlNodePtr>(h->doc()), h, nullptr) {
  h->release();  // the node's own reference remains
}

void Document::replaceTree(xmlDocPtr doc) {
  if (node_->_private == this) node_->_private = nullptr;
  auto* h = new Holder(doc);
  holder_->release();
  holder_ = h;
  node_ = reinterpret_cast<xmlNodePtr>(doc);
  h->anyNamespace = takeFresh(node_);
  node_->_private = this;
}

Document::~Document() = default;

// ---- tree edits -----------------------------------------------------------------------------

void unlinkNode(Holder* holder, xmlNodePtr n) {
  if (!n->parent) return;
  if (n->type == XML_ATTRIBUTE_NODE) {
    auto* a = reinterpret_cast<xmlAttrPtr>(n);
    xmlNodePtr el = n->parent;
    if (el->properties == a) el->properties = a->next;
    if (a->prev) a->prev->next = a->next;
    if (a->next) a->next->prev = a->prev;
    a->prev = a->next = nullptr;
    a->parent = nullptr;
  } else {
    xmlNodePtr p = n->parent;
    if (p->children == n) p->children = n->next;
    if (p->last == n) p->last = n->prev;
    if (n->prev) n->prev->next = n->next;
    if (n->next) n->next->prev = n->prev;
    n->prev = n->next = nullptr;
    n->parent = nullptr;
  }
  holder->orphan(n);
}

namespace {

bool isAncestorOrSelf(xmlNodePtr a, xmlNodePtr n) {
  for (; n; n = n->parent)
    if (n == a) return true;
  return false;
}

bool allowedChild(int parentType, int childType) {
  switch (parentType) {
    case NODE_DOCUMENT:
      return childType == NODE_ELEMENT || childType == NODE_PROCESSING_INSTRUCTION ||
             childType == NODE_COMMENT || childType == NODE_DOCUMENT_TYPE;
    case NODE_ELEMENT:
    case NODE_DOCUMENT_FRAGMENT:
    case NODE_ENTITY_REFERENCE:
      return childType == NODE_ELEMENT || childType == NODE_TEXT || childType == NODE_CDATA_SECTION ||
             childType == NODE_COMMENT || childType == NODE_PROCESSING_INSTRUCTION ||
             childType == NODE_ENTITY_REFERENCE;
    case NODE_ATTRIBUTE:
      return childType == NODE_TEXT || childType == NODE_ENTITY_REFERENCE;
    default:
      return false;
  }
}

void linkBefore(xmlNodePtr parent, xmlNodePtr n, xmlNodePtr ref) {
  n->parent = parent;
  if (ref) {
    n->next = ref;
    n->prev = ref->prev;
    if (ref->prev)
      ref->prev->next = n;
    else
      parent->children = n;
    ref->prev = n;
  } else {
    n->prev = parent->last;
    n->next = nullptr;
    if (parent->last)
      parent->last->next = n;
    else
      parent->children = n;
    parent->last = n;
  }
}

// Brings a node of another document into `holder`'s (it must be out of any tree).
void bringIn(Node& parent, Node& child) {
  xmlDocPtr target = parent.holder()->doc();
  if (child.xml()->doc == target) return;
  if (child.domType() == NODE_DOCUMENT) fail(E_INVALIDARG, u"文書ノードは挿入できません。");
  child.holder()->adopt(child.xml());
  if (xmlDOMWrapAdoptNode(nullptr, child.xml()->doc, child.xml(), target, nullptr, 0) != 0)
    fail(E_FAIL, u"ノードを別の文書に移せません。");
  child.rebind(parent.holder(), parent.owner());
}

}  // namespace

void checkInsert(Node& parent, Node& child, xmlNodePtr replaced) {
  xmlNodePtr p = parent.xml();
  xmlNodePtr c = child.xml();
  // What goes in: the node, or a fragment's children. All of them are checked before any moves.
  std::vector<xmlNodePtr> incoming;
  if (child.domType() == NODE_DOCUMENT_FRAGMENT) {
    for (xmlNodePtr k = c->children; k; k = k->next) incoming.push_back(k);
  } else {
    incoming.push_back(c);
  }
  size_t elements = 0;
  for (xmlNodePtr k : incoming) {
    if (!allowedChild(parent.domType(), domTypeOf(k)))
      fail(E_FAIL, u"この種類のノードはここに挿入できません。");
    if (k->doc == p->doc && isAncestorOrSelf(k, p))
      fail(E_FAIL, u"ノードを自分の子孫に挿入することはできません。");
    if (k->type == XML_ELEMENT_NODE) ++elements;
  }
  if (parent.domType() == NODE_DOCUMENT && elements > 0) {
    for (xmlNodePtr k = p->children; k; k = k->next)
      if (k->type == XML_ELEMENT_NODE && k != replaced && k != c) ++elements;
    if (elements > 1) fail(E_FAIL, u"文書の最上位の要素は一つだけです。");
  }
}

void insertNode(Node& parent, Node& child, Node* ref) {
  xmlNodePtr p = parent.xml();
  xmlNodePtr c = child.xml();
  if (ref && (ref->xml()->parent != p || ref->xml()->type == XML_ATTRIBUTE_NODE))
    fail(E_INVALIDARG, u"参照ノードはこのノードの子ではありません。");
  if (ref && ref->xml() == c) return;
  checkInsert(parent, child);
  if (child.domType() == NODE_DOCUMENT_FRAGMENT) {
    // Its children move, in order.
    // Held so that a child refused half-way (the insert throws) is still released.
    std::vector<CComPtr<IDispatch>> kids;
    for (xmlNodePtr k = c->children; k; k = k->next) {
      kids.emplace_back();
      kids.back().Attach(child.wrapOther(k));
    }
    for (const CComPtr<IDispatch>& k : kids) insertNode(parent, *static_cast<Node*>(k.p), ref);
    return;
  }
  unlinkNode(child.holder(), c);
  bringIn(parent, child);
  parent.holder()->adopt(c);
  linkBefore(p, c, ref ? ref->xml() : nullptr);
  if (!parent.holder()->anyNamespace && hasNamespace(c)) parent.holder()->anyNamespace = true;
}

void setChildrenText(Holder* holder, xmlNodePtr n, std::u16string_view text) {
  while (n->children) unlinkNode(holder, n->children);
  if (text.empty()) return;
  std::string t = narrow(text);
  xmlNodePtr tn = xmlNewDocTextLen(n->doc, X(t), static_cast<int>(t.size()));
  if (!tn) throw std::bad_alloc();
  linkBefore(n, tn, nullptr);
}

}  // namespace qebo::msxml

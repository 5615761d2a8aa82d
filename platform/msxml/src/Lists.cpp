// Node lists, attribute maps and the parse error object.
#include <atlcom.h>

#include "Dom.h"

namespace qebo::msxml {

namespace {

// A list over nodes: the nodes it holds now (a selection keeps them; children are read live).
// A selection holds a reference on each of its nodes, so that a node moved into another document
// stays alive as long as the list, whatever becomes of that document.
class List : public DispObject<List> {
 public:
  // Static: the nodes given. Live: the children (or attributes) of `parent`.
  List(const std::vector<xmlNodePtr>& nodes, Holder* holder, Document* owner) {
    hold(holder, owner);
    try {
      kept_.reserve(nodes.size());
      for (xmlNodePtr n : nodes) kept_.push_back(static_cast<Node*>(Node::wrap(n, holder, owner)));
    } catch (...) {
      for (Node* n : kept_) n->Release();
      owner_->Release();
      holder_->release();
      throw;
    }
  }
  List(Node& parent, bool attributes) : parent_(&parent), attributes_(attributes) {
    parent.AddRef();
    hold(parent.holder(), parent.owner());
  }
  static std::span<const Member<List>> members();
  uint32_t memberMask() const { return attributes_ ? 3 : 1; }

  std::vector<xmlNodePtr> current() const {
    std::vector<xmlNodePtr> out;
    if (!parent_) {
      for (Node* n : kept_) out.push_back(n->xml());
      return out;
    }
    xmlNodePtr p = parent_->xml();
    if (attributes_) {
      for (xmlAttrPtr a = p->properties; a; a = a->next) out.push_back(reinterpret_cast<xmlNodePtr>(a));
    } else if (p->type != XML_DTD_NODE && p->type != XML_ENTITY_REF_NODE) {
      for (xmlNodePtr c = p->children; c; c = c->next) out.push_back(c);
    }
    return out;
  }
  // The first child (or attribute) of a live list.
  xmlNodePtr first() const {
    xmlNodePtr p = parent_->xml();
    if (attributes_) return reinterpret_cast<xmlNodePtr>(p->properties);
    return p->type != XML_DTD_NODE && p->type != XML_ENTITY_REF_NODE ? p->children : nullptr;
  }
  size_t length() const {
    if (!parent_) return kept_.size();
    size_t n = 0;
    for (xmlNodePtr c = first(); c; c = c->next) ++n;
    return n;
  }
  xmlNodePtr at(long i) const {
    if (i < 0) return nullptr;
    if (!parent_) return static_cast<size_t>(i) < kept_.size() ? kept_[i]->xml() : nullptr;
    xmlNodePtr c = first();
    for (; c && i > 0; --i) c = c->next;
    return c;
  }
  IDispatch* wrap(xmlNodePtr n) const {
    // A node may have moved to another document since the list was made.
    if (n && n->_private) {
      auto* w = static_cast<Node*>(n->_private);
      w->AddRef();
      return w;
    }
    return Node::wrap(n, holder_, owner_);
  }
  Node* parent() const { return parent_; }
  long cursor = 0;

 private:
  friend class DispObject<List>;
  void hold(Holder* h, Document* o) {
    holder_ = h;
    owner_ = o;
    holder_->addRef();
    owner_->AddRef();
  }
  ~List() override {
    for (Node* n : kept_) n->Release();
    if (parent_) parent_->Release();
    owner_->Release();
    holder_->release();
  }
  std::vector<Node*> kept_;  // one reference each
  Node* parent_ = nullptr;
  bool attributes_ = false;
  Holder* holder_ = nullptr;
  Document* owner_ = nullptr;
};

std::string attrName(xmlNodePtr a) {
  std::string n;
  if (a->ns && a->ns->prefix) n = std::string(reinterpret_cast<const char*>(a->ns->prefix)) + ":";
  return n + reinterpret_cast<const char*>(a->name);
}

xmlNodePtr namedItem(const List& l, const std::u16string& name) {
  std::string n = narrow(name);
  for (xmlNodePtr a : l.current())
    if (attrName(a) == n) return a;
  return nullptr;
}

// The attribute named by (local name, namespace) in a call's arguments.
xmlNodePtr qualifiedItem(const List& l, Call& c) {
  std::string local = narrow(c.str(0));
  std::string uri = c.has(1) ? narrow(c.str(1)) : "";
  for (xmlNodePtr a : l.current()) {
    std::string href = a->ns && a->ns->href ? reinterpret_cast<const char*>(a->ns->href) : "";
    if (local == reinterpret_cast<const char*>(a->name) && href == uri) return a;
  }
  return nullptr;
}

IDispatch* enumOf(const List& l) {
  std::vector<CComVariant> items;
  for (xmlNodePtr n : l.current()) {
    IDispatch* d = l.wrap(n);
    items.emplace_back(d);
    d->Release();
  }
  IEnumVARIANT* e = nullptr;
  if (FAILED(com::CreateVariantEnum(items, &e))) throw std::bad_alloc();
  return reinterpret_cast<IDispatch*>(e);  // handed out as VT_UNKNOWN below
}

using LM = Member<List>;
#define GET(...) +[]([[maybe_unused]] List& self, [[maybe_unused]] Call& c) { __VA_ARGS__; }
const LM kListMembers[] = {
    {u"item", DISPID_VALUE, 3, GET(c.ret(self.wrap(self.at(c.num(0)))))},
    {u"length", 74, 3, GET(c.ret(static_cast<long>(self.length())))},
    {u"nextNode", 76, 3,
     GET(c.ret(self.wrap(self.at(self.cursor))); if (self.at(self.cursor))++ self.cursor)},
    {u"reset", 77, 3, GET(self.cursor = 0)},
    {u"_newEnum", DISPID_NEWENUM, 3,
     GET(IDispatch* e = enumOf(self); VARIANT v; VariantInit(&v); v.vt = VT_UNKNOWN;
         v.punkVal = reinterpret_cast<IUnknown*>(e); c.retVariant(v))},
    // Attribute maps.
    {u"getNamedItem", 83, 2, GET(c.ret(self.wrap(namedItem(self, c.str(0)))))},
    {u"setNamedItem", 84, 2,
     GET(Node& a = *c.node(0); IDispatch* p = self.parent(); VARIANT arg; VariantInit(&arg);
         arg.vt = VT_DISPATCH; arg.pdispVal = &a; DISPPARAMS dp{&arg, nullptr, 1, 0}; DISPID id = 66;
         VARIANT r; VariantInit(&r);
         HRESULT hr = p->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, &r, nullptr, nullptr);
         VariantClear(&r); com::ThrowIfFailed(hr); a.AddRef(); c.ret(static_cast<IDispatch*>(&a)))},
    {u"removeNamedItem", 85, 2,
     GET(xmlNodePtr a = namedItem(self, c.str(0));
         if (!a) {
           c.ret(nullptr);
           return;
         } IDispatch* obj = self.wrap(a);
         unlinkNode(self.parent()->holder(), a); c.ret(obj))},
    {u"getQualifiedItem", 87, 2, GET(c.ret(self.wrap(qualifiedItem(self, c))))},
    {u"removeQualifiedItem", 88, 2,
     GET(xmlNodePtr hit = qualifiedItem(self, c); IDispatch* obj = self.wrap(hit);
         if (hit) unlinkNode(self.parent()->holder(), hit); c.ret(obj))},
};

class ParseErrorObject : public DispObject<ParseErrorObject> {
 public:
  explicit ParseErrorObject(const ParseInfo& p) : info(p) {}
  static std::span<const Member<ParseErrorObject>> members();
  uint32_t memberMask() const { return 1; }
  ParseInfo info;

 private:
  friend class DispObject<ParseErrorObject>;
  ~ParseErrorObject() override = default;
};

#undef GET
#define GET(...) +[]([[maybe_unused]] ParseErrorObject& self, [[maybe_unused]] Call& c) { __VA_ARGS__; }
const Member<ParseErrorObject> kErrorMembers[] = {
    {u"errorCode", DISPID_VALUE, 1, GET(c.ret(self.info.errorCode))},
    {u"url", 179, 1, GET(c.ret(self.info.url))},
    {u"reason", 180, 1, GET(c.ret(self.info.reason))},
    {u"srcText", 181, 1, GET(c.ret(self.info.srcText))},
    {u"line", 182, 1, GET(c.ret(self.info.line))},
    {u"linepos", 183, 1, GET(c.ret(self.info.linepos))},
    {u"filepos", 184, 1, GET(c.ret(self.info.filepos))},
};
#undef GET

}  // namespace

std::span<const Member<List>> List::members() { return kListMembers; }
std::span<const Member<ParseErrorObject>> ParseErrorObject::members() { return kErrorMembers; }

IDispatch* makeStaticList(std::vector<xmlNodePtr> nodes, Holder* holder, Document* owner) {
  return new List(nodes, holder, owner);
}
IDispatch* makeChildList(Node& parent) { return new List(parent, false); }
IDispatch* makeAttributeMap(Node& element) { return new List(element, true); }
IDispatch* makeParseError(const ParseInfo& info) { return new ParseErrorObject(info); }

}  // namespace qebo::msxml

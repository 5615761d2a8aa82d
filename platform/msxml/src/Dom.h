#pragma once
// The object model over a libxml2 tree. Every libxml2 node seen by a caller has one wrapper
// (kept in the node's _private), so the same node is always the same object. Nodes are never
// freed while the document's tree holder lives: a removed or created node waits in the holder's
// orphan list, so a wrapper can never point at freed memory.
#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include <libxml/tree.h>
#include <atlcom.h>
#include <oleauto.h>
#include <com/guard.h>
#include <com/refcounted.h>
#include <com/text.h>

#include "msxml.h"

namespace qebo::msxml {

class Document;
class Node;

// Owns one libxml2 document and the nodes taken out of its tree.
class Holder {
 public:
  explicit Holder(xmlDocPtr doc);
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;
  void addRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
  void release() {
    if (refs_.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
  }
  xmlDocPtr doc() const { return doc_; }
  void orphan(xmlNodePtr n) { orphans_.insert(n); }
  void adopt(xmlNodePtr n) { orphans_.erase(n); }
  // Whether any node of the document may carry a namespace (selection then matches by local name).
  bool anyNamespace = false;

 private:
  ~Holder();
  std::atomic<int> refs_{1};
  xmlDocPtr doc_;
  std::unordered_set<xmlNodePtr> orphans_;
};

// The text of a libxml2 string (UTF-8) for a caller, and back.
std::u16string wide(const xmlChar* s);
std::string narrow(std::u16string_view s);
inline const xmlChar* X(const std::string& s) { return reinterpret_cast<const xmlChar*>(s.c_str()); }

// One call through IDispatch: its arguments in order and its result.
class Call {
 public:
  Call(DISPPARAMS* dp, VARIANT* result, WORD flags);
  bool put() const { return put_; }
  size_t count() const { return args_.size(); }
  // The argument at `i`; a missing one throws DISP_E_PARAMNOTOPTIONAL.
  const VARIANT& arg(size_t i) const;
  bool has(size_t i) const;
  // The value of a property put.
  const VARIANT& value() const;
  std::u16string str(size_t i) const { return toStr(arg(i)); }
  long num(size_t i) const { return toNum(arg(i)); }
  bool flag(size_t i) const { return toFlag(arg(i)); }
  // A node argument (null allowed when `optional`); anything else that is not ours throws.
  Node* node(size_t i, bool optional = false) const { return toNode(arg(i), optional); }
  static std::u16string toStr(const VARIANT& v);
  static long toNum(const VARIANT& v);
  static bool toFlag(const VARIANT& v);
  static Node* toNode(const VARIANT& v, bool optional);

  void ret(std::u16string_view s);
  void ret(long n);
  void retBool(bool b);
  void retNull();
  // Takes the reference given.
  void ret(IDispatch* d);
  void retVariant(VARIANT& v);  // takes the value
  VARIANT* result() const { return result_; }

 private:
  std::vector<const VARIANT*> args_;
  const VARIANT* value_ = nullptr;
  VARIANT* result_;
  bool put_;
};

// A member found by name: applies to the node types in `mask` (bit per DOM node type).
template <class T>
struct Member {
  const char16_t* name;
  DISPID id;
  uint32_t mask;
  void (*fn)(T& self, Call& call);
};

// IDispatch from a table of members, counted by the kit. T gives
// `static std::span<const Member<T>> members()` and `uint32_t memberMask() const`.
template <class T>
class DispObject : public com::RefCounted<T, IDispatch> {
 public:
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    if (!n) return E_POINTER;
    *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo** p) override {
    if (p) *p = nullptr;
    return E_NOTIMPL;
  }
  STDMETHODIMP GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!names || !ids) return E_POINTER;
    if (count == 0) return S_OK;
    for (UINT i = 0; i < count; ++i) ids[i] = DISPID_UNKNOWN;
    const uint32_t mask = static_cast<T*>(this)->memberMask();
    for (const Member<T>& m : T::members())
      if ((m.mask & mask) && sameName(m.name, names[0])) {
        ids[0] = m.id;
        return count == 1 ? S_OK : DISP_E_UNKNOWNNAME;
      }
    return DISP_E_UNKNOWNNAME;
  }
  STDMETHODIMP Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* dp, VARIANT* result, EXCEPINFO* ei,
                      UINT*) override {
    const uint32_t mask = static_cast<T*>(this)->memberMask();
    for (const Member<T>& m : T::members()) {
      if (m.id != id || !(m.mask & mask)) continue;
      DISPPARAMS empty{};
      if (result) VariantInit(result);
      HRESULT hr = com::Guard(u"Msxml2.DOMDocument", [&] {
        Call call(dp ? dp : &empty, result, flags);
        m.fn(*static_cast<T*>(this), call);
      });
      if (FAILED(hr) && ei && hr != DISP_E_PARAMNOTOPTIONAL && hr != DISP_E_TYPEMISMATCH &&
          hr != DISP_E_BADPARAMCOUNT) {
        *ei = EXCEPINFO{};
        ei->scode = hr;
        IErrorInfo* info = nullptr;
        if (GetErrorInfo(0, &info) == S_OK && info) {
          info->GetDescription(&ei->bstrDescription);
          info->GetSource(&ei->bstrSource);
          info->Release();
        }
        return DISP_E_EXCEPTION;
      }
      return hr;
    }
    return DISP_E_MEMBERNOTFOUND;
  }

 protected:
  DispObject() { com::atl::ModuleLock(); }
  ~DispObject() override { com::atl::ModuleUnlock(); }

 private:
  static bool sameName(const char16_t* a, const char16_t* b) {
    if (!b) return false;
    for (; *a && *b; ++a, ++b) {
      char16_t x = *a, y = *b;
      if (x >= u'A' && x <= u'Z') x += 32;
      if (y >= u'A' && y <= u'Z') y += 32;
      if (x != y) return false;
    }
    return *a == *b;
  }
};

// Private identity of our nodes, so that an argument can be recognised as one.
inline constexpr IID IID_QeboXmlNode = {
    0x5a1c3e70, 0x2b4d, 0x4e8f, {0x9a, 0x11, 0x6c, 0x0d, 0x3e, 0x52, 0x7b, 0x90}};

// A node of the tree.
class Node : public DispObject<Node> {
 public:
  // The one wrapper of `n` (a new reference), or null for null.
  static IDispatch* wrap(xmlNodePtr n, Holder* holder, Document* owner);
  void* QueryMore(REFIID riid) { return riid == IID_QeboXmlNode ? this : nullptr; }
  static std::span<const Member<Node>> members();
  uint32_t memberMask() const;

  xmlNodePtr xml() const { return node_; }
  Holder* holder() const { return holder_; }
  Document* owner() const;  // the document object this node belongs to
  int domType() const;
  IDispatch* wrapOther(xmlNodePtr n) const { return wrap(n, holder_, owner()); }

  // Moves the wrapper (and those of the nodes below) to another document.
  void rebind(Holder* holder, Document* owner);

 protected:
  Node(xmlNodePtr n, Holder* holder, Document* owner);
  ~Node() override;
  friend class DispObject<Node>;
  xmlNodePtr node_;
  Holder* holder_;
  Document* owner_;  // strong; null for the document itself
};

// Settings of a document that change how it loads, selects and shows text.
struct DocSettings {
  bool async = true;
  bool preserveWhiteSpace = false;
  bool validateOnParse = true;
  bool resolveExternals = false;
  bool xpath = false;  // SelectionLanguage
  std::u16string selectionNamespaces;
};

struct ParseInfo {
  long errorCode = 0;
  std::u16string reason, srcText, url;
  long line = 0, linepos = 0, filepos = 0;
};

class Document : public Node {
 public:
  static Document* create();  // one reference
  DocSettings settings;
  ParseInfo parse;
  long readyState = 4;
  std::u16string url;
  // Puts a freshly parsed (or empty) document in place of the current one.
  void replaceTree(xmlDocPtr doc);
  HRESULT loadBytes(std::string_view bytes, bool fromString, std::u16string_view url);

 private:
  Document();
  explicit Document(Holder* h);
  ~Document() override;
};

// Node types as bits, for member masks.
constexpr uint32_t bit(int t) { return 1u << t; }
inline constexpr uint32_t kAllNodes = 0x1ffe;
inline constexpr uint32_t kDocOnly = bit(NODE_DOCUMENT) << 16;  // members only the document has

int domTypeOf(xmlNodePtr n);

// Mark (in a node's `extra`) of a node that followed white space dropped at load.
inline constexpr unsigned short kSpaceBefore = 0x4000;

// Readies a tree no object knows yet (a copy may carry the original's wrapper): tells whether it
// uses namespaces.
bool takeFresh(xmlNodePtr n);

// Tree edits that never free a node and never merge text nodes.
void unlinkNode(Holder* holder, xmlNodePtr n);
// Puts `child` under `parent` before `ref` (null: at the end), moving it from wherever it is.
void insertNode(Node& parent, Node& child, Node* ref);
// Throws when `child` (or any child of a fragment) may not go under `parent`: its kind, `parent`
// lying inside it, or a second top element of a document (not counting `replaced`).
void checkInsert(Node& parent, Node& child, xmlNodePtr replaced = nullptr);
void setChildrenText(Holder* holder, xmlNodePtr n, std::u16string_view text);

// Text forms of a node.
std::u16string xmlOf(xmlNodePtr n);
std::u16string textOf(xmlNodePtr n, bool preserveWhiteSpace);
// The owner document's settings (defaults when there is none).
const DocSettings& settingsOf(const Node& n);

// Selection: nodes matched by `expr` from `context`.
std::vector<xmlNodePtr> selectNodes(const Node& context, std::u16string_view expr, bool single);
// Translates a pattern of the default selection language into XPath 1.0 (exposed for the tests).
// Prefixes in `knownPrefixes` are the caller's selection namespaces; any other prefix matches the
// document's own prefix.
std::string patternToXPath(std::string_view pattern, bool namespaceBlind,
                           const std::vector<std::string>& knownPrefixes = {});

// Transform of `source` by the style sheet held in `style`: the result text, or into a document.
std::u16string transformToText(const Node& source, const Node& style);
void transformToDocument(const Node& source, const Node& style, Document& target);

// Lists handed to callers.
IDispatch* makeStaticList(std::vector<xmlNodePtr> nodes, Holder* holder, Document* owner);
IDispatch* makeChildList(Node& parent);
IDispatch* makeAttributeMap(Node& element);
IDispatch* makeParseError(const ParseInfo& info);

// Files: the native path of a path or "file:" address; whether an address is remote; the bytes
// `save` writes for a node.
std::string localPath(std::u16string_view where);
bool isRemote(std::u16string_view where);
bool readFile(const std::string& path, std::string& out);
std::string savedBytes(const Node& n);

[[noreturn]] void fail(HRESULT hr, std::u16string text);

}  // namespace qebo::msxml

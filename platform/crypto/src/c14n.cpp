// Canonical XML 1.0 (inclusive) and exclusive canonical XML, streamed from the Xerces DOM.
#include "crypto/c14n.h"

#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

using namespace xercesc;

namespace qebo::crypto::c14n {

namespace {

using View = std::u16string_view;

constexpr View kXmlnsNamespace = u"http://www.w3.org/2000/xmlns/";
constexpr View kXmlNamespace = u"http://www.w3.org/XML/1998/namespace";

View view(const XMLCh* s) { return s ? View(reinterpret_cast<const char16_t*>(s)) : View(); }

// An attribute's value. Most are one text child, read directly: the DOM's own way to the value
// (and to a node's parent) goes through a dynamic cast, the dearest step of a walk.
View attrValue(const DOMNode* a) {
  const DOMNode* first = a->getFirstChild();
  if (first && first->getNodeType() == DOMNode::TEXT_NODE && !first->getNextSibling())
    return view(first->getNodeValue());
  return view(a->getNodeValue());
}

// Order of names and namespace URIs: by Unicode code point (UTF-16 units ordered so that a
// surrogate pair sorts after every unit of the basic plane).
int compare(View a, View b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t k = 0; k < n; ++k) {
    if (a[k] == b[k]) continue;
    auto rank = [](char16_t c) -> unsigned {
      return c >= 0xD800 ? (c >= 0xE000 ? c - 0x800u : c + 0x2000u) : c;
    };
    return rank(a[k]) < rank(b[k]) ? -1 : 1;
  }
  return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

enum class Escape { None, Text, Attribute };

// Which ASCII characters each escaping replaces.
struct Specials {
  bool text[128] = {};
  bool attribute[128] = {};
  bool none[128] = {};
  constexpr Specials() {
    for (char c : {'&', '<', '>', '\r'}) text[static_cast<unsigned char>(c)] = true;
    for (char c : {'&', '<', '"', '\t', '\n', '\r'}) attribute[static_cast<unsigned char>(c)] = true;
  }
};
constexpr Specials kSpecials;

// UTF-8 into a fixed buffer handed to the sink when full.
class Writer {
 public:
  explicit Writer(const Sink& sink) : sink_(sink) {}
  ~Writer() = default;
  void flush() {
    if (pos_) sink_(buf_, pos_);
    pos_ = 0;
  }
  void ascii(std::string_view s) {
    if (kSize - pos_ < s.size()) flush();
    std::memcpy(buf_ + pos_, s.data(), s.size());
    pos_ += s.size();
  }
  void put(char c) {
    if (pos_ == kSize) flush();
    buf_[pos_++] = c;
  }
  void chars(View s, Escape how) {
    const bool* special = how == Escape::Text        ? kSpecials.text
                          : how == Escape::Attribute ? kSpecials.attribute
                                                     : kSpecials.none;
    const char16_t* p = s.data();
    size_t left = s.size();
    while (left) {
      // At most 6 bytes per unit (an escape), so a piece of this many units always fits.
      size_t piece = std::min(left, kPiece);
      if (piece < left && p[piece - 1] >= 0xD800 && p[piece - 1] < 0xDC00) ++piece;  // keep a pair whole
      if (kSize - pos_ < piece * 6) flush();
      char* o = buf_ + pos_;
      for (size_t k = 0; k < piece; ++k) {
        char16_t c = p[k];
        if (c < 0x80) {
          if (!special[c]) {
            *o++ = static_cast<char>(c);
            continue;
          }
          const char* e = "";
          switch (c) {
            case '&':
              e = "&amp;";
              break;
            case '<':
              e = "&lt;";
              break;
            case '>':
              e = "&gt;";
              break;
            case '"':
              e = "&quot;";
              break;
            case '\t':
              e = "&#x9;";
              break;
            case '\n':
              e = "&#xA;";
              break;
            case '\r':
              e = "&#xD;";
              break;
          }
          size_t n = std::strlen(e);
          std::memcpy(o, e, n);
          o += n;
        } else if (c < 0x800) {
          *o++ = static_cast<char>(0xC0 | (c >> 6));
          *o++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c < 0xE000) {
          if (c < 0xDC00 && k + 1 < piece && p[k + 1] >= 0xDC00 && p[k + 1] < 0xE000) {
            char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(p[k + 1]) - 0xDC00);
            ++k;
            *o++ = static_cast<char>(0xF0 | (cp >> 18));
            *o++ = static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            *o++ = static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            *o++ = static_cast<char>(0x80 | (cp & 0x3F));
          } else {  // a lone surrogate: the replacement character
            *o++ = '\xEF';
            *o++ = '\xBF';
            *o++ = '\xBD';
          }
        } else {
          *o++ = static_cast<char>(0xE0 | (c >> 12));
          *o++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
          *o++ = static_cast<char>(0x80 | (c & 0x3F));
        }
      }
      pos_ = static_cast<size_t>(o - buf_);
      p += piece;
      left -= piece;
    }
  }

 private:
  static constexpr size_t kSize = 1 << 16;
  static constexpr size_t kPiece = kSize / 6 - 1;
  const Sink& sink_;
  size_t pos_ = 0;
  char buf_[kSize];
};

struct Namespace {
  View prefix;  // empty for the default namespace
  View uri;
};

struct Attribute {
  View uri, local, name, value;
};

class Canonicaliser {
 public:
  Canonicaliser(Method method, const Sink& sink)
      : out_(sink),
        exclusive_(method == Method::Exclusive || method == Method::ExclusiveWithComments),
        comments_(method == Method::InclusiveWithComments || method == Method::ExclusiveWithComments) {}

  void document(const DOMDocument* doc) {
    bool seenRoot = false;
    for (const DOMNode* n = doc->getFirstChild(); n; n = n->getNextSibling()) {
      switch (n->getNodeType()) {
        case DOMNode::ELEMENT_NODE:
          subtree(static_cast<const DOMElement*>(n));
          seenRoot = true;
          break;
        case DOMNode::COMMENT_NODE:
        case DOMNode::PROCESSING_INSTRUCTION_NODE:
          if (n->getNodeType() == DOMNode::COMMENT_NODE && !comments_) break;
          if (seenRoot) out_.put('\n');
          leaf(n);
          if (!seenRoot) out_.put('\n');
          break;
        default:
          break;
      }
    }
    out_.flush();
  }

  void element(const DOMElement* apex) {
    // What the ancestors declare is in scope at the apex.
    std::vector<const DOMElement*> ancestors;
    for (const DOMNode* n = apex->getParentNode(); n && n->getNodeType() == DOMNode::ELEMENT_NODE;
         n = n->getParentNode())
      ancestors.push_back(static_cast<const DOMElement*>(n));
    for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) declarations(*it, nullptr);
    apexAncestors_ = &ancestors;
    subtree(apex);
    apexAncestors_ = nullptr;
    out_.flush();
  }

 private:
  // The element's namespace declarations onto the scope; its other attributes into `attrs`.
  void declarations(const DOMElement* e, std::vector<Attribute>* attrs) {
    const DOMNamedNodeMap* map = e->getAttributes();
    XMLSize_t n = map ? map->getLength() : 0;
    for (XMLSize_t k = 0; k < n; ++k) {
      const DOMNode* a = map->item(k);
      View uri = view(a->getNamespaceURI());
      if (uri == kXmlnsNamespace) {
        View prefix = a->getPrefix() ? view(a->getLocalName()) : View();
        if (prefix == u"xml") continue;
        scope_.push_back({prefix, attrValue(a)});
      } else if (attrs) {
        View local = view(a->getLocalName());
        View name = view(a->getNodeName());
        attrs->push_back({uri, local.empty() ? name : local, name, attrValue(a)});
      }
    }
  }

  static const View* find(const std::vector<Namespace>& list, size_t end, View prefix) {
    for (size_t k = end; k-- > 0;)
      if (list[k].prefix == prefix) return &list[k].uri;
    return nullptr;
  }

  // The namespace declarations to write on an element, given its own at scope_[own..].
  void chooseNamespaces(const DOMElement* e, size_t own, bool apex) {
    emit_.clear();
    if (!exclusive_) {
      if (apex) {
        for (size_t k = scope_.size(); k-- > 0;) {
          const Namespace& ns = scope_[k];
          if (find(scope_, scope_.size(), ns.prefix) != &ns.uri) continue;  // overridden
          if (ns.prefix.empty() && ns.uri.empty()) continue;
          emit_.push_back(ns);
        }
      } else {
        for (size_t k = own; k < scope_.size(); ++k) {
          const Namespace& ns = scope_[k];
          if (find(scope_, scope_.size(), ns.prefix) != &ns.uri) continue;  // declared twice
          const View* parent = find(scope_, own, ns.prefix);
          if (ns.uri != (parent ? *parent : View())) emit_.push_back(ns);
        }
      }
    } else {
      used_.clear();
      used_.push_back(view(e->getPrefix()));
      for (const Attribute& a : attrs_) {
        size_t colon = a.name.find(u':');
        if (colon == View::npos || a.uri.empty()) continue;
        View prefix = a.name.substr(0, colon);
        if (prefix != u"xml") used_.push_back(prefix);
      }
      for (size_t k = 0; k < used_.size(); ++k) {
        View prefix = used_[k];
        if (std::find(used_.begin(), used_.begin() + k, prefix) != used_.begin() + k) continue;
        const View* uri = find(scope_, scope_.size(), prefix);
        const View* shown = find(rendered_, rendered_.size(), prefix);
        if (prefix.empty()) {
          View value = uri ? *uri : View();
          if (value.empty() ? (shown && !shown->empty()) : (!shown || *shown != value))
            emit_.push_back({prefix, value});
        } else if (uri && (!shown || *shown != *uri)) {
          emit_.push_back({prefix, *uri});
        }
      }
      rendered_.insert(rendered_.end(), emit_.begin(), emit_.end());
    }
    if (emit_.size() > 1)
      std::sort(emit_.begin(), emit_.end(),
                [](const Namespace& a, const Namespace& b) { return compare(a.prefix, b.prefix) < 0; });
  }

  void startTag(const DOMElement* e, bool apex) {
    attrs_.clear();
    size_t own = scope_.size();
    declarations(e, &attrs_);
    if (apex && !exclusive_ && apexAncestors_) {
      // The xml:* attributes of the ancestors, the nearest first, unless the apex has its own.
      for (const DOMElement* anc : *apexAncestors_) {
        const DOMNamedNodeMap* map = anc->getAttributes();
        XMLSize_t n = map ? map->getLength() : 0;
        for (XMLSize_t k = 0; k < n; ++k) {
          const DOMNode* a = map->item(k);
          if (view(a->getNamespaceURI()) != kXmlNamespace) continue;
          View local = view(a->getLocalName());
          bool present = std::any_of(attrs_.begin(), attrs_.end(), [&](const Attribute& x) {
            return x.uri == kXmlNamespace && x.local == local;
          });
          if (!present) attrs_.push_back({kXmlNamespace, local, view(a->getNodeName()), attrValue(a)});
        }
      }
    }
    chooseNamespaces(e, own, apex);
    if (attrs_.size() > 1)
      std::sort(attrs_.begin(), attrs_.end(), [](const Attribute& a, const Attribute& b) {
        int c = compare(a.uri, b.uri);
        return c ? c < 0 : compare(a.local, b.local) < 0;
      });
    out_.put('<');
    out_.chars(marks_.back().name, Escape::None);
    for (const Namespace& ns : emit_) {
      if (ns.prefix.empty()) {
        out_.ascii(" xmlns=\"");
      } else {
        out_.ascii(" xmlns:");
        out_.chars(ns.prefix, Escape::None);
        out_.ascii("=\"");
      }
      out_.chars(ns.uri, Escape::Attribute);
      out_.put('"');
    }
    for (const Attribute& a : attrs_) {
      out_.put(' ');
      out_.chars(a.name, Escape::None);
      out_.ascii("=\"");
      out_.chars(a.value, Escape::Attribute);
      out_.put('"');
    }
    out_.put('>');
  }

  // A comment or processing instruction.
  void leaf(const DOMNode* n) {
    if (n->getNodeType() == DOMNode::COMMENT_NODE) {
      out_.ascii("<!--");
      out_.chars(view(n->getNodeValue()), Escape::None);
      out_.ascii("-->");
      return;
    }
    out_.ascii("<?");
    out_.chars(view(n->getNodeName()), Escape::None);
    View data = view(n->getNodeValue());
    if (!data.empty()) {
      out_.put(' ');
      out_.chars(data, Escape::None);
    }
    out_.ascii("?>");
  }

  struct Mark {
    size_t scope, rendered;
    View name;  // for the end tag
  };

  // The element and everything under it, walked without recursion (documents may nest deeply).
  void subtree(const DOMElement* apex) {
    const DOMNode* n = apex;
    for (;;) {
      bool descend = false;
      const DOMNode::NodeType type = n->getNodeType();
      switch (type) {
        case DOMNode::ELEMENT_NODE:
          marks_.push_back({scope_.size(), rendered_.size(), view(n->getNodeName())});
          startTag(static_cast<const DOMElement*>(n), n == apex);
          descend = true;
          break;
        case DOMNode::TEXT_NODE:
        case DOMNode::CDATA_SECTION_NODE: {
          // The node knows its length: no need to measure the text.
          const auto* text = static_cast<const DOMCharacterData*>(n);
          out_.chars(View(reinterpret_cast<const char16_t*>(text->getData()), text->getLength()),
                     Escape::Text);
          break;
        }
        case DOMNode::COMMENT_NODE:
          if (comments_) leaf(n);
          break;
        case DOMNode::PROCESSING_INSTRUCTION_NODE:
          leaf(n);
          break;
        case DOMNode::ENTITY_REFERENCE_NODE:
          descend = true;  // its replacement text stands in its place
          break;
        default:
          break;
      }
      bool element = type == DOMNode::ELEMENT_NODE;
      if (descend) {
        if (const DOMNode* first = n->getFirstChild()) {
          path_.push_back({n, element});
          n = first;
          continue;
        }
      }
      // Close what ends here and move on to the next sibling up the tree.
      for (;;) {
        if (element) {
          out_.ascii("</");
          out_.chars(marks_.back().name, Escape::None);
          out_.put('>');
          scope_.resize(marks_.back().scope);
          rendered_.resize(marks_.back().rendered);
          marks_.pop_back();
        }
        if (n == apex) return;
        if (const DOMNode* next = n->getNextSibling()) {
          n = next;
          break;
        }
        n = path_.back().node;
        element = path_.back().element;
        path_.pop_back();
      }
    }
  }

  Writer out_;
  bool exclusive_, comments_;
  const std::vector<const DOMElement*>* apexAncestors_ = nullptr;
  std::vector<Namespace> scope_;     // declarations in scope, the innermost last
  std::vector<Namespace> rendered_;  // exclusive: declarations written by output ancestors
  std::vector<Mark> marks_;
  struct Step {
    const DOMNode* node;
    bool element;
  };
  std::vector<Step> path_;  // the nodes above the current one, up to the apex
  std::vector<Attribute> attrs_;
  std::vector<Namespace> emit_;
  std::vector<View> used_;
};

struct MethodName {
  Method method;
  const char16_t* uri;
};
constexpr MethodName kMethods[] = {
    {Method::Inclusive, u"http://www.w3.org/TR/2001/REC-xml-c14n-20010315"},
    {Method::InclusiveWithComments, u"http://www.w3.org/TR/2001/REC-xml-c14n-20010315#WithComments"},
    {Method::Exclusive, u"http://www.w3.org/2001/10/xml-exc-c14n#"},
    {Method::ExclusiveWithComments, u"http://www.w3.org/2001/10/xml-exc-c14n#WithComments"},
};

}  // namespace

std::optional<Method> methodOf(std::u16string_view uri) {
  for (const auto& m : kMethods)
    if (uri == m.uri) return m.method;
  return std::nullopt;
}

const char16_t* uriOf(Method method) {
  for (const auto& m : kMethods)
    if (m.method == method) return m.uri;
  return u"";
}

void canonicalise(const DOMNode* node, Method method, const Sink& sink) {
  if (!node) return;
  auto c = std::make_unique<Canonicaliser>(method, sink);
  if (node->getNodeType() == DOMNode::DOCUMENT_NODE)
    c->document(static_cast<const DOMDocument*>(node));
  else if (node->getNodeType() == DOMNode::ELEMENT_NODE)
    c->element(static_cast<const DOMElement*>(node));
}

std::string canonicalString(const DOMNode* node, Method method) {
  std::string out;
  canonicalise(node, method, [&](const char* data, size_t size) { out.append(data, size); });
  return out;
}

}  // namespace qebo::crypto::c14n

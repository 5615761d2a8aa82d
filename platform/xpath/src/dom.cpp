// The XPath view of a Xerces-C DOM: navigation, string-values, document order.
#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "internal.h"

namespace qebo::xpath::detail {

using xercesc::DOMAttr;
using xercesc::DOMNamedNodeMap;

namespace {
constexpr char16_t kXmlnsUri[] = u"http://www.w3.org/2000/xmlns/";

bool isEntityRef(const DOMNode* n) { return n->getNodeType() == DOMNode::ENTITY_REFERENCE_NODE; }

// The next node after n among its DOM siblings, climbing out of entity references.
DOMNode* rawNext(const DOMNode* n) {
  for (;;) {
    if (DOMNode* s = n->getNextSibling()) return s;
    DOMNode* p = n->getParentNode();
    if (!p || !isEntityRef(p)) return nullptr;
    n = p;
  }
}
DOMNode* rawPrevious(const DOMNode* n) {
  for (;;) {
    if (DOMNode* s = n->getPreviousSibling()) return s;
    DOMNode* p = n->getParentNode();
    if (!p || !isEntityRef(p)) return nullptr;
    n = p;
  }
}

// c itself or the first visible node from c on, entering entity references.
DOMNode* forward(DOMNode* c) {
  while (c) {
    short t = c->getNodeType();
    if (isVisible(t)) return c;
    if (t == DOMNode::ENTITY_REFERENCE_NODE && c->getFirstChild()) {
      c = c->getFirstChild();
      continue;
    }
    c = rawNext(c);
  }
  return nullptr;
}
DOMNode* backward(DOMNode* c) {
  while (c) {
    short t = c->getNodeType();
    if (isVisible(t)) return c;
    if (t == DOMNode::ENTITY_REFERENCE_NODE && c->getLastChild()) {
      c = c->getLastChild();
      continue;
    }
    c = rawPrevious(c);
  }
  return nullptr;
}
}  // namespace

bool isVisible(short t) { return isVisibleType(t); }

bool isNamespaceDeclaration(const DOMNode* attr) {
  const XMLCh* uri = attr->getNamespaceURI();
  if (uri && std::u16string_view(uri) == kXmlnsUri) return true;
  std::u16string_view name(attr->getNodeName());
  return name == u"xmlns" || name.starts_with(u"xmlns:");
}

DOMNode* firstChild(const DOMNode* n) {
  DOMNode* c = n->getFirstChild();
  return c ? forward(c) : nullptr;
}
DOMNode* lastChild(const DOMNode* n) {
  DOMNode* c = n->getLastChild();
  return c ? backward(c) : nullptr;
}
DOMNode* nextSibling(const DOMNode* n) {
  DOMNode* s = rawNext(n);
  return s ? forward(s) : nullptr;
}
DOMNode* previousSibling(const DOMNode* n) {
  DOMNode* s = rawPrevious(n);
  return s ? backward(s) : nullptr;
}

DOMNode* parentOf(const DOMNode* n) {
  if (n->getNodeType() == DOMNode::ATTRIBUTE_NODE) return static_cast<const DOMAttr*>(n)->getOwnerElement();
  DOMNode* p = n->getParentNode();
  while (p && isEntityRef(p)) p = p->getParentNode();
  return p;
}

DOMNode* rootOf(const DOMNode* n) {
  DOMNode* r = const_cast<DOMNode*>(n);
  while (DOMNode* p = parentOf(r)) r = p;
  return r;
}

std::u16string_view attributeValue(const DOMNode* attr) {
  DOMNode* c = attr->getFirstChild();
  if (c && !c->getNextSibling() && c->getNodeType() == DOMNode::TEXT_NODE) {
    const XMLCh* v = c->getNodeValue();
    return v ? std::u16string_view(v) : std::u16string_view();
  }
  const XMLCh* v = attr->getNodeValue();
  return v ? std::u16string_view(v) : std::u16string_view();
}

std::u16string_view stringValue(const DOMNode* n, std::u16string& buf) {
  switch (n->getNodeType()) {
    case DOMNode::ELEMENT_NODE:
    case DOMNode::DOCUMENT_NODE:
    case DOMNode::DOCUMENT_FRAGMENT_NODE: {
      // One text child: no copy.
      Children ch(n);
      DOMNode* c = ch.node();
      if (!c) return {};
      short t = ch.type();
      ch.next();
      if (!ch.node() && (t == DOMNode::TEXT_NODE || t == DOMNode::CDATA_SECTION_NODE)) {
        const XMLCh* v = c->getNodeValue();
        return v ? std::u16string_view(v) : std::u16string_view();
      }
      buf.clear();
      walkDescendants(n, [&](DOMNode* d, short type) {
        if (type == DOMNode::TEXT_NODE || type == DOMNode::CDATA_SECTION_NODE) {
          if (const XMLCh* v = d->getNodeValue()) buf += v;
        }
        return false;
      });
      return buf;
    }
    case DOMNode::ATTRIBUTE_NODE:
      return attributeValue(n);
    default: {
      const XMLCh* v = n->getNodeValue();
      return v ? std::u16string_view(v) : std::u16string_view();
    }
  }
}

std::u16string stringValue(const DOMNode* n) {
  std::u16string buf;
  std::u16string_view v = stringValue(n, buf);
  if (v.data() == buf.data()) return buf;
  return std::u16string(v);
}

namespace {
// Position keys: for each node the path of sibling indices from its root. Attributes of an
// element sort before its children (in the order of the DOM's attribute map).
class OrderKeys {
 public:
  std::vector<uint32_t> key(DOMNode* n) {
    std::vector<uint32_t> k;
    DOMNode* cur = n;
    while (DOMNode* p = parentOf(cur)) {
      k.push_back(index(p, cur));
      cur = p;
    }
    std::reverse(k.begin(), k.end());
    return k;
  }

 private:
  uint32_t index(DOMNode* parent, DOMNode* child) {
    auto it = idx_.find(child);
    if (it != idx_.end()) return it->second;
    if (child->getNodeType() == DOMNode::ATTRIBUTE_NODE) {
      DOMNamedNodeMap* attrs = parent->getAttributes();
      XMLSize_t n = attrs ? attrs->getLength() : 0;
      for (XMLSize_t i = 0; i < n; ++i) idx_[attrs->item(i)] = static_cast<uint32_t>(i);
    } else {
      uint32_t i = 0x80000000u;
      for (Children ch(parent); ch.node(); ch.next()) idx_[ch.node()] = i++;
    }
    it = idx_.find(child);
    return it != idx_.end() ? it->second : 0xFFFFFFFFu;
  }
  std::unordered_map<DOMNode*, uint32_t> idx_;
};
}  // namespace

void sortDocumentOrder(NodeVec& v) {
  if (v.size() < 2) return;
  {
    std::unordered_set<DOMNode*> seen;
    seen.reserve(v.size() * 2);
    size_t w = 0;
    for (DOMNode* n : v)
      if (seen.insert(n).second) v[w++] = n;
    v.resize(w);
  }
  if (v.size() < 2) return;
  OrderKeys keys;
  struct Item {
    DOMNode* root;
    std::vector<uint32_t> key;
    DOMNode* node;
  };
  std::vector<Item> items;
  items.reserve(v.size());
  for (DOMNode* n : v) items.push_back({rootOf(n), keys.key(n), n});
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.root != b.root) return std::less<DOMNode*>()(a.root, b.root);
    return a.key < b.key;
  });
  for (size_t i = 0; i < items.size(); ++i) v[i] = items[i].node;
}

namespace {
struct RecentWalk {
  const DOMNode* start;
  bool descendants;
  uint64_t used;
  Walk nodes;
};
struct RecentWalks {
  static constexpr size_t kMaxWalks = 16;
  static constexpr size_t kMaxNodes = size_t(1) << 20;  // 8 MB of addresses per thread
  std::vector<RecentWalk> walks;
  uint64_t clock = 0;
  size_t total = 0;
};
thread_local RecentWalks recent;
}  // namespace

Walk findRecentWalk(const DOMNode* start, bool descendants) {
  for (RecentWalk& w : recent.walks) {
    if (w.start == start && w.descendants == descendants) {
      w.used = ++recent.clock;
      return w.nodes;
    }
  }
  return nullptr;
}

void keepRecentWalk(const DOMNode* start, bool descendants, const uintptr_t* nodes, size_t count) {
  if (count > RecentWalks::kMaxNodes) return;
  auto& walks = recent.walks;
  auto same = std::find_if(walks.begin(), walks.end(), [&](const RecentWalk& w) {
    return w.start == start && w.descendants == descendants;
  });
  if (same != walks.end()) {
    recent.total -= same->nodes->size();
    walks.erase(same);
  }
  // Room for this one: the least recently used go.
  while (!walks.empty() &&
         (walks.size() >= RecentWalks::kMaxWalks || recent.total + count > RecentWalks::kMaxNodes)) {
    auto oldest = std::min_element(walks.begin(), walks.end(),
                                   [](const RecentWalk& a, const RecentWalk& b) { return a.used < b.used; });
    recent.total -= oldest->nodes->size();
    walks.erase(oldest);
  }
  walks.push_back({start, descendants, ++recent.clock,
                   std::make_shared<const std::vector<uintptr_t>>(nodes, nodes + count)});
  recent.total += count;
}

}  // namespace qebo::xpath::detail

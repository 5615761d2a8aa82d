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

bool isEntityRef(const DOMNode* n) { return typeOf(n) == DOMNode::ENTITY_REFERENCE_NODE; }

// The next node after n among its DOM siblings, climbing out of entity references.
DOMNode* rawNext(const DOMNode* n) {
  for (;;) {
    if (DOMNode* s = nextSiblingOf(n)) return s;
    DOMNode* p = parentNodeOf(n);
    if (!p || !isEntityRef(p)) return nullptr;
    n = p;
  }
}
DOMNode* rawPrevious(const DOMNode* n) {
  for (;;) {
    if (DOMNode* s = previousSiblingOf(n)) return s;
    DOMNode* p = parentNodeOf(n);
    if (!p || !isEntityRef(p)) return nullptr;
    n = p;
  }
}

// c itself or the first visible node from c on, entering entity references.
DOMNode* forward(DOMNode* c) {
  while (c) {
    short t = typeOf(c);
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
    short t = typeOf(c);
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
  DOMNode* c = lastChildOf(n);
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
  DOMNode* p = parentNodeOf(n);
  if (!p) {
    short t = n->getNodeType();
    if (t == DOMNode::ATTRIBUTE_NODE) return static_cast<const DOMAttr*>(n)->getOwnerElement();
    if (t == kNamespaceNode) return namespaceOwner(n);
    return nullptr;
  }
  while (p && isEntityRef(p)) p = parentNodeOf(p);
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
  if (isXercesText(n)) return xercesText(n);
  if (isXercesElement(n)) {
    // The usual element: one text child.
    DOMNode* c = static_cast<const xercesc::DOMElementNSImpl*>(n)->fParent.fFirstChild;
    if (!c) return {};
    if (isXercesText(c) && !nextSiblingOf(c)) return xercesText(c);
  }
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
// Where a node stands among its parent's nodes: namespace nodes, then attributes (in the order
// of the DOM's attribute map), then children.
constexpr uint32_t kAttributeBase = 0x40000000u;
constexpr uint32_t kChildBase = 0x80000000u;
constexpr uint32_t kUnknown = 0xFFFFFFFFu;

// Gives each wanted node of one parent its index there. Children are counted in one walk that
// stops once every wanted child has been met.
void indexChildren(DOMNode* parent, std::vector<DOMNode*>& wanted,
                   std::unordered_map<DOMNode*, uint32_t>& index) {
  std::sort(wanted.begin(), wanted.end(), std::less<DOMNode*>());
  auto isWanted = [&wanted](DOMNode* n) {
    if (wanted.size() <= 8) return std::find(wanted.begin(), wanted.end(), n) != wanted.end();
    return std::binary_search(wanted.begin(), wanted.end(), n, std::less<DOMNode*>());
  };
  size_t left = wanted.size();
  if (std::any_of(wanted.begin(), wanted.end(), [](DOMNode* n) { return typeOf(n) == kNamespaceNode; })) {
    NodeVec ns;
    namespaceNodes(parent, ns);
    for (size_t i = 0; i < ns.size() && left; ++i) {
      if (isWanted(ns[i])) {
        index[ns[i]] = static_cast<uint32_t>(i);
        --left;
      }
    }
  }
  if (DOMNamedNodeMap* attrs = typeOf(parent) == DOMNode::ELEMENT_NODE ? parent->getAttributes() : nullptr) {
    XMLSize_t n = attrs->getLength();
    for (XMLSize_t i = 0; i < n && left; ++i) {
      DOMNode* a = attrs->item(i);
      if (isWanted(a)) {
        index[a] = kAttributeBase + static_cast<uint32_t>(i);
        --left;
      }
    }
  }
  uint32_t i = kChildBase;
  for (Children ch(parent); ch.node() && left; ch.next(), ++i) {
    if (isWanted(ch.node())) {
      index[ch.node()] = i;
      --left;
    }
  }
}
}  // namespace

void sortDocumentOrder(NodeVec& v) {
  if (v.size() < 2) return;
  // Every node on the way up from each node to its root, grouped by parent.
  std::unordered_map<DOMNode*, uint32_t> index;
  index.reserve(v.size() * 2);
  std::unordered_map<DOMNode*, std::vector<DOMNode*>> wanted;
  for (DOMNode* n : v) {
    DOMNode* c = n;
    while (DOMNode* p = parentOf(c)) {
      if (!index.emplace(c, kUnknown).second) break;  // this one and those above are known
      wanted[p].push_back(c);
      c = p;
    }
  }
  for (auto& [parent, children] : wanted) indexChildren(parent, children, index);
  // Sort keys: the root, then the indices from the root down.
  struct Item {
    DOMNode* root;
    uint32_t first;  // into keys, reversed (leaf first)
    uint32_t size;
    DOMNode* node;
  };
  std::vector<uint32_t> keys;
  keys.reserve(v.size() * 8);
  std::vector<Item> items;
  items.reserve(v.size());
  for (DOMNode* n : v) {
    uint32_t first = static_cast<uint32_t>(keys.size());
    DOMNode* c = n;
    while (DOMNode* p = parentOf(c)) {
      keys.push_back(index.find(c)->second);
      c = p;
    }
    items.push_back({c, first, static_cast<uint32_t>(keys.size()) - first, n});
  }
  const uint32_t* k = keys.data();
  std::sort(items.begin(), items.end(), [k](const Item& a, const Item& b) {
    if (a.root != b.root) return std::less<DOMNode*>()(a.root, b.root);
    // Compare from the root down: the key parts are stored leaf first.
    uint32_t n = std::min(a.size, b.size);
    for (uint32_t i = 1; i <= n; ++i) {
      uint32_t x = k[a.first + a.size - i], y = k[b.first + b.size - i];
      if (x != y) return x < y;
    }
    return a.size < b.size;
  });
  size_t w = 0;
  for (size_t i = 0; i < items.size(); ++i)
    if (w == 0 || items[i].node != v[w - 1]) v[w++] = items[i].node;
  v.resize(w);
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

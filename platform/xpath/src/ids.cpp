// id(): elements by ID value, answered from the document's own ID table.
//
// The DOM's getElementById looks the value up in the table the document keeps of its ID
// attributes, but every probe goes through casts between the DOM's interface and implementation
// classes, which cost more than the lookup itself. Here the same table is read directly, probed in
// the same order with the same hash, and attribute values are read the way the rest of this
// library reads them; so the answer is the table's own, whatever edits the document has seen,
// with nothing cached.
#include <xercesc/dom/impl/DOMAttrImpl.hpp>
#include <xercesc/dom/impl/DOMAttrNSImpl.hpp>
#include <xercesc/dom/impl/DOMDocumentImpl.hpp>
#include <xercesc/dom/impl/DOMNodeIDMap.hpp>
#include <xercesc/util/XMLString.hpp>

#include "internal.h"

namespace qebo::xpath::detail {

namespace {

using xercesc::DOMAttr;
using xercesc::DOMNodeIDMap;

// The table's slots and size are private to it; an explicit instantiation may name them, and
// hands them out through a friend function of the tag.
template <class Tag, typename Tag::type member>
struct Expose {
  friend typename Tag::type memberOf(Tag) { return member; }
};
struct TableTag {
  using type = DOMAttr** DOMNodeIDMap::*;
  friend type memberOf(TableTag);
};
struct SizeTag {
  using type = XMLSize_t DOMNodeIDMap::*;
  friend type memberOf(SizeTag);
};
template struct Expose<TableTag, &DOMNodeIDMap::fTable>;
template struct Expose<SizeTag, &DOMNodeIDMap::fSize>;

DOMAttr* const kRemoved = reinterpret_cast<DOMAttr*>(-1);

// The table's hash of the value (as the library's string hash computes it, without the
// terminating zero it would need).
XMLSize_t hashOf(std::u16string_view id, XMLSize_t modulus) {
  if (id.empty()) return 0;
  XMLSize_t h = id[0];
  for (size_t i = 1; i < id.size(); ++i) h = (h * 38) + (h >> 24) + static_cast<XMLSize_t>(id[i]);
  return h % modulus;
}

bool isAttrImpl(const DOMAttr* a) {
  const std::type_info& t = typeid(*a);
  return &t == &typeid(xercesc::DOMAttrNSImpl) || &t == &typeid(xercesc::DOMAttrImpl);
}

// The attribute's value compared with `id`: a single text child is read in place.
bool valueIs(DOMAttr* a, std::u16string_view id) {
  if (isAttrImpl(a)) {
    auto* impl = static_cast<xercesc::DOMAttrImpl*>(a);
    DOMNode* c = impl->fParent.fFirstChild;
    if (!c) return id.empty();
    if (isXercesText(c) && !nextSiblingOf(c)) return xercesText(c) == id;
  }
  const XMLCh* v = a->getValue();
  return (v ? std::u16string_view(v) : std::u16string_view()) == id;
}

DOMElement* ownerOf(DOMAttr* a) {
  if (isAttrImpl(a)) {
    auto* impl = static_cast<xercesc::DOMAttrImpl*>(a);
    return impl->fNode.isOwned() ? static_cast<DOMElement*>(impl->fNode.fOwnerNode) : nullptr;
  }
  return a->getOwnerElement();
}

}  // namespace

DOMElement* elementById(xercesc::DOMDocument* doc, std::u16string_view id) {
  if (&typeid(*doc) != &typeid(xercesc::DOMDocumentImpl) || id.find(u'\0') != std::u16string_view::npos) {
    std::u16string z(id);
    return doc->getElementById(z.c_str());
  }
  DOMNodeIDMap* map = static_cast<xercesc::DOMDocumentImpl*>(doc)->fNodeIDMap;
  if (!map) return nullptr;
  DOMAttr** table = map->*memberOf(TableTag{});
  const XMLSize_t size = map->*memberOf(SizeTag{});
  // Open addressing with the first hash as the step, as the table itself probes.
  const XMLSize_t step = hashOf(id, size - 1) + 1;
  XMLSize_t slot = step;
  for (XMLSize_t probes = 0; probes <= size; ++probes) {
    DOMAttr* a = table[slot];
    if (!a) return nullptr;
    if (a != kRemoved && valueIs(a, id)) return ownerOf(a);
    slot += step;
    if (slot >= size) slot %= size;
  }
  return nullptr;
}

}  // namespace qebo::xpath::detail

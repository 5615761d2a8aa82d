// Report positions, counting, sorting and pruning of the filing document layer: the operations
// that know the shape of a filing (procedure element, CATALOG, CONTENTS and its reports).
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <algorithm>
#include <unordered_set>
#include <vector>

#include <qbcommon.h>
#include <xmlkit/text.h>

#include "CLCXTXDOM.h"

namespace qebo::qbfiling {

using namespace xercesc;

namespace {

bool IsElement(const DOMNode* n) { return n && n->getNodeType() == DOMNode::ELEMENT_NODE; }

std::u16string Local(const DOMNode* n) {
  if (!n) return {};
  return xml::text(n->getLocalName() ? n->getLocalName() : n->getNodeName());
}

std::u16string Attr(const DOMNode* n, const char16_t* name) {
  return IsElement(n) ? xml::text(static_cast<const DOMElement*>(n)->getAttribute(name)) : std::u16string();
}

DOMNode* FirstElementChild(const DOMNode* n) {
  for (DOMNode* c = n ? n->getFirstChild() : nullptr; c; c = c->getNextSibling())
    if (IsElement(c)) return c;
  return nullptr;
}

DOMNode* NextElementSibling(const DOMNode* n) {
  for (DOMNode* c = n ? n->getNextSibling() : nullptr; c; c = c->getNextSibling())
    if (IsElement(c)) return c;
  return nullptr;
}

DOMNode* FirstChildNamed(const DOMNode* n, std::u16string_view local) {
  for (DOMNode* c = n ? n->getFirstChild() : nullptr; c; c = c->getNextSibling())
    if (IsElement(c) && Local(c) == local) return c;
  return nullptr;
}

bool IsContainer(const DOMNode* n) {
  std::u16string l = Local(n);
  return IsElement(n) && (l == u"TENPU" || l == u"ATTACH" || l == u"CSV");
}

// A container stands for its first element, or for the element after it when it is empty.
DOMNode* Descend(DOMNode* n) {
  while (n && IsContainer(n)) {
    if (DOMNode* first = FirstElementChild(n)) return first;
    n = NextElementSibling(n);
  }
  return n;
}

// The report id by which reports are counted and pages are stepped.
std::u16string PageKey(const DOMNode* n) {
  std::u16string l = Local(n);
  if (l == u"TEK000" || l == u"SOFUSHO") return Attr(n, u"fid");
  return l;
}

}  // namespace

bool CLCXTXDOM::MoveContents() {
  if (!doc_) return false;
  if (!contents_) contents_ = SelectSingleNode(u"/*[1]/*[1]/CONTENTS");
  if (!contents_) return false;
  current_ = contents_;
  return true;
}

bool CLCXTXDOM::MoveCatalog() {
  if (!doc_) return false;
  if (catalog_) {
    current_ = catalog_;
    return true;
  }
  if (!SelectNode(u"/*[1]/*[1]/CATALOG", false) || !MoveChild(u"RDF") || !MoveChild(u"description"))
    return false;
  catalog_ = current_;
  return true;
}

DOMNode* CLCXTXDOM::NextLeaf(DOMNode* from) {
  if (!from) {
    if (!MoveContents()) return nullptr;
    DOMNode* c = FirstElementChild(contents_);
    while (c && Local(c) == u"IT") c = NextElementSibling(c);
    return Descend(c);
  }
  if (DOMNode* next = NextElementSibling(from)) return Descend(next);
  DOMNode* parent = from->getParentNode();
  if (IsContainer(parent) && parent != contents_) return Descend(NextElementSibling(parent));
  return nullptr;
}

long CLCXTXDOM::NextReportPos(std::u16string& id, std::u16string& version, long& kind) {
  DOMNode* leaf = NextLeaf(reportPos_);
  if (!leaf) return -1;
  reportPos_ = current_ = leaf;
  kind = 1;
  id = Local(leaf);
  const DOMNode* versionSource = leaf;
  if (id == u"TEK000") {
    kind = 2;
    id = Attr(leaf, u"fid");
  } else if (id == u"XBRL") {
    kind = 3;
    versionSource = FirstChildNamed(leaf, u"XBRL_INSTANCE");
    id = Attr(versionSource, u"FORM");
  } else if (id == u"SOFUSHO") {
    kind = 5;
    id = Attr(leaf, u"fid");
  } else if (id == u"XBRL2_1") {
    kind = 6;
    id = u"HOT010";
    versionSource = FirstChildNamed(leaf, u"XBRL2_1_INSTANCE");
  } else {
    std::u16string p = Local(leaf->getParentNode());
    if (p == u"TENPU")
      kind = 4;
    else if (p == u"ATTACH")
      kind = 7;
    else if (p == u"CSV")
      kind = 8;
  }
  version = Attr(versionSource, u"VR");
  return 0;
}

long CLCXTXDOM::NextLeafPos(std::u16string_view reportId) {
  if (!reportPos_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"カレント帳票が存在しない");
    return -1;
  }
  DOMNode* next = NextElementSibling(reportPos_);
  if (!next || PageKey(next) != reportId) return -1;
  reportPos_ = current_ = next;
  return 0;
}

long CLCXTXDOM::SelectReportNode() {
  if (!reportPos_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"カレント帳票が存在しない");
    return -1;
  }
  current_ = reportPos_;
  return 0;
}

long CLCXTXDOM::GetReportCount(std::u16string_view reportId) {
  if (!MoveContents()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"CONTENTSが選択できません");
    return -1;
  }
  long n = 0;
  for (DOMNode* c = FirstElementChild(contents_); c; c = NextElementSibling(c)) {
    std::u16string key = PageKey(c);
    if (Local(c) == u"XBRL") {
      DOMNode* inst = FirstChildNamed(c, u"XBRL_INSTANCE");
      if (!inst) {
        QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"XBRL子ノードが取得できません");
        return -1;
      }
      key = Attr(inst, u"FORM");
    } else if (Local(c) == u"XBRL2_1") {
      key = u"HOT010";
    }
    if (key == reportId) ++n;
  }
  return n;
}

bool CLCXTXDOM::SortReportNode(const std::vector<DOMNode*>& definitions) {
  if (!MoveContents()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"CONTENTSが選択できません");
    return false;
  }
  try {
    DOMDocumentFragment* frag = doc_->createDocumentFragment();
    for (const DOMNode* def : definitions) {
      std::u16string id = Attr(def, u"id"), ns = Attr(def, u"nameSpace");
      for (DOMNode* c = contents_->getFirstChild(); c;) {
        DOMNode* next = c->getNextSibling();
        if (IsElement(c) && Local(c) == id) {
          contents_->removeChild(c);
          if (!ns.empty())
            static_cast<DOMElement*>(c)->setAttributeNS(XMLUni::fgXMLNSURIName, u"xmlns", ns.c_str());
          frag->appendChild(c);
        }
        c = next;
      }
    }
    contents_->appendChild(frag);
  } catch (const DOMException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, xml::text(e.getMessage()));
    return false;
  }
  return true;
}

bool CLCXTXDOM::SortTenpuNode() {
  if (!MoveContents() || !MoveChild(u"TENPU")) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"TENPUが選択できません");
    return false;
  }
  DOMNode* tenpu = current_;
  static const std::u16string kLast[] = {u"SOZ070", u"SOZ071", u"SOZ072", u"SOZ074"};
  std::vector<std::u16string> names;
  bool seen[4] = {};
  for (DOMNode* c = tenpu->getFirstChild(); c; c = c->getNextSibling()) {
    std::u16string name = IsElement(c) ? Local(c) : std::u16string();
    auto fixed = std::find(std::begin(kLast), std::end(kLast), name);
    if (fixed != std::end(kLast))
      seen[fixed - std::begin(kLast)] = true;
    else if (std::find(names.begin(), names.end(), name) == names.end())
      names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  for (int i = 0; i < 4; ++i)
    if (seen[i]) names.push_back(kLast[i]);
  try {
    DOMDocumentFragment* frag = doc_->createDocumentFragment();
    for (const std::u16string& name : names) {
      for (DOMNode* c = tenpu->getFirstChild(); c;) {
        DOMNode* next = c->getNextSibling();
        if ((IsElement(c) ? Local(c) : std::u16string()) == name) frag->appendChild(tenpu->removeChild(c));
        c = next;
      }
    }
    tenpu->appendChild(frag);
  } catch (const DOMException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, xml::text(e.getMessage()));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- pruning

long CLCXTXDOM::GetAttrCount(const DOMNode* node) {
  const DOMNamedNodeMap* attrs = node ? node->getAttributes() : nullptr;
  long n = attrs ? static_cast<long>(attrs->getLength()) : 0;
  if (n > 0 && (!Attr(node, u"ID").empty() || !Attr(node, u"id").empty())) --n;
  return n;
}

// An element is empty when it has no children, is no signature part, carries no attributes (when
// they count) and is not referenced: by two or more IDREFs, or by one whose element is not empty
// itself. The chain of single references is followed without recursion; the members of a cycle
// count as referenced and are kept.
bool CLCXTXDOM::IsEmptyNode(const DOMNode* node, bool attrFlag) {
  auto attributesAllow = [&](const DOMNode* n) { return !attrFlag || GetAttrCount(n) == 0; };
  std::vector<const DOMNode*> chain;  // empty exactly when the node each refers to is
  std::unordered_set<const DOMNode*> seen;
  bool empty = false;
  for (const DOMNode* n = node;;) {
    if (!IsElement(n) || n->hasChildNodes() || xml::text(n->getNodeName()).starts_with(u"dsig:") ||
        !seen.insert(n).second) {
      empty = false;
      break;
    }
    const DOMNode* target = nullptr;
    bool many = false;
    if (std::u16string ref = Attr(n, u"IDREF"); !ref.empty()) {
      auto it = idrefMap_.find(ref);
      if (it != idrefMap_.end() && it->second.element && !it->second.referrers.empty()) {
        target = it->second.element;
        many = it->second.referrers.size() >= 2;
      }
    }
    if (!target) {
      empty = attributesAllow(n);
      break;
    }
    if (many) {
      empty = false;
      break;
    }
    chain.push_back(n);
    n = target;
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) empty = empty && attributesAllow(*it);
  return empty;
}

bool CLCXTXDOM::DeleteEmptyNodeForMove(DOMNode* node, bool attrFlag) {
  if (!node) {
    QEBO_LOG(3, 0);
    return false;
  }
  // Children from the last to the first, each after its own children, walked without
  // recursion; an empty element goes unless its parent is TENPU.
  struct Level {
    DOMNode* element;
    DOMNode* child;  // the child being walked
    bool keepChildren;
  };
  std::vector<Level> levels{{node, node->getLastChild(), Local(node) == u"TENPU"}};
  while (!levels.empty()) {
    DOMNode* c = levels.back().child;
    while (c && !IsElement(c)) c = c->getPreviousSibling();
    levels.back().child = c;
    if (c) {
      levels.push_back({c, c->getLastChild(), Local(c) == u"TENPU"});
      continue;
    }
    levels.pop_back();
    if (levels.empty()) break;
    Level& up = levels.back();
    DOMNode* done = up.child;
    up.child = done->getPreviousSibling();
    if (!up.keepChildren && IsEmptyNode(done, attrFlag)) {
      RemoveNodeFromIDREFMap(done);
      DropCachesUnder(done);
      up.element->removeChild(done)->release();
    }
  }
  return true;
}

bool CLCXTXDOM::DeleteEmptyNodes(std::u16string_view xpath, bool attrFlag) {
  DOMNode* node = xpath.empty() ? nullptr : SelectSingleNode(xpath);
  if (!node) {
    QEBO_LOG(3, 0, xpath);
    return false;
  }
  if (!DeleteEmptyNodeForMove(node, attrFlag)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, xpath);
    return false;
  }
  return true;
}

bool CLCXTXDOM::DeleteReportEmptyNodes() {
  if (!MoveContents()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"CONTENTSが選択できません");
    return false;
  }
  for (DOMNode* c = contents_->getLastChild(); c; c = c->getPreviousSibling()) {
    std::u16string l = Local(c);
    if (!IsElement(c) || l == u"IT" || l == u"TENPU" || l == u"XBRL" || l == u"XBRL2_1") continue;
    if (!DeleteEmptyNodeForMove(c, false)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, l);
      return false;
    }
  }
  return true;
}

// ---------------------------------------------------------------- ID/IDREF map

bool CLCXTXDOM::MakeIDREFMap(OptPath xpath) {
  if (xpath && !SelectNode(*xpath, false)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, *xpath);
    return false;
  }
  idrefMap_.clear();
  if (!CollectIDREF(current_)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0);
    return false;
  }
  return true;
}

bool CLCXTXDOM::CollectIDREF(DOMNode* node) {
  if (!node) return false;
  // Every element below the node after its own descendants, walked without recursion: one
  // cursor per level, the element being walked at the top.
  std::vector<DOMNode*> cursors{node->getFirstChild()};
  while (!cursors.empty()) {
    DOMNode*& c = cursors.back();
    while (c && !IsElement(c)) c = c->getNextSibling();
    if (c) {
      DOMNode* first = c->getFirstChild();
      cursors.push_back(first);
      continue;
    }
    cursors.pop_back();
    if (cursors.empty()) break;
    DOMNode* done = cursors.back();
    if (std::u16string id = Attr(done, u"ID"); !id.empty()) idrefMap_[id].element = done;
    if (std::u16string ref = Attr(done, u"IDREF"); !ref.empty()) idrefMap_[ref].referrers.push_back(done);
    cursors.back() = done->getNextSibling();
  }
  return true;
}

void CLCXTXDOM::RemoveNodeFromIDREFMap(const DOMNode* node) {
  if (!node) {
    QEBO_LOG(3, 0);
    return;
  }
  if (std::u16string id = Attr(node, u"ID"); !id.empty()) {
    if (auto it = idrefMap_.find(id); it != idrefMap_.end()) it->second.element = nullptr;
  }
  if (std::u16string ref = Attr(node, u"IDREF"); !ref.empty()) {
    if (auto it = idrefMap_.find(ref); it != idrefMap_.end()) {
      auto& list = it->second.referrers;
      if (auto pos = std::find(list.begin(), list.end(), node); pos != list.end()) list.erase(pos);
    }
  }
}

}  // namespace qebo::qbfiling

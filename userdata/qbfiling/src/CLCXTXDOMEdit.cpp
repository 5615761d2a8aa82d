// Selection, path creation, values, moves and removal of the filing document layer.
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/XMLChar.hpp>
#include <xercesc/util/XMLException.hpp>

#include <xpath/xpath.h>

#include <algorithm>
#include <string>

#include <windows.h>

#include <qbcommon.h>

#include <xmlkit/text.h>

#include "CLCXTXDOM.h"
#include "PathSteps.h"

namespace qebo::qbfiling {

using namespace xercesc;

namespace {

bool IsElement(const DOMNode* n) { return n && n->getNodeType() == DOMNode::ELEMENT_NODE; }

// The levels of elements in a node's subtree (0 for anything but an element), walked without
// recursion.
std::size_t Height(const DOMNode* top) {
  std::size_t height = 0, depth = 0;
  const DOMNode* n = top;
  while (n) {
    if (IsElement(n)) {
      height = std::max(height, ++depth);
      if (const DOMNode* first = n->getFirstChild()) {
        n = first;
        continue;
      }
      --depth;
    }
    while (n != top && !n->getNextSibling()) {
      n = n->getParentNode();
      --depth;
    }
    n = n == top ? nullptr : n->getNextSibling();
  }
  return height;
}

std::u16string ToText(std::size_t n) { return xml::fromUtf8(std::to_string(n)); }

bool SameName(const DOMNode* n, std::u16string_view ns, std::u16string_view local) {
  return IsElement(n) && xml::text(n->getLocalName()) == local && xml::text(n->getNamespaceURI()) == ns;
}

// The steps of an absolute path: no empty step, quotes and predicates closed; a trailing "/" is
// dropped.
bool SplitSteps(std::u16string_view path, std::vector<std::u16string>& steps) {
  if (path.empty() || path[0] != u'/') return false;
  PathSteps split = SplitPathSteps(path);
  if (!split.balanced) return false;
  if (split.steps.back().empty()) split.steps.pop_back();
  for (const auto& step : split.steps)
    if (step.empty()) return false;  // "//" or a doubled separator
  steps = std::move(split.steps);
  return !steps.empty();
}

struct Step {
  bool attribute = false;
  std::u16string prefix, name;
  enum { None, Index, AttrPred } pred = None;
  long index = 1;
  std::u16string predAttr, predValue;
};

bool ParseStep(std::u16string_view text, Step& s) {
  if (!text.empty() && text[0] == u'@') {
    s.attribute = true;
    text.remove_prefix(1);
  }
  size_t br = text.find(u'[');
  std::u16string_view head = text.substr(0, br);
  size_t colon = head.find(u':');
  if (colon != std::u16string_view::npos) {
    s.prefix = std::u16string(head.substr(0, colon));
    s.name = std::u16string(head.substr(colon + 1));
  } else {
    s.name = std::u16string(head);
  }
  if (s.name.empty()) return false;
  if (br == std::u16string_view::npos) return true;
  if (s.attribute || text.back() != u']') return false;
  std::u16string_view pred = text.substr(br + 1, text.size() - br - 2);
  if (!pred.empty() && pred[0] == u'@') {
    size_t eq = pred.find(u'=');
    if (eq == std::u16string_view::npos || eq + 2 >= pred.size()) return false;
    char16_t q = pred[eq + 1];
    if ((q != u'\'' && q != u'"') || pred.back() != q) return false;
    s.pred = Step::AttrPred;
    s.predAttr = std::u16string(pred.substr(1, eq - 1));
    s.predValue = std::u16string(pred.substr(eq + 2, pred.size() - eq - 3));
    if (s.predValue.find(q) != std::u16string::npos) return false;
    return !s.predAttr.empty();
  }
  if (pred.empty()) return false;
  long n = 0;
  for (char16_t c : pred) {
    if (c < u'0' || c > u'9' || n > 100000) return false;
    n = n * 10 + (c - u'0');
  }
  if (n < 1) return false;
  s.pred = Step::Index;
  s.index = n;
  return true;
}

}  // namespace

// ---------------------------------------------------------------- selection

DOMNode* CLCXTXDOM::SelectNodeFrom(const DOMNode* context, std::u16string_view xpath) {
  if (!context) return nullptr;
  const DOMDocument* doc = context->getNodeType() == DOMNode::DOCUMENT_NODE
                               ? static_cast<const DOMDocument*>(context)
                               : context->getOwnerDocument();
  if (!doc) return nullptr;
  std::vector<DOMNode*> nodes;
  qebo::xpath::Error err;
  auto ns = qebo::xpath::NamespaceResolver::fromElement(doc->getDocumentElement());
  if (!qebo::xpath::selectNodes(xpath, context, ns, nullptr, &nodes, &err) || nodes.empty()) return nullptr;
  return nodes.front();
}

DOMNode* CLCXTXDOM::SelectSingleNode(std::u16string_view xpath) {
  return doc_ ? SelectNodeFrom(doc_.get(), xpath) : nullptr;
}

bool CLCXTXDOM::SelectNodes(std::u16string_view xpath, std::vector<DOMNode*>& out) {
  out.clear();
  if (!doc_) return false;
  qebo::xpath::Error err;
  auto ns = qebo::xpath::NamespaceResolver::fromElement(doc_->getDocumentElement());
  if (!qebo::xpath::selectNodes(xpath, doc_.get(), ns, nullptr, &out, &err)) {
    out.clear();
    return false;
  }
  return !out.empty();
}

long CLCXTXDOM::GetNodeCount(std::u16string_view xpath) {
  if (!doc_) return -1;
  std::vector<DOMNode*> nodes;
  qebo::xpath::Error err;
  auto ns = qebo::xpath::NamespaceResolver::fromElement(doc_->getDocumentElement());
  if (!qebo::xpath::selectNodes(xpath, doc_.get(), ns, nullptr, &nodes, &err)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, err.message);
    return -1;
  }
  return static_cast<long>(nodes.size());
}

bool CLCXTXDOM::SelectNode(std::u16string_view xpath, bool create) {
  DOMNode* node = SelectSingleNode(xpath);
  if (!node && create) node = CreatePath(xpath);
  if (!node) return false;
  current_ = node;
  return true;
}

DOMNode* CLCXTXDOM::CreatePath(std::u16string_view path) {
  if (!doc_ || !doc_->getDocumentElement()) return nullptr;
  std::vector<std::u16string> texts;
  if (!SplitSteps(path, texts)) return nullptr;
  DOMElement* root = doc_->getDocumentElement();
  DOMNode* node = nullptr;
  for (size_t i = 0; i < texts.size(); ++i) {
    Step step;
    if (!ParseStep(texts[i], step)) return nullptr;
    if (node) {
      if (DOMNode* found = SelectNodeFrom(node, texts[i])) {
        node = found;
        continue;
      }
    }
    if (i == 0) {
      // Only the first step names the root.
      if (step.attribute || step.name != xml::text(root->getLocalName()) || step.pred == Step::AttrPred ||
          step.index != 1)
        return nullptr;
      node = root;
      continue;
    }
    if (!IsElement(node)) return nullptr;
    auto it = namespaces_.find(step.prefix);
    std::u16string ns = it == namespaces_.end() ? std::u16string() : it->second;
    std::u16string nsInDoc = ns == xml::text(root->getNamespaceURI()) ? std::u16string() : ns;
    if (step.pred == Step::AttrPred) {
      DOMNode* match = nullptr;
      for (DOMNode* c = node->getFirstChild(); c && !match; c = c->getNextSibling()) {
        if (SameName(c, nsInDoc, step.name) &&
            static_cast<DOMElement*>(c)->hasAttribute(step.predAttr.c_str()) &&
            xml::text(static_cast<DOMElement*>(c)->getAttribute(step.predAttr.c_str())) == step.predValue)
          match = c;
      }
      if (!match) {
        current_ = node;
        if (!CreateElement(step.name, step.prefix, ns)) return nullptr;
        if (!SetAttribute(step.predAttr, step.predValue)) return nullptr;
        match = current_;
      }
      node = match;
    } else if (step.pred == Step::Index) {
      std::vector<DOMNode*> same;
      for (DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling()) {
        if (SameName(c, nsInDoc, step.name)) same.push_back(c);
      }
      DOMNode* parent = node;
      while (static_cast<long>(same.size()) < step.index) {
        current_ = parent;
        if (!CreateElement(step.name, step.prefix, ns)) return nullptr;
        same.push_back(current_);
      }
      node = same[step.index - 1];
    } else {
      node = FindOrCreateChild(node, step.name, step.attribute ? 2 : 1, step.prefix, ns);
    }
    if (!node) return nullptr;
  }
  return node;
}

DOMNode* CLCXTXDOM::FindOrCreateChild(DOMNode* parent, std::u16string_view name, int kind,
                                      std::u16string_view prefix, std::u16string_view ns) {
  if (!IsElement(parent)) return nullptr;
  auto* el = static_cast<DOMElement*>(parent);
  std::u16string qualified =
      prefix.empty() ? std::u16string(name) : std::u16string(prefix) + u":" + std::u16string(name);
  if (kind == 2) {
    if (DOMAttr* a = el->getAttributeNode(qualified.c_str())) return a;
    current_ = parent;
    if (!CreateAttribute(qualified)) return nullptr;
    return el->getAttributeNode(qualified.c_str());
  }
  std::u16string root = xml::text(doc_->getDocumentElement()->getNamespaceURI());
  std::u16string nsInDoc = std::u16string(ns) == root ? std::u16string() : std::u16string(ns);
  for (DOMNode* c = parent->getFirstChild(); c; c = c->getNextSibling()) {
    if (SameName(c, nsInDoc, name)) return c;
  }
  current_ = parent;
  if (!CreateElement(name, prefix, ns)) return nullptr;
  return current_;
}

// ---------------------------------------------------------------- editing

bool CLCXTXDOM::CreateElement(std::u16string_view localName, std::u16string_view prefix,
                              std::u16string_view ns) {
  if (!IsElement(current_)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"no current element");
    return false;
  }
  try {
    std::u16string uri(ns);
    if (uri == xml::text(doc_->getDocumentElement()->getNamespaceURI())) uri.clear();
    std::u16string local(localName);
    DOMElement* el = doc_->createElementNS(uri.empty() ? nullptr : uri.c_str(), local.c_str());
    if (!prefix.empty()) el->setPrefix(std::u16string(prefix).c_str());
    current_->appendChild(el);
    current_ = el;
    return true;
  } catch (const DOMException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, xml::text(e.getMessage()));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0);
  }
  return false;
}

bool CLCXTXDOM::CreateAttribute(std::u16string_view name) {
  if (!IsElement(current_)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"no current element");
    return false;
  }
  try {
    static_cast<DOMElement*>(current_)->setAttribute(std::u16string(name).c_str(), u"");
    return true;
  } catch (const DOMException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, xml::text(e.getMessage()));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0);
  }
  return false;
}

bool CLCXTXDOM::SetAttribute(std::u16string_view name, std::u16string_view value) {
  if (!IsElement(current_)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"no current element");
    return false;
  }
  try {
    auto* el = static_cast<DOMElement*>(current_);
    std::u16string n(name);
    if (el->hasAttribute(n.c_str())) el->removeAttribute(n.c_str());
    el->setAttribute(n.c_str(), std::u16string(value).c_str());
    return true;
  } catch (const DOMException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, xml::text(e.getMessage()));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0);
  }
  return false;
}

bool CLCXTXDOM::RemoveAttribute(std::u16string_view name) {
  if (!IsElement(current_)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"no current element");
    return false;
  }
  try {
    static_cast<DOMElement*>(current_)->removeAttribute(std::u16string(name).c_str());
    return true;
  } catch (const DOMException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, xml::text(e.getMessage()));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0);
  }
  return false;
}

std::u16string CLCXTXDOM::GetAttribute(const DOMNode* node, std::u16string_view name) {
  if (!IsElement(node)) return {};
  return xml::text(static_cast<const DOMElement*>(node)->getAttribute(std::u16string(name).c_str()));
}

std::u16string CLCXTXDOM::GetAttribute(std::u16string_view name) { return GetAttribute(current_, name); }

DOMNode* CLCXTXDOM::NodeOrCurrent(OptPath xpath) { return xpath ? SelectSingleNode(*xpath) : current_; }

std::u16string CLCXTXDOM::GetNodeName(OptPath xpath) {
  DOMNode* n = NodeOrCurrent(xpath);
  return n ? xml::text(n->getNodeName()) : std::u16string();
}

std::u16string CLCXTXDOM::GetNodeLocalName(OptPath xpath) {
  DOMNode* n = NodeOrCurrent(xpath);
  return n ? xml::text(n->getLocalName()) : std::u16string();
}

std::u16string CLCXTXDOM::GetNodeNamespaceUri(OptPath xpath) {
  DOMNode* n = NodeOrCurrent(xpath);
  return n ? xml::text(n->getNamespaceURI()) : std::u16string();
}

std::u16string CLCXTXDOM::GetText(OptPath xpath) {
  DOMNode* n = NodeOrCurrent(xpath);
  if (!n) return {};
  if (n->getNodeType() == DOMNode::ATTRIBUTE_NODE) return xml::text(n->getNodeValue());
  if (!IsElement(n)) return {};
  return ElementText(n);
}

std::u16string CLCXTXDOM::ElementText(const DOMNode* n) {
  std::u16string out;
  for (const DOMNode* c = n->getFirstChild(); c; c = c->getNextSibling()) {
    switch (c->getNodeType()) {
      case DOMNode::TEXT_NODE:
        out += xml::text(c->getNodeValue());
        break;
      case DOMNode::CDATA_SECTION_NODE:
        out += u"<![CDATA[" + xml::text(c->getNodeValue()) + u"]]>";
        break;
      case DOMNode::COMMENT_NODE:
        out += u"<!--" + xml::text(c->getNodeValue()) + u"-->";
        break;
      case DOMNode::PROCESSING_INSTRUCTION_NODE: {
        auto* pi = static_cast<const DOMProcessingInstruction*>(c);
        std::u16string data = xml::text(pi->getData());
        out += u"<?" + xml::text(pi->getTarget()) + (data.empty() ? u"" : u" " + data) + u"?>";
        break;
      }
      default:
        break;
    }
  }
  return out;
}

CLCXTXDOM::Segment CLCXTXDOM::NextMarkupSegment(std::u16string_view text, size_t& length) {
  struct Construct {
    std::u16string_view open, close;
    Segment kind;
  };
  static const Construct kConstructs[] = {{u"<![CDATA[", u"]]>", Segment::CData},
                                          {u"<!--", u"-->", Segment::Comment},
                                          {u"<?", u"?>", Segment::PI}};
  size_t candPos = std::u16string_view::npos, candLen = 0;
  Segment candKind = Segment::Text;
  for (const auto& c : kConstructs) {
    size_t o = text.find(c.open);
    if (o == std::u16string_view::npos) continue;
    size_t e = text.find(c.close, o + c.open.size());
    if (e == std::u16string_view::npos) continue;
    if (o < candPos) {
      candPos = o;
      candLen = e + c.close.size() - o;
      candKind = c.kind;
    }
  }
  size_t gt = text.find(u'>');
  size_t lt = gt == std::u16string_view::npos ? gt : text.rfind(u'<', gt);
  bool tag = lt != std::u16string_view::npos;
  if (candPos == 0) {
    length = candLen;
    return candKind;
  }
  if (candPos == std::u16string_view::npos) {
    if (tag && lt == 0) {
      length = gt + 1;
      return Segment::Tag;
    }
    length = tag ? lt : text.size();
    return Segment::Text;
  }
  if (tag && lt < candPos) {
    if (lt == 0) {
      length = gt + 1;
      return Segment::Tag;
    }
    length = lt;
    return Segment::Text;
  }
  length = candPos;
  return Segment::Text;
}

bool CLCXTXDOM::SetText(std::u16string_view text, bool keepTags) {
  (void)keepTags;  // tag-like text is always kept as text (see below)
  if (!current_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"no current node");
    return false;
  }
  try {
    if (current_->getNodeType() == DOMNode::ATTRIBUTE_NODE) {
      current_->setNodeValue(std::u16string(text).c_str());
      return true;
    }
    while (DOMNode* c = current_->getFirstChild()) {
      DropCachesUnder(c);
      current_->removeChild(c);
    }
    // A value keeps its CDATA sections; everything else, tag-like text, comment and
    // processing-instruction markup included, is stored as the text it is, so a typed value
    // never becomes markup of the filing and nothing typed is dropped.
    std::u16string pending;
    auto flush = [&] {
      if (!pending.empty()) current_->appendChild(doc_->createTextNode(pending.c_str()));
      pending.clear();
    };
    while (!text.empty()) {
      size_t len = 0;
      Segment kind = NextMarkupSegment(text, len);
      if (len == 0) len = text.size();
      std::u16string_view seg = text.substr(0, len);
      if (kind == Segment::CData) {
        flush();
        std::u16string body(seg.substr(9, seg.size() - 12));
        current_->appendChild(doc_->createCDATASection(body.c_str()));
      } else {
        pending.append(seg);
      }
      text.remove_prefix(len);
    }
    flush();
    return true;
  } catch (const DOMException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, errno, xml::text(e.getMessage()));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, errno);
  }
  CLCLOG::OutputErrorMsg(nullptr);
  return false;
}

// ---------------------------------------------------------------- moves

bool CLCXTXDOM::MoveRoot() {
  if (!root_) {
    if (!doc_ || !doc_->getDocumentElement()) return false;
    root_ = doc_->getDocumentElement();
  }
  current_ = root_;
  return true;
}

bool CLCXTXDOM::MoveChild(std::u16string_view localName) {
  if (!current_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"no current node");
    return false;
  }
  for (DOMNode* c = current_->getFirstChild(); c; c = c->getNextSibling()) {
    if (xml::text(c->getLocalName()) == localName) {
      current_ = c;
      return true;
    }
  }
  return false;
}

bool CLCXTXDOM::MoveToElement(Walk first, Walk next, const diag::Where& where) {
  if (!current_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"no current node", where);
    return false;
  }
  for (DOMNode* c = (current_->*first)(); c; c = (c->*next)()) {
    if (IsElement(c)) {
      current_ = c;
      return true;
    }
  }
  return false;
}

bool CLCXTXDOM::MoveFirstChild() { return MoveToElement(&DOMNode::getFirstChild, &DOMNode::getNextSibling); }

bool CLCXTXDOM::MoveLastChild() {
  return MoveToElement(&DOMNode::getLastChild, &DOMNode::getPreviousSibling);
}

bool CLCXTXDOM::MoveNextSibling() {
  return MoveToElement(&DOMNode::getNextSibling, &DOMNode::getNextSibling);
}

bool CLCXTXDOM::MovePreviousSibling() {
  return MoveToElement(&DOMNode::getPreviousSibling, &DOMNode::getPreviousSibling);
}

bool CLCXTXDOM::MoveParent() {
  if (!IsElement(current_)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"no current element");
    return false;
  }
  if (DOMNode* p = current_->getParentNode()) {
    current_ = p;
    return true;
  }
  return false;
}

// ---------------------------------------------------------------- removal and copy

void CLCXTXDOM::DropCachesUnder(const DOMNode* removed) {
  auto inside = [removed](DOMNode* p) {
    return p &&
           (p == removed || (removed->compareDocumentPosition(p) & DOMNode::DOCUMENT_POSITION_CONTAINED_BY));
  };
  for (DOMNode** p : {&current_, &root_, &reportPos_, &contents_, &catalog_}) {
    if (inside(*p)) *p = nullptr;
  }
  for (auto& [id, entry] : idrefMap_) {
    if (inside(entry.element)) entry.element = nullptr;
    std::erase_if(entry.referrers, inside);
  }
}

bool CLCXTXDOM::RemoveWithPruning(OptPath xpath, bool stopAtContents) {
  DOMNode* node = NodeOrCurrent(xpath);
  if (!node) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"no node");
    return false;
  }
  for (;;) {
    DOMNode* parent = node->getNodeType() == DOMNode::ATTRIBUTE_NODE
                          ? static_cast<DOMAttr*>(node)->getOwnerElement()
                          : node->getParentNode();
    if (!parent) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"no parent");
      return false;
    }
    if (stopAtContents && xml::text(parent->getLocalName()) == u"CONTENTS") return true;
    try {
      DropCachesUnder(node);
      if (node->getNodeType() == DOMNode::ATTRIBUTE_NODE) {
        static_cast<DOMElement*>(parent)->removeAttributeNode(static_cast<DOMAttr*>(node));
      } else {
        parent->removeChild(node);
      }
      current_ = nullptr;
    } catch (...) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"removal failed");
      return false;
    }
    // An element that still has attributes is not empty.
    if (parent->hasChildNodes() ||
        (IsElement(parent) && parent->hasAttributes() && node->getNodeType() == DOMNode::ATTRIBUTE_NODE))
      return true;
    node = parent;
  }
}

bool CLCXTXDOM::RemoveNode(OptPath xpath) { return RemoveWithPruning(xpath, true); }

bool CLCXTXDOM::ForceRemoveNode(OptPath xpath) { return RemoveWithPruning(xpath, false); }

bool CLCXTXDOM::RemoveChildren(OptPath xpath) {
  DOMNode* node = NodeOrCurrent(xpath);
  if (!node) return false;
  while (DOMNode* c = node->getFirstChild()) {
    DropCachesUnder(c);
    node->removeChild(c);
  }
  return true;
}

bool CLCXTXDOM::AppendChild(CLCXTXDOM& source, std::u16string_view xpath) {
  if (!current_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"no current node");
    return false;
  }
  DOMNode* selected = source.SelectSingleNode(xpath);
  if (!selected) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"nothing selected");
    return false;
  }
  DOMNode* first = selected;
  if (xml::text(selected->getNodeName()) == u"pageData") first = selected->getFirstChild();
  std::size_t depth = 0;  // of the current node
  for (const DOMNode* n = current_; n; n = n->getParentNode())
    if (IsElement(n)) ++depth;
  for (const DOMNode* n = first; n; n = n->getNextSibling()) {
    if (depth + Height(n) > kMaxDepth) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"the copy would nest deeper than " + ToText(kMaxDepth) + u" levels");
      return false;
    }
  }
  for (DOMNode* n = first; n; n = n->getNextSibling()) {
    if (!AppendChildHelper(current_, n)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"copy failed");
      return false;
    }
  }
  return true;
}

bool CLCXTXDOM::AppendChildHelper(DOMNode* parent, const DOMNode* src) {
  DOMDocument* doc = parent->getNodeType() == DOMNode::DOCUMENT_NODE ? static_cast<DOMDocument*>(parent)
                                                                     : parent->getOwnerDocument();
  try {
    if (src->getNodeType() == DOMNode::TEXT_NODE) {
      parent->appendChild(doc->createTextNode(src->getNodeValue()));
      return true;
    }
    if (src->getNodeType() != DOMNode::ELEMENT_NODE) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"node type not copied");
      return false;
    }
    // The element and everything below it, walked without recursion: elements, text, CDATA
    // sections, processing instructions and comments are copied, other nodes left out.
    const DOMNode* n = src;
    DOMNode* to = parent;
    for (;;) {
      DOMNode* copy = nullptr;
      switch (n->getNodeType()) {
        case DOMNode::ELEMENT_NODE: {
          const XMLCh* local = n->getLocalName() ? n->getLocalName() : n->getNodeName();
          DOMElement* el = doc->createElementNS(n->getNamespaceURI(), local);
          if (n->getPrefix() && *n->getPrefix()) el->setPrefix(n->getPrefix());
          const DOMNamedNodeMap* attrs = n->getAttributes();
          for (XMLSize_t i = 0; attrs && i < attrs->getLength(); ++i)
            el->setAttribute(attrs->item(i)->getNodeName(), attrs->item(i)->getNodeValue());
          copy = el;
          break;
        }
        case DOMNode::TEXT_NODE:
          copy = doc->createTextNode(n->getNodeValue());
          break;
        case DOMNode::CDATA_SECTION_NODE:
          copy = doc->createCDATASection(n->getNodeValue());
          break;
        case DOMNode::PROCESSING_INSTRUCTION_NODE:
          copy =
              doc->createProcessingInstruction(static_cast<const DOMProcessingInstruction*>(n)->getTarget(),
                                               static_cast<const DOMProcessingInstruction*>(n)->getData());
          break;
        case DOMNode::COMMENT_NODE:
          copy = doc->createComment(n->getNodeValue());
          break;
        default:
          break;
      }
      if (copy) to->appendChild(copy);
      if (copy && n->getNodeType() == DOMNode::ELEMENT_NODE && n->getFirstChild()) {
        to = copy;
        n = n->getFirstChild();
        continue;
      }
      for (;;) {
        if (n == src) return true;
        if (const DOMNode* next = n->getNextSibling()) {
          n = next;
          break;
        }
        n = n->getParentNode();
        to = to->getParentNode();
      }
    }
  } catch (const DOMException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, xml::text(e.getMessage()));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0);
  }
  return false;
}

}  // namespace qebo::qbfiling

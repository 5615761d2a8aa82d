// The private XBRL document of a filing's XBRL instance.
#include "CLCXBRLDOM.h"

#include <xercesc/dom/DOMException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <xpath/xpath.h>

#include <stdexcept>

#include <qbcommon.h>
#include <xmlkit/text.h>

#include "PathSteps.h"
#include "XtxDocument.h"

namespace qebo::qbfiling {

using namespace xercesc;

namespace {

constexpr std::u16string_view kXmlnsUri = u"http://www.w3.org/2000/xmlns/";
const char16_t kMsgSystem[] = u"システム例外が発生しました";

bool IsElement(const DOMNode* n) { return n && n->getNodeType() == DOMNode::ELEMENT_NODE; }

}  // namespace

CLCXBRLDOM::CLCXBRLDOM(std::u16string location) : location_(std::move(location)) {}

CLCXBRLDOM::~CLCXBRLDOM() {
  current_ = nullptr;
  if (initialised_) Terminate();
  doc_.reset();
}

bool CLCXBRLDOM::CopyNamespaces(const CLCXTXDOM& filing) {
  if (initialised_) return false;
  for (const auto& [p, uri] : filing.Namespaces())
    if (!uri.empty()) inherited_[p] = uri;
  return true;
}

bool CLCXBRLDOM::AddNamespace(std::u16string_view prefix, std::u16string_view uri) {
  if (initialised_) return false;
  if (!uri.empty()) settings_[std::u16string(prefix)] = std::u16string(uri);
  return true;
}

bool CLCXBRLDOM::DeleteNamespace(std::u16string_view prefix) {
  if (prefix.empty()) return false;
  return settings_.erase(std::u16string(prefix)) > 0;
}

bool CLCXBRLDOM::IsNamespaceDeclared(std::u16string_view prefix) const {
  if (prefix.empty() || declarations_.empty()) return false;
  std::u16string want = u"xmlns:" + std::u16string(prefix);
  size_t pos = 0;
  while ((pos = declarations_.find(u'=', pos)) != std::u16string::npos) {
    // The name is the run of non-blank characters before the equals sign.
    size_t end = pos;
    while (end > 0 && declarations_[end - 1] == u' ') --end;
    size_t start = end;
    while (start > 0 && declarations_[start - 1] != u' ' && declarations_[start - 1] != u'"' &&
           declarations_[start - 1] != u'\'')
      --start;
    if (declarations_.compare(start, end - start, want) == 0) return true;
    ++pos;
  }
  return false;
}

std::u16string CLCXBRLDOM::SettingUri(std::u16string_view prefix) const {
  std::u16string key = prefix == kXbrlDefaultPrefix ? std::u16string() : std::u16string(prefix);
  auto it = settings_.find(key);
  return it == settings_.end() ? std::u16string() : it->second;
}

long CLCXBRLDOM::Initialize() {
  if (!platform_.ok()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, platform_.error());
    return kE_FAIL;
  }
  try {
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"Core");
    std::unique_ptr<DOMDocument, DocDeleter> doc(impl->createDocument(nullptr, u"xbrl", nullptr));
    DOMElement* root = doc->getDocumentElement();
    auto declare = [&](const std::u16string& prefix, const std::u16string& uri) {
      root->setAttributeNS(kXmlnsUri.data(), (u"xmlns:" + prefix).c_str(), uri.c_str());
    };
    std::u16string def = settings_[u""];
    if (!def.empty()) declare(kXbrlDefaultPrefix, def);
    for (const auto& [p, uri] : settings_)
      if (!p.empty()) declare(p, uri);
    for (const auto& [p, uri] : inherited_)
      if (!p.empty() && !settings_.count(p)) declare(p, uri);
    current_ = nullptr;
    currentPath_.clear();
    doc_ = std::move(doc);
    initialised_ = true;
    filled_ = false;
    return kS_OK;
  } catch (const DOMException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, xml::text(e.getMessage()));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, kMsgSystem);
  }
  return kE_FAIL;
}

bool CLCXBRLDOM::Evaluate(const DOMNode* context, std::u16string_view expr, std::vector<DOMNode*>& out,
                          const diag::Where& where) {
  out.clear();
  if (!context) return false;
  const DOMDocument* d = context->getNodeType() == DOMNode::DOCUMENT_NODE
                             ? static_cast<const DOMDocument*>(context)
                             : context->getOwnerDocument();
  qebo::xpath::Error err;
  auto ns = qebo::xpath::NamespaceResolver::fromElement(d->getDocumentElement());
  if (!qebo::xpath::selectNodes(expr, context, ns, nullptr, &out, &err)) {
    if (expr.empty() || expr.back() != u'/')
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, err.message + u": " + std::u16string(expr), where);
    out.clear();
    return false;
  }
  return true;
}

bool CLCXBRLDOM::SelectNode(std::u16string_view path, bool create) {
  if (!initialised_ || !doc_) return false;
  current_ = nullptr;
  std::vector<DOMNode*> nodes;
  Evaluate(doc_->getDocumentElement(), path, nodes);
  matches_ = nodes.size();
  if (!nodes.empty()) {
    current_ = nodes.front();
  } else if (create) {
    current_ = CreatePath(path);
  } else {
    return false;
  }
  currentPath_ = path;
  return current_ != nullptr;
}

DOMNode* CLCXBRLDOM::CreatePath(std::u16string_view path) {
  if (path.empty() || path[0] != u'/') return nullptr;
  DOMElement* root = doc_->getDocumentElement();
  DOMNode* node = nullptr;
  try {
    std::vector<std::u16string> steps = SplitPathSteps(path).steps;
    if (steps.back().empty()) steps.pop_back();  // a trailing "/"
    for (std::u16string text : steps) {
      bool attribute = !text.empty() && text[0] == u'@';
      if (attribute) text.erase(0, 1);
      if (text.empty()) return nullptr;
      std::u16string prefix, name = text, predAttr, predValue;
      long index = 1;
      bool hasPred = false, attrPred = false;
      size_t br = name.find(u'[');
      if (br != std::u16string::npos) {
        if (name.back() != u']') return nullptr;
        std::u16string pred = name.substr(br + 1, name.size() - br - 2);
        name.resize(br);
        hasPred = true;
        size_t eq = pred.find(u'=');
        if (!pred.empty() && pred[0] == u'@' && eq != std::u16string::npos && pred.size() >= eq + 3 &&
            (pred[eq + 1] == u'\'' || pred[eq + 1] == u'"') && pred.back() == pred[eq + 1]) {
          attrPred = true;
          predAttr = pred.substr(1, eq - 1);
          predValue = pred.substr(eq + 2, pred.size() - eq - 3);
        } else {
          if (pred.empty() || pred.find_first_not_of(u"0123456789") != std::u16string::npos) return nullptr;
          index = std::stol(std::string(pred.begin(), pred.end()));
          if (index < 1) return nullptr;
        }
      }
      size_t colon = name.find(u':');
      std::u16string local = name;
      if (colon != std::u16string::npos) {
        prefix = name.substr(0, colon);
        local = name.substr(colon + 1);
      }
      if (!node) {
        // The first step names the document element.
        if (attribute || hasPred || local != xml::text(root->getLocalName())) return nullptr;
        node = root;
        continue;
      }
      if (!IsElement(node)) return nullptr;
      std::u16string uri = prefix.empty() ? std::u16string() : SettingUri(prefix);
      if (!prefix.empty() && uri.empty()) {
        // A prefix without a namespace setting would be written back undeclared.
        QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"namespace prefix without setting: " + prefix);
        return nullptr;
      }
      auto* el = static_cast<DOMElement*>(node);
      if (attribute) {
        if (hasPred) return nullptr;
        DOMAttr* a = prefix.empty() ? el->getAttributeNode(local.c_str())
                                    : el->getAttributeNodeNS(uri.c_str(), local.c_str());
        if (!a) {
          if (prefix.empty())
            el->setAttribute(local.c_str(), u"");
          else
            el->setAttributeNS(uri.c_str(), name.c_str(), u"");
          a = prefix.empty() ? el->getAttributeNode(local.c_str())
                             : el->getAttributeNodeNS(uri.c_str(), local.c_str());
        }
        node = a;
        continue;
      }
      // Children of this name, compared by namespace and local name (no path text is built
      // from the step, so its values cannot change what is selected).
      std::vector<DOMElement*> same;
      for (DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling())
        if (IsElement(c) && xml::text(c->getLocalName()) == local && xml::text(c->getNamespaceURI()) == uri)
          same.push_back(static_cast<DOMElement*>(c));
      auto create = [&]() {
        DOMElement* e = doc_->createElementNS(uri.empty() ? nullptr : uri.c_str(), local.c_str());
        if (!prefix.empty()) e->setPrefix(prefix.c_str());
        node->appendChild(e);
        return e;
      };
      if (attrPred) {
        DOMElement* match = nullptr;
        for (DOMElement* c : same)
          if (c->hasAttribute(predAttr.c_str()) &&
              xml::text(c->getAttribute(predAttr.c_str())) == predValue) {
            match = c;
            break;
          }
        if (!match) {
          match = create();
          match->setAttribute(predAttr.c_str(), predValue.c_str());
        }
        node = match;
      } else {
        while (static_cast<long>(same.size()) < index) same.push_back(create());
        node = same[index - 1];
      }
    }
  } catch (const DOMException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, xml::text(e.getMessage()));
    return nullptr;
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, kMsgSystem);
    return nullptr;
  }
  return node;
}

std::optional<std::u16string> CLCXBRLDOM::GetText(std::optional<std::u16string_view> path) {
  if (!initialised_ || !doc_) return std::nullopt;
  if (path && !SelectNode(*path, false)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"ノードの選択に失敗しました： " + std::u16string(*path));
    return std::nullopt;
  }
  if (!current_) return std::nullopt;
  switch (current_->getNodeType()) {
    case DOMNode::ELEMENT_NODE:
      return CLCXTXDOM::ElementText(current_);
    case DOMNode::ATTRIBUTE_NODE:
    case DOMNode::TEXT_NODE:
    case DOMNode::CDATA_SECTION_NODE:
      return xml::text(current_->getNodeValue());
    default:
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"対象外です: ノード種別=" + std::u16string(u"不正"));
      return std::u16string();
  }
}

bool CLCXBRLDOM::SetText(std::u16string_view text) {
  if (!initialised_ || !doc_) return false;
  if (!current_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"Current node is null: " + std::u16string(text));
    return false;
  }
  try {
    if (current_->getNodeType() == DOMNode::ATTRIBUTE_NODE) {
      current_->setNodeValue(std::u16string(text).c_str());
      return true;
    }
    while (DOMNode* c = current_->getFirstChild()) current_->removeChild(c)->release();
    // As in the filing document: CDATA sections stay sections, everything else is text.
    std::u16string pending;
    auto flush = [&] {
      if (!pending.empty()) current_->appendChild(doc_->createTextNode(pending.c_str()));
      pending.clear();
    };
    while (!text.empty()) {
      size_t len = 0;
      CLCXTXDOM::Segment kind = CLCXTXDOM::NextMarkupSegment(text, len);
      if (len == 0) len = text.size();
      std::u16string_view seg = text.substr(0, len);
      if (kind == CLCXTXDOM::Segment::CData) {
        flush();
        current_->appendChild(
            doc_->createCDATASection(std::u16string(seg.substr(9, seg.size() - 12)).c_str()));
      } else {
        pending.append(seg);
      }
      text.remove_prefix(len);
    }
    flush();
    return true;
  } catch (const DOMException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, xml::text(e.getMessage()));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, kMsgSystem);
  }
  return false;
}

bool CLCXBRLDOM::RemoveNode(std::optional<std::u16string_view> path) {
  if (!initialised_ || !doc_) return false;
  if (path && !SelectNode(*path, false)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"ノードの選択に失敗しました： " + std::u16string(*path));
    return false;
  }
  DOMNode* node = current_;
  if (!node) return false;
  DOMElement* root = doc_->getDocumentElement();
  try {
    while (node) {
      if (node->getNodeType() == DOMNode::ATTRIBUTE_NODE) {
        auto* a = static_cast<DOMAttr*>(node);
        DOMElement* owner = a->getOwnerElement();
        owner->removeAttributeNode(a)->release();
        break;  // an element keeps its content when an attribute goes
      }
      DOMNode* parent = node->getParentNode();
      if (!parent || node == root) {
        QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"親ノードの選択に失敗しました： " + xml::text(node->getNodeName()));
        current_ = nullptr;
        return false;
      }
      parent->removeChild(node)->release();
      node = (!parent->hasChildNodes() && parent != root) ? parent : nullptr;
    }
  } catch (const DOMException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, xml::text(e.getMessage()) + u": " + std::u16string(path.value_or(u"")));
    current_ = nullptr;
    return false;
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, kMsgSystem);
    current_ = nullptr;
    return false;
  }
  current_ = nullptr;
  return true;
}

bool CLCXBRLDOM::ImportNodeFromXtx(CLCXTXDOM& filing, std::u16string_view location) {
  if (!initialised_ || !doc_) return false;
  DOMElement* root = doc_->getDocumentElement();
  std::vector<DOMNode*> nodes;
  filing.SelectNodes(location, nodes);
  // Several instances at one location would be merged here and written back into one of them.
  if (nodes.size() != 1 || !IsElement(nodes.front())) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"XBRLインスタンスを一つに特定できません: " + std::u16string(location));
    return false;
  }
  const DOMNode* src = nodes.front();
  for (const DOMNode* c = src->getFirstChild(); c; c = c->getNextSibling())
    if (!ImportTree(c, root, 1)) return false;
  const DOMNamedNodeMap* attrs = src->getAttributes();
  for (XMLSize_t i = 0; attrs && i < attrs->getLength(); ++i)
    if (!ImportTree(attrs->item(i), root, 1)) return false;
  filled_ = true;
  return true;
}

bool CLCXBRLDOM::ImportLeaf(const DOMNode* node, DOMNode* parent, int direction) {
  DOMDocument* target = parent->getNodeType() == DOMNode::DOCUMENT_NODE ? static_cast<DOMDocument*>(parent)
                                                                        : parent->getOwnerDocument();
  switch (node->getNodeType()) {
    case DOMNode::ATTRIBUTE_NODE: {
      auto* pe = static_cast<DOMElement*>(parent);
      std::u16string name = xml::text(node->getNodeName());
      std::u16string value = xml::text(node->getNodeValue());
      if (direction == 1 && (name == u"xmlns" || name.rfind(u"xmlns:", 0) == 0)) {
        std::u16string p = name == u"xmlns" ? std::u16string() : name.substr(6);
        DOMElement* root = doc_->getDocumentElement();
        if (!value.empty() && !p.empty() && !settings_.count(p) && !inherited_.count(p) &&
            !root->hasAttribute(name.c_str()))
          root->setAttributeNS(kXmlnsUri.data(), name.c_str(), value.c_str());
        std::u16string keep = p.empty() ? std::u16string(kXbrlNsAttr) : kXbrlNsAttr + (u":" + p);
        if (!pe->hasAttribute(keep.c_str())) pe->setAttribute(keep.c_str(), value.c_str());
        return true;
      }
      if (direction == 0 && (name == kXbrlNsAttr || name.rfind(kXbrlNsAttr + std::u16string(u":"), 0) == 0)) {
        std::u16string decl = name == kXbrlNsAttr ? std::u16string(u"xmlns") : u"xmlns:" + name.substr(12);
        if (!pe->hasAttribute(decl.c_str()))
          pe->setAttributeNS(kXmlnsUri.data(), decl.c_str(), value.c_str());
        return true;
      }
      if (pe->hasAttribute(name.c_str())) return true;
      std::u16string uri = xml::text(node->getNamespaceURI());
      if (!uri.empty() && uri != kXmlnsUri)
        pe->setAttributeNS(uri.c_str(), name.c_str(), value.c_str());
      else
        pe->setAttribute(name.c_str(), value.c_str());
      return true;
    }
    case DOMNode::TEXT_NODE:
      parent->appendChild(target->createTextNode(node->getNodeValue()));
      return true;
    case DOMNode::CDATA_SECTION_NODE:
      parent->appendChild(target->createCDATASection(node->getNodeValue()));
      return true;
    case DOMNode::COMMENT_NODE:
      parent->appendChild(target->createComment(node->getNodeValue()));
      return true;
    case DOMNode::PROCESSING_INSTRUCTION_NODE: {
      auto* pi = static_cast<const DOMProcessingInstruction*>(node);
      parent->appendChild(target->createProcessingInstruction(pi->getTarget(), pi->getData()));
      return true;
    }
    default:
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"このノードは無視されます");
      return true;
  }
}

bool CLCXBRLDOM::ImportTree(const DOMNode* top, DOMNode* parent, int direction) {
  DOMDocument* target = parent->getNodeType() == DOMNode::DOCUMENT_NODE ? static_cast<DOMDocument*>(parent)
                                                                        : parent->getOwnerDocument();
  // The node and everything below it, walked without recursion; an element's attributes are
  // taken once its children are.
  auto attributes = [&](const DOMNode* from, DOMNode* to) {
    const DOMNamedNodeMap* attrs = from->getAttributes();
    for (XMLSize_t i = 0; attrs && i < attrs->getLength(); ++i)
      if (!ImportLeaf(attrs->item(i), to, direction)) return false;
    return true;
  };
  try {
    const DOMNode* n = top;
    DOMNode* to = parent;
    for (;;) {
      if (n->getNodeType() == DOMNode::ELEMENT_NODE) {
        std::u16string prefix = xml::text(n->getPrefix());
        std::u16string uri = xml::text(n->getNamespaceURI());
        DOMElement* el;
        if (direction == 0 && prefix == kXbrlDefaultPrefix)
          el = target->createElement(n->getLocalName());
        else
          el = target->createElementNS(uri.empty() ? nullptr : uri.c_str(), n->getNodeName());
        to->appendChild(el);
        if (const DOMNode* first = n->getFirstChild()) {
          to = el;
          n = first;
          continue;
        }
        if (!attributes(n, el)) return false;
      } else if (!ImportLeaf(n, to, direction)) {
        return false;
      }
      for (;;) {
        if (n == top) return true;
        if (const DOMNode* next = n->getNextSibling()) {
          n = next;
          break;
        }
        n = n->getParentNode();
        if (!attributes(n, to)) return false;
        to = to->getParentNode();
      }
    }
  } catch (const DOMException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, xml::text(e.getMessage()));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, kMsgSystem);
  }
  return false;
}

long CLCXBRLDOM::ReplaceXbrlNode(CLCXTXDOM& filing) {
  if (!initialised_ || !doc_) return kS_FALSE;
  // Only a copy filled from the location may replace its content: a copy rebuilt empty would
  // otherwise wipe the instance.
  if (!filled_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"XBRLインスタンスの内容が読み込まれていません: " + location_);
    return kE_FAIL;
  }
  std::vector<DOMNode*> nodes;
  filing.SelectNodes(location_, nodes);
  if (nodes.size() != 1 || !IsElement(nodes.front())) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"XBRLインスタンスを一つに特定できません: " + location_);
    return kE_FAIL;
  }
  DOMNode* targetNode = nodes.front();
  DOMDocument* target = targetNode->getOwnerDocument();
  // Built aside first, so a failure leaves the filing's content as it was.
  DOMDocumentFragment* frag = target->createDocumentFragment();
  try {
    for (const DOMNode* c = doc_->getDocumentElement()->getFirstChild(); c; c = c->getNextSibling()) {
      if (!IsElement(c)) {
        if (!ImportTree(c, frag, 0)) throw std::runtime_error("import");
        continue;
      }
      std::u16string prefix = xml::text(c->getPrefix());
      std::u16string uri = xml::text(c->getNamespaceURI());
      DOMElement* el = prefix == kXbrlDefaultPrefix
                           ? target->createElement(c->getLocalName())
                           : target->createElementNS(uri.empty() ? nullptr : uri.c_str(), c->getNodeName());
      for (const auto& [p, u] : settings_) {
        if (p.empty() && u.empty()) continue;
        std::u16string decl = p.empty() ? std::u16string(u"xmlns") : u"xmlns:" + p;
        el->setAttributeNS(kXmlnsUri.data(), decl.c_str(), u.c_str());
      }
      for (const DOMNode* g = c->getFirstChild(); g; g = g->getNextSibling())
        if (!ImportTree(g, el, 0)) throw std::runtime_error("import");
      frag->appendChild(el);
      const DOMNamedNodeMap* attrs = c->getAttributes();
      for (XMLSize_t i = 0; attrs && i < attrs->getLength(); ++i)
        if (!ImportTree(attrs->item(i), el, 0)) throw std::runtime_error("import");
    }
    while (DOMNode* c = targetNode->getFirstChild()) {
      filing.Forget(c);
      targetNode->removeChild(c)->release();
    }
    targetNode->appendChild(frag);
    frag->release();
    return kS_OK;
  } catch (const DOMException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, xml::text(e.getMessage()));
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, kMsgSystem);
  }
  frag->release();
  return kE_FAIL;
}

void CLCXBRLDOM::Terminate() {
  current_ = nullptr;
  doc_.reset();
  settings_.clear();
  inherited_.clear();
  initialised_ = false;
  filled_ = false;
}

}  // namespace qebo::qbfiling

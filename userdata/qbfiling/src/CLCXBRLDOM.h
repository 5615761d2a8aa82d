#pragma once
// A private copy of one XBRL instance of a filing, so that values inside it can be read and
// written with the instance's own namespace prefixes. The owner creates one per location, fills
// it from the filing document, edits it by path and writes it back after every change.
#include <xercesc/dom/DOM.hpp>
#include <xmlkit/platform.h>

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "CLCXTXDOM.h"

namespace qebo::qbfiling {

// Prefix standing for the default namespace in paths (XPath 1.0 has no unprefixed default).
inline constexpr char16_t kXbrlDefaultPrefix[] = u"PFJC-5457cda6-DEFNS";
// Attribute name under which a namespace declaration of the filing is kept as data.
inline constexpr char16_t kXbrlNsAttr[] = u"pfjclientns";

class CLCXBRLDOM {
 public:
  explicit CLCXBRLDOM(std::u16string location);
  ~CLCXBRLDOM();
  CLCXBRLDOM(const CLCXBRLDOM&) = delete;
  CLCXBRLDOM& operator=(const CLCXBRLDOM&) = delete;

  bool CopyNamespaces(const CLCXTXDOM& filing);
  bool AddNamespace(std::u16string_view prefix, std::u16string_view uri);
  bool DeleteNamespace(std::u16string_view prefix);
  void SetNamespaceText(std::u16string_view text) { declarations_ = text; }
  bool IsNamespaceDeclared(std::u16string_view prefix) const;

  long Initialize();
  bool IsInitialized() const { return initialised_; }
  // True once the content of the location has been copied in since the last Initialize.
  bool IsFilled() const { return filled_; }
  bool ImportNodeFromXtx(CLCXTXDOM& filing, std::u16string_view location);
  bool SelectNode(std::u16string_view path, bool create);
  std::optional<std::u16string> GetText(std::optional<std::u16string_view> path = std::nullopt);
  bool SetText(std::u16string_view text);
  bool RemoveNode(std::optional<std::u16string_view> path = std::nullopt);
  long ReplaceXbrlNode(CLCXTXDOM& filing);
  void Terminate();

  const std::u16string& Location() const { return location_; }
  xercesc::DOMDocument* Document() const { return doc_.get(); }
  const std::map<std::u16string, std::u16string>& Settings() const { return settings_; }

 private:
  struct DocDeleter {
    void operator()(xercesc::DOMDocument* d) const { d->release(); }
  };
  bool Evaluate(const xercesc::DOMNode* context, std::u16string_view expr,
                std::vector<xercesc::DOMNode*>& out, const diag::Where& where = diag::Where::current());
  xercesc::DOMNode* CreatePath(std::u16string_view path);
  // Copies a node and everything below it (direction 1: from the filing, 0: back into it).
  bool ImportTree(const xercesc::DOMNode* node, xercesc::DOMNode* parent, int direction);
  // One attribute, text, CDATA section, comment or processing instruction.
  bool ImportLeaf(const xercesc::DOMNode* node, xercesc::DOMNode* parent, int direction);
  std::u16string SettingUri(std::u16string_view prefix) const;

  xml::Platform platform_;  // before the documents, which it outlives
  bool initialised_ = false;
  bool filled_ = false;
  std::map<std::u16string, std::u16string> settings_;
  std::map<std::u16string, std::u16string> inherited_;
  std::u16string location_;
  std::u16string declarations_;
  std::unique_ptr<xercesc::DOMDocument, DocDeleter> doc_;
  xercesc::DOMNode* current_ = nullptr;
  size_t matches_ = 0;
  std::u16string currentPath_;
};

}  // namespace qebo::qbfiling

#pragma once
// The DOM worker of the XBRL import: loads one XML file at a time, tells the XBRL generation of
// an instance, rewrites references to files that are embedded under new names, removes
// schema-location hints, and writes the document back out as text. It raises nothing: a load
// failure gives no document, a write failure gives what was written and sets the last error.
#include <xercesc/dom/DOMElement.hpp>

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <xmlkit/parse.h>
#include <xmlkit/platform.h>

namespace qebo::qbstatements::pfj {

enum XDomDocumentKind { XDOM_INSTANCE = 0, XDOM_TAXONOMY = 1, XDOM_LINKBASE = 2, XDOM_NONE = 3 };

// An attribute that holds a file reference: four names, "*" matching anything, an absent
// namespace matching only an empty field.
struct XDomReferenceRule {
  std::u16string elementNamespace, elementLocalName, attributeNamespace, attributeLocalName;
};

class XDomWorker {
 public:
  // The rules are the XLink href rule and those of the rule file (by default "qbstatements.INI"
  // beside the running program).
  XDomWorker();
  explicit XDomWorker(const std::u16string& rulesFile);
  virtual ~XDomWorker() = default;

  void SetKind(XDomDocumentKind kind) { kind_ = kind; }
  // Loads the file (a byte-order mark, tabs, line feeds and spaces may precede "<?xml "); the
  // document or null. A parse failure keeps what was built and records the message.
  xercesc::DOMDocument* LoadXmlFile(const std::u16string& path, const std::u16string& bufferName);
  // 0: an XBRL 2.0 instance (or no document), 1: an XBRL 2.1 instance, 2: anything else.
  int GetXbrlVersion() const;
  // The document element in Shift_JIS, without declaration (bytes in the ANSI code page).
  std::string GetXmlShiftJis();
  // The whole document in UTF-8 with its declaration.
  std::string GetXml();
  void SetReplaceName(std::u16string_view uri, std::u16string_view name);
  void ReplaceReferences();
  bool DeleteSchemaLocation();

  const std::u16string& LastError() const { return lastError_; }
  const std::vector<XDomReferenceRule>& Rules() const { return rules_; }
  static std::u16string DefaultRulesFile();

 private:
  void AddDefaultReferenceRule();
  void LoadReferenceRules(const std::u16string& file);
  bool IsReferenceAttribute(std::u16string_view elementNs, std::u16string_view elementName,
                            std::u16string_view attributeNs, std::u16string_view attributeName) const;
  // The new value of a reference, or none when it stays.
  bool Rewrite(std::u16string_view value, std::u16string& out) const;
  void ReplaceIn(xercesc::DOMElement* e);

  xml::Platform platform_;
  xml::DocumentPtr document_;
  std::u16string lastError_;
  XDomDocumentKind kind_ = XDOM_NONE;
  std::map<std::string, std::string> table_;  // ANSI code page: URI -> name
  std::vector<XDomReferenceRule> rules_;
};

}  // namespace qebo::qbstatements::pfj

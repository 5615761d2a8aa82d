#pragma once
// The XML utility of the library: parse a reply text (always read as UTF-16), remember the last
// parse error process-wide, write nodes back to text, read and set node texts and select nodes by
// a slash-separated path.
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include <string>
#include <string_view>
#include <vector>

namespace qebo::qbwire {

struct CLCParseErrorInfo {
  std::u16string systemId;
  std::u16string message;
  long line = 0;
  long column = 0;
  void Clear() { *this = CLCParseErrorInfo(); }
};

class CLCXercesUtility {
 public:
  virtual ~CLCXercesUtility() = default;

  static bool InitializeXMLPlatform();
  static void TerminateXMLPlatform();
  // A document the caller releases, or null with the parse error recorded. External entities
  // and DTDs are never fetched and entity expansion is bounded.
  static xercesc::DOMDocument* LoadXML(std::u16string_view text);
  static std::u16string SerializeNode(const xercesc::DOMNode* node);
  static std::u16string GetLastErrorText();
  static CLCParseErrorInfo GetParseError();

  static std::u16string GetNodeText(const xercesc::DOMNode* node);
  static std::u16string GetNodeTextBR(const xercesc::DOMNode* node, bool markup);
  static std::u16string GetNodeListText(const xercesc::DOMNodeList* list);
  static std::u16string Trim(std::u16string_view text);
  static void SetNodeText(xercesc::DOMNode* node, std::u16string_view text);
  static void SelectNodes(std::vector<xercesc::DOMNode*>& out, xercesc::DOMNode* context,
                          std::u16string_view path);
  static xercesc::DOMNode* SelectSingleNode(xercesc::DOMNode* context, std::u16string_view path);
  static xercesc::DOMNode* FindChildNode(xercesc::DOMNode* parent, std::u16string_view name);

 private:
  static void SelectStep(std::vector<xercesc::DOMNode*>& out, xercesc::DOMNode* node,
                         std::u16string_view path);
};

// Releases a document on scope exit.
struct DocumentGuard {
  xercesc::DOMDocument* doc;
  ~DocumentGuard() {
    if (doc) doc->release();
  }
};

}  // namespace qebo::qbwire

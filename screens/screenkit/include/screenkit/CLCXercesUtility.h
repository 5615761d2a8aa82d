#pragma once
// XML helpers of the screens.
// - CLCXercesSAXUtility: whether a file is well-formed XML read as UTF-8 and carries no
//   document type declaration; the failure text is kept for the caller's log or message.
// - CLCXercesUtility: load a text or file into a DOM document, keep the last parse error, read and
//   write node text as the scripting DOM's "text" does, select nodes by a simple path, find a
//   child by name, write a node as text and read text with line breaks.
// Parsing goes through the XML kit's guards: nothing is fetched and entities are bounded.
#include <xercesc/dom/DOMDocument.hpp>
#include <xercesc/dom/DOMNode.hpp>
#include <xercesc/dom/DOMNodeList.hpp>

#include <string>
#include <string_view>
#include <vector>

#include <xmlkit/platform.h>

class CLCXercesSAXUtility {
 public:
  virtual ~CLCXercesSAXUtility() = default;
  // True when the file parses; else false with LastError() set ("DTD DeclError" for a document
  // type declaration, "ファイル読み込み失敗" for a file that cannot be read or is empty).
  bool ParseFile(const std::u16string& path);
  // The same check on bytes in memory.
  bool ParseBytes(std::string_view bytes);
  const std::u16string& LastError() const { return m_error; }

 private:
  qebo::xml::Platform m_platform;
  std::u16string m_error;
};

// Where the last load failed.
struct CLCParseErrorInfo {
  std::u16string systemId;
  std::u16string message;
  long line = 0;
  long column = 0;
};

class CLCXercesUtility {
 public:
  virtual ~CLCXercesUtility() = default;
  // Clears the last error and parse error; true when the XML library runs.
  static bool Initialize();
  // A new document the caller owns (release()), or null with the errors kept. Any diagnostic,
  // a warning too, ends the load. The text is read as UTF-16 whatever it declares.
  static xercesc::DOMDocument* LoadXML(std::u16string_view text);
  // A file named by a Windows-style path; its encoding comes from the document.
  static xercesc::DOMDocument* LoadFile(std::u16string_view path);
  static CLCParseErrorInfo GetParseError();
  static const std::u16string& LastError();

  // Text (3), CDATA (4), processing instruction (7), comment (8): the value; document type (10)
  // and notation (12): empty; others: the children's text in order, or the value when none.
  static std::u16string GetNodeText(const xercesc::DOMNode* node);
  // An element's children become one text node; entity references, entities, document types,
  // fragments and notations are left alone; other nodes take the text as their value.
  static void SetNodeText(xercesc::DOMNode* node, std::u16string_view text);
  // A path of child names from `context` ("/" at the start: from the document; an empty step,
  // as in "a//b", matches every child), appending the matches in document order.
  static void SelectNodes(std::vector<xercesc::DOMNode*>& out, xercesc::DOMNode* context,
                          std::u16string_view path);
  // The first child whose name equals `name` ignoring ASCII case.
  static xercesc::DOMNode* FindChildByName(const xercesc::DOMNode* node, std::u16string_view name);
  // Without leading and trailing blanks, ideographic spaces, tabs and line feeds.
  static std::u16string TrimWhitespace(std::u16string_view text);
  // The node as XML text; a document with its declaration and prolog. Empty on failure (the
  // last error says why).
  static std::u16string SerializeNode(const xercesc::DOMNode* node);
  // The children's text; a "br" element gives "<BR/>" (markup) or a line feed.
  static std::u16string GetNodeTextBR(const xercesc::DOMNode* node, bool markup);
  // The same over a list of nodes: "br" gives a line feed, text is trimmed.
  static std::u16string GetNodeListText(const xercesc::DOMNodeList* list);
};

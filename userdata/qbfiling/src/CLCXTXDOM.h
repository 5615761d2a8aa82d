#pragma once
// The in-memory XML layer of a filing data document: loading (file, wide text, bytes), the move
// between the saved form (procedure namespace as default namespace on the root) and the
// in-memory form (procedure prefix on the root, everything below in no namespace), printing,
// saving, validation, XPath selection, path creation, values and removal.
#include <xercesc/dom/DOM.hpp>
#include <xercesc/sax/HandlerBase.hpp>

#include <winapi/diag.h>
#include <xmlkit/parse.h>
#include <xmlkit/platform.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qebo::qbfiling {

class FilingParser;

using xercesc::DOMDocument;
using xercesc::DOMElement;
using xercesc::DOMNode;

// "XPath or none": an absent expression means the current node.
using OptPath = std::optional<std::u16string_view>;

// The procedure prefix of a namespace URI: the text after its last "/", when that is an NCName.
std::u16string PrefixOfNamespace(std::u16string_view ns);

class CLCXTXDOM {
 public:
  enum ValSchemes { ValNever = 0, ValAlways = 1, ValAuto = 2 };
  // How deep elements may nest: a deeper document is refused when read, and an import that would
  // nest deeper is refused, so every document can be saved and read back.
  static constexpr std::size_t kMaxDepth = 1000;

  CLCXTXDOM();
  ~CLCXTXDOM();
  CLCXTXDOM(const CLCXTXDOM&) = delete;
  CLCXTXDOM& operator=(const CLCXTXDOM&) = delete;

  // --- loading, text and saving ---
  bool InitDOM();
  bool Initialize() { return InitDOM(); }
  bool Load(std::u16string_view path);
  bool LoadXml(std::u16string_view text);
  bool LoadXml2(const char* bytes);
  bool CreateDocument(std::u16string_view ns, std::u16string_view rootName, std::u16string_view extraAttrs);
  bool AddNamespace(std::u16string_view uri, std::u16string_view prefix);
  bool ClearNamespaces();
  bool ClearRootPrefix();
  std::u16string GetNamespace(OptPath xpath = std::nullopt);
  bool GetXml(std::u16string_view xpath, std::u16string& out);
  bool Save(std::u16string_view path);
  long GetSaveSize();
  // The saved form as bytes (length + 1 bytes, zero filled, from the process heap; HeapFree).
  bool GetConvertXml(unsigned int& len, unsigned char*& data);
  bool ConvertSaveFormatXml(std::u16string& out);
  void OutputDOM(long state);

  // The saved form as UTF-8 bytes (what Save writes).
  bool SaveToBytes(std::string& out);
  // The saved form written straight from the document; false with `writable` false when the
  // document must go the long way (printed, read again and written).
  bool WriteSavedForm(std::string& out, bool& writable);
  // The saved form the long way: printed, read again and written (the same bytes wherever the
  // straight way applies).
  bool ReparseSavedForm(std::string& out, const diag::Where& where = diag::Where::current());

  // --- validation ---
  bool ValidXml(std::u16string_view path, std::u16string_view ns, std::u16string_view schemaLocation,
                int scheme);
  bool ValidXmlData(const char* data, const char16_t* ns, const char16_t* schemaLocation, int scheme);

  // --- selection ---
  DOMNode* SelectSingleNode(std::u16string_view xpath);
  DOMNode* SelectNodeFrom(const DOMNode* context, std::u16string_view xpath);
  bool SelectNodes(std::u16string_view xpath, std::vector<DOMNode*>& out);
  long GetNodeCount(std::u16string_view xpath);
  bool SelectNode(std::u16string_view xpath, bool create);
  DOMNode* CreatePath(std::u16string_view path);
  DOMNode* FindOrCreateChild(DOMNode* parent, std::u16string_view name, int kind, std::u16string_view prefix,
                             std::u16string_view ns);

  // --- editing ---
  bool CreateElement(std::u16string_view localName, std::u16string_view prefix, std::u16string_view ns);
  bool CreateAttribute(std::u16string_view name);
  bool SetAttribute(std::u16string_view name, std::u16string_view value);
  bool RemoveAttribute(std::u16string_view name);
  std::u16string GetAttribute(std::u16string_view name);
  static std::u16string GetAttribute(const DOMNode* node, std::u16string_view name);
  std::u16string GetNodeName(OptPath xpath = std::nullopt);
  std::u16string GetNodeLocalName(OptPath xpath = std::nullopt);
  std::u16string GetNodeNamespaceUri(OptPath xpath = std::nullopt);
  std::u16string GetText(OptPath xpath = std::nullopt);
  // An element's own text: its text children, and its CDATA sections, comments and processing
  // instructions as written.
  static std::u16string ElementText(const DOMNode* element);
  bool SetText(std::u16string_view text, bool keepTags);

  // --- moves ---
  bool MoveRoot();
  bool MoveChild(std::u16string_view localName);
  bool MoveFirstChild();
  bool MoveLastChild();
  bool MoveNextSibling();
  bool MovePreviousSibling();
  bool MoveParent();

  // --- removal and copy ---
  bool RemoveNode(OptPath xpath = std::nullopt);
  bool ForceRemoveNode(OptPath xpath = std::nullopt);
  bool RemoveChildren(OptPath xpath = std::nullopt);
  bool AppendChild(CLCXTXDOM& source, std::u16string_view xpath);
  bool AppendChildHelper(DOMNode* parent, const DOMNode* source);

  // --- report positions, counting, sorting and pruning ---
  bool MoveContents();
  bool MoveCatalog();
  long NextReportPos(std::u16string& id, std::u16string& version, long& kind);
  long NextLeafPos(std::u16string_view reportId);
  long SelectReportNode();
  void ResetReportPos() { reportPos_ = nullptr; }
  long GetReportCount(std::u16string_view reportId);
  bool SortReportNode(const std::vector<DOMNode*>& definitions);
  bool SortTenpuNode();
  bool DeleteEmptyNodes(std::u16string_view xpath, bool attrFlag);
  bool DeleteEmptyNodeForMove(DOMNode* node, bool attrFlag);
  bool DeleteReportEmptyNodes();
  static long GetAttrCount(const DOMNode* node);
  bool MakeIDREFMap(OptPath xpath = std::nullopt);
  void RemoveNodeFromIDREFMap(const DOMNode* node);
  // The element or attribute is dropped from every cache (before it leaves the document).
  void Forget(const DOMNode* node) { DropCachesUnder(node); }

  // --- state ---
  DOMDocument* Document() const { return doc_.get(); }
  DOMNode* CurrentNode() const { return current_; }
  void SetCurrentNode(DOMNode* node) { current_ = node; }
  bool HasDocument() const { return doc_ != nullptr; }
  const std::map<std::u16string, std::u16string>& Namespaces() const { return namespaces_; }

  // Kinds of text segments in a value (see SetText).
  enum class Segment { Text, CData, Comment, PI, Tag };
  static Segment NextMarkupSegment(std::u16string_view text, size_t& length);

  // Prints a node in the layer's XML text form (no declaration; document children each on a line).
  static void PrintNode(const DOMNode* node, std::u16string& out);

 private:
  struct DocDeleter {
    void operator()(DOMDocument* d) const { d->release(); }
  };
  using DocPtr = std::unique_ptr<DOMDocument, DocDeleter>;

  void AdoptDocument(DocPtr doc);
  void DropCachesUnder(const DOMNode* removed);
  bool MoveNamespace(const diag::Where& where = diag::Where::current());
  // Moves to the first element from (current->*first)() on along `next`; logged at `where` when
  // there is no current node.
  using Walk = DOMNode* (DOMNode::*)() const;
  bool MoveToElement(Walk first, Walk next, const diag::Where& where = diag::Where::current());
  bool RemoveWithPruning(OptPath xpath, bool stopAtContents);
  DOMNode* NodeOrCurrent(OptPath xpath);
  // The whole file; false (logged at `where`) when it cannot be read.
  static bool ReadFile(std::u16string_view path, std::string& bytes,
                       const diag::Where& where = diag::Where::current());
  // Parses into the document; `moveNamespace`: read straight into the in-memory form where the
  // parser can (see MoveNamespace).
  bool ParseInto(const xercesc::InputSource& src, bool moveNamespace,
                 const diag::Where& where = diag::Where::current());

  bool initialised_ = false;
  std::unique_ptr<xml::Platform> platform_;
  xercesc::HandlerBase fatalOnly_;  // fatal errors end a parse; nothing else is reported
  std::unique_ptr<FilingParser> parser_;
  DocPtr doc_;
  DOMNode* current_ = nullptr;
  // Node caches of the report operations; all point into doc_ and are dropped with it.
  DOMNode* root_ = nullptr;
  DOMNode* reportPos_ = nullptr;
  DOMNode* contents_ = nullptr;
  DOMNode* catalog_ = nullptr;
  struct IdrefEntry {
    DOMNode* element = nullptr;       // the element carrying ID
    std::vector<DOMNode*> referrers;  // the elements carrying IDREF, in document order
  };
  bool CollectIDREF(DOMNode* node);
  bool IsEmptyNode(const DOMNode* node, bool attrFlag);
  DOMNode* NextLeaf(DOMNode* from);
  std::map<std::u16string, IdrefEntry> idrefMap_;
  std::map<std::u16string, std::u16string> namespaces_;  // prefix -> URI
};

}  // namespace qebo::qbfiling

#pragma once
// The entry control's own document object model: documents and nodes owned by their document,
// DTD declarations with content models checked by automata, undo of edits, loading through the
// SGML/XML parser, the writer, the XPath subset, the element-definition tree and HTTP transfer.
// Text is UTF-16 (std::u16string) throughout.
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qebo::kvdom {

using text = std::u16string;

class CDOMDocument;
class CDOMElementDecl;
class CDOMAttlistDecl;
class CDOMEntityDecl;
class CDOMNotationDecl;
class CDOMModelGroup;
class UndoHistory;

enum NodeType : int32_t {
  kElementNode = 1,
  kAttributeNode = 2,
  kTextNode = 3,
  kCDATASectionNode = 4,
  kProcessingInstructionNode = 7,
  kCommentNode = 8,
  kDocumentTypeNode = 10,
};

// A failed check of the DOM. Thrown by value; GetMessage gives the Japanese text.
class CDOMException {
 public:
  explicit CDOMException(int code, text message = {}) : code_(code), message_(std::move(message)) {}
  virtual ~CDOMException() = default;
  virtual int GetCode() const { return code_; }
  virtual text GetMessage() const;
  virtual text GetMessageTemplate() const;

 private:
  int code_;
  text message_;
};

// The fields of a node that an undo item snapshots and exchanges.
struct NodeFields {
  text name, value;
  int32_t type = 0;
  class CDOMNode* parent = nullptr;
  std::vector<CDOMNode*> children;
  std::map<text, CDOMNode*> attributes;
  CDOMDocument* owner = nullptr;
};

class CDOMNode {
 public:
  CDOMNode() = default;
  virtual ~CDOMNode() = default;
  virtual void SetNodeValue(const text& value);

  const text& GetNodeName() const { return f_.name; }
  const text& GetNodeValue() const { return f_.value; }
  int32_t GetNodeType() const { return f_.type; }
  CDOMNode* GetParentNode() const { return f_.parent; }
  CDOMDocument* GetOwnerDocument() const { return f_.owner; }
  const std::vector<CDOMNode*>& GetChildNodes() const { return f_.children; }
  const std::map<text, CDOMNode*>& GetAttributes() const { return f_.attributes; }
  size_t GetChildCount() const { return f_.children.size(); }
  CDOMNode* GetFirstChild() const { return f_.children.empty() ? nullptr : f_.children.front(); }
  CDOMNode* GetChild(size_t index) const { return f_.children[index]; }
  CDOMNode* GetChildAt(size_t index) const {
    return index < f_.children.size() ? f_.children[index] : nullptr;
  }
  CDOMNode* GetPreviousSibling() const;
  CDOMNode* GetNextSibling() const;

  CDOMNode* InsertBefore(CDOMNode* child, CDOMNode* ref);
  CDOMNode* InsertAfter(CDOMNode* child, CDOMNode* ref);
  CDOMNode* AppendChild(CDOMNode* child);
  CDOMNode* RemoveChild(CDOMNode* old);
  bool CanContain(const CDOMNode* candidate) const;

  NodeFields& Fields() { return f_; }

 protected:
  friend class CDOMDocument;
  void CheckPermission(const CDOMNode* child) const;
  CDOMNode* Insert(CDOMNode* child, size_t index, CDOMNode* contextRef);
  void CheckedValueAssign(const text& value);
  NodeFields f_;
};

class CDOMAttr : public CDOMNode {
 public:
  explicit CDOMAttr(const text& name) { f_.type = kAttributeNode, f_.name = name; }
  void SetNodeValue(const text& value) override;
  bool IsValidValue(text& value) const;  // may rewrite a CDATA value holding both quotes
  bool GetSpecified() const { return specified_ != 0; }
  void SetSpecified(bool on) { specified_ = on; }

 private:
  int32_t specified_ = 0;
};

class CDOMElement : public CDOMNode {
 public:
  explicit CDOMElement(const text& name) { f_.type = kElementNode, f_.name = name; }
  text GetAttribute(const text& name) const;
  CDOMAttr* GetAttributeNode(const text& name) const;
  void SetAttribute(const text& name, const text& value);
  CDOMAttr* SetAttributeNode(CDOMAttr* attr);
  CDOMAttr* RemoveAttribute(const text& name);
  CDOMAttr* RemoveAttributeNode(CDOMAttr* attr);
};

class CDOMCharacterData : public CDOMNode {};

class CDOMText : public CDOMCharacterData {
 public:
  explicit CDOMText(const text& value) { f_.type = kTextNode, f_.name = u"#text", f_.value = value; }
  void SetNodeValue(const text& value) override { f_.value = value; }
};

class CDOMCDATASection : public CDOMText {
 public:
  explicit CDOMCDATASection(const text& value) : CDOMText(value) {
    f_.type = kCDATASectionNode, f_.name = u"#cdata-section";
  }
};

class CDOMComment : public CDOMCharacterData {
 public:
  explicit CDOMComment(const text& value) { f_.type = kCommentNode, f_.name = u"#comment", f_.value = value; }
};

class CDOMProcessingInstruction : public CDOMNode {
 public:
  CDOMProcessingInstruction(const text& target, const text& data) {
    f_.type = kProcessingInstructionNode, f_.name = target, f_.value = data;
  }
};

class CDOMDocumentType : public CDOMNode {
 public:
  explicit CDOMDocumentType(const text& name) { f_.type = kDocumentTypeNode, f_.name = name; }
  void SetNodeValue(const text& value) override;  // throws 14 for a malformed declaration
  virtual void SetName(const text& name);
};

// ---- content models ----

class CDOMLeafContentToken;
class CDOMContentToken {
 public:
  virtual ~CDOMContentToken() = default;
  virtual CDOMModelGroup* AsModelGroup() { return nullptr; }
  virtual CDOMLeafContentToken* AsLeaf() { return nullptr; }
  int32_t occurrence = 0;  // 0 once, 1 ?, 2 +, 3 *
};

class CDOMLeafContentToken : public CDOMContentToken {
 public:
  explicit CDOMLeafContentToken(text n, int32_t occ = 0) : name(std::move(n)) { occurrence = occ; }
  CDOMLeafContentToken* AsLeaf() override { return this; }
  text name;  // "#text" for character data
};

class CDOMModelGroup : public CDOMContentToken {
 public:
  CDOMModelGroup(int32_t conn = 2, int32_t occ = 0) : connector(conn) { occurrence = occ; }
  CDOMModelGroup* AsModelGroup() override { return this; }
  int32_t GetConnector() const { return connector; }
  void RemoveAt(size_t index) { members.erase(members.begin() + long(index)); }
  void InsertAt(size_t index, std::unique_ptr<CDOMContentToken> token) {
    members.insert(members.begin() + long(index), std::move(token));
  }
  void DeleteMembers() { members.clear(); }
  text GetConnectorText() const;
  text GetGroupText() const;
  CDOMLeafContentToken* GetFirstLeaf();
  void RemoveFirstLeaf();
  static text GetOccurrenceText(const CDOMContentToken& token);

  std::vector<std::unique_ptr<CDOMContentToken>> members;
  int32_t connector;  // 0 all-of, 1 choice, 2 sequence
};

class CNFATransitionTable {
 public:
  struct State;
  struct Entry {
    text label;
    std::vector<State*> next;
  };
  struct State {
    std::vector<Entry> entries;
  };
  void Clear();
  void Build(const CDOMModelGroup& model);
  State* start = nullptr;
  State* end = nullptr;
  std::vector<std::unique_ptr<State>> states;

 private:
  State* AddState();
  void AddTransition(State* from, const text& label, State* to);
  void BuildToken(const CDOMContentToken& token, State* from, State* to);
  void BuildGroup(const CDOMModelGroup& group, State* from, State* to);
};

class CDFATransitionTable {
 public:
  struct DState {
    std::vector<CNFATransitionTable::State*> set;
    bool accepting = false;
  };
  struct Transition {
    DState* source;
    text symbol;
    DState* target;
  };
  void Clear();
  void Build(const CDOMModelGroup& model, const CNFATransitionTable& nfa);
  bool Accept(const CDOMNode& element);
  bool AcceptNames(const std::vector<text>& symbols);  // the same run over plain symbols
  std::vector<std::unique_ptr<DState>> states;
  std::vector<Transition> transitions;
  std::vector<text> symbols;

 private:
  void BuildTransitions(DState* d, const CNFATransitionTable& nfa);
  DState* Move(DState* d, const text& symbol, const CNFATransitionTable& nfa);
  DState* current_ = nullptr;
};

// ---- declarations ----

class CDOMDecl {
 public:
  virtual ~CDOMDecl() = default;
  text GetName() const { return name_; }
  void SetName(const text& name) { name_ = name; }
  virtual text GetText() const = 0;

 protected:
  text name_;
};

class CDOMElementDecl : public CDOMDecl {
 public:
  CDOMElementDecl() : model_(std::make_unique<CDOMModelGroup>()) {}
  text GetText() const override;
  text GetContentModelText() const;
  void RenameElement(const text& from, const text& to);
  void RemoveElementFromGroup(const text& name, CDOMModelGroup& group);
  void RemoveElement(const text& name) { RemoveElementFromGroup(name, *model_); }
  int32_t GetContentType() const { return contentType_; }
  void SetContentType(int32_t t) { contentType_ = t; }
  bool IsEmpty() const { return empty_; }
  void SetEmpty(bool on) { empty_ = on; }
  bool IsMixed() const { return mixed_; }
  void SetMixed(bool on);
  CDOMModelGroup* GetModelGroup() const { return model_.get(); }
  void SetModelGroup(std::unique_ptr<CDOMModelGroup> group) {
    if (group) model_ = std::move(group);
  }
  const std::vector<text>& GetChildElementNames();

 private:
  int32_t contentType_ = 0;  // 0 model group, 1 ANY, 2 CDATA, 3 RCDATA, 4 EMPTY
  bool mixed_ = false, empty_ = false;
  std::vector<text> childNames_;
  std::unique_ptr<CDOMModelGroup> model_;
};

class CDOMAttlistDecl : public CDOMDecl {
 public:
  enum Declared {
    CDATA,
    NAME,
    NUMBER,
    NMTOKEN,
    NUTOKEN,
    ENTITY,
    IDREF,
    NAMES,
    NUMBERS,
    NMTOKENS,
    NUTOKENS,
    ENTITIES,
    IDREFS,
    ID,
    NOTATION,
    NAME_TOKEN_GROUP
  };
  enum Default { REQUIRED, CURRENT, IMPLIED, CONREF, DEFAULTED, FIXED };
  text GetText() const override;
  void SetDeclaredValue(int32_t v) {
    if (v != declared_ && declared_ == NAME_TOKEN_GROUP) allowed_.clear();
    declared_ = v;
  }
  int32_t GetDeclaredValue() const { return declared_; }
  void SetDefaultType(int32_t t) { defaultType_ = t; }
  int32_t GetDefaultType() const { return defaultType_; }
  void SetDefaultValue(const text& v) { defaultValue_ = v; }
  const text& GetDefaultValue() const { return defaultValue_; }
  std::vector<text>& AllowedValues() { return allowed_; }
  const std::vector<text>& AllowedValues() const { return allowed_; }

 private:
  std::vector<text> allowed_;
  int32_t declared_ = 0, defaultType_ = IMPLIED;
  text defaultValue_;
};

class CDOMEntityDecl : public CDOMDecl {
 public:
  text GetText() const override;
  bool parameter = false, notation = false, external = false;
  text replacement, publicId, systemId, notationName;
};

class CDOMNotationDecl : public CDOMDecl {
 public:
  text GetText() const override;
  text publicId, systemId;
};

// ---- undo ----

class UndoItem {
 public:
  enum Kind { Insert, Delete, Replace };
  UndoItem(Kind kind, CDOMNode* node, CDOMDocument& doc);
  void Undo(CDOMDocument& doc);
  void Redo(CDOMDocument& doc);
  bool groupStart = true;

 private:
  Kind kind_;
  CDOMNode* node_;
  CDOMNode* contextParent_;
  CDOMNode* contextRef_;
  NodeFields snapshot_;
};

class UndoHistory {
 public:
  static constexpr size_t kMaxDepth = 1024;
  void AddUndo(std::unique_ptr<UndoItem> item);
  void Rollback(CDOMDocument& doc);  // undoes the newest action and forgets it
  bool Undo(CDOMDocument& doc);      // the newest action back to its group start
  bool Redo(CDOMDocument& doc);
  size_t UndoCount() const { return undo_.size(); }
  size_t RedoCount() const { return redo_.size(); }

 private:
  std::deque<std::unique_ptr<UndoItem>> undo_, redo_;
};

// ---- document ----

class CDOMDocument {
 public:
  CDOMDocument();
  virtual ~CDOMDocument();
  CDOMDocument(const CDOMDocument&) = delete;
  CDOMDocument& operator=(const CDOMDocument&) = delete;

  virtual CDOMElement* CreateElement(const text& name, bool withRequiredContent = false);
  virtual bool IsEmptyElement(const text& name) const;
  virtual bool IsMixedElement(const text& name) const;
  CDOMText* CreateTextNode(const text& value);
  CDOMComment* CreateComment(const text& value);
  CDOMAttr* CreateAttribute(const text& name);
  CDOMCDATASection* CreateCDATASection(const text& value);
  CDOMProcessingInstruction* CreateProcessingInstruction(const text& target, const text& data);
  CDOMDocumentType* CreateDocumentType(const text& name);
  void Clear();

  // Declarations.
  CDOMElementDecl* GetElementDecl(const text& name) const;
  CDOMAttlistDecl* GetAttributeDecl(const text& element, const text& attribute) const;
  const std::map<text, std::unique_ptr<CDOMAttlistDecl>>* GetAttributeDecls(const text& element) const;
  void AddAttributeDecl(const text& element, std::unique_ptr<CDOMAttlistDecl> decl);
  int RemoveAttributeDecls(const text& element);
  void AddElementDecl(std::unique_ptr<CDOMElementDecl> decl);  // replaces one of the same name
  void AddEntityDecl(std::unique_ptr<CDOMEntityDecl> decl);    // the first of a name wins
  void AddNotationDecl(std::unique_ptr<CDOMNotationDecl> decl);
  CDOMEntityDecl* GetEntityDecl(const text& name) const;
  CDOMNotationDecl* GetNotationDecl(const text& name) const;
  const std::map<text, std::unique_ptr<CDOMElementDecl>>& ElementDecls() const { return elementDecls_; }
  int RemovePseudoRoot(const text& name);
  void PruneElementDecls();

  // Content.
  int ValidateChildren(const CDOMNode* element);
  int BuildRequiredContent(CDOMNode* element);
  static CDOMElement* EnsureChildElement(CDOMDocument* doc, CDOMElement* parent, const text& name, int n);

  // Undo.
  struct SViewContext {
    CDOMNode* parent = nullptr;
    CDOMNode* ref = nullptr;
  };
  SViewContext GetViewContext() const { return view_; }
  void SetViewContext(CDOMNode* parent, CDOMNode* ref) { view_ = {parent, ref}; }
  CDOMNode* InsertNode(CDOMNode* node);
  void RemoveNode(CDOMNode* node);
  UndoHistory& History() { return *undo_; }
  bool Record(UndoItem::Kind kind, CDOMNode* node);  // true when recorded (recording, not locked)

  // Loading and saving.
  int LoadFile(const std::string& path, int kind, const text& doctype = {});
  static int DetectDocumentKind(const std::string& path);
  int NewDocumentFromDefinition(const std::string& definition, const std::string& output, int kind);
  int SaveFile(const std::string& path, int form, int encoding);

  // State.
  CDOMElement* GetDocumentElement() const { return root_; }
  void SetDocumentElement(CDOMElement* root) { root_ = root; }
  CDOMDocumentType* GetDoctype() const { return doctype_; }
  void SetDoctype(CDOMDocumentType* node) { doctype_ = node; }
  int validationLevel = 0;
  bool locked = false;
  bool recording = true;
  bool xmlDocument = false;
  bool unreadableInput = false;
  std::string fileName;
  text styleSheet, publicId, systemId;
  std::string errorFile;
  // Writer options.
  bool replaceLineBreaks = false, replaceTabs = false, indent = true;
  text lineBreakText, tabText;
  // Folders the parser may read entities from besides the document's own; the catalogue folder.
  std::vector<std::string> searchDirs;

 private:
  int BuildRequiredToken(CDOMContentToken* token, CDOMNode* element);
  template <class T, class... A>
  T* Make(A&&... args);

  std::unique_ptr<UndoHistory> undo_;
  SViewContext view_;
  CDOMDocumentType* doctype_ = nullptr;
  CDOMElement* root_ = nullptr;
  std::vector<std::unique_ptr<CDOMNode>> nodes_;
  std::map<text, std::unique_ptr<CDOMElementDecl>> elementDecls_;
  std::map<text, std::unique_ptr<CDOMEntityDecl>> entityDecls_;
  std::map<text, std::map<text, std::unique_ptr<CDOMAttlistDecl>>> attributeDecls_;
  std::map<text, std::unique_ptr<CDOMNotationDecl>> notationDecls_;
};

// ---- writer ----

class CDOMWriter {
 public:
  CDOMWriter(CDOMDocument* doc, int encoding) : doc_(doc), encoding_(encoding) {}
  // Kinds: 0 SGML, 1 XML with the document type, 2 XML without it. Nonzero on success.
  int Write(const std::string& path, int kind);
  // The same into memory, UTF-16 with its byte order mark (before any conversion).
  bool WriteUtf16(text& out, int kind);

 private:
  bool InCharacterContent() const;
  void Indent(text& out) const;
  void WriteNode(text& out, const CDOMNode* node);
  text AttributeList(const CDOMNode* element) const;
  void Line(text& out) const;
  CDOMDocument* doc_;
  int encoding_;
  bool xml_ = true;
  int depth_ = 0;
  std::vector<text> open_;
};

// ---- XPath subset ----

class CXPathLocationStep {
 public:
  bool Parse(const text& step);
  bool Classify(int& kind, text& name, int& position) const;
  int GetStepAxis() const { return axis_; }
  void SetStepAxis(int a) { axis_ = a; }
  int GetNodeTest() const { return nodeTest_; }
  void SetNodeTest(int t) { nodeTest_ = t; }
  const text& GetName() const { return name_; }
  int GetPredicateKind() const { return predicateKind_; }
  int GetPosition() const { return position_; }
  const text& GetPredicateText() const { return predicateText_; }

 private:
  int axis_ = 0, nodeTest_ = 0, predicateKind_ = 0, position_ = 0;
  text name_, predicateText_;
};

class CXPath {
 public:
  bool SetExpression(const text& expression);
  const text& GetExpression() const { return expression_; }
  const std::vector<std::unique_ptr<CXPathLocationStep>>& GetSteps() const { return steps_; }
  bool IsAbsolute() const { return absolute_; }
  void Clear() {
    steps_.clear();
    absolute_ = false;
  }

 private:
  bool absolute_ = false;
  std::vector<std::unique_ptr<CXPathLocationStep>> steps_;
  text expression_;
};

// ---- element-definition tree ----

class CDTDInfo;
class CElementDef;
class CDTDNode {
 public:
  CDTDNode(CDOMDocument* doc, CDTDInfo* info, text name, CDTDNode* parent)
      : doc_(doc), info_(info), name_(std::move(name)), parent_(parent) {}
  virtual ~CDTDNode() = default;
  virtual text GetXPath() const;
  virtual text GetStep() const = 0;
  const text& GetName() const { return name_; }
  CDTDNode* GetParent() const { return parent_; }
  virtual CElementDef* AsElement() { return nullptr; }

 protected:
  CDOMDocument* doc_;
  CDTDInfo* info_;
  text name_;
  CDTDNode* parent_;
};

class CAttributeDef : public CDTDNode {
 public:
  CAttributeDef(CDOMDocument* doc, CDTDInfo* info, CElementDef* owner, const text& name);
  text GetStep() const override { return u"/@" + name_; }
  int GetType() const { return type_; }
  int GetDefaultKind() const { return defaultKind_; }
  const std::vector<text>& GetValues() const { return values_; }

 private:
  std::vector<text> values_;
  int type_ = 0, defaultKind_ = 0;
};

class CElementDef : public CDTDNode {
 public:
  CElementDef(CDOMDocument* doc, CDTDInfo* info, text name, CDTDNode* parent, int occurrence = 0)
      : CDTDNode(doc, info, std::move(name), parent), occurrence_(occurrence) {}
  text GetStep() const override;
  text GetXPath() const override;
  CElementDef* AsElement() override { return this; }
  const std::vector<std::unique_ptr<CElementDef>>& GetChildren();
  const std::vector<std::unique_ptr<CAttributeDef>>& GetAttributes();
  CElementDef* GetNextSibling() const;
  bool HoldsText() const;
  bool IsRepeatCopy() const { return repeatCopy_; }
  int GetOccurrence() const { return occurrence_; }
  CElementDef* Repeat();

 private:
  std::vector<std::unique_ptr<CElementDef>> children_;
  std::vector<std::unique_ptr<CAttributeDef>> attributes_;
  bool childrenBuilt_ = false, attributesBuilt_ = false, repeatCopy_ = false;
  int occurrence_;
};

class CDTDInfo {
 public:
  bool BuildTree(CDOMDocument* doc);
  CElementDef* GetRoot() const { return root_.get(); }
  CDTDNode* FindNode(const text& xpath, bool create);

 private:
  std::unique_ptr<CElementDef> root_;
};

// ---- text conversion used by the loader and the writer ----

// Characters that Shift_JIS output cannot carry, user-defined and vendor characters become
// "&#xHHHH;".
void EscapeUnmappableChars(text& s);
bool IsUserDefinedChar(char16_t c);
bool IsVendorChar(char16_t c);
bool IsNameStartChar(char32_t c);
bool IsNameChar(char32_t c);
// Decodes an XML document from its byte order mark or encoding declaration (UTF-8, UTF-16,
// Shift_JIS as code page 932, EUC-JP); false when the bytes cannot be decoded.
bool DecodeXml(const std::string& bytes, text& out);
// Puts a document type declaration after the XML declaration unless one is there already.
bool InsertDoctype(text& document, const text& declaration);

// ---- HTTP transfer ----

class CZlibControl {
 public:
  // 0 on success; 21 source unopenable, 22 target unopenable, 11 short write, 12/13 close
  // failures, a negative zlib code for a read error. Data that is not gzip is copied unchanged.
  int Gunzip(const std::string& source, const std::string& target);
};

class CTxHttpFile {
 public:
  // 1 when the URL answered 200 and the body (unpacked when gzip-encoded) is at localPath.
  int Download(const std::string& url, const std::string& localPath, bool useProxy = false,
               const std::string& proxyName = {}, const std::string& proxyBypass = {});
};

struct DownloadArgs {
  std::string url, localPath;
  int useProxy = 0;
  std::string proxyName, proxyBypass;
};
unsigned DownloadThreadProc(DownloadArgs* args);

bool HttpPostForm(const std::string& url, const std::string& form, std::string& answer, int encoding);
bool HttpPostFormGzip(const std::string& url, const std::string& form, std::string& answer, int encoding,
                      const std::string& tempExtension);
bool UrlEncodeBody(const std::string& in, std::string& out, int encoding);
std::string UrlEncodeShiftJIS(const std::string& in);
std::string UrlEncodeBytes(const std::string& in);
std::string UrlEncodeUtf16(const std::string& in);
// The gzip test over the raw response headers (CR LF separated).
bool IsGzipHeaders(const std::string& rawHeaders);

}  // namespace qebo::kvdom

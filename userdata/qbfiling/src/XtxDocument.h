#pragma once
// The filing data document behind CLCXTX: every member's work on plain C++ types. The COM class
// converts its arguments, calls the member of the same name here, and turns a failure's message
// into the caller's error information.
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <qbcommon.h>
#include <winapi/diag.h>

#include "CLCXBRLDOM.h"
#include "CLCXTXDOM.h"

namespace qebo::qbfiling {

// HRESULT values as the members return them.
inline constexpr long kS_OK = 0;
inline constexpr long kS_FALSE = 1;
inline constexpr long kE_NOTIMPL = static_cast<long>(0x80004001L);
inline constexpr long kE_POINTER = static_cast<long>(0x80004003L);
inline constexpr long kE_FAIL = static_cast<long>(0x80004005L);
inline constexpr long kE_INVALIDARG = static_cast<long>(0x80070057L);

// A member's outcome: its result code and, for failures the caller is told about, the message.
struct Status {
  long hr = kS_OK;
  std::u16string message;  // empty: no error information
  static Status Ok() { return {}; }
  static Status False() { return {kS_FALSE, {}}; }
};

// Namespace URIs of a new filing (the service host part is configuration).
struct FilingNamespaces {
  std::u16string gen, kyo, xsi, xlink, rdf;
  static const FilingNamespaces& Default();
};

// A value crossing as a VARIANT, already converted to text; nullopt for empty/null/missing.
using OptText = std::optional<std::u16string>;

class XtxDocument {
 public:
  XtxDocument();
  ~XtxDocument();

  Status Initialize();
  Status CreateXtx(std::u16string_view ns, std::u16string_view schemaLocation, std::u16string_view procId,
                   std::u16string_view version, const OptText& itXml, const OptText& generalProcId);
  Status GetXTX(std::u16string& out);
  Status Load(std::u16string_view fileName);
  Status LoadXml(const char16_t* xtx);  // null distinguishes from empty
  Status LoadXml2(const char* bytes);
  Status Save(std::u16string_view fileName);
  Status GetIT(std::u16string_view name, OptText& out);
  Status PutIT(std::u16string_view name, const OptText& value);
  Status GetITDataPKG();
  Status CreateDoucmnet(std::u16string_view ns, std::u16string_view name);
  Status GetXml(std::u16string_view expression, std::u16string& out);
  Status GetSaveFileSize(long& size);
  Status ConvertSaveFormatXml(std::u16string& out);
  Status GetConvertXml(unsigned int& len, unsigned char*& data);
  Status ClearRootPrefix();
  Status ValidateXml(std::u16string_view fileName, std::u16string_view ns, std::u16string_view schemaLocation,
                     long& status);
  Status ValidateXmlData(const char* data, std::u16string_view ns, std::u16string_view schemaLocation,
                         long& status);
  Status OutputDOM(long state);

  // XPath access.
  Status GetXmlValue(std::u16string_view expression, OptText& out);
  Status SetXmlValue(std::u16string_view expression, const OptText& value);
  Status SelectNode(std::u16string_view expression);
  Status SelectNodeAddPrifix(std::u16string_view expression);
  Status GetAttribute(std::u16string_view name, std::u16string& out);
  Status SetAttribute(std::u16string_view name, std::u16string_view value);
  Status CreateElement(std::u16string_view name);
  Status GetNodeCount(std::u16string_view expression, long& count);
  enum class NameKind { Qualified, Local, NamespaceUri };
  Status GetNodeName(NameKind kind, const OptText& expression, std::u16string& out);
  Status NodeWalk(long walkType, bool& moved);
  Status MoveRootNode();
  enum class Removal { Node, Force, Children };
  Status Remove(Removal kind, std::u16string_view expression);

  // Forms and catalogue.
  enum class FormKind { Report, General, Send, Xbrl };
  Status AddForm(FormKind kind, std::u16string_view creator, std::u16string_view soft,
                 std::u16string_view updDate, std::u16string_view reportId, std::u16string_view version,
                 std::u16string_view page, long sideCount, std::u16string_view csvFile, std::u16string& id);
  Status DeleteForm(FormKind kind, std::u16string_view reportId, std::u16string_view version,
                    std::u16string_view page);
  Status StructRdf();
  Status SortXTX(std::u16string_view schemaFile, bool prune);
  Status DeleteEmptyNodesInDirect(std::u16string_view ruleFile, std::u16string_view target, bool pruneIt);
  Status GetReportIdCount(std::u16string_view reportId, long& count);
  Status NextReportPos(std::u16string& id, std::u16string& version, long& kind, long& pos);
  Status NextLeafPos(std::u16string_view reportId, long& pos);
  Status ResetReportPos();
  Status SelectReportNode(long& ret);
  Status SortTenpuNode();
  Status DeleteEmptyNodes(const char16_t* topNode, bool attrFlag);
  Status DeleteReportEmptyNodes();
  Status GetPid(std::u16string& out);

  // Imports and signatures.
  Status ImportNodeByXml(std::u16string_view target, std::u16string_view xml, std::u16string_view source);
  Status ImportReportByXml(std::u16string_view xml);
  Status ImportAttachedByXml(std::u16string_view xml, long signCount);
  Status ImportCsvByXml(std::u16string_view xml, std::u16string_view tag, long page);
  Status ExchangeTenpuIdAttr(long& status);
  Status DeleteSignature(const OptText& signId, bool attachment);
  Status ImportXbrlExt(std::u16string_view expression, std::u16string_view xml);
  Status RemoveXbrlExt(std::u16string_view expression);
  Status GetSignatureCount(bool stopAtFirst, long& count);

  // XBRL parts: values of an XBRL instance addressed with its own namespace prefixes.
  Status GetXmlValueForXbrl(std::u16string_view expression, OptText& out);
  Status SetXmlValueForXbrl(std::u16string_view expression, const OptText& value);
  Status SetXbrlNamespace(std::u16string_view prefix, std::u16string_view uri);
  Status SetXbrlNamespaceSetting(std::u16string_view xpath, std::u16string_view declarations);
  Status IsXbrlNamespaceSetting(std::u16string_view xpath, std::u16string_view prefix, long& ret);
  Status DeleteXbrlNamespace(std::u16string_view xpath, std::u16string_view prefix);
  Status EraseXbrlDom(std::u16string_view expression);
  Status ReleaseXbrl();
  // The location of an expression's XBRL instance and the path inside the part.
  static void SplitXbrlExpression(std::u16string_view expression, std::u16string& location,
                                  std::u16string& inner);
  CLCXBRLDOM* FindXbrlPart(std::u16string_view location) const;

  // Properties.
  const std::optional<std::u16string>& BaseExpression() const { return baseExpression_; }
  const std::optional<std::u16string>& Namespace() const { return namespace_; }
  const std::optional<std::u16string>& SchemaPath() const { return schemaPath_; }
  void SetSchemaPath(std::u16string_view v) { schemaPath_ = std::u16string(v); }

  CLCXTXDOM* Dom() const { return dom_.get(); }

 private:
  Status NotInitialised(const diag::Where& where = diag::Where::current());
  // A failure logged at the member (kind `type`) with its message for the caller.
  Status Failure(long hr, std::u16string_view message, int type = CLLOG_ERRTYPE_FAIL, long code = 0,
                 const diag::Where& where = diag::Where::current());
  // The root prefix rule; false when the expression is one the rule would damage.
  bool ApplyPrefix(std::u16string_view expression, std::u16string& out) const;
  void AdoptLoaded();
  // Gives the root element of `dom` a new id unique in this document.
  bool NewRootId(CLCXTXDOM& dom);
  xercesc::DOMElement* XbrlOfInstance(std::u16string_view expression);
  Status ProcedureReports(std::u16string_view file, CLCXTXDOM& rules, std::vector<DOMNode*>& reports,
                          const diag::Where& where = diag::Where::current());

  std::unique_ptr<CLCXTXDOM> dom_;
  std::optional<std::u16string> baseExpression_;
  std::optional<std::u16string> namespace_;
  std::optional<std::u16string> procId_;
  std::optional<std::u16string> schemaPath_;
  std::u16string prefix_;
  std::map<std::u16string, std::u16string> xbrlNamespaces_;
  std::map<std::u16string, std::u16string> itPackage_;
  // The part of a location, created and filled on first use; null (logged) when it cannot be.
  CLCXBRLDOM* XbrlPartFor(const std::u16string& location, const diag::Where& where = diag::Where::current());
  std::map<std::u16string, std::unique_ptr<CLCXBRLDOM>, std::less<>> xbrlParts_;
  std::u16string pendingXbrlLocation_;
  std::u16string pendingXbrlDeclarations_;
};

}  // namespace qebo::qbfiling

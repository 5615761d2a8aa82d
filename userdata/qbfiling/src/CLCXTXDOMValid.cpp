// Validation of a filing document file or UTF-8 bytes against one schema.
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>

#include <qbcommon.h>
#include <winapi/qeboroot.h>
#include <xmlkit/text.h>

#include "CLCXTXDOM.h"
#include "SAXCountHandlers.h"
#include "SchemaResolver.h"

namespace qebo::qbfiling {

using namespace xercesc;

namespace {

// Parses the source with its own parser, so no setting outlives the call. With a scheme other
// than never, the named schema is loaded first and is the only grammar used: schema hints in
// the document are not followed and nothing is read from outside the schema's folder.
// Failures are logged at `where`, the member that asked.
bool Validate(const InputSource& src, std::u16string_view ns, std::u16string_view schemaLocation, int scheme,
              const diag::Where& where) {
  SAXCountHandlers handler;
  xercesc::HandlerBase fatalOnly;
  try {
    xml::DomParser parser({.maxDepth = CLCXTXDOM::kMaxDepth});
    SchemaResolver resolver;
    parser.setXMLEntityResolver(&resolver);
    parser.setLoadSchema(false);
    parser.setErrorHandler(&fatalOnly);
    parser.setDoNamespaces(true);
    parser.setCreateEntityReferenceNodes(false);
    if (scheme != CLCXTXDOM::ValNever) {
      parser.setValidationScheme(scheme == CLCXTXDOM::ValAuto ? XercesDOMParser::Val_Auto
                                                              : XercesDOMParser::Val_Always);
      parser.setDoNamespaces(true);
      parser.setDoSchema(true);
      parser.setValidationSchemaFullChecking(false);
      parser.setCreateEntityReferenceNodes(false);
      parser.setErrorHandler(&handler);
      std::filesystem::path schema = SchemaLocationToPath(schemaLocation);
      std::error_code ec;
      if (schema.empty() || !std::filesystem::is_regular_file(schema, ec)) {
        QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"schema not readable", where);
        return false;
      }
      resolver.AllowSchemaFolder(schema.parent_path());
      std::u16string schemaPath = xml::fromUtf8(schema.string());
      LocalFileInputSource schemaSrc(schemaPath.c_str());
      Grammar* g = parser.loadGrammar(schemaSrc, Grammar::SchemaGrammarType, true);
      if (!g || handler.getSawErrors()) {
        QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"schema not loaded", where);
        return false;
      }
      if (xml::text(g->getTargetNamespace()) != ns) {
        QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"schema is not for the namespace", where);
        return false;
      }
      parser.useCachedGrammarInParse(true);
    }
    parser.parse(src);
    if (handler.getSawErrors()) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::u16string_view{}, where);
      return false;
    }
    return true;
  } catch (const SAXParseException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, xml::text(e.getMessage()), where);
  } catch (const XMLException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, xml::text(e.getMessage()), where);
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::u16string_view{}, where);
  }
  return false;
}

}  // namespace

bool CLCXTXDOM::ValidXml(std::u16string_view path, std::u16string_view ns, std::u16string_view schemaLocation,
                         int scheme) {
  if (!initialised_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"not initialised");
    return false;
  }
  std::string bytes;
  if (!ReadFile(path, bytes)) return false;
  std::u16string sysId(path);
  MemBufInputSource src(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), sysId.c_str(), false);
  return Validate(src, ns, schemaLocation, scheme, diag::Where::current());
}

bool CLCXTXDOM::ValidXmlData(const char* data, const char16_t* ns, const char16_t* schemaLocation,
                             int scheme) {
  if (!data || !ns || !schemaLocation) {
    QEBO_LOG(3, 0);
    return false;
  }
  if (!initialised_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"not initialised");
    return false;
  }
  MemBufInputSource src(reinterpret_cast<const XMLByte*>(data), std::strlen(data), u"xtx", false);
  src.setEncoding(u"UTF-8");
  return Validate(src, ns, schemaLocation, scheme, diag::Where::current());
}

}  // namespace qebo::qbfiling

// Validation of a filing document file or UTF-8 bytes against one schema.
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/validators/common/Grammar.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "CLCXTXDOM.h"
#include "SAXCountHandlers.h"
#include "XtxLog.h"
#include "XtxParser.h"
#include "XtxText.h"

namespace qbfiling {

using namespace xercesc;

namespace {

constexpr const char* kFile = "CLCXTXDOM";

void Fail(int line, const char* fn, std::u16string_view msg = {}, int type = 8) {
  LogEntry(type, 0);
  LogInfo(kFile, line, fn, msg);
}

std::u16string Str(const XMLCh* s) { return s ? std::u16string(s) : std::u16string(); }

// Parses the source with its own parser, so no setting outlives the call. With a scheme other
// than never, the named schema is loaded first and is the only grammar used: schema hints in
// the document are not followed and nothing is read from outside the schema's folder.
bool Validate(const InputSource& src, std::u16string_view ns, std::u16string_view schemaLocation,
              int scheme) {
  SAXCountHandlers handler;
  try {
    GuardedParser guarded;
    XercesDOMParser& parser = guarded.parser;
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
        Fail(__LINE__, "CLCXTXDOM::ValidXml", u"schema not readable");
        return false;
      }
      guarded.resolver.AllowSchemaFolder(schema.parent_path());
      std::u16string schemaPath = FromUtf8(schema.string());
      LocalFileInputSource schemaSrc(schemaPath.c_str());
      Grammar* g = parser.loadGrammar(schemaSrc, Grammar::SchemaGrammarType, true);
      if (!g || handler.getSawErrors()) {
        Fail(__LINE__, "CLCXTXDOM::ValidXml", u"schema not loaded");
        return false;
      }
      if (Str(g->getTargetNamespace()) != ns) {
        Fail(__LINE__, "CLCXTXDOM::ValidXml", u"schema is not for the namespace");
        return false;
      }
      parser.useCachedGrammarInParse(true);
    }
    parser.parse(src);
    if (handler.getSawErrors()) {
      Fail(__LINE__, "CLCXTXDOM::ValidXml");
      return false;
    }
    return true;
  } catch (const SAXParseException& e) {
    Fail(__LINE__, "CLCXTXDOM::ValidXml", Str(e.getMessage()));
  } catch (const XMLException& e) {
    Fail(__LINE__, "CLCXTXDOM::ValidXml", Str(e.getMessage()));
  } catch (...) {
    Fail(__LINE__, "CLCXTXDOM::ValidXml");
  }
  return false;
}

}  // namespace

bool CLCXTXDOM::ValidXml(std::u16string_view path, std::u16string_view ns, std::u16string_view schemaLocation,
                         int scheme) {
  if (!initialised_) {
    Fail(__LINE__, "CLCXTXDOM::ValidXml", u"not initialised");
    return false;
  }
  std::ifstream in(ToSystemPath(path), std::ios::binary);
  if (!in) {
    Fail(__LINE__, "CLCXTXDOM::ValidXml", u"cannot open file");
    return false;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::u16string sysId(path);
  MemBufInputSource src(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), sysId.c_str(), false);
  return Validate(src, ns, schemaLocation, scheme);
}

bool CLCXTXDOM::ValidXmlData(const char* data, const char16_t* ns, const char16_t* schemaLocation,
                             int scheme) {
  if (!data || !ns || !schemaLocation) {
    Fail(__LINE__, "CLCXTXDOM::ValidXmlData", {}, 3);
    return false;
  }
  if (!initialised_) {
    Fail(__LINE__, "CLCXTXDOM::ValidXmlData", u"not initialised");
    return false;
  }
  MemBufInputSource src(reinterpret_cast<const XMLByte*>(data), std::strlen(data), u"xtx", false);
  src.setEncoding(u"UTF-8");
  return Validate(src, ns, schemaLocation, scheme);
}

}  // namespace qbfiling

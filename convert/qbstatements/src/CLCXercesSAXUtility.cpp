#include "CLCXercesSAXUtility.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/util/XMLException.hpp>

#include <fstream>
#include <iterator>

#include <winapi/qeboroot.h>
#include <xmlkit/parse.h>
#include <xmlkit/platform.h>
#include <xmlkit/text.h>

namespace qebo::qbstatements {

namespace {

// Refuses a document type declaration; warnings and recoverable errors pass unreported, a
// fatal error ends the parse.
class DoctypeRefuser : public xercesc::DefaultHandler {
 public:
  void startDTD(const XMLCh*, const XMLCh*, const XMLCh*) override {
    throw xercesc::SAXParseException(u"DTD DeclError", nullptr, nullptr, 0, 0);
  }
  void fatalError(const xercesc::SAXParseException& e) override { throw e; }
};

}  // namespace

bool CLCXercesSAXUtility::ParseFile(const std::u16string& path) {
  lastError_.clear();
  xml::Platform platform;
  std::string bytes;
  {
    std::ifstream in(nativePath(path), std::ios::binary);
    if (in) bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  if (bytes.empty()) {
    lastError_ = u"ファイル読み込み失敗";
    return false;
  }
  try {
    auto reader = xml::createReader({.refuseDoctype = true});
    DoctypeRefuser handler;
    reader->setLexicalHandler(&handler);
    reader->setErrorHandler(&handler);
    reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
    xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), u"UTF-8",
                                      false);
    source.setEncoding(u"UTF-8");
    reader->parse(source);
    return true;
  } catch (const xercesc::SAXParseException& e) {
    lastError_ = xml::text(e.getMessage());
  } catch (const xercesc::XMLException& e) {
    lastError_ = xml::text(e.getMessage());
  } catch (...) {
    lastError_ = u"SAXParseその他エラー";
  }
  return false;
}

}  // namespace qebo::qbstatements

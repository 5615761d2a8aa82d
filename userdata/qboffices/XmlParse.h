#pragma once
// Common XML parse operations: platform start, a DOM parse of a file with a recording error
// handler, and one process-wide "last XML error text".
#include <xercesc/dom/DOM.hpp>
#include <xercesc/sax/HandlerBase.hpp>

#include <string>

namespace qboffices {

// Where the last parse error happened.
struct CLCParseErrorInfo {
  std::u16string systemId;
  std::u16string message;
  long line = 0;
  long column = 0;
  void Clear() { *this = CLCParseErrorInfo(); }
};

// Records errors and fatal errors in the record and ends the parse on both; warnings pass.
class CLCParseErrorHandler : public xercesc::HandlerBase {
 public:
  explicit CLCParseErrorHandler(CLCParseErrorInfo* info) : info_(info) {}
  void warning(const xercesc::SAXParseException&) override {}
  void error(const xercesc::SAXParseException& e) override;
  void fatalError(const xercesc::SAXParseException& e) override;

 private:
  CLCParseErrorInfo* info_;
};

// Empties the last error text and starts the parser platform; false (with the error text set)
// when the platform cannot start.
bool InitializeXMLPlatform();
// Parses a file (Windows-style wide path) without validation or namespaces into a document the
// caller releases, or null with the last error text set. Nothing outside the file is read.
xercesc::DOMDocument* ParseDOMFromFile(const std::u16string& path);
const std::u16string& LastXmlErrorText();
const CLCParseErrorInfo& LastParseError();

}  // namespace qboffices

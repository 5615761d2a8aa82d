#pragma once
// The schema check of produced filing data: a SAX2 reader with the procedure's schemas loaded
// into its grammar cache, stopped by the first warning or error.
#include <map>
#include <memory>
#include <string>

#include <xercesc/sax2/SAX2XMLReader.hpp>

#include <xmlkit/parse.h>
#include <xmlkit/platform.h>

namespace qebo::qbrecordconv {

class CLCSAX2Parser {
 public:
  CLCSAX2Parser();
  virtual ~CLCSAX2Parser();

  // Validation on, the procedure's five schemas cached; false (logged) when they cannot be loaded.
  bool SetValidateSetting(const std::string& procedureId);
  // True when the text parses and validates; otherwise the message is kept.
  bool parse(const std::u16string& text);
  const std::u16string& LastError() const { return error_; }

 private:
  // Schemas imported by namespace come from the procedure's own schemas; nothing else is read.
  class SchemaResolver : public xercesc::XMLEntityResolver {
   public:
    xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* id) override;
    std::map<std::u16string, std::string> schemas;  // target namespace -> UTF-8 text
  };
  xml::Platform platform_;
  SchemaResolver resolver_;
  std::unique_ptr<xercesc::SAX2XMLReader> reader_;
  std::u16string error_;
};

// The code of a parser message: "HE00150E", "HE00154E" or "HE00155E".
std::u16string SearchErrorCode(const std::u16string& message);

}  // namespace qebo::qbrecordconv

#pragma once
// Parsers for documents that come from outside. Nothing is fetched: external entities and
// external DTD subsets make the parse fail, nothing goes to the network, entity expansion is
// bounded, and schemas are read only from the folder of the schema file the caller names.
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax/HandlerBase.hpp>
#include <xercesc/util/SecurityManager.hpp>
#include <xercesc/util/XMLEntityResolver.hpp>
#include <xmlsafe/xmlsafe.h>

#include <filesystem>
#include <string>

namespace qbfiling {

class RefusingResolver : public xercesc::XMLEntityResolver {
 public:
  // Schema documents are allowed below this folder (empty: none).
  void AllowSchemaFolder(std::filesystem::path folder) { schemaFolder_ = std::move(folder); }
  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* id) override;

 private:
  std::filesystem::path schemaFolder_;
};

// Fatal errors end the parse with an exception; other findings are ignored.
class FatalOnlyHandler : public xercesc::HandlerBase {};

struct GuardedParser {
  GuardedParser();
  RefusingResolver resolver;
  xercesc::SecurityManager security;
  FatalOnlyHandler fatalOnly;
  qebo::xml::DomParser parser;  // bounds internal entities as well
};

// A schema location (path or file URI) as a local path; empty when it names anything else.
std::filesystem::path SchemaLocationToPath(std::u16string_view location);

}  // namespace qbfiling

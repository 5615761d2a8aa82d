#pragma once
// Lets a run read schema files from the folder of its schema file and nothing else: every other
// entity, DTD subset or schema (a URL, a file elsewhere) is refused and ends the parse.
#include <xercesc/util/XMLEntityResolver.hpp>

#include <filesystem>

namespace qebo::qbschemacheck {

class SchemaResolver : public xercesc::XMLEntityResolver {
 public:
  // An empty folder refuses everything.
  explicit SchemaResolver(std::filesystem::path folder) : folder_(std::move(folder)) {}
  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* id) override;

 private:
  std::filesystem::path folder_;
};

}  // namespace qebo::qbschemacheck

#pragma once
// The resolver of a validating parse: it lets schema documents through from the folder of the
// schema file the caller names and refuses everything else (external entities, external DTD
// subsets, schemas from elsewhere), so the parse then fails.
#include <xercesc/util/XMLEntityResolver.hpp>

#include <filesystem>
#include <string>
#include <string_view>

namespace qebo::qbfiling {

class SchemaResolver : public xercesc::XMLEntityResolver {
 public:
  // Schema documents are allowed below this folder (empty: none).
  void AllowSchemaFolder(std::filesystem::path folder) { schemaFolder_ = std::move(folder); }
  xercesc::InputSource* resolveEntity(xercesc::XMLResourceIdentifier* id) override;

 private:
  std::filesystem::path schemaFolder_;
};

// A schema location (path or file URI) as a local path; empty when it names anything else.
std::filesystem::path SchemaLocationToPath(std::u16string_view location);

}  // namespace qebo::qbfiling

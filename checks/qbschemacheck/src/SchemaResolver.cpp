#include "SchemaResolver.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/util/RuntimeException.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>
#include <xmlkit/text.h>

#include <system_error>

#include <winapi/qeboroot.h>

namespace qebo::qbschemacheck {

namespace {
bool Under(const std::filesystem::path& file, const std::filesystem::path& folder) {
  auto f = file.begin(), d = folder.begin();
  for (; d != folder.end(); ++d, ++f)
    if (f == file.end() || *f != *d) return false;
  return true;
}
}  // namespace

xercesc::InputSource* SchemaResolver::resolveEntity(xercesc::XMLResourceIdentifier* id) {
  using Type = xercesc::XMLResourceIdentifier::ResourceIdentifierType;
  const XMLCh* system = id ? id->getSystemId() : nullptr;
  if (id && !folder_.empty() && system && *system) {
    const Type type = id->getResourceIdentifierType();
    const bool schema = type == Type::SchemaGrammar || type == Type::SchemaImport ||
                        type == Type::SchemaInclude || type == Type::SchemaRedefine;
    std::u16string name = xml::text(system);
    if (name.starts_with(u"file://")) name.erase(0, 7);
    if (schema && name.find(u"://") == std::u16string::npos) {
      std::filesystem::path path = nativePath(name);
      if (path.is_relative()) {
        std::filesystem::path base = nativePath(xml::text(id->getBaseURI()));
        if (base.native().starts_with("file://")) base = base.native().substr(7);
        path = base.parent_path() / path;
      }
      std::error_code ec;
      std::filesystem::path real = std::filesystem::weakly_canonical(path, ec);
      if (!ec && Under(real, folder_) && std::filesystem::is_regular_file(real, ec)) {
        const std::u16string file = xml::fromUtf8(real.string());
        return new xercesc::LocalFileInputSource(reinterpret_cast<const XMLCh*>(file.c_str()));
      }
    }
  }
  throw xercesc::RuntimeException(__FILE__, __LINE__, xercesc::XMLExcepts::Gen_CouldNotOpenExtEntity, system);
}

}  // namespace qebo::qbschemacheck

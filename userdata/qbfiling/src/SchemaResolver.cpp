#include "SchemaResolver.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/util/RuntimeException.hpp>
#include <xercesc/util/XMLResourceIdentifier.hpp>

#include <winapi/qeboroot.h>
#include <xmlkit/text.h>

namespace qebo::qbfiling {

namespace fs = std::filesystem;
using namespace xercesc;

namespace {

bool StartsWith(std::u16string_view s, std::u16string_view p) { return s.substr(0, p.size()) == p; }

// file:// URI or plain path -> path; empty for any other scheme.
fs::path UriToPath(std::u16string_view uri) {
  if (StartsWith(uri, u"file://")) {
    std::u16string_view rest = uri.substr(7);
    std::string out;
    std::string raw = xml::utf8(rest);
    for (size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '%' && i + 2 < raw.size() && isxdigit(static_cast<unsigned char>(raw[i + 1])) &&
          isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
        out += static_cast<char>(std::stoi(raw.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        out += raw[i];
      }
    }
    return fs::path(out);
  }
  if (uri.find(u"://") != std::u16string_view::npos) return {};
  return fs::path(qebo::nativePath(uri));
}

bool Inside(const fs::path& folder, const fs::path& file) {
  std::error_code ec;
  fs::path f = fs::weakly_canonical(file, ec);
  if (ec) return false;
  fs::path d = fs::weakly_canonical(folder, ec);
  if (ec) return false;
  auto rel = f.lexically_relative(d);
  return !rel.empty() && *rel.begin() != "..";
}

}  // namespace

fs::path SchemaLocationToPath(std::u16string_view location) { return UriToPath(location); }

InputSource* SchemaResolver::resolveEntity(XMLResourceIdentifier* id) {
  switch (id->getResourceIdentifierType()) {
    case XMLResourceIdentifier::SchemaGrammar:
    case XMLResourceIdentifier::SchemaImport:
    case XMLResourceIdentifier::SchemaInclude:
    case XMLResourceIdentifier::SchemaRedefine: {
      if (schemaFolder_.empty()) break;
      std::u16string sys = xml::text(id->getSystemId());
      fs::path p = UriToPath(sys);
      if (p.empty()) break;
      if (p.is_relative()) {
        fs::path base = UriToPath(xml::text(id->getBaseURI()));
        p = (base.empty() ? schemaFolder_ : base.parent_path()) / p;
      }
      if (!Inside(schemaFolder_, p)) break;
      std::u16string wide = xml::fromUtf8(p.string());
      return new LocalFileInputSource(reinterpret_cast<const XMLCh*>(wide.c_str()));
    }
    default:
      break;
  }
  // Anything else (external entities, external DTD subsets, schemas from elsewhere) is refused.
  throw RuntimeException(__FILE__, __LINE__, XMLExcepts::Gen_CouldNotOpenExtEntity);
}

}  // namespace qebo::qbfiling

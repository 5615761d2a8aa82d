// Loads arbitrary bytes as a sheet package (or bare sheet definition), with a record model that
// accepts any document so that every section reader runs.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "CKVPFile.h"
#include "PathUtil.h"

using namespace qebo::kvsheet;

namespace {
class AnyModel : public PackageModel {
 public:
  int LoadDocument(std::u16string_view) override { return 1; }
  bool BuildTree() override { return true; }
  bool CreateRoot() override { return true; }
  std::optional<std::u16string> FindNode(std::u16string_view xpath) override { return std::u16string(xpath); }
  bool IsElementWithoutText(std::u16string_view) override { return false; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::u16string folder;
  if (folder.empty()) {
    if (!CreateUniqueTempFolder(folder)) return 0;
    CKVPFile::SetModelFactory([]() -> std::unique_ptr<PackageModel> { return std::make_unique<AnyModel>(); });
  }
  std::u16string path = folder + u"fuzz.kvp";
  {
    std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  CKVPFile kvp;
  kvp.LoadFile(path);
  return 0;
}

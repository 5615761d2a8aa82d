// The catalogue's document reader on arbitrary bytes: load them as a management file (with the
// default-namespace rewrite), then select, walk the tree and write the first node back.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "CLCCatalogDom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("qbcatalog_fuzz_" + std::to_string(getpid()) + ".xml"))
          .string();
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::fwrite(data, 1, size, f);
    std::fclose(f);
  }
  qebo::qbcatalog::CLCCatalogDom dom;
  if (!dom.Load(path)) return 0;
  dom.GetNodeCount("//*");
  if (dom.MoveRoot()) {
    dom.GetAttribute("id");
    for (bool more = dom.MoveFirstChild(); more; more = dom.MoveNextSibling()) dom.GetAttribute("version");
  }
  std::u16string text;
  dom.GetXml("/*", text);
  return 0;
}

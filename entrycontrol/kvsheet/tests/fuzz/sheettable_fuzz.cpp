// Reads arbitrary bytes as a sheet table and evaluates its entries against a small document.
#include <cstddef>
#include <cstdint>
#include <fstream>

#include "CKVPDefinitionTable.h"
#include "PathUtil.h"

using namespace qebo::kvsheet;

namespace {
class OneElement : public SheetTableDocument {
 public:
  Element DocumentElement() const override { return this; }
  std::u16string Name(Element) const override { return u"root"; }
  Element ChildElement(Element e, std::u16string_view name, int position) const override {
    return name == u"root" && position == 1 ? e : nullptr;
  }
  std::optional<std::u16string> TextChild(Element, int position) const override {
    if (position != 1) return std::nullopt;
    return u"text";
  }
  std::optional<std::u16string> Attribute(Element, std::u16string_view name) const override {
    if (name != u"id") return std::nullopt;
    return u"1";
  }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::u16string path;
  if (path.empty() && !GetTempFileNameWithExt(u"tbl", path)) return 0;
  {
    std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  CKVPDefinitionTable table;
  table.Load(path);
  OneElement doc;
  table.FindFiles(&doc);
  return 0;
}

// Runs record-file passes (delete the first record, append one) over arbitrary bytes as the
// record file, as the text database reads and rewrites it.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>

#include "FieldReader.h"
#include "FileControlClass.h"
#include "Items.h"
#include "PathUtil.h"
#include "RecordControlClass.h"

using namespace qebo::kvsheet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static std::u16string folder;
  if (folder.empty() && !CreateUniqueTempFolder(folder)) return 0;
  static Items items;
  static bool once = [] {
    FieldReader line(u"1,key,x,0,0,0,0,0,0,0,0,0,0,0,0,1,0,1,1,1,S,,10,\"k\"");
    items.Add(line, Items::kItem);
    return true;
  }();
  (void)once;
  std::u16string path = folder + u"Sheet.txt";
  for (int variant = 0; variant < 2; ++variant) {
    {
      std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
    }
    FileControlClass source(path);
    RecordControlClass pass;
    RecordSheet sheet{u"Sheet.txt", u"name", &items};
    int rc = pass.Open(&source);
    if (!rc) rc = pass.CopyHeader();
    if (variant == 0) {
      if (!rc) rc = pass.SkipSheet();
      if (!rc) rc = pass.CopySheets(-1);
      if (!rc) rc = pass.WriteTrailer();
      if (!rc) rc = pass.SkipData();
      if (!rc) rc = pass.CopyData(-1);
    } else {
      if (!rc) rc = pass.CopySheets(-1);
      if (!rc) rc = pass.WriteSheet({1}, sheet);
      if (!rc) rc = pass.WriteTrailer();
      if (!rc) rc = pass.CopyData(-1);
      if (!rc) rc = pass.WriteData({1}, sheet);
    }
    if (!rc) {
      pass.Commit();
    } else {
      pass.Abort();
    }
  }
  std::filesystem::remove(NativePath(path));
  return 0;
}

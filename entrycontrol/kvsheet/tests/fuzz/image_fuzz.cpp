// Decodes arbitrary bytes as each picture type of the image library, and as a bitmap file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>

#include "BitmapfileClass.h"
#include "CImage.h"
#include "PathUtil.h"
#include "kivoimg.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int type : {qebo::kvsheet::kPictureJpeg, qebo::kvsheet::kPictureGif, qebo::kvsheet::kPicturePng}) {
    std::unique_ptr<qebo::kvsheet::CImage> image(CreateCImage());
    qebo::kivoimg::ReadImageBytes(image.get(), data, size, type);
  }
  static std::u16string path;
  if (path.empty() && !qebo::kvsheet::GetTempFileNameWithExt(u"bmp", path)) return 0;
  {
    std::ofstream out(qebo::kvsheet::NativePath(path), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  qebo::kvsheet::BitmapfileClass bmp;
  bmp.Read(path, 0);
  bmp.Read(path, 3);
  return 0;
}

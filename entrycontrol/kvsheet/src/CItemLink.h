// A picture item (kind 13): embedded in the sheet's picture file or named by a file or address.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "CItemBase.h"

namespace qebo::kvsheet {

class BitmapfileClass;
class CImage;

class CItemLink : public CItemBase {
 public:
  CItemLink();
  ~CItemLink() override;
  bool ParseLine(FieldReader& reader) override;

  std::unique_ptr<CImage> image;  // from the image library
  int32_t integer = 0;
  int32_t pictureLength = 0;
  int32_t pictureOffset = 0;
  int32_t pictureType = 0;    // 0 bitmap, 1 JPEG, 2 GIF, 4 PNG
  int32_t pictureSource = 0;  // 0 embedded, 1 a file name or address
  std::unique_ptr<BitmapfileClass> bitmap;
  std::u16string text;
  std::u16string picturePath;
  std::u16string tempPath;
};

}  // namespace qebo::kvsheet

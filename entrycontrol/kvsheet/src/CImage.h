// The image object of the image library, handed to the control as an opaque object. It may be
// destroyed through the library's DeleteCImage or through its own virtual destructor.
#pragma once

namespace qebo::kvsheet {

class CImage {
 public:
  virtual ~CImage() = default;
};

// Picture types.
enum PictureType : int { kPictureBitmap = 0, kPictureJpeg = 1, kPictureGif = 2, kPicturePng = 4 };

}  // namespace qebo::kvsheet

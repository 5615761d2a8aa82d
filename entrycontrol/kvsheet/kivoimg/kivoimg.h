// The image library's entry points: JPEG, GIF and PNG pictures decoded, saved and drawn. Paths
// are texts in the ANSI code page (CP932) in Windows or native form.
#pragma once

#include <cstddef>
#include <cstdint>

#include "CImage.h"

#define KIVOIMG_EXPORT extern "C" __attribute__((visibility("default")))

KIVOIMG_EXPORT qebo::kvsheet::CImage* CreateCImage();
KIVOIMG_EXPORT qebo::kvsheet::CImage* CreateCImagefrmFile(const char* path, int type, int reserved);
KIVOIMG_EXPORT void DeleteCImage(qebo::kvsheet::CImage* image);
// Reads the picture that starts at the offset of the file; nonzero on success.
KIVOIMG_EXPORT int ReadImage(qebo::kvsheet::CImage* image, const char* path, int type, int64_t offset);
// Writes the picture in the type (its own bytes when the type is the one it was read in).
KIVOIMG_EXPORT int SaveImage(qebo::kvsheet::CImage* image, const char* path, int type, int reserved);
KIVOIMG_EXPORT int GetImageType(qebo::kvsheet::CImage* image);
// Pictures are drawn in true colour: there is never a palette.
KIVOIMG_EXPORT void* GetImagePalette(qebo::kvsheet::CImage* image);
// Draws the whole picture stretched into the rectangle of a QPainter given as the target.
KIVOIMG_EXPORT int StretchImage(qebo::kvsheet::CImage* image, void* painter, int x, int y, int w, int h,
                                int sx, int sy, int sw, int sh);

namespace qebo::kivoimg {
// The decoded size of an image object (0, 0 when it holds none); for tests and callers in C++.
KIVOIMG_EXPORT void ImageSize(kvsheet::CImage* image, int* width, int* height);
// Decodes picture bytes of the type; nonzero on success.
KIVOIMG_EXPORT int ReadImageBytes(kvsheet::CImage* image, const uint8_t* data, size_t size, int type);
}  // namespace qebo::kivoimg

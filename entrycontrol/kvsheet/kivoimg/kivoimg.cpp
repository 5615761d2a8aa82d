#include "kivoimg.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QPainter>

#include <cstdio>
#include <string>

#include <winapi/qeboroot.h>
#include <winapi/winnls.h>

namespace {

constexpr int64_t kMaxPictureBytes = 64 << 20;

class QtImage : public qebo::kvsheet::CImage {
 public:
  QImage image;
  QByteArray bytes;  // the picture as read
  int type = 0;
};

const char* formatOf(int type) {
  switch (type) {
    case qebo::kvsheet::kPictureJpeg:
      return "JPG";
    case qebo::kvsheet::kPictureGif:
      return "GIF";
    case qebo::kvsheet::kPicturePng:
      return "PNG";
    default:
      return nullptr;
  }
}

std::string native(const char* path) { return qebo::nativePath(qebo::acpToWide(path ? path : "")); }

QtImage* cast(qebo::kvsheet::CImage* image) { return dynamic_cast<QtImage*>(image); }

}  // namespace

qebo::kvsheet::CImage* CreateCImage() { return new QtImage; }

qebo::kvsheet::CImage* CreateCImagefrmFile(const char* path, int type, int) {
  auto* image = new QtImage;
  if (!ReadImage(image, path, type, 0)) {
    delete image;
    return nullptr;
  }
  return image;
}

void DeleteCImage(qebo::kvsheet::CImage* image) { delete image; }

int qebo::kivoimg::ReadImageBytes(kvsheet::CImage* image, const uint8_t* data, size_t size, int type) {
  QtImage* img = cast(image);
  const char* format = formatOf(type);
  if (!img || !format || !data || size == 0) return 0;
  QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, format);
  reader.setAutoDetectImageFormat(false);
  QImage decoded;
  if (!reader.read(&decoded) || decoded.isNull()) return 0;
  img->image = std::move(decoded);
  img->bytes = bytes;
  img->type = type;
  return 1;
}

int ReadImage(qebo::kvsheet::CImage* image, const char* path, int type, int64_t offset) {
  if (!cast(image) || offset < 0) return 0;
  FILE* f = fopen(native(path).c_str(), "rb");
  if (!f) return 0;
  std::string data;
  if (fseeko(f, off_t(offset), SEEK_SET) == 0) {
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0 && int64_t(data.size()) < kMaxPictureBytes)
      data.append(buf, n);
  }
  fclose(f);
  return qebo::kivoimg::ReadImageBytes(image, reinterpret_cast<const uint8_t*>(data.data()), data.size(),
                                       type);
}

int SaveImage(qebo::kvsheet::CImage* image, const char* path, int type, int) {
  QtImage* img = cast(image);
  const char* format = formatOf(type);
  if (!img || !format || img->image.isNull()) return 0;
  std::string target = native(path);
  if (type == img->type) {
    FILE* f = fopen(target.c_str(), "wb");
    if (!f) return 0;
    bool ok = fwrite(img->bytes.constData(), 1, size_t(img->bytes.size()), f) == size_t(img->bytes.size());
    ok = fclose(f) == 0 && ok;
    return ok ? 1 : 0;
  }
  return img->image.save(QString::fromStdString(target), format) ? 1 : 0;
}

int GetImageType(qebo::kvsheet::CImage* image) {
  QtImage* img = cast(image);
  return img ? img->type : 0;
}

void* GetImagePalette(qebo::kvsheet::CImage*) { return nullptr; }

int StretchImage(qebo::kvsheet::CImage* image, void* painter, int x, int y, int w, int h, int, int, int,
                 int) {
  QtImage* img = cast(image);
  if (!img || img->image.isNull() || !painter) return 0;
  static_cast<QPainter*>(painter)->drawImage(QRect(x, y, w, h), img->image);
  return 1;
}

void qebo::kivoimg::ImageSize(kvsheet::CImage* image, int* width, int* height) {
  QtImage* img = cast(image);
  *width = img ? img->image.width() : 0;
  *height = img ? img->image.height() : 0;
}

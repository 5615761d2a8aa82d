// A device-independent bitmap read from a BMP file (possibly at an offset inside a larger file)
// or created empty, with the palette of its colour table. A failed operation leaves the
// previously held bitmap in place.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qebo::kvsheet {

class BitmapfileClass {
 public:
  static constexpr int kErrNotBitmap = -29677;

  virtual ~BitmapfileClass() = default;

  int Read(std::u16string_view path, int64_t offset, int64_t length = 0);
  int Write(std::u16string_view path, int64_t offset);
  int Create(int width, int height, int bitsPerPixel);

  bool HasBitmap() const { return !header_.empty(); }
  int Width() const { return width_; }
  int Height() const { return height_; }
  int BitsPerPixel() const { return bpp_; }
  uint32_t FileSize() const { return fileSize_; }
  // Palette entries as 0x00RRGGBB; empty for 16, 24 and 32 bits per pixel.
  const std::vector<uint32_t>& Palette() const { return palette_; }
  // The header block (file header, information header, colour table) and the pixel rows.
  const std::vector<uint8_t>& Header() const { return header_; }
  std::vector<uint8_t>& Bits() { return bits_; }

  // The code of a system error (errno-style), as the control reports file errors.
  static int MapError(int error, std::u16string_view path);

 private:
  void install(std::vector<uint8_t> header, std::vector<uint8_t> bits, uint32_t fileSize);
  std::vector<uint8_t> header_;
  std::vector<uint8_t> bits_;
  std::vector<uint32_t> palette_;
  int width_ = 0, height_ = 0, bpp_ = 0;
  uint32_t fileSize_ = 0;
};

}  // namespace qebo::kvsheet

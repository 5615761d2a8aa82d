#include "BitmapfileClass.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "PathUtil.h"

namespace qebo::kvsheet {

namespace {

constexpr int64_t kMaxPixels = 1 << 26;  // a bitmap larger than this is not a usable picture

uint32_t u32(const uint8_t* p) {
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
uint16_t u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}
void put16(uint8_t* p, uint16_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

struct Fd {
  int fd = -1;
  ~Fd() {
    if (fd >= 0) close(fd);
  }
};

// Reads up to n bytes; the count read, or -1 with errno.
ssize_t readAll(int fd, uint8_t* buf, size_t n) {
  size_t got = 0;
  while (got < n) {
    ssize_t r = read(fd, buf + got, n - got);
    if (r < 0) {
      if (errno == EINTR) continue;
      return -1;
    }
    if (r == 0) break;
    got += size_t(r);
  }
  return ssize_t(got);
}

int64_t rowBytes(int width, int bpp) { return ((int64_t(width) * bpp + 31) / 32) * 4; }

std::vector<uint32_t> makePalette(const std::vector<uint8_t>& header, int bpp) {
  std::vector<uint32_t> palette;
  if (bpp > 8) return palette;
  uint32_t infoSize = u32(&header[14]);
  uint32_t used = infoSize >= 36 ? u32(&header[14 + 32]) : 0;
  size_t count = used ? used : size_t(1) << bpp;
  size_t table = 14 + size_t(infoSize);
  for (size_t i = 0; i < count && table + 4 * i + 4 <= header.size(); ++i) {
    const uint8_t* e = &header[table + 4 * i];
    palette.push_back(uint32_t(e[2]) << 16 | uint32_t(e[1]) << 8 | e[0]);
  }
  return palette;
}

}  // namespace

int BitmapfileClass::MapError(int error, std::u16string_view path) {
  switch (error) {
    case ENOMEM:
      return -29997;
    case ENOENT: {
      std::u16string folder = GetPathFolder(path);
      if (!folder.empty() && !IsFolder(folder)) return -29676;
      return -29696;
    }
    case ENOTDIR:
      return -29676;
    case EROFS:
      return -29679;
    case EBUSY:
      return -29678;
    case ETXTBSY:
      return -29688;
    case ENOSPC:
      return -29698;
    default:
      return -29699;
  }
}

void BitmapfileClass::install(std::vector<uint8_t> header, std::vector<uint8_t> bits, uint32_t fileSize) {
  width_ = int(int32_t(u32(&header[18])));
  height_ = int(int32_t(u32(&header[22])));
  bpp_ = u16(&header[28]);
  palette_ = makePalette(header, bpp_);
  header_ = std::move(header);
  bits_ = std::move(bits);
  fileSize_ = fileSize;
}

int BitmapfileClass::Read(std::u16string_view path, int64_t offset, int64_t /*length*/) {
  Fd f;
  f.fd = open(NativePath(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (f.fd < 0) return MapError(errno, path);
  if (lseek(f.fd, off_t(offset), SEEK_SET) < 0) return MapError(errno, path);
  uint8_t fh[14];
  ssize_t got = readAll(f.fd, fh, sizeof fh);
  if (got < 0) return MapError(errno, path);
  if (got < 14 || u16(fh) != 0x4D42) return kErrNotBitmap;
  uint32_t total = u32(fh + 2), offBits = u32(fh + 10);
  // The information header (at least its 40-byte form) must lie within the header block.
  if (offBits < 14 + 40 || offBits > 14 + 124 + 256 * 4 || total < offBits) return kErrNotBitmap;
  std::vector<uint8_t> header(offBits);
  std::copy(fh, fh + 14, header.begin());
  got = readAll(f.fd, header.data() + 14, offBits - 14);
  if (got < 0) return MapError(errno, path);
  if (size_t(got) < offBits - 14) return kErrNotBitmap;
  uint32_t infoSize = u32(&header[14]);
  if (infoSize == 12 || infoSize < 40 || 14 + infoSize > offBits) return kErrNotBitmap;
  int32_t width = int32_t(u32(&header[18])), height = int32_t(u32(&header[22]));
  uint16_t bpp = u16(&header[28]);
  uint32_t compression = u32(&header[30]), sizeImage = u32(&header[34]);
  if (width <= 0 || height == 0 || height == INT32_MIN) return kErrNotBitmap;
  if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) return kErrNotBitmap;
  int64_t pixels = int64_t(width) * std::abs(int64_t(height));
  if (pixels > kMaxPixels) return kErrNotBitmap;
  int64_t dibSize = compression == 0 ? rowBytes(width, bpp) * std::abs(int64_t(height)) : int64_t(sizeImage);
  if (dibSize > kMaxPixels * 4) return kErrNotBitmap;
  int64_t want = int64_t(total) - offBits;
  if (sizeImage == 0) {
    want -= 2;
    want = std::min<int64_t>(want, int64_t((width + 7) / 8) * bpp * std::abs(int64_t(height)));
  }
  // Never more than the bitmap's own pixel memory holds.
  want = std::max<int64_t>(0, std::min(want, dibSize));
  std::vector<uint8_t> bits(size_t(dibSize), 0);
  got = readAll(f.fd, bits.data(), size_t(want));
  if (got < 0) return MapError(errno, path);
  if (got < want) return kErrNotBitmap;
  install(std::move(header), std::move(bits), total);
  return 0;
}

int BitmapfileClass::Write(std::u16string_view path, int64_t offset) {
  if (header_.empty()) return -29699;
  std::string native = NativePath(path);
  std::filesystem::path folder = std::filesystem::path(native).parent_path();
  std::error_code ec;
  if (!folder.empty()) {
    if (std::filesystem::exists(folder, ec)) {
      if (!std::filesystem::is_directory(folder, ec)) return -29699;
    } else if (!std::filesystem::create_directories(folder, ec) || ec) {
      return -29699;
    }
  }
  Fd f;
  f.fd = open(native.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (f.fd < 0) return MapError(errno, path);
  if (lseek(f.fd, off_t(offset), SEEK_SET) < 0) return MapError(errno, path);
  uint32_t offBits = u32(&header_[10]);
  if (u32(&header_[34]) == 0) put32(&header_[34], uint32_t(bits_.size()));
  uint32_t total = offBits + u32(&header_[34]);
  put32(&header_[2], total);
  size_t pixelBytes = std::min<size_t>(total - offBits, bits_.size());
  for (auto [data, size] :
       {std::pair{header_.data(), size_t(offBits)}, std::pair{bits_.data(), pixelBytes}}) {
    size_t done = 0;
    while (done < size) {
      ssize_t w = write(f.fd, data + done, size - done);
      if (w < 0) {
        if (errno == EINTR) continue;
        return MapError(errno, path);
      }
      if (w == 0) return -29698;
      done += size_t(w);
    }
  }
  fileSize_ = total;
  return 0;
}

int BitmapfileClass::Create(int width, int height, int bpp) {
  if (width <= 0 || height == 0 || bpp <= 0 || bpp > 32) return -29997;
  if (int64_t(width) * std::abs(int64_t(height)) > kMaxPixels) return -29997;
  size_t entries = bpp <= 23 ? size_t(1) << bpp : 0;
  std::vector<uint8_t> header(54 + 4 * entries, 0);
  put16(&header[0], 0x4D42);
  put32(&header[10], uint32_t(header.size()));
  put32(&header[14], 40);
  put32(&header[18], uint32_t(width));
  put32(&header[22], uint32_t(height));
  put16(&header[26], 1);
  put16(&header[28], uint16_t(bpp));
  std::vector<uint32_t> colours;
  if (bpp == 1) {
    colours = {0x000000, 0xFFFFFF};
  } else if (bpp == 4) {
    colours = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0xC0C0C0,
               0x808080, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  } else if (bpp == 8) {
    colours = {0x000000, 0x808080, 0x800000, 0x808000, 0x008000, 0x008080, 0x000080,
               0x800080, 0x808040, 0x004040, 0x0080FF, 0x004080, 0x4000FF, 0x804000,
               0xFFFFFF, 0xC0C0C0, 0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF,
               0xFF00FF, 0xFFFF80, 0x00FF80, 0x80FFFF, 0x8080FF, 0xFF0080, 0xFF8040};
  }
  for (size_t i = 0; i < colours.size() && i < entries; ++i) {
    uint8_t* e = &header[54 + 4 * i];
    e[0] = uint8_t(colours[i]);
    e[1] = uint8_t(colours[i] >> 8);
    e[2] = uint8_t(colours[i] >> 16);
  }
  std::vector<uint8_t> bits(size_t(rowBytes(width, bpp) * std::abs(int64_t(height))), 0);
  install(std::move(header), std::move(bits), 0);
  return 0;
}

}  // namespace qebo::kvsheet

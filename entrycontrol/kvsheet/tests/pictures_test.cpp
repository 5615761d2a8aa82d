#include <gtest/gtest.h>
#include <testsupport/testroot.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "BitmapfileClass.h"
#include "CImageDll.h"
#include "PathUtil.h"
#include "kivoimg.h"

using namespace qebo::kvsheet;

namespace {

std::u16string fixture(const char* name) {
  std::string p = (qebo::test::sourceDir() / "testdata/kvsheet" / name).string();
  return std::u16string(p.begin(), p.end());
}

std::string slurp(const std::u16string& path) {
  std::ifstream in(NativePath(path), std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(Bitmap, ReadsAtOffsetsAndWritesBack) {
  BitmapfileClass bmp;
  ASSERT_EQ(bmp.Read(fixture("two24.bmp"), 0), 0);
  EXPECT_EQ(bmp.Width(), 2);
  EXPECT_EQ(bmp.Height(), 2);
  EXPECT_EQ(bmp.BitsPerPixel(), 24);
  EXPECT_TRUE(bmp.Palette().empty());
  EXPECT_EQ(bmp.FileSize(), 70u);

  BitmapfileClass embedded;
  ASSERT_EQ(embedded.Read(fixture("pictures.kvx"), 5), 0);
  EXPECT_EQ(embedded.Bits(), bmp.Bits());

  BitmapfileClass eight;
  ASSERT_EQ(eight.Read(fixture("two8.bmp"), 0), 0);
  EXPECT_EQ(eight.Palette(), (std::vector<uint32_t>{0x000000, 0xFFFFFF, 0xFF0000}));

  // Not a bitmap, missing file, missing folder: the held bitmap stays.
  EXPECT_EQ(bmp.Read(fixture("red.png"), 0), BitmapfileClass::kErrNotBitmap);
  EXPECT_EQ(bmp.Read(fixture("pictures.kvx"), 0), BitmapfileClass::kErrNotBitmap);
  EXPECT_EQ(bmp.Read(fixture("absent.bmp"), 0), -29696);
  EXPECT_EQ(bmp.Read(fixture("absent/x.bmp"), 0), -29676);
  EXPECT_EQ(bmp.Width(), 2);

  // Written at offset 0 over a longer file, the tail stays.
  std::u16string out;
  ASSERT_TRUE(GetTempFileNameWithExt(u"bmp", out));
  std::ofstream(NativePath(out), std::ios::binary) << std::string(100, 'z');
  ASSERT_EQ(bmp.Write(out, 0), 0);
  std::string written = slurp(out);
  EXPECT_EQ(written.substr(0, 70), slurp(fixture("two24.bmp")));
  EXPECT_EQ(written.substr(70), std::string(30, 'z'));
  unlink(NativePath(out).c_str());
}

TEST(Bitmap, CreatesWithFixedColourTables) {
  struct Case {
    int bpp;
    size_t entries;
    uint32_t first, second, last;
  } cases[] = {{1, 2, 0x000000, 0xFFFFFF, 0xFFFFFF},
               {4, 16, 0x000000, 0x000080, 0xFFFFFF},
               {8, 256, 0x000000, 0x808080, 0x000000}};
  for (const auto& c : cases) {
    BitmapfileClass b;
    ASSERT_EQ(b.Create(10, 4, c.bpp), 0);
    ASSERT_EQ(b.Palette().size(), c.entries);
    EXPECT_EQ(b.Palette()[0], c.first);
    EXPECT_EQ(b.Palette()[1], c.second);
    EXPECT_EQ(b.Palette().back(), c.last);
    EXPECT_EQ(b.Header().size(), 54 + 4 * c.entries);
  }
  BitmapfileClass b;
  ASSERT_EQ(b.Create(3, 2, 24), 0);
  EXPECT_TRUE(b.Palette().empty());
  EXPECT_EQ(b.Bits().size(), 24u);  // rows of 12 bytes (9 padded to 4)
  std::u16string out;
  ASSERT_TRUE(GetTempFileNameWithExt(u"bmp", out));
  ASSERT_EQ(b.Write(out, 0), 0);
  BitmapfileClass back;
  ASSERT_EQ(back.Read(out, 0), 0);
  EXPECT_EQ(back.Width(), 3);
  EXPECT_EQ(back.FileSize(), 78u);
  unlink(NativePath(out).c_str());
}

TEST(ImageLibrary, DecodesEachTypeAtOffsets) {
  CImageDll* dll = CImageDll::Shared();
  ASSERT_NE(dll, nullptr);
  struct Case {
    const char* file;
    int type;
    int64_t offset;
    int width, height;
  } cases[] = {{"red.png", kPicturePng, 0, 3, 2},
               {"red.jpg", kPictureJpeg, 0, 3, 2},
               {"four.gif", kPictureGif, 0, 2, 2},
               {"pictures.kvx", kPicturePng, 75, 3, 2}};
  for (const auto& c : cases) {
    std::unique_ptr<CImage> image(dll->CreateImage());
    ASSERT_TRUE(image);
    ASSERT_EQ(dll->ReadImage(image.get(), fixture(c.file), c.type, c.offset), 1) << c.file;
    EXPECT_EQ(dll->GetImageType(image.get()), c.type);
    EXPECT_EQ(dll->GetImagePalette(image.get()), nullptr);
    // Saved in its own type, the picture is written as it was read.
    std::u16string out;
    ASSERT_TRUE(GetTempFileNameWithExt(u"pic", out));
    ASSERT_EQ(dll->SaveImage(image.get(), out, c.type), 1);
    std::string saved = slurp(out), source = slurp(fixture(c.file)).substr(size_t(c.offset));
    EXPECT_EQ(saved, source);
    unlink(NativePath(out).c_str());
  }
  CImage* bad = dll->CreateImage();
  EXPECT_EQ(dll->ReadImage(bad, fixture("two24.bmp"), kPicturePng, 0), 0);
  EXPECT_EQ(dll->ReadImage(bad, fixture("absent.png"), kPicturePng, 0), 0);
  dll->DeleteImage(bad);
  CImage* fromFile = dll->CreateImageFromFile(fixture("four.gif"), kPictureGif);
  ASSERT_NE(fromFile, nullptr);
  delete fromFile;  // through its own destructor
  EXPECT_EQ(dll->CreateImageFromFile(fixture("red.png"), kPictureJpeg), nullptr);
}

TEST(ImageLibrary, TypesByExtension) {
  EXPECT_EQ(CImageDll::TypeOfExtension(u"x.JPEG"), kPictureJpeg);
  EXPECT_EQ(CImageDll::TypeOfExtension(u"C:\\a\\x.jpg"), kPictureJpeg);
  EXPECT_EQ(CImageDll::TypeOfExtension(u"x.Gif"), kPictureGif);
  EXPECT_EQ(CImageDll::TypeOfExtension(u"x.png"), kPicturePng);
  EXPECT_EQ(CImageDll::TypeOfExtension(u"x.BMP"), kPictureBitmap);
  EXPECT_EQ(CImageDll::TypeOfExtension(u"x.tif"), -1);
}

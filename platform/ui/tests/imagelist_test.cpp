// Image lists: adding, drawing (masked, blended, overlaid) and removing images.
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include "uitest.h"

#include <algorithm>
#include <string>
#include <vector>

#include "ownerwindow.h"
#include "testwindows.h"

using namespace qebo::ui;
using namespace uitest;

namespace {

// Draws into a white memory bitmap and reads pixels back.
struct Canvas {
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bm = CreateBitmap(64, 32, 1, 32, nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  Canvas() { PatBlt(dc, 0, 0, 64, 32, WHITENESS); }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
  }
  COLORREF at(int x, int y) { return GetPixel(dc, x, y) & 0xFFFFFF; }
};

// 16 x 16 images: 0 red with a green (transparent) left half, 1 blue, 2 a small black dot in
// the corner on green.
HIMAGELIST testList() {
  HIMAGELIST il = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 3, 1);
  HBITMAP bm = strip({RGB(200, 0, 0), RGB(0, 0, 200), RGB(0, 255, 0)}, 16);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, bm);
  HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  RECT half{0, 0, 8, 16};
  FillRect(dc, &half, green);
  DeleteObject(green);
  RECT dot{32 + 12, 12, 32 + 16, 16};
  FillRect(dc, &dot, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  SelectObject(dc, old);
  DeleteDC(dc);
  EXPECT_EQ(ImageList_AddMasked(il, bm, RGB(0, 255, 0)), 0);
  DeleteObject(bm);
  return il;
}

TEST(ImageLists, MaskedBlendedAndOverlaid) {
  HIMAGELIST il = testList();
  ASSERT_EQ(ImageList_GetImageCount(il), 3);
  COLORREF hi = GetSysColor(COLOR_HIGHLIGHT);
  auto mixed = [](COLORREF a, COLORREF b, int pb) {
    auto ch = [&](int x, int y) { return (x * (100 - pb) + y * pb) / 100; };
    return RGB(ch(GetRValue(a), GetRValue(b)), ch(GetGValue(a), GetGValue(b)),
               ch(GetBValue(a), GetBValue(b)));
  };
  auto near = [](COLORREF a, COLORREF b) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= 2 && std::abs(GetGValue(a) - GetGValue(b)) <= 2 &&
           std::abs(GetBValue(a) - GetBValue(b)) <= 2;
  };
  struct Case {
    const char* what;
    UINT style;
    COLORREF fg;
    COLORREF opaque;  // the pixel at (12, 4): red part
    COLORREF clear;   // the pixel at (2, 4): the mask colour's part
  } cases[] = {
      {"normal", ILD_NORMAL, CLR_DEFAULT, RGB(200, 0, 0), RGB(255, 255, 255)},
      {"blend 25 with the highlight", ILD_BLEND25, CLR_DEFAULT, mixed(RGB(200, 0, 0), hi, 25),
       RGB(255, 255, 255)},
      {"blend 50 (selected) with the highlight", ILD_SELECTED, CLR_DEFAULT, mixed(RGB(200, 0, 0), hi, 50),
       RGB(255, 255, 255)},
      {"blend 50 with a colour", ILD_BLEND50, RGB(0, 0, 100), RGB(100, 0, 50), RGB(255, 255, 255)},
      {"focus with what is underneath", ILD_FOCUS, CLR_NONE, mixed(RGB(200, 0, 0), RGB(255, 255, 255), 25),
       RGB(255, 255, 255)},
      {"mask", ILD_MASK, CLR_DEFAULT, RGB(0, 0, 0), RGB(255, 255, 255)},
  };
  for (auto& c : cases) {
    Canvas cv;
    ASSERT_TRUE(ImageList_DrawEx(il, 0, cv.dc, 0, 0, 0, 0, CLR_NONE, c.fg, c.style | ILD_TRANSPARENT))
        << c.what;
    EXPECT_TRUE(near(cv.at(12, 4), c.opaque)) << c.what << " " << std::hex << cv.at(12, 4);
    EXPECT_EQ(cv.at(2, 4), c.clear) << c.what;
  }

  // A background colour fills the transparent part unless drawn transparent.
  {
    Canvas cv;
    ImageList_DrawEx(il, 0, cv.dc, 0, 0, 0, 0, RGB(10, 20, 30), CLR_DEFAULT, ILD_NORMAL);
    EXPECT_EQ(cv.at(2, 4), RGB(10, 20, 30));
    EXPECT_EQ(ImageList_SetBkColor(il, RGB(1, 2, 3)), static_cast<COLORREF>(CLR_NONE));
    ImageList_Draw(il, 0, cv.dc, 20, 0, ILD_NORMAL);
    EXPECT_EQ(cv.at(22, 4), RGB(1, 2, 3));
    ImageList_Draw(il, 0, cv.dc, 40, 0, ILD_TRANSPARENT);
    EXPECT_EQ(cv.at(42, 4), RGB(255, 255, 255));
    ImageList_SetBkColor(il, CLR_NONE);
  }

  // Overlay 1 is image 2 (a dot in the corner): drawn over image 1 when the style asks.
  EXPECT_FALSE(ImageList_SetOverlayImage(il, 2, 16));
  ASSERT_TRUE(ImageList_SetOverlayImage(il, 2, 1));
  {
    Canvas cv;
    ImageList_Draw(il, 1, cv.dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(cv.at(14, 14), RGB(0, 0, 200));
    ImageList_Draw(il, 1, cv.dc, 20, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(1));
    EXPECT_EQ(cv.at(34, 14), RGB(0, 0, 0));
    EXPECT_EQ(cv.at(24, 4), RGB(0, 0, 200));  // the overlay's transparent part shows the image
    ImageList_Draw(il, 1, cv.dc, 40, 0, ILD_TRANSPARENT | INDEXTOOVERLAYMASK(2));  // no overlay 2
    EXPECT_EQ(cv.at(54, 14), RGB(0, 0, 200));
  }

  // Greyed (ILS_SATURATE) and embossed (disabled).
  {
    Canvas cv;
    IMAGELISTDRAWPARAMS p{};
    p.cbSize = sizeof p;
    p.himl = il;
    p.i = 0;
    p.hdcDst = cv.dc;
    p.rgbBk = CLR_NONE;
    p.rgbFg = CLR_NONE;
    p.fStyle = ILD_TRANSPARENT;
    p.fState = ILS_SATURATE;
    ASSERT_TRUE(ImageList_DrawIndirect(&p));
    COLORREF g = cv.at(12, 4);
    EXPECT_EQ(GetRValue(g), GetGValue(g));
    EXPECT_EQ(GetGValue(g), GetBValue(g));
    EXPECT_EQ(cv.at(2, 4), RGB(255, 255, 255));
    ASSERT_TRUE(ImageList_DrawDisabled(il, 0, cv.dc, 20, 0));
    EXPECT_EQ(cv.at(20 + 12, 4), GetSysColor(COLOR_3DSHADOW) & 0xFFFFFF);
    EXPECT_EQ(cv.at(20 + 16, 4), GetSysColor(COLOR_3DHILIGHT) & 0xFFFFFF);  // the offset edge
    EXPECT_EQ(cv.at(20 + 2, 4), RGB(255, 255, 255));
  }

  // Swapping two images; a merged image of two lists.
  ASSERT_TRUE(ImageList_Copy(il, 0, il, 1, ILCF_SWAP));
  {
    Canvas cv;
    ImageList_Draw(il, 0, cv.dc, 0, 0, ILD_TRANSPARENT);
    ImageList_Draw(il, 1, cv.dc, 20, 0, ILD_TRANSPARENT);
    EXPECT_EQ(cv.at(2, 4), RGB(0, 0, 200));
    EXPECT_EQ(cv.at(32, 4), RGB(200, 0, 0));
    EXPECT_EQ(cv.at(22, 4), RGB(255, 255, 255));
  }
  HIMAGELIST merged = ImageList_Merge(il, 1, il, 2, 4, 0);
  ASSERT_NE(merged, nullptr);
  int cx = 0, cy = 0;
  ImageList_GetIconSize(merged, &cx, &cy);
  EXPECT_EQ(cx, 20);
  EXPECT_EQ(cy, 16);
  {
    Canvas cv;
    ImageList_Draw(merged, 0, cv.dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(cv.at(2, 4), RGB(255, 255, 255));  // red image's clear half
    EXPECT_EQ(cv.at(12, 4), RGB(200, 0, 0));
    EXPECT_EQ(cv.at(17, 14), RGB(0, 0, 0));       // the dot, moved 4 right
    EXPECT_EQ(cv.at(18, 4), RGB(255, 255, 255));  // past the first image, outside the dot
  }
  ImageList_Destroy(merged);
  ImageList_Destroy(il);

  // A mask bitmap given with the image: its white part is transparent, whatever the image has there.
  HIMAGELIST withMask = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
  HBITMAP image = strip({RGB(0, 160, 0)}, 16);
  HBITMAP mask = strip({RGB(0, 0, 0)}, 16);
  {
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, mask);
    RECT clear{0, 0, 8, 16};
    FillRect(dc, &clear, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SelectObject(dc, old);
    DeleteDC(dc);
  }
  ASSERT_EQ(ImageList_Add(withMask, image, mask), 0);
  {
    Canvas cv;
    PatBlt(cv.dc, 0, 0, 64, 32, BLACKNESS);
    HBRUSH b = CreateSolidBrush(RGB(50, 60, 200));
    RECT all{0, 0, 64, 32};
    FillRect(cv.dc, &all, b);
    DeleteObject(b);
    ImageList_Draw(withMask, 0, cv.dc, 0, 0, ILD_TRANSPARENT);
    EXPECT_EQ(cv.at(2, 4), RGB(50, 60, 200));
    EXPECT_EQ(cv.at(12, 4), RGB(0, 160, 0));
  }
  DeleteObject(image);
  DeleteObject(mask);
  ImageList_Destroy(withMask);
}

}  // namespace

TEST(ImageLists, AddDrawAndRemove) {
  HDC mem = CreateCompatibleDC(nullptr);
  HBITMAP strip = CreateBitmap(16, 8, 1, 32, nullptr);  // two 8x8 images: red, blue with a magenta hole
  HGDIOBJ oldStrip = SelectObject(mem, strip);
  RECT left{0, 0, 8, 8}, right{8, 0, 16, 8}, hole{10, 2, 14, 6};
  for (auto [r, c] : {std::pair{left, RGB(255, 0, 0)}, {right, RGB(0, 0, 255)}, {hole, RGB(255, 0, 255)}}) {
    HBRUSH b = CreateSolidBrush(c);
    FillRect(mem, &r, b);
    DeleteObject(b);
  }
  SelectObject(mem, oldStrip);

  HIMAGELIST list = ImageList_Create(8, 8, ILC_MASK | ILC_COLOR32, 1, 1);
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(ImageList_AddMasked(list, strip, RGB(255, 0, 255)), 0);
  EXPECT_EQ(ImageList_Add(list, strip, nullptr), 2);  // grows past its first size; no mask: opaque
  EXPECT_EQ(ImageList_GetImageCount(list), 4);
  int cx = 0, cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 8);
  EXPECT_EQ(cy, 8);

  HBITMAP canvas = CreateBitmap(40, 8, 1, 32, nullptr);
  HGDIOBJ oldCanvas = SelectObject(mem, canvas);
  PatBlt(mem, 0, 0, 40, 8, WHITENESS);
  EXPECT_TRUE(ImageList_Draw(list, 0, mem, 0, 0, ILD_NORMAL));
  EXPECT_TRUE(ImageList_Draw(list, 1, mem, 8, 0, ILD_TRANSPARENT));
  EXPECT_TRUE(ImageList_Draw(list, 3, mem, 16, 0, ILD_TRANSPARENT));
  EXPECT_FALSE(ImageList_Draw(list, 4, mem, 24, 0, ILD_NORMAL));
  EXPECT_EQ(GetPixel(mem, 3, 3), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(mem, 9, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(mem, 11, 3), RGB(255, 255, 255));  // the hole shows the background
  EXPECT_EQ(GetPixel(mem, 19, 3), RGB(255, 0, 255));    // added without a mask colour

  // Removing image 0 moves the others down.
  EXPECT_TRUE(ImageList_Remove(list, 0));
  EXPECT_EQ(ImageList_GetImageCount(list), 3);
  PatBlt(mem, 0, 0, 40, 8, WHITENESS);
  EXPECT_TRUE(ImageList_Draw(list, 0, mem, 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(mem, 1, 1), RGB(0, 0, 255));
  EXPECT_EQ(GetPixel(mem, 3, 3), RGB(255, 255, 255));
  EXPECT_FALSE(ImageList_Remove(list, 3));
  EXPECT_TRUE(ImageList_RemoveAll(list));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);

  SelectObject(mem, oldCanvas);
  DeleteObject(canvas);
  DeleteObject(strip);
  DeleteDC(mem);
  EXPECT_TRUE(ImageList_Destroy(list));
  EXPECT_EQ(ImageList_Create(0, 8, ILC_COLOR32, 1, 1), nullptr);
}

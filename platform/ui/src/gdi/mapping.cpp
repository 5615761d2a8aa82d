// Mapping modes: window and viewport origins and extents, and conversion between logical and
// device points; MulDiv, the scaling they are computed with.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "gdi/gdi.h"

using namespace qebo::ui::detail;

int MulDiv(int number, int numerator, int denominator) {
  if (denominator == 0) return -1;
  long long v = static_cast<long long>(number) * numerator;
  long long d = denominator;
  // Rounds half away from zero.
  long long q = (v >= 0) == (d > 0) ? (std::llabs(v) + std::llabs(d) / 2) / std::llabs(d)
                                    : -((std::llabs(v) + std::llabs(d) / 2) / std::llabs(d));
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int>(q);
}

// Mapping modes.
int SetMapMode(HDC hdc, int mode) {
  auto dc = dcOf(hdc);
  if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  int old = dc->s.mapMode;
  if (mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) {
    if (old != MM_ISOTROPIC && old != MM_ANISOTROPIC) {
      // Keeps the current scale until the extents are set.
    }
    dc->s.mapMode = mode;
  } else {
    setMapping(*dc, mode);
  }
  return old;
}
int GetMapMode(HDC hdc) {
  auto dc = dcOf(hdc);
  return dc ? dc->s.mapMode : 0;
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.wOrg;
  dc->s.wOrg = POINT{x, y};
  return TRUE;
}
BOOL SetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.vOrg;
  dc->s.vOrg = POINT{x, y};
  return TRUE;
}
BOOL OffsetViewportOrgEx(HDC hdc, int x, int y, LPPOINT old) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.vOrg;
  dc->s.vOrg.x += x;
  dc->s.vOrg.y += y;
  return TRUE;
}
namespace {
void fixIsotropic(DCState& s) {
  if (s.mapMode != MM_ISOTROPIC || !s.wExt.cx || !s.wExt.cy) return;
  double sx = std::abs(static_cast<double>(s.vExt.cx) / s.wExt.cx);
  double sy = std::abs(static_cast<double>(s.vExt.cy) / s.wExt.cy);
  if (sx > sy)
    s.vExt.cx = static_cast<LONG>(std::lround(s.vExt.cx * sy / sx));
  else if (sy > sx)
    s.vExt.cy = static_cast<LONG>(std::lround(s.vExt.cy * sx / sy));
}
}  // namespace
BOOL SetWindowExtEx(HDC hdc, int x, int y, LPSIZE old) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.wExt;
  if (dc->s.mapMode != MM_ISOTROPIC && dc->s.mapMode != MM_ANISOTROPIC) return TRUE;
  if (!x || !y) return FALSE;
  dc->s.wExt = SIZE{x, y};
  fixIsotropic(dc->s);
  return TRUE;
}
BOOL SetViewportExtEx(HDC hdc, int x, int y, LPSIZE old) {
  auto dc = dcOf(hdc);
  if (!dc) return FALSE;
  if (old) *old = dc->s.vExt;
  if (dc->s.mapMode != MM_ISOTROPIC && dc->s.mapMode != MM_ANISOTROPIC) return TRUE;
  if (!x || !y) return FALSE;
  dc->s.vExt = SIZE{x, y};
  fixIsotropic(dc->s);
  return TRUE;
}
BOOL GetWindowOrgEx(HDC hdc, LPPOINT point) {
  auto dc = dcOf(hdc);
  if (!dc || !point) return FALSE;
  *point = dc->s.wOrg;
  return TRUE;
}
BOOL GetViewportOrgEx(HDC hdc, LPPOINT point) {
  auto dc = dcOf(hdc);
  if (!dc || !point) return FALSE;
  *point = dc->s.vOrg;
  return TRUE;
}
BOOL GetWindowExtEx(HDC hdc, LPSIZE size) {
  auto dc = dcOf(hdc);
  if (!dc || !size) return FALSE;
  *size = dc->s.wExt;
  return TRUE;
}
BOOL GetViewportExtEx(HDC hdc, LPSIZE size) {
  auto dc = dcOf(hdc);
  if (!dc || !size) return FALSE;
  *size = dc->s.vExt;
  return TRUE;
}
BOOL DPtoLP(HDC hdc, LPPOINT points, int count) {
  auto dc = dcOf(hdc);
  if (!dc || !points) return FALSE;
  auto& s = dc->s;
  for (int i = 0; i < count; ++i) {
    points[i].x = MulDiv(points[i].x - s.vOrg.x, s.wExt.cx, s.vExt.cx) + s.wOrg.x;
    points[i].y = MulDiv(points[i].y - s.vOrg.y, s.wExt.cy, s.vExt.cy) + s.wOrg.y;
  }
  return TRUE;
}
BOOL LPtoDP(HDC hdc, LPPOINT points, int count) {
  auto dc = dcOf(hdc);
  if (!dc || !points) return FALSE;
  auto& s = dc->s;
  for (int i = 0; i < count; ++i) {
    points[i].x = MulDiv(points[i].x - s.wOrg.x, s.vExt.cx, s.wExt.cx) + s.vOrg.x;
    points[i].y = MulDiv(points[i].y - s.wOrg.y, s.vExt.cy, s.wExt.cy) + s.vOrg.y;
  }
  return TRUE;
}

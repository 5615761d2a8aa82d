#include "CImageDll.h"

#include <winapi/libloaderapi.h>
#include <winapi/winnls.h>

#include "PathUtil.h"

namespace qebo::kvsheet {

namespace {

using CreateFn = CImage* (*)();
using CreateFromFileFn = CImage* (*)(const char*, int, int);
using DeleteFn = void (*)(CImage*);
using ReadFn = int (*)(CImage*, const char*, int, int64_t);
using SaveFn = int (*)(CImage*, const char*, int, int);
using TypeFn = int (*)(CImage*);
using PaletteFn = void* (*)(CImage*);
using StretchFn = int (*)(CImage*, void*, int, int, int, int, int, int, int, int);

std::string narrow(std::u16string_view path) { return qebo::wideToAcp(path); }

}  // namespace

CImageDll::CImageDll() { module_ = LoadLibraryW(u"kivoimg.dll"); }

CImageDll::~CImageDll() {
  if (module_) FreeLibrary(HMODULE(module_));
}

void* CImageDll::bind(const char* name, void*& slot) {
  if (!slot && module_) slot = reinterpret_cast<void*>(GetProcAddress(HMODULE(module_), name));
  return slot;
}

CImage* CImageDll::CreateImage() {
  auto fn = reinterpret_cast<CreateFn>(bind("CreateCImage", create_));
  return fn ? fn() : nullptr;
}

CImage* CImageDll::CreateImageFromFile(std::u16string_view path, int type) {
  auto fn = reinterpret_cast<CreateFromFileFn>(bind("CreateCImagefrmFile", createFromFile_));
  return fn ? fn(narrow(path).c_str(), type, 0) : nullptr;
}

void CImageDll::DeleteImage(CImage* image) {
  auto fn = reinterpret_cast<DeleteFn>(bind("DeleteCImage", delete_));
  if (fn) fn(image);
}

int CImageDll::ReadImage(CImage* image, std::u16string_view path, int type, int64_t offset) {
  auto fn = reinterpret_cast<ReadFn>(bind("ReadImage", read_));
  return fn ? fn(image, narrow(path).c_str(), type, offset) : 0;
}

int CImageDll::SaveImage(CImage* image, std::u16string_view path, int type) {
  auto fn = reinterpret_cast<SaveFn>(bind("SaveImage", save_));
  return fn ? fn(image, narrow(path).c_str(), type, 0) : 0;
}

int CImageDll::GetImageType(CImage* image) {
  auto fn = reinterpret_cast<TypeFn>(bind("GetImageType", type_));
  return fn ? fn(image) : 0;
}

void* CImageDll::GetImagePalette(CImage* image) {
  auto fn = reinterpret_cast<PaletteFn>(bind("GetImagePalette", palette_));
  return fn ? fn(image) : nullptr;
}

int CImageDll::StretchImage(CImage* image, void* painter, int x, int y, int w, int h) {
  auto fn = reinterpret_cast<StretchFn>(bind("StretchImage", stretch_));
  return fn ? fn(image, painter, x, y, w, h, 0, 0, -1, -1) : 0;
}

CImageDll* CImageDll::Shared() {
  thread_local std::unique_ptr<CImageDll> shared;
  if (!shared) {
    shared = std::make_unique<CImageDll>();
    if (!shared->IsLoaded()) shared.reset();
  }
  return shared.get();
}

int CImageDll::TypeOfExtension(std::u16string_view path) {
  std::u16string ext = GetPathExt(path);
  for (char16_t& c : ext) {
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  }
  if (ext == u".jpg" || ext == u".jpeg") return kPictureJpeg;
  if (ext == u".gif") return kPictureGif;
  if (ext == u".png") return kPicturePng;
  if (ext == u".bmp") return kPictureBitmap;
  return -1;
}

}  // namespace qebo::kvsheet

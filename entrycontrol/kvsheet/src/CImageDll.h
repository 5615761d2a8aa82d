// The binding to the image library ("kivoimg"), loaded at run time and bound by its entry
// points; without it pictures are absent. One instance serves the module.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "CImage.h"

namespace qebo::kvsheet {

class CImageDll {
 public:
  CImageDll();
  virtual ~CImageDll();
  CImageDll(const CImageDll&) = delete;
  CImageDll& operator=(const CImageDll&) = delete;

  bool IsLoaded() const { return module_ != nullptr; }

  CImage* CreateImage();
  CImage* CreateImageFromFile(std::u16string_view path, int type);
  void DeleteImage(CImage* image);
  int ReadImage(CImage* image, std::u16string_view path, int type, int64_t offset);
  int SaveImage(CImage* image, std::u16string_view path, int type);
  int GetImageType(CImage* image);
  void* GetImagePalette(CImage* image);
  int StretchImage(CImage* image, void* painter, int x, int y, int w, int h);

  // The module's binding: created on first need; a binding whose library did not load is
  // dropped so that the next need tries again. Null when the library cannot be loaded.
  static CImageDll* Shared();

  // The picture type of a file's extension (lower-cased): 1 jpg/jpeg, 2 gif, 4 png, 0 bmp, -1 other.
  static int TypeOfExtension(std::u16string_view path);

 private:
  void* bind(const char* name, void*& slot);
  void* module_ = nullptr;
  void* create_ = nullptr;
  void* createFromFile_ = nullptr;
  void* delete_ = nullptr;
  void* read_ = nullptr;
  void* save_ = nullptr;
  void* type_ = nullptr;
  void* palette_ = nullptr;
  void* stretch_ = nullptr;
};

}  // namespace qebo::kvsheet

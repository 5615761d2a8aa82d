#include "CSheetParam.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include <winapi/libloaderapi.h>
#include <winapi/qeboroot.h>

#include "BitmapfileClass.h"
#include "CImage.h"
#include "CImageDll.h"
#include "CItemCombo.h"
#include "CItemEx.h"
#include "CItemLink.h"
#include "CItemOption.h"
#include "CItemStrTable.h"
#include "CLocalException.h"
#include "COptionGroup.h"
#include "Download.h"
#include "FieldReader.h"
#include "FileControlClass.h"
#include "PathUtil.h"

namespace qebo::kvsheet {

namespace {

constexpr char16_t kLibraryWarning[] = u"KIVOIMG.DLLの読み込みに失敗しました。";
constexpr char16_t kPicturePlaceholder[] = u" （　イメージ　） ";

std::u16string ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

// A fresh private file "ASD..." in the temporary folder.
std::u16string makeAsdFile() {
  std::string tmpl = qebo::tempFolder().string() + "/ASDXXXXXX";
  int fd = mkstemp(tmpl.data());
  if (fd < 0) return {};
  close(fd);
  return qebo::windowsPath(tmpl);
}

int64_t fileSize(std::u16string_view path) {
  FILE* f = fopen(NativePath(path).c_str(), "rb");
  if (!f) return -1;
  fseeko(f, 0, SEEK_END);
  int64_t n = ftello(f);
  fclose(f);
  return n;
}

}  // namespace

CSheetParam::CSheetParam() {
  const uint32_t defaults[22] = {0,        0,        0x800000, 0x008000, 0x808000, 0x000080,
                                 0x800080, 0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00,
                                 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF, 0xFFFFFF,
                                 0xC0C0C0, 0x800000, 0xFF0000, 0};
  std::copy(std::begin(defaults), std::end(defaults), palette);
  // The default record file lies in the host program's folder.
  char16_t program[4096];
  DWORD n = GetModuleFileNameW(nullptr, program, DWORD(std::size(program)));
  databaseFile = GetPathFolder(std::u16string_view(program, n < std::size(program) ? n : 0)) + u"Sheet.txt";
  const int16_t bindings[8][3] = {{9, 0, 20},  {9, 1, 19},  {13, 0, 20}, {37, 0, 23},
                                  {39, 0, 24}, {40, 0, 22}, {38, 0, 21}, {27, 0, 28}};
  for (const auto& b : bindings) keys.Add(b[0], b[1], b[2]);
}

CSheetParam::~CSheetParam() {
  CloseDatabase();
  for (const auto& [key, file] : pictureMap) {
    if (!file.empty()) unlink(NativePath(file).c_str());
  }
  if (!background.tempFile.empty()) unlink(NativePath(background.tempFile).c_str());
}

void CSheetParam::SetFileNames(std::u16string_view path) {
  if (path.empty()) {
    folder = definitionFile = pictureFile = companionFile = scriptFile = logFile1 = logFile2 = u"";
    return;
  }
  definitionFile = path;
  folder = GetPathFolder(path);
  std::u16string stem =
      definitionFile.size() > 4 ? definitionFile.substr(0, definitionFile.size() - 4) : definitionFile;
  pictureFile = stem + u".kvx";
  companionFile = stem + u".kvs";
  scriptFile = stem + u".kvm";
  logFile1 = logFile2 = stem + u".LOG";
}

int CSheetParam::Load() {
  FileControlClass file(definitionFile);
  int rc = file.OpenRead();
  if (rc) return rc;
  libraryFailed_ = false;
  warnings_.clear();
  for (;;) {
    std::u16string line;
    rc = file.ReadString(line);
    if (rc) return rc;
    if (file.IsEOF()) break;
    FieldReader r(line);
    std::u16string keyword = r.CutToken(u' ');
    if (keyword.empty() || keyword.front() == u'\'') continue;
    try {
      handleLine(keyword, r);
    } catch (const CLocalException&) {
      file.Close();
      throw;
    }
  }
  items.ClearSettingE(int(separates.Count()));
  items.LinkItems();
  if (libraryFailed_) warnings_.push_back(kLibraryWarning);
  return 0;
}

void CSheetParam::handleLine(std::u16string_view k, FieldReader& r) {
  static const std::pair<const char16_t*, int> kItemKeywords[] = {{u"ITEM", Items::kItem},
                                                                  {u"ITEMEX", Items::kItemEx},
                                                                  {u"ITEMCHECK", Items::kItemCheck},
                                                                  {u"ITEMOPTION", Items::kItemOption},
                                                                  {u"OPTIONGROUP", Items::kOptionGroup},
                                                                  {u"ITEMCOMBO", Items::kItemCombo},
                                                                  {u"STRTABLE", Items::kStrTable},
                                                                  {u"ITEMLINK", Items::kItemLink}};
  for (const auto& [word, kind] : kItemKeywords) {
    if (k != word) continue;
    CItemBase* item = items.Add(r, kind);
    if (!item) return;
    if (kind == Items::kItemLink) loadPictureItem(static_cast<CItemLink*>(item));
    if (kind == Items::kItemEx && item->kind == kKindPicture) replaceFixedPicture(item);
    if (kind == Items::kItemCombo && static_cast<CItemCombo*>(item)->listSource == 1) {
      static_cast<CItemCombo*>(item)->LoadListFile();
    }
    if (kind == Items::kStrTable) static_cast<CItemStrTable*>(item)->LoadFile();
    return;
  }
  if (k == u"VERSION") {
    for (int32_t& v : version) v = r.ReadInt();
    items.SetVersion(version[0], version[1]);
  } else if (k == u"NAME") {
    sheetName = r.ReadField();
    title = r.ReadField();
  } else if (k == u"DATABASE") {
    databaseKind = r.ReadInt();
    databaseId = r.ReadField();
    databaseValue = r.ReadInt();
    openMode = r.ReadInt();
    databaseFile = r.ReadField();
  } else if (k == u"SHEET") {
    paperSize = r.ReadInt();
    orientation = r.ReadInt();
    sheetWidth = r.ReadInt();
    sheetHeight = r.ReadInt();
    sheetSetting = r.ReadInt();
  } else if (k == u"BKPICTURE") {
    readBackground(r);
  } else if (k == u"ENVIRONMENT") {
    for (int32_t& v : environment) v = r.ReadInt();
  } else if (k == u"VIEW") {
    view[0] = r.ReadInt();
    view[1] = r.ReadInt();
    std::u16string zoom = r.ReadField();
    view[2] = zoom.empty() ? 0 : ScaledDecimal(zoom, 10);
    view[3] = r.ReadInt();
    view[4] = r.ReadColour();
    view[5] = r.ReadColour();
    for (int i = 6; i < 10; ++i) view[i] = r.ReadInt();
  } else if (k == u"PALETTE") {
    int index = r.ReadColour();
    std::u16string rgb = r.ReadField();
    std::string narrow(rgb.begin(), rgb.end());
    int red = 0, green = 0, blue = 0;
    if (index >= 0 && index <= 21 && sscanf(narrow.c_str(), "%3d:%3d:%3d", &red, &green, &blue) >= 1) {
      palette[index] = uint32_t(red) + uint32_t(green) * 256 + uint32_t(blue) * 65536;
    }
  } else if (k == u"FONT") {
    fonts.AddLine(r);
  } else if (k == u"MARGIN") {
    margins.AddLine(r);
  } else if (k == u"HATCH") {
    hatchs.AddLine(r);
  } else if (k == u"RULELINE") {
    ruleLines.AddLine(r);
  } else if (k == u"SEPLINE") {
    sepLines.AddLine(r);
  } else if (k == u"SEPARATE") {
    separates.AddLine(r);
  } else if (k == u"KEY") {
    keys.AddLine(r);
  } else if (k == u"SCRIPT") {
    CSheetScript s;
    s.event = r.ReadInt();
    r.ReadInt();
    r.ReadInt();
    s.offset = r.ReadInt();
    s.mark = r.ReadInt();
    scripts.push_back(s);
  }
}

bool CSheetParam::needImageLibrary() {
  if (CImageDll::Shared()) return true;
  libraryFailed_ = true;
  return false;
}

void CSheetParam::readBackground(FieldReader& r) {
  Background& b = background;
  b.on = r.ReadInt();
  if (b.on != 1) {
    b.on = b.offset = b.length = b.type = b.external = 0;
    b.image.reset();
    b.bitmap.reset();
    b.name.clear();
    return;
  }
  b.offset = r.ReadInt();
  b.length = r.ReadInt();
  b.fit = r.ReadInt();
  if (b.fit == 0) {
    b.left = r.ReadInt();
    b.top = r.ReadInt();
    b.right = r.ReadInt();
    b.bottom = r.ReadInt();
  } else {
    b.left = b.top = b.right = b.bottom = 0;
  }
  b.type = r.ReadInt();
  b.external = r.ReadInt();
  b.name = r.ReadField();
  auto off = [&]() {
    b.on = b.offset = b.length = b.type = 0;
    b.image.reset();
    b.bitmap.reset();
  };
  if (b.external == 1) {
    // A picture file of its own: by its extension.
    int type = CImageDll::TypeOfExtension(b.name);
    if (type == kPictureBitmap) {
      auto bmp = std::make_unique<BitmapfileClass>();
      if (bmp->Read(b.name, 0) == 0) {
        b.bitmap = std::move(bmp);
        b.type = 0;
      } else {
        off();
      }
    } else if (type > 0 && needImageLibrary()) {
      CImageDll* dll = CImageDll::Shared();
      std::unique_ptr<CImage> image(dll->CreateImage());
      if (image && dll->ReadImage(image.get(), b.name, type, 0)) {
        b.image = std::move(image);
        b.type = type;
      } else {
        off();
      }
    }
    return;
  }
  if (b.type != 0) {
    CImageDll* dll = needImageLibrary() ? CImageDll::Shared() : nullptr;
    std::unique_ptr<CImage> image(dll ? dll->CreateImage() : nullptr);
    if (!image || !dll->ReadImage(image.get(), pictureFile, b.type, b.offset)) {
      off();
      return;
    }
    b.image = std::move(image);
    b.tempFile = extractTo(b.name + ascii(std::to_string(b.length)), b.image.get());
  } else if (b.length > 0) {
    auto bmp = std::make_unique<BitmapfileClass>();
    if (bmp->Read(pictureFile, b.offset, b.length) == 0) {
      b.bitmap = std::move(bmp);
    } else {
      off();
      b.external = 0;
    }
  } else {
    b.bitmap.reset();
  }
}

void CSheetParam::loadPictureItem(CItemLink* link) {
  auto clear = [&]() {
    link->image.reset();
    link->bitmap.reset();
    link->pictureOffset = link->pictureLength = 0;
  };
  if (link->pictureSource == 0) {
    if (link->pictureType != 0) {
      CImageDll* dll = needImageLibrary() ? CImageDll::Shared() : nullptr;
      std::unique_ptr<CImage> image(dll ? dll->CreateImage() : nullptr);
      if (!image || !dll->ReadImage(image.get(), pictureFile, link->pictureType, link->pictureOffset)) {
        clear();
        return;
      }
      link->image = std::move(image);
      link->pictureLength = int32_t(std::max<int64_t>(0, fileSize(pictureFile)));
      extractPicture(link);
    } else if (link->pictureLength != 0) {
      auto bmp = std::make_unique<BitmapfileClass>();
      if (bmp->Read(pictureFile, link->pictureOffset, link->pictureLength) == 0) {
        link->bitmap = std::move(bmp);
      } else {
        clear();
      }
    }
    return;
  }
  if (link->picturePath.empty()) {
    if (link->image) {
      link->image.reset();
    } else {
      link->bitmap.reset();
    }
    return;
  }
  std::u16string path = link->picturePath, temp;
  std::u16string ext = GetPathExt(path);
  for (char16_t& c : ext) {
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  }
  if (IsHttpURL(path)) {
    if (!GetTempFileNameWithExt(ext.c_str(), temp) || !DownloadToFile(path, temp)) {
      if (!temp.empty()) unlink(NativePath(temp).c_str());
      clear();
      return;
    }
    path = temp;
  }
  int64_t size = fileSize(path);
  bool ok = size >= 0;
  if (ok) {
    link->pictureLength = int32_t(std::min<int64_t>(size, INT32_MAX));
    int type = CImageDll::TypeOfExtension(path);
    if (ext == u".kvx") {
      if (link->pictureType != 0) {
        CImageDll* dll = needImageLibrary() ? CImageDll::Shared() : nullptr;
        std::unique_ptr<CImage> image(dll ? dll->CreateImage() : nullptr);
        ok = image && dll->ReadImage(image.get(), path, link->pictureType, link->pictureOffset);
        if (ok) link->image = std::move(image);
      } else {
        auto bmp = std::make_unique<BitmapfileClass>();
        ok = bmp->Read(path, link->pictureOffset) == 0;
        if (ok) link->bitmap = std::move(bmp);
      }
    } else if (type == kPictureBitmap) {
      auto bmp = std::make_unique<BitmapfileClass>();
      ok = bmp->Read(path, 0) == 0;
      if (ok) {
        link->bitmap = std::move(bmp);
        link->pictureType = 0;
      }
    } else if (type > 0) {
      CImageDll* dll = needImageLibrary() ? CImageDll::Shared() : nullptr;
      std::unique_ptr<CImage> image(dll ? dll->CreateImage() : nullptr);
      ok = image && dll->ReadImage(image.get(), path, type, 0);
      if (ok) {
        link->image = std::move(image);
        link->pictureType = type;
      }
    } else {
      ok = false;
    }
  }
  if (!temp.empty()) unlink(NativePath(temp).c_str());
  if (!ok) {
    clear();
    return;
  }
  extractPicture(link);
}

void CSheetParam::replaceFixedPicture(CItemBase* item) {
  auto* ex = static_cast<CItemEx*>(item);
  auto link = std::make_unique<CItemLink>();
  link->name = ex->name;
  link->left = ex->left;
  link->top = ex->top;
  link->width = ex->width;
  link->height = ex->height;
  link->pictureOffset = ex->e[3];
  link->pictureLength = ex->e[4];
  link->integer = ex->e[5];
  link->pictureType = 0;
  link->pictureSource = 0;
  link->bitmap = std::move(ex->bitmap);
  link->picturePath = link->pictureLength != 0 ? kPicturePlaceholder : u"";
  CItemLink* raw = link.get();
  items.ReplaceLast(ex, std::move(link));
  auto bmp = std::make_unique<BitmapfileClass>();
  if (bmp->Read(pictureFile, raw->pictureOffset) == 0) {
    raw->bitmap = std::move(bmp);
  } else {
    raw->image.reset();
    raw->bitmap.reset();
    raw->pictureOffset = raw->pictureLength = 0;
  }
}

std::u16string CSheetParam::extractTo(const std::u16string& key, CImage* image) {
  auto it = pictureMap.find(key);
  if (it != pictureMap.end()) return it->second;
  std::u16string file = makeAsdFile();
  CImageDll* dll = CImageDll::Shared();
  if (file.empty() || !dll) return {};
  pictureMap[key] = file;
  dll->SaveImage(image, file, dll->GetImageType(image));
  return file;
}

void CSheetParam::extractPicture(CItemLink* link) {
  if (link->pictureType == 0 || !link->image) return;
  std::u16string key = link->picturePath;
  if (link->pictureSource == 0) {
    key = pictureFile.empty() ? link->picturePath
                              : link->picturePath + ascii(std::to_string(link->pictureOffset));
  }
  link->tempPath = extractTo(key, link->image.get());
}

int CSheetParam::GetGroupInputOrder(const CItemBase* group) const {
  if (!group) return 0;
  int best = 0;
  for (int i = 1; i <= items.GetCount(); ++i) {
    const CItemBase* item = items.GetItemAt(i);
    if (item->kind == kKindOption &&
        static_cast<const CItemBase*>(static_cast<const CItemOption*>(item)->group) == group) {
      if (best == 0 || item->inputOrder < best) best = item->inputOrder;
    }
  }
  return best;
}

int CSheetParam::openDatabase(bool create) {
  CloseDatabase();
  if (databaseKind == 0) {
    if (!create) items.ResetAll(true);
    return 0;
  }
  if (databaseKind < 1 || databaseKind > 5) return -29794;
  if (create ? openMode != 0 : openMode != 0 && openMode != 2) return TextSheetControl::kErrMode;
  database_ = std::make_unique<TextSheetControl>(this, databaseId, openMode);
  return 0;
}

int CSheetParam::OpenDatabase() { return openDatabase(false); }
int CSheetParam::CreateDatabase() { return openDatabase(true); }

int CSheetParam::CloseDatabase() {
  int rc = database_ ? database_->Close() : 0;
  database_.reset();
  return rc;
}

int CSheetParam::DbRead() { return database_ ? database_->ReadRecord(false) : -29794; }
int CSheetParam::DbReadFirst() { return database_ ? database_->ReadRecord(true) : -29794; }
int CSheetParam::DbAdd() { return database_ ? database_->AppendRecord() : -29794; }
int CSheetParam::DbUpdate() { return database_ ? database_->UpdateRecord() : -29794; }
int CSheetParam::DbWrite() { return database_ ? database_->WriteRecord() : -29794; }
int CSheetParam::DbDelete() { return database_ ? database_->DeleteRecord() : -29794; }

namespace {

std::u16string lowerExt(std::u16string_view path) {
  std::u16string ext = GetPathExt(path);
  for (char16_t& c : ext) {
    if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
  }
  return ext;
}

// A private local copy of an address (removed by the guard), or the path itself.
struct LocalCopy {
  std::u16string path, temp;
  bool ok = true;
  explicit LocalCopy(std::u16string_view source) : path(source) {
    if (!IsHttpURL(source)) return;
    std::u16string ext = lowerExt(source);
    ok = GetTempFileNameWithExt(ext.c_str(), temp) && DownloadToFile(source, temp);
    path = temp;
  }
  ~LocalCopy() {
    if (!temp.empty()) unlink(NativePath(temp).c_str());
  }
};

}  // namespace

int CSheetParam::SetBackgroundImage(std::u16string_view path) {
  Background& b = background;
  if (path.empty()) {
    b.image.reset();
    b.bitmap.reset();
    b.name.clear();
    b.on = b.offset = 0;
    return 1;
  }
  b.external = 1;
  LocalCopy local(path);
  if (!local.ok) return 0;
  std::u16string ext = lowerExt(path);
  if (ext == u".jpg" || ext == u".jpeg" || ext == u".png") {
    CImageDll* dll = CImageDll::Shared();
    if (!dll) return 0;
    std::unique_ptr<CImage> image(dll->CreateImage());
    if (!image || !dll->ReadImage(image.get(), local.path, CImageDll::TypeOfExtension(path), 0)) return 0;
    b.type = dll->GetImageType(image.get());
    b.image = std::move(image);
    b.bitmap.reset();
  } else if (ext == u".bmp") {
    auto bmp = std::make_unique<BitmapfileClass>();
    if (bmp->Read(local.path, 0) != 0) return 0;
    b.bitmap = std::move(bmp);
    b.image.reset();
    b.type = 0;
  } else {
    return 0;
  }
  b.name = path;
  b.on = 1;
  b.offset = 0;
  return 1;
}

void CSheetParam::LoadBackgroundPicture(std::u16string_view path, int keep) {
  Background& b = background;
  if (path.empty()) {
    b.bitmap.reset();
    b.image.reset();
    b.on = 0;
    b.external = keep == 1 ? 1 : 0;
    return;
  }
  std::u16string ext = lowerExt(path);
  LocalCopy local(path);
  bool ok = false;
  if (ext == u".bmp") {
    b.tempFile.clear();
    auto bmp = std::make_unique<BitmapfileClass>();
    b.image.reset();
    b.type = 0;
    if (local.ok && bmp->Read(local.path, 0) == 0) {
      b.bitmap = std::move(bmp);
      int64_t size = fileSize(local.path);
      b.length = int32_t(std::max<int64_t>(0, size));
      ok = true;
    } else {
      b.bitmap.reset();
      if (keep == 1) {
        b.on = 1;
        b.length = 0;
        b.name = path;
      } else {
        b.on = 0;
      }
    }
  } else if (ext == u".jpg" || ext == u".jpeg" || ext == u".png") {
    CImageDll* dll = CImageDll::Shared();
    if (!dll) {
      warnings_.push_back(kLibraryWarning);
    } else {
      b.image.reset();
      b.bitmap.reset();
      int64_t size = local.ok ? fileSize(local.path) : -1;
      if (size < 0) {
        b.length = 0;
        b.tempFile.clear();
      } else {
        std::unique_ptr<CImage> image(dll->CreateImage());
        if (image && dll->ReadImage(image.get(), local.path, CImageDll::TypeOfExtension(path), 0)) {
          b.image = std::move(image);
          b.type = CImageDll::TypeOfExtension(path);
          b.length = int32_t(std::min<int64_t>(size, INT32_MAX));
          ok = true;
        } else {
          b.on = 0;
        }
      }
    }
  }
  if (ok) {
    b.name = path;
    b.offset = 0;
    b.on = 1;
    b.fit = 1;
    b.left = b.top = b.right = b.bottom = 0;
  }
  b.external = keep == 1 ? 1 : 0;
}

void CSheetParam::SetPictureFit(int fit) {
  if (!background.on || background.fit == fit) return;
  background.fit = fit;
  background.left = background.top = background.right = background.bottom = 0;
}

int CSheetParam::GetViewWidth() const {
  if (!background.on || background.fit == 1) return sheetWidth;
  return sheetWidth - background.left - background.right;
}

int CSheetParam::GetViewHeight() const {
  if (!background.on || background.fit == 1) return sheetHeight;
  return sheetHeight - background.top - background.bottom;
}

}  // namespace qebo::kvsheet

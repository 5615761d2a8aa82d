// Everything one sheet definition declares: version, name, database settings, paper, background
// picture, environment and view, palette, layout collections, scripts and items.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Items.h"
#include "LayoutRecords.h"
#include "TextSheetControl.h"

namespace qebo::kvsheet {

class BitmapfileClass;
class CImage;
class CItemLink;

class CSheetParam {
 public:
  CSheetParam();
  virtual ~CSheetParam();
  CSheetParam(const CSheetParam&) = delete;
  CSheetParam& operator=(const CSheetParam&) = delete;

  // Sets the definition file and its companions (".kvx", ".kvs", ".kvm", ".LOG").
  void SetFileNames(std::u16string_view path);
  // Reads the definition file: 0 or a file error code; a line's error is raised again.
  int Load();

  int GetVersion1() const { return version[0]; }
  int GetVersion3() const { return version[2]; }
  int GetVersion4() const { return version[3]; }
  int GetKeyCommand(int keyCode, int modifier) const { return keys.Lookup(keyCode, modifier); }
  int GetGroupInputOrder(const CItemBase* group) const;
  std::u16string GetItemText(std::u16string_view name) const { return items.GetItemText(name); }
  const std::u16string& GetNameSecondField() const { return title; }
  const std::u16string& GetDatabaseFileText() const { return databaseId; }

  // The text database (kinds 1 to 5): 0 or a negative code; -29794 when none is open.
  int OpenDatabase();
  int CreateDatabase();
  int CloseDatabase();
  int DbRead();
  int DbReadFirst();
  int DbAdd();
  int DbUpdate();
  int DbWrite();
  int DbDelete();
  TextSheetControl* Database() const { return database_.get(); }
  // The background picture from a file or address: 1 on success, 0 (the old picture stays).
  int SetBackgroundImage(std::u16string_view path);
  void LoadBackgroundPicture(std::u16string_view path, int keep);
  void SetPictureFit(int fit);
  int GetViewWidth() const;
  int GetViewHeight() const;
  // Warnings the load would show (the image library that failed to load), once per load.
  const std::vector<std::u16string>& Warnings() const { return warnings_; }

  std::u16string folder, definitionFile, pictureFile, companionFile, scriptFile, logFile1, logFile2;
  int32_t version[4] = {7, 0, 9, 3028};
  std::u16string sheetName = u"Sheet";
  std::u16string title;
  int32_t databaseKind = 0;
  std::u16string databaseId = u"1";
  int32_t databaseValue = 0;
  int32_t openMode = 0;
  std::u16string databaseFile;
  int32_t paperSize = 2, orientation = 1, sheetWidth = 2100, sheetHeight = 2970, sheetSetting = 8;

  struct Background {
    int32_t on = 0, offset = 0, length = 0, fit = 0;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    int32_t type = 0;
    std::unique_ptr<CImage> image;
    std::unique_ptr<BitmapfileClass> bitmap;
    int32_t external = 0;
    std::u16string name, tempFile;
  } background;

  int32_t environment[6] = {1, 0, 0, 0, 0, 0};
  int32_t view[10] = {1, 0, 90, 0, 17, 0, 0, 0, 0, 0};
  uint32_t palette[22];
  LayoutCollection<ClsFont> fonts;
  Keys keys;
  Items items;
  LayoutCollection<ClsMargin> margins;
  LayoutCollection<ClsRuleLine> ruleLines;
  LayoutCollection<ClsSepLine> sepLines;
  LayoutCollection<ClsHatch> hatchs;
  LayoutCollection<ClsSeparate> separates;
  std::vector<CSheetScript> scripts;
  std::map<std::u16string, std::u16string> pictureMap;  // picture key to temporary file

 private:
  void handleLine(std::u16string_view keyword, FieldReader& r);
  void readBackground(FieldReader& r);
  void loadPictureItem(CItemLink* link);
  void replaceFixedPicture(CItemBase* ex);
  bool needImageLibrary();
  void extractPicture(CItemLink* link);
  std::u16string extractTo(const std::u16string& key, CImage* image);

  int openDatabase(bool create);
  std::unique_ptr<TextSheetControl> database_;
  bool libraryFailed_ = false;
  std::vector<std::u16string> warnings_;
};

}  // namespace qebo::kvsheet

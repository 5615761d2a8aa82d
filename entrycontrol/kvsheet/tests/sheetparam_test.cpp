#include <gtest/gtest.h>
#include <testsupport/testroot.h>

#include <filesystem>

#include "BitmapfileClass.h"
#include "CItem.h"
#include "CItemLink.h"
#include "CSheetParam.h"
#include "CStdioFileEx.h"
#include "PathUtil.h"

using namespace qebo::kvsheet;

namespace {

std::u16string fixture(const char* name) {
  std::string p = (qebo::test::sourceDir() / "testdata/kvsheet" / name).string();
  return std::u16string(p.begin(), p.end());
}

class SheetParam : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateUniqueTempFolder(folder)); }
  void TearDown() override { std::filesystem::remove_all(NativePath(folder)); }

  // Writes the definition (and a copy of the picture archive beside it) and loads it.
  int load(CSheetParam& sheet, std::u16string_view text) {
    std::u16string path = folder + u"form.txt";
    {
      CStdioFileEx f;
      EXPECT_TRUE(f.Open(path, CStdioFileEx::modeCreate | CStdioFileEx::modeWrite));
      f.WriteString(text);
    }
    std::filesystem::copy_file(NativePath(fixture("pictures.kvx")), NativePath(folder + u"form.kvx"),
                               std::filesystem::copy_options::overwrite_existing);
    sheet.SetFileNames(path);
    return sheet.Load();
  }
  std::u16string folder;
};

}  // namespace

TEST_F(SheetParam, SheetLevelLines) {
  CSheetParam sheet;
  EXPECT_EQ(sheet.GetKeyCommand(27, 0), 28);                     // the default bindings
  EXPECT_TRUE(sheet.databaseFile.ends_with(u"/bin/Sheet.txt"));  // beside the program
  sheet.keys.Clear();
  ASSERT_EQ(
      load(
          sheet,
          u"' a comment\n\nVERSION 7,1,9,3100\nNAME 申告書,表題\nDATABASE 1,様式A,5,2,rec.txt\n"
          u"SHEET 255,0,1000,2000,3,9,9\nENVIRONMENT 1,2,3,4,5,6\nVIEW 1,2,12.5,4,BACK,TRANSPARENT,7,8,9,10\n"
          u"PALETTE 13,255:0:0\nPALETTE CURRENT,1:2:3\nPALETTE 40,9:9:9\n"
          u"FONT 1,ＭＳ 明朝,10.5,10.5,BI\nFONT 2,ＭＳ 明朝,10.5,10.5,IB\nFONT 3,ＭＳ 明朝,10.5,12,\n"
          u"MARGIN 1,1,2,3,4\nMARGIN 1,5,6,7,8\nKEY 13,0,21\nSCRIPT 3,0,0,128,1\nUSERMACRO x\nUNKNOWN y\n"
          u"SEPLINE 4,1,2,0,FORE\n"),
      0);
  EXPECT_EQ(sheet.GetVersion1(), 7);
  EXPECT_EQ(sheet.GetVersion4(), 3100);
  EXPECT_EQ(sheet.sheetName, u"申告書");
  EXPECT_EQ(sheet.GetNameSecondField(), u"表題");
  EXPECT_EQ(sheet.databaseKind, 1);
  EXPECT_EQ(sheet.GetDatabaseFileText(), u"様式A");
  EXPECT_EQ(sheet.openMode, 2);
  EXPECT_EQ(sheet.databaseFile, u"rec.txt");
  EXPECT_EQ(sheet.paperSize, 255);
  EXPECT_EQ(sheet.sheetHeight, 2000);
  EXPECT_EQ(sheet.environment[5], 6);
  EXPECT_EQ(sheet.view[2], 125);
  EXPECT_EQ(sheet.view[4], 17);
  EXPECT_EQ(sheet.view[5], 21);
  EXPECT_EQ(sheet.palette[13], 0x0000FFu);
  EXPECT_EQ(sheet.palette[20], 0x030201u);
  EXPECT_EQ(sheet.palette[10], 0xFF0000u);  // default kept
  ASSERT_EQ(sheet.fonts.Count(), 2u);       // two lines that differ only in their numbers share one font
  EXPECT_EQ(sheet.fonts.At(0).number, 1);
  EXPECT_EQ(sheet.fonts.At(0).height, 1050);
  EXPECT_EQ(sheet.fonts.At(0).Height(), 37);  // 10.5 pt is 3.7 mm
  EXPECT_EQ(sheet.fonts.Find(3)->height, 1200);
  ASSERT_EQ(sheet.margins.Count(), 2u);
  EXPECT_EQ(sheet.margins.At(1).number, 2);  // a used number becomes the next free one
  EXPECT_EQ(sheet.margins.At(0).right, 2);
  EXPECT_EQ(sheet.margins.At(0).top, 3);
  EXPECT_EQ(sheet.GetKeyCommand(13, 0), 21);
  EXPECT_EQ(sheet.GetKeyCommand(27, 0), 0);
  ASSERT_EQ(sheet.scripts.size(), 1u);
  EXPECT_EQ(sheet.scripts[0].event, 3);
  EXPECT_EQ(sheet.scripts[0].offset, 128);
  EXPECT_EQ(sheet.scripts[0].mark, 1);
  EXPECT_EQ(sheet.pictureFile, folder + u"form.kvx");
  EXPECT_EQ(sheet.scriptFile, folder + u"form.kvm");
}

TEST_F(SheetParam, ItemsAndPictures) {
  CSheetParam sheet;
  std::u16string text =
      u"ITEM 1,amount,x,0,0,100,20,FORE,BACK,0,1,0,,0,5,1,0,1,1,0,N,,10,\"12\"\n"
      u"ITEMLINK embedded,x,0,0,10,10,75,0,0,4,0\n"
      u"ITEMLINK again,x,0,0,10,10,75,0,0,4,0\n"
      u"ITEMLINK file,x,0,0,10,10,0,0,0,0,1," +
      fixture("red.JPG").substr(0, fixture("red.JPG").size() - 3) +
      u"jpg\n"
      u"ITEMLINK bitmap,x,0,0,10,10,5,70,0,0,0\n"
      u"ITEMLINK broken,x,0,0,10,10,0,0,0,0,1," +
      fixture("absent.png") +
      u"\n"
      u"ITEMEX frame,x,0,0,10,10,FORE,BACK,0,0,1,5,70,0\n"
      u"ITEMEX empty,x,0,0,10,10,FORE,BACK,0,0,1,5,0,0\n"
      u"BKPICTURE 1,75,101,0,1,2,3,4,4,0,bg\n";
  ASSERT_EQ(load(sheet, text), 0);
  EXPECT_TRUE(sheet.Warnings().empty());
  auto* amount = static_cast<CItem*>(sheet.items.GetItem(u"amount"));
  EXPECT_EQ(amount->settingE, 0);  // no SEPARATE line
  auto* embedded = static_cast<CItemLink*>(sheet.items.GetItem(u"embedded"));
  auto* again = static_cast<CItemLink*>(sheet.items.GetItem(u"again"));
  ASSERT_TRUE(embedded->image);
  EXPECT_FALSE(embedded->tempPath.empty());
  EXPECT_EQ(embedded->tempPath, again->tempPath);  // one temporary file for the same picture
  EXPECT_TRUE(GetPathTitle(embedded->tempPath).starts_with(u"ASD"));
  EXPECT_TRUE(FileExistsNotEmpty(embedded->tempPath, false));
  auto* file = static_cast<CItemLink*>(sheet.items.GetItem(u"file"));
  ASSERT_TRUE(file->image);
  EXPECT_EQ(file->pictureType, 1);
  EXPECT_EQ(file->pictureLength, 666);
  auto* bitmap = static_cast<CItemLink*>(sheet.items.GetItem(u"bitmap"));
  ASSERT_TRUE(bitmap->bitmap);
  EXPECT_EQ(bitmap->bitmap->Width(), 2);
  auto* broken = static_cast<CItemLink*>(sheet.items.GetItem(u"broken"));
  EXPECT_FALSE(broken->image);
  EXPECT_EQ(broken->pictureLength, 0);
  auto* frame = static_cast<CItemLink*>(sheet.items.GetItem(u"frame"));
  EXPECT_EQ(frame->kind, kKindPicture);
  EXPECT_EQ(frame->picturePath, u" （　イメージ　） ");
  ASSERT_TRUE(frame->bitmap);
  EXPECT_EQ(sheet.items.GetItem(u"empty")->kind, kKindPicture);
  EXPECT_EQ(static_cast<CItemLink*>(sheet.items.GetItem(u"empty"))->picturePath, u"");
  EXPECT_EQ(sheet.background.on, 1);
  EXPECT_EQ(sheet.background.type, 4);
  EXPECT_EQ(sheet.GetViewWidth(), 2100 - 1 - 3);
  sheet.SetPictureFit(1);
  EXPECT_EQ(sheet.GetViewWidth(), 2100);
  {
    CSheetParam other;
    ASSERT_EQ(load(other, u"BKPICTURE 1,75,101,1,4,0,bg\nBKPICTURE 0\n"), 0);
    EXPECT_EQ(other.background.on, 0);
  }
  EXPECT_EQ(sheet.OpenDatabase(), 0);
  EXPECT_EQ(amount->GetData(), u"12");
}

TEST_F(SheetParam, BackgroundPictures) {
  CSheetParam sheet;
  EXPECT_EQ(sheet.SetBackgroundImage(fixture("red.png")), 1);
  EXPECT_EQ(sheet.background.type, 4);
  EXPECT_EQ(sheet.background.on, 1);
  EXPECT_EQ(sheet.SetBackgroundImage(fixture("two24.bmp")), 1);
  EXPECT_EQ(sheet.background.type, 0);
  EXPECT_TRUE(sheet.background.bitmap);
  EXPECT_EQ(sheet.SetBackgroundImage(fixture("four.gif")), 0);  // not a background type
  EXPECT_EQ(sheet.SetBackgroundImage(fixture("absent.png")), 0);
  EXPECT_EQ(sheet.background.name, fixture("two24.bmp"));  // the old picture stays
  EXPECT_EQ(sheet.SetBackgroundImage(u""), 1);
  EXPECT_EQ(sheet.background.on, 0);

  sheet.background.fit = 0;
  sheet.background.left = 5;
  sheet.LoadBackgroundPicture(fixture("red.JPG").substr(0, fixture("red.JPG").size() - 3) + u"jpg", 0);
  EXPECT_EQ(sheet.background.on, 1);
  EXPECT_EQ(sheet.background.fit, 1);
  EXPECT_EQ(sheet.background.left, 0);
  EXPECT_EQ(sheet.background.length, 666);
  EXPECT_EQ(sheet.background.external, 0);
  sheet.LoadBackgroundPicture(fixture("absent.bmp"), 1);
  EXPECT_EQ(sheet.background.on, 1);  // kept on, empty, by the keep flag
  EXPECT_EQ(sheet.background.length, 0);
  EXPECT_EQ(sheet.background.external, 1);
  sheet.LoadBackgroundPicture(fixture("absent.bmp"), 0);
  EXPECT_EQ(sheet.background.on, 0);
}

TEST_F(SheetParam, TemporaryPicturesGoWithTheSheet) {
  std::u16string temp;
  {
    CSheetParam sheet;
    ASSERT_EQ(load(sheet, u"ITEMLINK p,x,0,0,10,10,75,0,0,4,0\n"), 0);
    temp = static_cast<CItemLink*>(sheet.items.GetItem(u"p"))->tempPath;
    EXPECT_TRUE(FileExistsNotEmpty(temp, false));
  }
  EXPECT_FALSE(FileExistsNotEmpty(temp, true));
  CSheetParam missing;
  missing.SetFileNames(folder + u"none.txt");
  EXPECT_EQ(missing.Load(), -29696);
}

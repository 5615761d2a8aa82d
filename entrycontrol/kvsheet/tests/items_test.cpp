#include <gtest/gtest.h>
#include <testsupport/testroot.h>

#include "CItem.h"
#include "CItemCheck.h"
#include "CItemCombo.h"
#include "CItemEx.h"
#include "CItemOption.h"
#include "CItemStrTable.h"
#include "CLocalException.h"
#include "COptionGroup.h"
#include "FieldReader.h"
#include "Items.h"

using namespace qebo::kvsheet;

namespace {

std::u16string fixture(const char* name) {
  std::string p = (qebo::test::sourceDir() / "testdata/kvsheet" / name).string();
  return std::u16string(p.begin(), p.end());
}

CItemBase* add(Items& items, std::u16string_view line, int kind) {
  FieldReader r(line);
  return items.Add(r, kind);
}

// An ITEM line: the fields that vary, the rest fixed.
std::u16string itemLine(std::u16string_view name, std::u16string_view letters, std::u16string_view format,
                        std::u16string_view initial, std::u16string_view max, std::u16string_view min,
                        std::u16string_view checks, int lengthType, int length, int maxDecimals) {
  return u"3," + std::u16string(name) + u",x,10,20,300,40,FORE,BACK,0,1,0,010203040506,0,0,2,0,1,1,0," +
         std::u16string(letters) + u"," + std::u16string(format) + u",10,\"" + std::u16string(initial) +
         u"\"," + std::u16string(max) + u"," + std::u16string(min) +
         u",1,2,3,4,5,6,7,8,9,10,11,12,pile,\"comment\",,0,0,,円,,t2,t1,t3,13,14,t4," +
         std::u16string(checks) + u"," + std::u16string(1, char16_t(u'0' + lengthType)) + u"," +
         std::u16string(1, char16_t(u'0' + length)) + u"," + std::u16string(1, char16_t(u'0' + maxDecimals));
}

int refusal(CItem& item, std::u16string_view text, std::u16string* message = nullptr) {
  try {
    item.InputData(text);
  } catch (const CLocalException& e) {
    if (message) *message = e.message();
    return e.code();
  }
  return 0;
}

}  // namespace

TEST(Items, ItemLineFields) {
  Items items;
  auto* item = static_cast<CItem*>(add(
      items, itemLine(u"金額", u"SNRT", u".2K", u"1,000", u"100000", u"0", u"gs", 0, 0, 2), Items::kItem));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->kind, kKindNumber);
  EXPECT_EQ(item->number, 3);
  EXPECT_EQ(item->name, u"金額");
  EXPECT_EQ(item->left, 10);
  EXPECT_EQ(item->top, 20);
  EXPECT_EQ(item->width, 300);
  EXPECT_EQ(item->height, 40);
  EXPECT_EQ(item->backColour, 17);
  EXPECT_EQ(item->HasCode(), 1);
  EXPECT_EQ(item->inputCode[5], 6);
  EXPECT_EQ(item->inputOrder, 2);
  EXPECT_EQ(item->hAlign, 2);
  EXPECT_EQ(item->vAlign, 2);
  EXPECT_EQ(item->displayWidth, 10);  // empty display width: the input length
  EXPECT_EQ(item->GetData(), u"1000");
  EXPECT_EQ(item->GetDisplayText(0), u"1,000.00円");
  EXPECT_EQ(item->GetEvent1Value(), 1);
  EXPECT_EQ(item->GetEvent1Extra(), 2);
  EXPECT_EQ(item->GetEvent3Mark(), 12);
  EXPECT_EQ(item->GetEvent1Text(), u"t1");
  EXPECT_EQ(item->GetEvent2Text(), u"t2");
  EXPECT_EQ(item->GetEvent4Offset(), 13);
  EXPECT_EQ(item->GetEvent4Mark(), 14);
  EXPECT_EQ(item->comment, u"comment");
  EXPECT_EQ(item->serial, 1);
  EXPECT_EQ(items.counterA, 1);
  EXPECT_EQ(items.counterB, 1);

  // A value, maximum or minimum that does not parse refuses the line.
  EXPECT_EQ(add(items, itemLine(u"bad", u"N", u"", u"1-2", u"", u"", u"", 0, 0, 0), Items::kItem), nullptr);
  EXPECT_EQ(add(items, itemLine(u"bad", u"N", u"", u"", u"x", u"", u"", 0, 0, 0), Items::kItem), nullptr);
  EXPECT_EQ(items.GetCount(), 1);
  // The last of N and S wins.
  auto* text = static_cast<CItem*>(
      add(items, itemLine(u"t", u"NS", u"", u"abc", u"9", u"9", u"", 0, 0, 0), Items::kItem));
  EXPECT_EQ(text->kind, kKindText);
  EXPECT_EQ(text->hasMax, 0);
  EXPECT_EQ(text->serial, 2);
}

TEST(Items, TypedInputChecks) {
  Items items;
  auto* n = static_cast<CItem*>(
      add(items, itemLine(u"n", u"N", u"", u"", u"100", u"0", u"gs", 0, 0, 2), Items::kItem));
  const std::u16string many(64, u'1');
  struct Case {
    const char16_t* text;
    int code;
    const char16_t* message;
  } numbers[] = {
      {u"99.99", 0, u""},
      {u"100", -29590, u"入力数値が100以上です。"},
      {u"0", -29588, u"入力数値が0以下です。"},
      {u"1.234", -29582, u"入力数値の小数桁数が2桁を超えています。"},
      {u"1x", -29584, u"入力数値の書式が不正です。"},
      {many.c_str(), -29585, u"入力データが最大入力可能範囲を超えています。"},
      {u"  5", 0, u""},
  };
  for (const auto& c : numbers) {
    std::u16string message;
    EXPECT_EQ(refusal(*n, c.text, &message), c.code);
    if (c.code) {
      EXPECT_EQ(message, c.message);
    }
  }
  EXPECT_EQ(n->GetData(), u"5");
  EXPECT_EQ(n->modified, 1);
  auto* inclusive = static_cast<CItem*>(
      add(items, itemLine(u"m", u"N", u"", u"", u"100", u"0", u"D", 0, 0, 0), Items::kItem));
  EXPECT_EQ(refusal(*inclusive, u"100"), 0);
  EXPECT_EQ(refusal(*inclusive, u"0"), 0);
  EXPECT_EQ(refusal(*inclusive, u"-1"), -29587);
  EXPECT_EQ(refusal(*inclusive, u"101"), -29589);
  EXPECT_EQ(refusal(*inclusive, u"1.5"), -29583);
  EXPECT_EQ(inclusive->GetData(), u"0");

  auto* t =
      static_cast<CItem*>(add(items, itemLine(u"t", u"S", u"", u"", u"", u"", u"k", 1, 3, 0), Items::kItem));
  std::u16string message;
  EXPECT_EQ(refusal(*t, u"abc"), 0);
  EXPECT_EQ(refusal(*t, u"ab", &message), -29581);
  EXPECT_EQ(message, u"入力文字数が3文字ではありません。");
  EXPECT_EQ(refusal(*t, u"a\r\nb"), 0);  // CR LF counts as one
  EXPECT_EQ(refusal(*t, u"aｱb"), -29579);
  EXPECT_EQ(refusal(*t, u""), 0);
  EXPECT_EQ(t->GetData(), u"");
  EXPECT_EQ(refusal(*t, std::u16string(8193, u'a'), &message), -29580);
  EXPECT_EQ(message, u"入力文字数が8192文字を超えています。");
  EXPECT_THROW(t->SetData(std::u16string(8193, u'a')), CLocalException);

  struct CharCase {
    const char16_t* checks;
    const char16_t* text;
    int code;
  } chars[] = {{u"K", u"カタカナ", 0},    {u"K", u"カタかな", -29578}, {u"H", u"ひらがな", 0},
               {u"H", u"ひらカ", -29577}, {u"U", u"a\uE000", -29575},  {u"S", u"①", -29576},
               {u"S", u"漢字", 0}};
  for (const auto& c : chars) {
    auto* item = static_cast<CItem*>(
        add(items, itemLine(u"c", u"S", u"", u"", u"", u"", c.checks, 0, 0, 0), Items::kItem));
    EXPECT_EQ(refusal(*item, c.text), c.code);
  }
  auto* longText =
      static_cast<CItem*>(add(items, itemLine(u"o", u"O", u"", u"", u"", u"", u"", 0, 0, 0), Items::kItem));
  EXPECT_EQ(refusal(*longText, std::u16string(131072, u'a')), 0);
  EXPECT_EQ(refusal(*longText, std::u16string(131073, u'a')), -29580);
}

TEST(Items, AttributeTextAndTypeChange) {
  Items items;
  auto* n =
      static_cast<CItem*>(add(items, itemLine(u"n", u"N", u"P0", u"", u"", u"", u"", 0, 0, 0), Items::kItem));
  n->SetAttributeText(u"S1D2C1");
  EXPECT_EQ(n->GetAttributeText(), u"S1P0K0E0B0D2Y0C1V0H0W0");
  n->SetAttributeText(u"ZDS9K1D120");  // Z takes the next character even when it is a letter
  EXPECT_EQ(n->GetAttributeText(), u"S1P0K1E0B0D0ZDY0C1V0H0W0");
  n->SetAttributeText(u"H2W1V1S");  // an empty value is not applied
  EXPECT_EQ(n->GetAttributeText(), u"S1P0K1E0B0D0ZDY0C1V1H2W1");

  EXPECT_EQ(n->GetSavedDataType(), -1);
  n->SaveAttributes();
  n->SetDataType(0);
  EXPECT_EQ(n->kind, kKindText);
  n->RestoreAttributes();
  EXPECT_EQ(n->kind, kKindNumber);
  EXPECT_EQ(n->GetSavedDataType(), 1);
  n->SetPrefixText(u"¥x");
  EXPECT_EQ(n->format.further1, u'¥');
  n->SetSuffixText(u"");
  EXPECT_EQ(n->format.further2, 0);
}

TEST(Items, CombosTablesAndLinks) {
  Items items;
  auto* table = static_cast<CItemStrTable*>(
      add(items, u"tbl,x,0,0,0,0,comment,1,0,0," + fixture("table.csv"), Items::kStrTable));
  table->LoadFile();
  EXPECT_EQ(table->columnCount, 3);
  EXPECT_EQ(table->rowCount, 2);
  EXPECT_EQ(table->GetString(0, 2), u"Tokyo, east");
  EXPECT_EQ(table->GetString(1, 3), u"");
  std::u16string found;
  EXPECT_EQ(table->Lookup(u"02", 1, 2, found), 0);
  EXPECT_EQ(found, u"Osaka");
  EXPECT_EQ(table->Lookup(u"09", 1, 2, found), -1);
  EXPECT_EQ(table->Lookup(u"01", 4, 2, found), -2);
  EXPECT_EQ(table->Lookup(u"01", 1, 0, found), -3);

  // A declared column count without a header keeps every line as a row of exactly that width.
  auto* two = static_cast<CItemStrTable*>(
      add(items, u"two,x,0,0,0,0,,0,0,2," + fixture("table.csv"), Items::kStrTable));
  two->LoadFile();
  EXPECT_EQ(two->rowCount, 3);
  EXPECT_EQ(two->rows[1], (std::vector<std::u16string>{u"01", u"Tokyo, east"}));

  const std::u16string head = u"7,combo,x,0,0,0,0,FORE,BACK,1,0,3,1,0,1,1,0,0,0,0,000000000000,b,second,";
  auto* combo = static_cast<CItemCombo*>(
      add(items, head + u"194,0,1,0,,2,b,a,1,2,3,4,5,6,7,8,9,10,11,12,cm,1,2,3,0,0,e2,e1,e3,0,0,e4,ign,B,A,R",
          Items::kItemCombo));
  ASSERT_NE(combo, nullptr);
  ASSERT_EQ(combo->GetCount(), 2);
  EXPECT_EQ(combo->GetListElement(0)->display, u"a");  // sorted ascending
  EXPECT_EQ(combo->GetListElement(0)->data, u"A");
  EXPECT_EQ(combo->GetListElement(2), nullptr);
  EXPECT_EQ(combo->GetListElement(-1), nullptr);
  EXPECT_EQ(combo->currentText, u"b");
  EXPECT_EQ(combo->required, 1);
  EXPECT_TRUE(combo->IsListInput());
  EXPECT_FALSE(combo->IsAutoDrop());
  EXPECT_TRUE(combo->IsFreeText());
  EXPECT_EQ(combo->GetMatchMode(), 0);
  EXPECT_EQ(combo->RemoveListElement(u"b"), 1);
  EXPECT_EQ(combo->currentText, u"");
  EXPECT_EQ(combo->RemoveListElement(u"zz"), 0);
  combo->AddListElement(u"c", u"C");
  combo->AddListElement(u"c", u"D");
  EXPECT_EQ(combo->RemoveListElement(u"c"), 1);
  EXPECT_EQ(combo->GetCount(), 2);

  // Without the event tail (VERSION 6, 0) the ignored text and data values follow directly.
  items.SetVersion(6, 0);
  auto* old = static_cast<CItemCombo*>(
      add(items, head + u"0,0,0,0,,1,x,1,2,3,4,5,6,7,8,9,10,11,12,cm,1,2,3,0,0,ign,X,", Items::kItemCombo));
  EXPECT_EQ(old->GetListElement(0)->data, u"X");
  items.SetVersion(7, 0);

  auto* fromFile =
      static_cast<CItemCombo*>(add(items, head + u"0,0,1,1," + fixture("fruits.lst"), Items::kItemCombo));
  fromFile->LoadListFile();
  ASSERT_EQ(fromFile->GetCount(), 3);
  EXPECT_EQ(fromFile->GetListElement(0)->display, u"apple");

  auto* linked = static_cast<CItemCombo*>(add(items, head + u"0,0,0,17,tbl", Items::kItemCombo));
  auto* orphan = static_cast<CItemCombo*>(add(items, head + u"0,0,0,17,nosuch", Items::kItemCombo));

  add(items, u"opt1,x,0,0,0,0,FORE,BACK,0,0,1,0,1,grp,1,2,3,4,5,6,7,8,9,10,a,b,c,d", Items::kItemOption);
  add(items, u"opt2,x,0,0,0,0,FORE,BACK,0,0,2,0,1,grp", Items::kItemOption);
  auto* group = static_cast<COptionGroup*>(add(items, u"9,grp,x,0,0,0,0,0,0,opt1", Items::kOptionGroup));
  items.LinkItems();
  EXPECT_EQ(linked->GetCount(), 2);
  EXPECT_EQ(orphan->GetCount(), 0);
  EXPECT_EQ(group->currentOption->name, u"opt1");
  EXPECT_EQ(items.GetItemText(u"grp"), u"opt1");
  items.SetItemText(u"opt2", u"1");
  EXPECT_EQ(items.GetItemText(u"grp"), u"opt2");
  items.SetItemText(u"grp", u"none");
  EXPECT_EQ(items.GetItemText(u"grp"), u"");

  try {
    items.GetItem(u"missing");
    FAIL();
  } catch (const CLocalException& e) {
    EXPECT_EQ(e.code(), -29599);
    EXPECT_EQ(e.message(), u"項目\"missing\"が");
  }
  EXPECT_THROW(items.GetItemAt(0), CLocalException);
  EXPECT_EQ(items.GetItemAt(1), table);
}

TEST(Items, ResetsSnapshotsAndFixedItems) {
  Items items;
  auto* check = static_cast<CItemCheck*>(add(
      items, u"1,chk,x,0,0,0,0,FORE,BACK,0,0,1,1,0,1,1,0,0,0,0,0,1,2,0,0,0,1,caption", Items::kItemCheck));
  EXPECT_EQ(check->state, 1);
  check->SetCheck(5);
  EXPECT_EQ(check->state, 1);
  EXPECT_EQ(check->modified, 0);
  check->SetCheck(0);
  EXPECT_EQ(check->modified, 1);
  check->modified = 0;
  items.ResetAll(false);  // the value belongs to the record: left alone
  EXPECT_EQ(check->state, 0);
  items.ResetAll(true);
  EXPECT_EQ(check->state, 1);
  EXPECT_EQ(check->modified, 1);
  check->modified = 0;
  items.ResetAll(true);
  EXPECT_EQ(check->modified, 0);  // unchanged state: not marked

  auto* text = static_cast<CItem*>(
      add(items, itemLine(u"t", u"S", u"", u"init", u"", u"", u"", 0, 0, 0), Items::kItem));
  items.TakeSnapshot();
  text->InputData(u"typed");
  items.RestoreSnapshot();
  EXPECT_EQ(text->GetData(), u"init");
  EXPECT_EQ(text->modified, 0);

  auto* fixed = static_cast<CItemEx*>(add(items, u"fx,x,0,0,0,0,FORE,BACK,1,2,-1,4,5,6", Items::kItemEx));
  EXPECT_EQ(fixed->kind, kKindFixed);
  EXPECT_EQ(fixed->e[0], 1);
  auto* framed = static_cast<CItemEx*>(add(items, u"fy,x,0,0,0,0,FORE,BACK,1,2,3,-4,5,6", Items::kItemEx));
  EXPECT_EQ(framed->kind, kKindFixedPicture);
  EXPECT_EQ(framed->e[0], 0);
  auto* picture = static_cast<CItemEx*>(add(items, u"fz,x,0,0,0,0,FORE,BACK,1,2,3,4,5,6", Items::kItemEx));
  EXPECT_EQ(picture->kind, kKindPicture);
}

// The library's dictionary: bytewise CP932 order, add-only and replace-only writes, the cursor.
#include <gtest/gtest.h>

#include <atlbase.h>

#include <string>
#include <vector>

#include "CLCPropertyMap.h"

using qebo::qbwire::CLCPropertyMap;

namespace {

std::vector<std::u16string> Names(CLCPropertyMap& map) {
  std::vector<std::u16string> names;
  std::u16string name;
  CComVariant value;
  map.MoveFirst();
  while (map.GetNext(name, &value)) names.push_back(name);
  return names;
}

}  // namespace

TEST(PropertyMap, EntriesComeOutInByteOrderOfTheirAnsiKeys) {
  CLCPropertyMap map;
  for (const char16_t* name : {u"b", u"B", u"ア", u"", u"ab", u"a", u"あ", u"ｱ"})
    map.SetValue(name, CComVariant(1));
  // "" < "B" < "a" < "ab" < "b" < ｱ (0xB1) < あ (0x82A0) < ア (0x8341): Shift_JIS bytes compared unsigned
  EXPECT_EQ(Names(map), (std::vector<std::u16string>{u"", u"B", u"a", u"ab", u"b", u"あ", u"ア", u"ｱ"}));
  EXPECT_EQ(map.GetCount(), 8u);
}

TEST(PropertyMap, SetAddsOnlyAndUpdateReplacesOnly) {
  CLCPropertyMap map;
  EXPECT_TRUE(map.SetValue(u"k", CComVariant(u"first")));
  EXPECT_FALSE(map.SetValue(u"k", CComVariant(u"second")));
  EXPECT_EQ(map.Text(u"k"), u"first");
  EXPECT_FALSE(map.UpdateValue(u"absent", CComVariant(u"x")));
  EXPECT_EQ(map.GetCount(), 1u);
  EXPECT_TRUE(map.UpdateValue(u"k", CComVariant(u"third")));
  EXPECT_EQ(map.Text(u"k"), u"third");

  CComVariant out(42);
  EXPECT_FALSE(map.GetValue(u"K", &out));  // case matters
  EXPECT_EQ(out.vt, VT_EMPTY);             // an absent name leaves the output empty
}

TEST(PropertyMap, ByReferenceValuesAreKeptBySetAndDereferencedByUpdate) {
  CLCPropertyMap map;
  LONG target = 7;
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_I4 | VT_BYREF;
  ref.plVal = &target;
  map.SetValue(u"r", ref);
  CComVariant out;
  ASSERT_TRUE(map.GetValue(u"r", &out));
  EXPECT_EQ(out.vt, VT_I4 | VT_BYREF);
  EXPECT_EQ(out.plVal, &target);
  map.UpdateValue(u"r", ref);
  ASSERT_TRUE(map.GetValue(u"r", &out));
  EXPECT_EQ(out.vt, VT_I4);
  EXPECT_EQ(out.lVal, 7);
}

TEST(PropertyMap, NamesTheCodePageCannotHoldShareAnEntry) {
  CLCPropertyMap map;
  EXPECT_TRUE(map.SetValue(u"x\U0001F600", CComVariant(1)));
  EXPECT_FALSE(map.SetValue(u"x\U0001F601", CComVariant(2)));  // both become "x?"
  EXPECT_EQ(map.GetCount(), 1u);
}

TEST(PropertyMap, CursorAndRemoval) {
  CLCPropertyMap map;
  std::u16string name = u"untouched";
  CComVariant value(5);
  map.MoveFirst();
  EXPECT_FALSE(map.GetNext(name, &value));  // empty map: at the end at once
  EXPECT_EQ(name, u"untouched");
  EXPECT_EQ(value.lVal, 5);

  map.SetValue(u"a", CComVariant(1));
  map.SetValue(u"c", CComVariant(3));
  map.MoveFirst();
  ASSERT_TRUE(map.GetNext(name, &value));
  EXPECT_EQ(name, u"a");
  // The cursor now stands on "c": "d" sorts after it and is visited, "b" and "0" are not.
  map.SetValue(u"d", CComVariant(4));
  map.SetValue(u"b", CComVariant(2));
  map.SetValue(u"0", CComVariant(0));
  std::vector<std::u16string> rest;
  while (map.GetNext(name, &value)) rest.push_back(name);
  EXPECT_EQ(rest, (std::vector<std::u16string>{u"c", u"d"}));
  EXPECT_EQ(name, u"d");  // the end leaves the outputs as they were
  EXPECT_EQ(value.lVal, 4);

  EXPECT_TRUE(map.RemoveValue(u"b"));
  EXPECT_FALSE(map.RemoveValue(u"b"));
  map.ClearValues();
  EXPECT_EQ(map.GetCount(), 4u);
  CComVariant cleared(9);
  EXPECT_TRUE(map.GetValue(u"a", &cleared));
  EXPECT_EQ(cleared.vt, VT_EMPTY);
  map.MoveFirst();
  map.GetNext(name, &value);
  map.RemoveAll();
  EXPECT_EQ(map.GetCount(), 0u);
  EXPECT_FALSE(map.GetNext(name, &value));  // a cursor on a removed entry counts as the end
}

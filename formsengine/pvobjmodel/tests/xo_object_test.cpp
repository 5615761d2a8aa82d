#include <gtest/gtest.h>

#include "XoMessages.h"
#include "kroXOArrayProperty.h"
#include "kroXOContainer.h"
#include "kroXOObjectReference.h"
#include "kroXOScalarProperties.h"
#include "xo_support.h"

using namespace qebo::pvobjmodel;

namespace {

// Feeds lines to an object as the container does; the number of lines it took.
size_t Feed(kroXOObject& o, std::initializer_list<std::u16string_view> lines) {
  int state = 0;
  size_t used = 0;
  for (std::u16string_view line : lines) {
    size_t pos = 0, taken = 0;
    bool tookAny = false;
    do {
      state = o.Parse(line.substr(pos), {}, {}, {}, state, taken);
      pos += taken;
      tookAny = tookAny || taken > 0;
    } while (state && pos < line.size() && taken > 0);
    if (!state && !tookAny && used > 0) return used;
    ++used;
    if (!state) return used;
  }
  return used;
}

std::unique_ptr<kroXOObject> Box(kroXODefinition& d) {
  auto box = std::make_unique<kroXOObject>();
  box->SetObjectType(u"BOX");
  box->SetIdentifierTemplate(u"!Box");
  box->SetFormat(u"Id=<#id>\r\n<width>");
  auto width = std::make_unique<kroXONumberProperty>();
  width->SetName(u"width");
  box->AddProperty(std::move(width));
  d.AddObjectDefinition(std::move(box));
  return d.NewObject(u"BOX");
}

}  // namespace

TEST(XoObject, WidgetLinesReadAndWrite) {
  kroXODefinition d;
  auto w = d.NewObject(u"WIDGET");
  EXPECT_EQ(Feed(*w, {u"Id=5", u"N width=100", u"S caption=\"Hello\"", u"!Widget Id=6"}), 3u);
  EXPECT_EQ(w->CurrentId(), 5);
  ASSERT_EQ(w->PropertyCount(), 2u);
  EXPECT_EQ(w->PropertyAt(0)->Name(), u"caption");
  EXPECT_EQ(w->PropertyAt(0)->AsText(), u"Hello");
  EXPECT_EQ(w->PropertyAt(1)->Name(), u"width");
  EXPECT_EQ(w->PropertyAt(1)->AsLong(), 100);
  EXPECT_EQ(w->Identifier() + u" " + w->Text(), u"!Widget Id=5\r\nS caption=\"Hello\"\r\nN width=100\r\n");
}

TEST(XoObject, WidgetArraysAndContinuedTexts) {
  kroXODefinition d;
  auto w = d.NewObject(u"WIDGET");
  Feed(*w,
       {u"Id=8", u"A items=N items=1\\", u"N items=2", u"S note=\"one~\"", u"\"two\"", u"F ratio=0.5 N n=3"});
  auto* items = w->FindProperty(u"ITEMS");
  ASSERT_TRUE(items && items->IsArray());
  ASSERT_EQ(items->ElementCount(), 2u);
  EXPECT_EQ(items->Element(1)->AsLong(), 2);
  EXPECT_EQ(items->ArrayType(), u"NUMBER");
  EXPECT_EQ(w->FindProperty(u"note")->AsText(), u"one\r\ntwo");
  EXPECT_DOUBLE_EQ(w->FindProperty(u"ratio")->AsDouble(), 0.5);
  EXPECT_EQ(w->FindProperty(u"n")->AsLong(), 3);
  EXPECT_EQ(w->WidgetText(),
            u"A items=N items=1\\\r\nN items=2\r\nN n=3\r\nS note=\"one~\"\n\"two\"\r\nF ratio=0.500000\r\n");
}

TEST(XoObject, TemplateOverTwoLines) {
  kroXODefinition d;
  auto box = Box(d);
  EXPECT_EQ(Feed(*box, {u"Id=7", u"12"}), 2u);
  EXPECT_EQ(box->CurrentId(), 7);
  EXPECT_EQ(box->FindProperty(u"width")->AsLong(), 12);
  EXPECT_EQ(box->Text(), u"Id=7\r\n12");

  auto other = d.NewObject(u"BOX");
  int state = 0;
  size_t taken = 9;
  EXPECT_EQ(other->Parse(u"Id:7", {}, {}, {}, state, taken), 0);
  EXPECT_EQ(taken, 0u);
  EXPECT_FALSE(other->IsDefined());
}

TEST(XoObject, TemplateErrors) {
  kroXODefinition d;
  auto o = std::make_unique<kroXOObject>();
  o->SetObjectType(u"T");
  o->SetFormat(u"<missing>");
  int state = 0;
  size_t taken = 0;
  EXPECT_EQ(Failure([&] { o->Parse(u"1", {}, {}, {}, state, taken); }).text,
            "The object has no property named missing\n");
  o->SetFormat(u"Id=<#id>");
  EXPECT_EQ(Failure([&] { o->Parse(u"Id=x", {}, {}, {}, state = 0, taken); }).number, kXoIdentifierExpected);
  o->SetFormat(u"<#bogus>");
  o->SetDefined(true);
  EXPECT_EQ(Failure([&] { o->Text(); }).text, "Unknown special name #bogus\n");
  o->SetFormat(u"a\\<b> <none>");
  EXPECT_EQ(o->Text(), u"a<b> <none>");
}

TEST(XoObject, PropertiesSortedCaseBlind) {
  kroXOObject o;
  for (const char16_t* name : {u"b", u"C", u"a", u"E", u"d", u"g", u"f", u"h", u"i"}) {
    auto p = std::make_unique<kroXONumberProperty>();
    p->SetName(name);
    o.AddProperty(std::move(p));
  }
  auto dup = std::make_unique<kroXONumberProperty>();
  dup->SetName(u"A");
  kroXOProperty* kept = o.AddProperty(std::move(dup));
  EXPECT_EQ(kept->Name(), u"a");
  std::u16string order;
  for (size_t i = 0; i < o.PropertyCount(); ++i) order += o.PropertyAt(i)->Name();
  EXPECT_EQ(order, u"abCdEfghi");
  EXPECT_EQ(o.FindProperty(u"e")->Name(), u"E");
  EXPECT_EQ(Failure([&] { o.LookupProperty(u"zz"); }).number, kXoNoProperty);
}

TEST(XoObject, IdentifiersAndReferences) {
  kroXODefinition d;
  auto first = Box(d);
  auto second = d.NewObject(u"BOX");
  int32_t a = first->Id();
  auto plain = std::make_unique<kroXOObject>();
  plain->SetObjectType(u"OTHER");
  EXPECT_EQ(plain->Id(), a + 1);  // one counter for every type

  // References are re-pointed inside registered objects.
  kroXOObject holder;
  holder.SetObjectType(u"HOLDER");
  holder.Id();
  auto* refPtr =
      static_cast<kroXOObjectReference*>(holder.AddProperty(std::make_unique<kroXOObjectReference>(u"BOX")));
  kroXOObjectReference& ref = *refPtr;
  ref.SetTarget(first.get());
  EXPECT_EQ(ref.TargetId(), a);
  EXPECT_EQ(ref.Text(), XoNumber(a));
  EXPECT_EQ(Failure([&] { ref.SetTarget(plain.get()); }).number, kXoWrongKind);

  // A second BOX read with the first's identifier takes it; the first moves on and the
  // reference follows it.
  second->ChangeId(a);
  EXPECT_EQ(second->CurrentId(), a);
  EXPECT_NE(first->CurrentId(), a);
  EXPECT_EQ(ref.Target(), first.get());
  EXPECT_EQ(ref.TargetId(), first->CurrentId());

  kroXOObjectReference byText(u"BOX");
  byText.SetText(XoNumber(a));
  EXPECT_EQ(byText.Target(), second.get());
  int state = 0;
  size_t taken = 0;
  byText.Parse(u"999999", {}, {}, {}, state, taken);
  EXPECT_EQ(taken, 6u);
  EXPECT_FALSE(byText.IsDefined());
  EXPECT_EQ(byText.Target(), nullptr);

  ref.SetTarget(second.get());
  second.reset();
  EXPECT_EQ(ref.Target(), nullptr);  // a destroyed target is not reached through its reference
}

TEST(XoObject, NegativeIdentifierRegistersOnce) {
  {
    kroXOContainer c;
    c.ParseString(u"!Widget Id=-1\nN a=1", false);
    kroString text;
    c.WriteString(text);  // draws a fresh identifier for the object read with -1
    EXPECT_NE(c.Roots()[0]->CurrentId(), -1);
  }
  // The destroyed object left no entry behind that a lookup would reach.
  kroXOObjectReference r(u"WIDGET");
  int state = 0;
  size_t taken = 0;
  r.Parse(u"-1", {}, {}, {}, state, taken);
  EXPECT_EQ(r.Target(), nullptr);
}

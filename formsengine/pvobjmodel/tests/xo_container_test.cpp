#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include <testsupport/testroot.h>

#include "XoMessages.h"
#include "kroXOContainer.h"
#include "kroXOObjectReference.h"
#include "kroXOScalarProperties.h"
#include "xo_support.h"

using namespace qebo::pvobjmodel;
namespace fs = std::filesystem;

namespace {

std::u16string W(const fs::path& p) { return std::u16string(p.u16string()); }

std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

fs::path Data(const char* name) { return qebo::test::sourceDir() / "testdata/forms" / name; }

struct TempDir {
  TempDir() : path(fs::temp_directory_path() / ("xo-test-" + std::to_string(::getpid()))) {
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  fs::path path;
};

}  // namespace

TEST(XoContainer, ReadsSharedAndRootObjects) {
  {
    kroXOContainer c;
    c.ParseFile(W(Data("xo-data.txt")), false);
    EXPECT_EQ(c.Count(), 1u);
    ASSERT_EQ(c.Shared().size(), 1u);
    kroXOObject* root = c.RootObject();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->CurrentId(), 5);
    EXPECT_EQ(root->FindProperty(u"title")->AsText(), u"Root \r\nform");
    EXPECT_EQ(root->FindProperty(u"items")->ElementCount(), 2u);
    auto* link = static_cast<kroXOObjectReference*>(root->FindProperty(u"link"));
    EXPECT_EQ(link->Target(), c.Shared()[0].get());
    EXPECT_EQ(c.FindObjectById(3), c.Shared()[0].get());

    kroString text;
    c.WriteString(text);
    EXPECT_EQ(
        U8(text),
        "^!Widget Id=3\r\nS caption=\"Shared\"\r\nN width=10\r\n"
        "!Widget Id=5\r\nA items=N items=1\\\r\nN items=2\r\nR link=3\r\nS title=\"Root ~\"\n\"form\"\r\n");
  }

  kroXOContainer rootOnly;
  rootOnly.ParseFile(W(Data("xo-data.txt")), true);
  EXPECT_EQ(rootOnly.Count(), 1u);
  EXPECT_TRUE(rootOnly.Shared().empty());
}

TEST(XoContainer, StringRoundTripIsExact) {
  const std::u16string text =
      u"!Widget Id=41\r\nN a=1\r\nS b=\"x \"\"q\"\"\"\r\n!Widget Id=42\r\nF c=2.500000\r\n";
  kroXOContainer c;
  c.ParseString(text, false);
  EXPECT_EQ(c.Count(), 2u);
  EXPECT_EQ(c.RootObject(), nullptr);  // two root objects
  kroString out;
  c.WriteString(out);
  EXPECT_EQ(out, text);
}

TEST(XoContainer, LineRules) {
  struct Case {
    const char16_t* text;
    size_t roots;
  } cases[] = {
      {u"!Widgetx Id=1\r\nN a=1", 0},              // the identifier must end at white space
      {u"\n\n!Widget Id=1\rN a=1\n\r!Widget", 2},  // CR, LF and LF CR end lines; the last has no end
      {u"comment\n!Widget Id=2\nN a=1", 1},        // an open object is kept at the end
      {u"", 0},
  };
  for (const Case& c : cases) {
    kroXOContainer container;
    container.ParseString(c.text, false);
    EXPECT_EQ(container.Count(), c.roots) << U8(c.text);
  }
}

TEST(XoContainer, ParseErrorsNameTheLine) {
  kroXOContainer c;
  XoFailure f = Failure([&] { c.ParseString(u"!Widget Id=1\nN a=1\n!Widget Id=x", false); });
  EXPECT_EQ(f.text,
            "Error Parsing Input File !Widget Id=1\nN a=1\n!Widget Id=x\nLine Number 3: "
            "An identifier number was expected: x\n\n");
  EXPECT_EQ(c.Count(), 1u);  // the object completed before the error stays

  f = Failure([&] { c.ParseFile(u"/nonexistent/xo.txt", false); });
  EXPECT_EQ(f.text.rfind("Error Parsing Input File /nonexistent/xo.txt\nLine Number 0: ", 0), 0u) << f.text;
}

TEST(XoContainer, ClearAndReadAgainForgetsOldIdentifiers) {
  kroXOContainer c;
  c.ParseString(u"!Widget Id=70\nN a=1", false);
  c.ParseString(u"!Widget Id=71\nN a=1", false);
  EXPECT_EQ(c.FindObjectById(70), nullptr);
  EXPECT_NE(c.FindObjectById(71), nullptr);
}

TEST(XoContainer, MergedSharedObjects) {
  kroXOContainer c;
  kroXODefinition& d = c.Definition();
  auto shared = d.NewObject(u"WIDGET");
  auto n = std::make_unique<kroXONumberProperty>();
  n->SetName(u"v");
  n->AssignLong(1);
  shared->AddProperty(std::move(n));
  kroXOObject* kept = c.AddSharedObject(std::move(shared), true);

  // An outside object equal to the shared one: the reference ends on the shared one.
  auto outside = d.NewObject(u"WIDGET");
  auto m = std::make_unique<kroXONumberProperty>();
  m->SetName(u"v");
  m->AssignLong(1);
  outside->AddProperty(std::move(m));
  auto root = d.NewObject(u"WIDGET");
  auto ref = std::make_unique<kroXOObjectReference>(u"WIDGET");
  ref->SetName(u"r");
  ref->SetTarget(outside.get());
  root->AddProperty(std::move(ref));
  kroXOObject* rootKept = c.AddObject(std::move(root), true);
  EXPECT_EQ(c.Shared().size(), 1u);
  EXPECT_EQ(static_cast<kroXOObjectReference*>(rootKept->FindProperty(u"r"))->Target(), kept);
}

TEST(XoContainer, CyclicReferencesAreAdoptedOnce) {
  kroXOContainer c;
  kroXODefinition& d = c.Definition();
  auto a = d.NewObject(u"WIDGET");
  auto b = d.NewObject(u"WIDGET");
  for (auto [from, to] : {std::pair{a.get(), b.get()}, std::pair{b.get(), a.get()}}) {
    auto r = std::make_unique<kroXOObjectReference>(u"WIDGET");
    r->SetName(u"r");
    r->SetTarget(to);
    from->AddProperty(std::move(r));
  }
  auto root = d.NewObject(u"WIDGET");
  auto r = std::make_unique<kroXOObjectReference>(u"WIDGET");
  r->SetName(u"r");
  r->SetTarget(a.get());
  root->AddProperty(std::move(r));
  c.AddObject(std::move(root), false);
  EXPECT_EQ(c.Shared().size(), 2u);
}

TEST(XoContainer, WriteFileReplacesTheMarkedSection) {
  TempDir dir;
  fs::path file = dir.path / "page.htm";
  std::ofstream(file, std::ios::binary)
      << "<html>\r\nSTART FORM DEFINITION\r\nold 1\r\nold 2\r\nend cft form definition--\r\ntail\r\n";
  kroXOContainer c;
  c.ParseString(u"!Widget Id=90\nN a=1", false);
  c.WriteFile(W(file), nullptr, u"start form definition", u"start form definition",
              u"END CFT FORM DEFINITION--");
  EXPECT_EQ(Slurp(file),
            "<html>\r\nSTART FORM DEFINITION\r\n\r\n!Widget Id=90\r\nN a=1\r\n\r\nEND CFT FORM "
            "DEFINITION--tail\r\n");

  std::ofstream(file, std::ios::binary) << "a\r\nb\r\n";
  c.WriteFile(W(file), nullptr, u"missing", u"missing", u"end");
  EXPECT_EQ(Slurp(file), "a\r\nb\r\n");
  for (const auto& entry : fs::directory_iterator(dir.path))
    EXPECT_EQ(entry.path().filename(), "page.htm");  // no temporary file is left behind
}

TEST(XoContainer, CreateAndDump) {
  TempDir dir;
  kroXOContainer c;
  c.ParseString(u"!Widget Id=95\nN a=1\nA l=S l=\"x\"", false);
  c.Create(W(dir.path / "out.xo"));
  EXPECT_EQ(Slurp(dir.path / "out.xo"), "\r\n!Widget Id=95\r\nN a=1\r\nA l=S l=\"x\"\r\n\r\n");
  c.DumpToFile(W(dir.path / "dump.txt"));
  EXPECT_EQ(
      Slurp(dir.path / "dump.txt"),
      "\n Object: WIDGET, Defined = 1\n  Property Name = a, Defined = 1, Type = NUMBER, Value = 1\n"
      "  Property Name = l, Defined = 1, Type = ARRAY\n   Array Property Name = l, Type = STRING, Count = 1\n"
      "    Property Name = l, Defined = 1, Type = STRING, Value = \"x\"\n");
}

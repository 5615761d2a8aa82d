#include <gtest/gtest.h>
#include <testsupport/testroot.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "CItemLink.h"
#include "CKVPFile.h"
#include "Download.h"
#include "PathUtil.h"

using namespace qebo::kvsheet;

namespace {

std::u16string fixture(const char* name) {
  std::string p = (qebo::test::sourceDir() / "testdata/kvsheet" / name).string();
  return std::u16string(p.begin(), p.end());
}

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A record model that takes the document entity and DTD as written and finds every absolute
// path; what it saw is kept for the tests.
struct Seen {
  std::string dcl, dtd;
  std::vector<std::string> folderFiles;
  int loadResult = 1;
  bool hasRoot = true;
} seen;

class FakeModel : public PackageModel {
 public:
  int LoadDocument(std::u16string_view dclPath) override {
    std::string path = NativePath(dclPath);
    seen.dcl = slurp(path);
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    seen.folderFiles.clear();
    for (const auto& e : std::filesystem::directory_iterator(folder))
      seen.folderFiles.push_back(e.path().filename().string());
    std::sort(seen.folderFiles.begin(), seen.folderFiles.end());
    if (std::filesystem::exists(folder / "shinkoku.dtd"))
      seen.dtd = slurp((folder / "shinkoku.dtd").string());
    return seen.loadResult;
  }
  bool BuildTree() override { return seen.hasRoot; }
  bool CreateRoot() override { return true; }
  std::optional<std::u16string> FindNode(std::u16string_view xpath) override {
    if (!xpath.starts_with(u"/")) return std::nullopt;
    return std::u16string(xpath);
  }
  bool IsElementWithoutText(std::u16string_view) override { return false; }
};

class Package : public ::testing::Test {
 protected:
  void SetUp() override {
    seen = Seen();
    CKVPFile::SetModelFactory(
        []() -> std::unique_ptr<PackageModel> { return std::make_unique<FakeModel>(); });
    ASSERT_TRUE(CreateUniqueTempFolder(folder));
    original = slurp(NativePath(fixture("package.kvp")));
  }
  void TearDown() override {
    CKVPFile::SetModelFactory(nullptr);
    std::filesystem::remove_all(NativePath(folder));
  }
  // The fixture with one text replaced, as a package of its own.
  std::u16string variant(const std::string& from, const std::string& to) {
    std::string text = original;
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    std::u16string path = folder + u"variant.kvp";
    std::ofstream(NativePath(path), std::ios::binary) << text;
    return path;
  }
  std::u16string folder;
  std::string original;
};

}  // namespace

TEST_F(Package, LoadsEverySection) {
  CKVPFile kvp;
  ASSERT_EQ(kvp.LoadFile(fixture("package.kvp")), CKVPFile::kLoaded);
  EXPECT_EQ(kvp.IsPackage(), 1);
  EXPECT_EQ(kvp.FormatVersion(), 700u);
  EXPECT_EQ(kvp.GetDclInfo()->GetSystemId(), u"shinkoku.dtd");
  EXPECT_EQ(kvp.GetDclInfo()->GetText(),
            u"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<!DOCTYPE 申告 SYSTEM \"shinkoku.dtd\">\n");
  // The model read the document entity and the DTD as UTF-16LE with a byte order mark and CR LF,
  // in a private folder that is gone after the load.
  EXPECT_EQ(seen.folderFiles, (std::vector<std::string>{"shinkoku.dtd", "temp.dcl"}));
  EXPECT_EQ(seen.dcl.substr(0, 6), std::string("\xFF\xFE<\0?\0", 6));
  EXPECT_NE(seen.dcl.find(std::string(">\0\r\0\n\0", 6)), std::string::npos);
  EXPECT_EQ(seen.dtd.substr(0, 4), std::string("\xFF\xFE<\0", 4));

  CSheetParam* sheet = kvp.GetSheetDesignInfo()->GetSheetParam();
  EXPECT_EQ(sheet->GetNameSecondField(), u"申告書");
  EXPECT_EQ(sheet->items.GetCount(), 3);
  EXPECT_EQ(sheet->GetKeyCommand(27, 0), 0);  // the default keys are dropped
  auto* logo = static_cast<CItemLink*>(sheet->items.GetItem(u"logo"));
  EXPECT_TRUE(logo->image);  // read from the companion copied beside the temporary definition
  EXPECT_EQ(sheet->definitionFile, fixture("package.kvp"));

  CRelationInfo* rel = kvp.GetRelationInfo();
  ASSERT_EQ(rel->GetCount(), 2);  // the second binding of "amount" is dropped
  EXPECT_EQ(rel->GetRelation(0)->GetXPath(), u"/申告[1]/氏名[1]/text()[1]");
  EXPECT_EQ(rel->GetRelation(1)->GetItemName(), u"amount");
  EXPECT_EQ(rel->GetMarkedEntryCount(), 1);
  EXPECT_TRUE(rel->IsMarked(*rel->GetRelation(1)));
  EXPECT_FALSE(rel->IsMarked(*rel->GetRelation(0)));
  EXPECT_EQ(rel->FindByItem(u"name"), rel->GetRelation(0));
  EXPECT_EQ(rel->FindByXPath(u"/申告[1]/金額[1]/text()[1]"), rel->GetRelation(1));

  CDatabaseInfo* db = kvp.GetDatabaseInfo();
  EXPECT_EQ(db->GetXMLOutputDBRoot(), u"C:\\records");
  EXPECT_EQ(db->GetXMLOutputDirPathRule(), u"%name%");
  EXPECT_EQ(db->GetXMLOutputFileNameRule(), u"%[3]%.xml");
  EXPECT_FALSE(db->GetUseServer());  // only "TRUE"
  EXPECT_EQ(db->GetServerURL(), u"https://127.0.0.1/kv");
  EXPECT_EQ(db->GetCSVCRReplace(), u"\\n");
  EXPECT_FALSE(db->GetOutputDoctype());
  EXPECT_EQ(db->GetCharCode(), 1);
  EXPECT_EQ(db->GetErrorLogPath(), u"sp.log");
}

TEST_F(Package, LoadResults) {
  struct Case {
    const char* from;
    const char* to;
    int result;
  } cases[] = {
      {"Version 7.00", "Version 7.99", 0},
      {"Version 7.00", "Version 8.00", 5},
      {"Version 7.00", "Version 6.99", 5},
      {"PARAMETER_FILE_RELATION_SECTION_START", "RELATION", 4},
      {"PARAMETER_FILE_DATABASE_SECTION_END", "END", 4},
      {"-> amount\r\n", "-> nosuch\r\n", 2},
      {"<-> name\r\n", "<-> name\r\nrelative <-> amount\r\n", 2},
      {"\"shinkoku.dtd\"", "\"..\\\\..\\\\x.dtd\"", 2},
      {"\"shinkoku.dtd\"", "\"/tmp/x.dtd\"", 2},
      {"ITEMLINK", "'TEMLINK", 0},
  };
  for (const auto& c : cases) {
    CKVPFile kvp;
    EXPECT_EQ(kvp.LoadFile(variant(c.from, c.to)), c.result) << c.from << " -> " << c.to;
  }
  // The DATABASE section placed before RELATION is not found.
  {
    std::string text = original;
    size_t r0 = text.find("PARAMETER_FILE_RELATION_SECTION_START");
    size_t d0 = text.find("PARAMETER_FILE_DATABASE_SECTION_START");
    size_t d1 = text.find("never read");
    std::string swapped = text.substr(0, r0) + text.substr(d0, d1 - d0) + text.substr(r0, d0 - r0);
    std::u16string path = folder + u"swapped.kvp";
    std::ofstream(NativePath(path), std::ios::binary) << swapped;
    CKVPFile kvp;
    EXPECT_EQ(kvp.LoadFile(path), CKVPFile::kMarkerMissing);
  }
  // A document entity without a system identifier writes only temp.dcl.
  {
    CKVPFile kvp;
    EXPECT_EQ(kvp.LoadFile(variant(" SYSTEM \"shinkoku.dtd\"", "")), 0);
    EXPECT_EQ(seen.folderFiles, (std::vector<std::string>{"temp.dcl"}));
  }
  seen.loadResult = 0;
  CKVPFile failed;
  EXPECT_EQ(failed.LoadFile(fixture("package.kvp")), 2);
  seen.loadResult = 1;
  seen.hasRoot = false;
  EXPECT_EQ(failed.LoadFile(fixture("package.kvp")), 10);
  EXPECT_EQ(failed.LoadFile(folder + u"absent.kvp"), 2);
  std::ofstream(NativePath(folder + u"empty.kvp")) << "";
  EXPECT_EQ(failed.LoadFile(folder + u"empty.kvp"), 2);
  CKVPFile::SetModelFactory(nullptr);
  EXPECT_EQ(failed.LoadFile(fixture("package.kvp")), 2);
}

TEST_F(Package, BareDefinitionAndDownloads) {
  std::u16string bare = folder + u"bare.kvp";
  std::ofstream(NativePath(bare), std::ios::binary)
      << "NAME x,y\r\nITEM 1,a,x,0,0,1,1,0,0,0,0,0,,0,0,1,0,1,1,0,S\r\n";
  CKVPFile kvp;
  ASSERT_EQ(kvp.LoadFile(bare), 0);
  EXPECT_EQ(kvp.IsPackage(), 0);
  EXPECT_EQ(kvp.GetDclInfo(), nullptr);
  EXPECT_EQ(kvp.GetSheetDesignInfo()->GetSheetParam()->items.GetCount(), 1);

  EXPECT_EQ(kvp.LoadFromServer(u"https://127.0.0.1/p.kvp"), CKVPFile::kDownloadFailed);
  static std::vector<std::u16string> fetched;
  SetDownloadFunction([](std::u16string_view url, std::u16string_view local) {
    fetched.emplace_back(local);
    std::string name = url.ends_with(u"kvx") ? "package.kvx" : "package.kvp";
    std::filesystem::copy_file((qebo::test::sourceDir() / "testdata/kvsheet" / name), NativePath(local),
                               std::filesystem::copy_options::overwrite_existing);
    return true;
  });
  EXPECT_EQ(kvp.LoadFromServer(u"https://127.0.0.1/p.kvp"), 0);
  SetDownloadFunction(nullptr);
  EXPECT_TRUE(
      static_cast<CItemLink*>(kvp.GetSheetDesignInfo()->GetSheetParam()->items.GetItem(u"logo"))->image);
  ASSERT_EQ(fetched.size(), 2u);
  for (const auto& f : fetched) EXPECT_FALSE(FileExistsNotEmpty(f, true));
  EXPECT_EQ(CKVPFile::HeaderVersion(u"KIVO-ENTRY/WRITER Sheet Definition File, Format Version 7.5a0"), 750u);
}

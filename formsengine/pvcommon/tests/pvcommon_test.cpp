#include <gtest/gtest.h>
#include <sys/stat.h>

#include <pvcommon/kroBufferedStream.h>
#include <pvcommon/kroCComVariant.h>
#include <pvcommon/kroResources.h>
#include <pvcommon/kroString.h>
#include <pvcommon/kroThreadHeap.h>
#include <pvcommon/kroThreadSlots.h>
#include <pvcommon/kroUniqueValue.h>
#include <pvcommon/kroCodePage.h>
#include <pvcommon/kroException.h>
#include <pvcommon/kroFilePath.h>
#include <pvcommon/kroGeometry.h>
#include <pvcommon/kroFileUrl.h>
#include <pvcommon/kroLibraryVariant.h>
#include <pvcommon/kroUnitSpan.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

using namespace qebo::pvcommon;

namespace {

template <class F>
int32_t MessageOf(F&& f) {
  try {
    f();
  } catch (kroExFull& e) {
    return e.Entry(0).number;
  }
  return 0;
}

}  // namespace

TEST(Message, FormatsPlaceholdersOneArgumentAtATime) {
  kroMessage m(u"%d items (%x)");
  m << 12 << 171;
  EXPECT_EQ(m.Text(), u"12 items (AB)");
  EXPECT_EQ(kroMessage(u"100%%").Text(), u"100%");
  EXPECT_EQ(kroMessage(u"a%").Text(), u"a");
  kroMessage unit(kMsgUnknownUnit);
  unit << 7;
  EXPECT_EQ(unit.Text(), u"Unknown unit code 07");
  kroMessage text(kMsgRenameFailed);
  text << std::u16string_view(u"a.txt") << "b.txt";
  EXPECT_EQ(text.Text(), u"Error renaming file a.txt as b.txt.");
  kroMessage chars(u"[%c|%d|%s]");
  chars << u'x' << u'A' << std::u16string_view(u"t");
  EXPECT_EQ(chars.Text(), u"[x|65|t]");
}

TEST(Exception, EntriesLoadTheirTextsWhenShown) {
  kroExFull ex(kMsgOpenFailed);
  EXPECT_FALSE(ex.Entry(0).loaded);
  ex.Add(kMsgFileName, u"File name: a.txt");
  kroExFull front(kMsgSeekFailed);
  ex.Append(front, false);
  EXPECT_EQ(ex.FullText(),
            u"Error seeking to a new location in file\nUnable to open or create file\nFile name: a.txt\n");
  kroExMemory memory;
  EXPECT_EQ(memory.Entry(0).text, u"Unable to allocate memory");
}

TEST(Exception, SystemErrorCarriesFileAndSystemText) {
  try {
    kroThrowSystemError(2, kMsgDeleteFailed, u"/x/y");
    FAIL();
  } catch (kroExFull& e) {
    ASSERT_EQ(e.Count(), 3);
    EXPECT_EQ(e.FullText(), u"Error deleting file.\nFile name: /x/y\nNo such file or directory\n");
  }
}

TEST(CodePage, NamesGiveNumbers) {
  struct Case {
    std::u16string_view name;
    int32_t fromName, accepted;
  } cases[] = {
      {u"ISO-2022-JP-2", 50222, 50222},
      {u"iso_2022_jp_2", 50222, 50222},
      {u"ISO2022JP2", 50222, 50222},
      {u"ISO-2022-JP", 50220, 50220},
      {u"utf-16", 65002, 65002},
      {u"UTF-16BE", 65003, 65003},
      {u"x-utf-16le", 65004, 65004},
      {u"Shift_JIS", 932, 932},
      {u"latin-1", 1252, 1252},
      {u"ISO-8859-2", 0, 1250},
      {u"ISO-8859-6", 0, 0},
      {u"ACP_1252", 1252, 1252},
      {u"OEMCP_850", 850, 850},
      {u"utf-8", 65001, 65001},
      {u"roman8", kCpRoman8, 0},
      {u"klingon", 0, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(kroCodePageFromName(c.name), c.fromName) << std::string(c.name.begin(), c.name.end());
    EXPECT_EQ(kroCodePage::NumberForName(c.name), c.accepted) << std::string(c.name.begin(), c.name.end());
  }
  EXPECT_EQ(kroCodePage::NameOf(932), u"ACP_932");
  EXPECT_EQ(kroCodePage::StandardName(1255), u"ISO_8859-8:1988");
  EXPECT_EQ(kroCodePage::NameOf(12345), u"");
}

TEST(CodePage, ConvertsThroughItsOwnCodecs) {
  std::u16string text = u"a\u00e9\u3042\U0001F600";
  auto utf8 = kroCodePage::ForNumber(kCpUtf8);
  std::string bytes = utf8->ToMultiByte(text);
  // The emoji's surrogate halves are encoded one by one.
  EXPECT_EQ(bytes, "a\xC3\xA9\xE3\x81\x82\xED\xA0\xBD\xED\xB8\x80");
  EXPECT_EQ(utf8->ToWide(bytes), text);
  EXPECT_EQ(utf8->ToWide("\xEF\xBB\xBFok\xC0\x80!"), u"ok");  // mark skipped, an overlong form ends it

  auto be = kroCodePage::ForNumber(kCpUtf16);
  EXPECT_EQ(be->ToMultiByte(u"A"), std::string("\0A", 2));
  EXPECT_EQ(be->ToWide(std::string("\xFF\xFE"
                                   "A\0",
                                   4)),
            u"A");  // the mark decides the order
  auto sjis = kroCodePage::ForNumber(kCpShiftJis);
  EXPECT_EQ(sjis->ToMultiByte(u"\u3042"), "\x82\xA0");
  EXPECT_TRUE(sjis->IsLeadByte(0x82));
  EXPECT_EQ(kroCodePage::ForNumber(1252), nullptr);
  EXPECT_EQ(kroCodePage::Default().Number(), 932);
  EXPECT_EQ(kroDetectEncodingName("\xFE\xFFx"), u"UTF-16BE");
  EXPECT_EQ(kroUtf8Decode("\xF8\x88\x80\x80\x80", 0).value, 0x200000);
}

TEST(UnitSpan, ConvertsBetweenGrids) {
  EXPECT_EQ(kroUnitSpan::ConvertGrid(3, 1, 72000), 635000);
  EXPECT_EQ(kroUnitSpan::ConvertGrid(3, 0, 1), 14);
  EXPECT_EQ(kroUnitSpan::ConvertGrid(2, 3, 12345), 1235);
  EXPECT_EQ(kroUnitSpan::ConvertGrid(2, 3, -12345), -1235);
  EXPECT_EQ(kroUnitSpan::ConvertGrid(255, 3, 42), 42);
  EXPECT_EQ(MessageOf([] { kroUnitSpan::ConvertGrid(3, 255, 1); }), kMsgUnknownUnit);
  kroUnitSpan inch(3, 72000), cm(1, 635000), pt(19, 72000);
  EXPECT_TRUE(inch == cm && cm == inch && inch == pt && pt == inch);
  kroUnitSpan sum(19, 1000);
  sum += kroUnitSpan(3, 500);
  EXPECT_EQ(sum.Value(), 1500);
  EXPECT_EQ(kroUnitSpan(19, 7).MulDiv(2540, 720).Value(), 25);
  EXPECT_EQ(kroUnitSpan(1.5, 19).Value(), 1500);
}

TEST(UnitSpan, FormatsAndParses) {
  struct Format {
    int32_t unit, value;
    int decimals;
    std::u16string_view text;
  } formats[] = {{35, 0, 8, u"0mp"},       {255, 0, 8, u"0"},        {19, 10, 8, u"0.01pt"},
                 {19, 1000, 8, u"1pt"},    {1, 3, 8, u"0.00001cm"},  {19, 12345, 2, u"12.34pt"},
                 {3, 72000, 8, u"1in"},    {3, 18000, 8, u"0.25in"}, {17, -75000, 8, u"-3mm"},
                 {19, 12500, 8, u"12.5pt"}};
  for (const auto& f : formats) EXPECT_EQ(kroUnitSpan(f.unit, f.value).Format(f.decimals), f.text);

  struct Parse {
    std::u16string_view text;
    int32_t unit, value;
  } parses[] = {{u"12.5pt", 19, 12500}, {u"0.25in", 3, 18000}, {u"12 mm", 17, 300000},    {u"7", 3, 504000},
                {u"7i", 3, 504000},     {u"7 Mp", 35, 7},      {u"7 meters", 17, 175000}, {u".5in", 3, 36000},
                {u"-1.5pt", 19, -1500}, {u"2.54cm", 1, 635000}};
  for (const auto& p : parses) {
    kroUnitSpan s = kroUnitSpan::Parse(p.text);
    EXPECT_EQ(s.Unit(), p.unit) << std::string(p.text.begin(), p.text.end());
    EXPECT_EQ(s.Value(), p.value) << std::string(p.text.begin(), p.text.end());
  }
  EXPECT_EQ(kroUnitSpan::UnitFromName(u"inch"), 3);
  EXPECT_EQ(kroUnitSpan::UnitFromName(u"points"), 19);
  EXPECT_EQ(kroUnitSpan::UnitFromName(u"meter"), 1);
  EXPECT_EQ(kroUnitSpan::UnitFromName(u"mm"), 17);
  EXPECT_EQ(kroUnitSpan::UnitFromName(u"furlong", 19), 19);
}

TEST(Angle, StaysWithinOneTurn) {
  kroAngle a;
  a.SetDegrees(359.9995);
  EXPECT_EQ(a.Millidegrees(), 359999);
  EXPECT_EQ(MessageOf([&] { a.SetDegrees(360.0); }), kMsgAngleRange);
  EXPECT_EQ(MessageOf([&] { a.SetDegrees(-0.001); }), kMsgAngleRange);
  kroAngle b, c;
  b.SetDegrees(350.0);
  c.SetDegrees(20.0);
  EXPECT_EQ((b + c).Millidegrees(), 10000);
  EXPECT_EQ((c - b).Millidegrees(), 30000);
  b.SetDegrees(10.0);
  EXPECT_EQ((b - c).Millidegrees(), 350000);
}

namespace {
class CopyHandler : public kroUrlHandler {
 public:
  explicit CopyHandler(std::u16string path) : path_(std::move(path)) {}
  std::u16string MakeLocalCopy(std::u16string_view) override {
    std::ofstream(std::string(path_.begin(), path_.end())) << "copy";
    return path_;
  }
  void StoreBack(std::u16string_view, std::u16string_view) override {}
  std::u16string path_;
};
}  // namespace

TEST(FileUrl, ResolvesNamesToLocalFiles) {
  struct Case {
    std::u16string_view name, local, url;
  } cases[] = {{u"FILE:///c|/a.txt", u"c:/a.txt", u"FILE:///c|/a.txt"},
               {u"File:///dir/b.txt", u"dir/b.txt", u"File:///dir/b.txt"},
               {u"a.txt", u"a.txt", u"File:///a.txt"},
               {u"folder/", u"folder/", u"folder/"}};
  for (const auto& c : cases) {
    kroFileUrl f(c.name);
    EXPECT_EQ(f.LocalPath(), c.local);
    EXPECT_EQ(f.Url(), c.url);
  }
  EXPECT_EQ(MessageOf([] { kroFileUrl f(u"ftp://host/a.txt"); }), kMsgNoUrlHandler);

  std::u16string copy = kroMakeTempName({}, u"dat");
  kroSetUrlHandler(std::make_unique<CopyHandler>(copy));
  std::string path(copy.begin(), copy.end());
  {
    kroFileUrl f(u"https://host/a.txt");
    EXPECT_EQ(f.LocalPath(), copy);
    EXPECT_TRUE(f.Downloaded());
    EXPECT_TRUE(std::ifstream(path).good());
  }
  EXPECT_FALSE(std::ifstream(path).good());  // the copy goes with the object
  {
    kroBufferedStream s;
    s.Open(u"https://host/b.txt", {0, 1, 1, 0});
    EXPECT_TRUE(std::ifstream(path).good());  // kept while the stream reads it
    std::u16string line;
    ASSERT_TRUE(s.ReadLine(line));
    EXPECT_EQ(line, u"copy");
    s.Close();
    EXPECT_FALSE(std::ifstream(path).good());
  }
  kroSetUrlHandler(nullptr);
}

TEST(FileUrl, TempFilesAreClaimedExclusively) {
  std::u16string dir = kroMakeTempName({}, u"d");
  kroFilePath(dir).CreateDirectory();
  std::u16string a = kroCreateTempFile(dir), b = kroCreateTempFile(dir, u"xml");
  EXPECT_NE(a, b);
  EXPECT_TRUE(kroFilePath(a).Exists());
  struct stat st {};
  ASSERT_EQ(::stat(std::string(a.begin(), a.end()).c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(MessageOf([&] { kroCreateTempFile(dir + u"/missing"); }), kMsgOpenFailed);
  kroDeleteTree(dir, true);
}

TEST(FileUrl, TempNamesDifferByCounter) {
  std::u16string a = kroMakeTempName(u"/d"), b = kroMakeTempName(u"/d/", u".xml");
  ASSERT_EQ(a.substr(0, 4), u"/d/_");
  EXPECT_NE(a.substr(0, a.size() - 4), b.substr(0, b.size() - 4));
  EXPECT_EQ(a.substr(a.size() - 4), u".tmp");
  EXPECT_EQ(b.substr(b.size() - 4), u".xml");
  // Four numbers, each closed by a digit from g to v.
  int ends = 0;
  for (char16_t c : a.substr(4, a.size() - 8)) ends += c >= u'g' && c <= u'v';
  EXPECT_EQ(ends, 4);
}

namespace {

struct TempFile {
  std::string path = [] {
    std::u16string n = kroMakeTempName({});
    return std::string(n.begin(), n.end());
  }();
  std::u16string name() const { return std::u16string(path.begin(), path.end()); }
  std::string bytes() const {
    std::ifstream f(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  }
  void put(std::string_view b) const { std::ofstream(path, std::ios::binary) << b; }
  ~TempFile() { std::remove(path.c_str()); }
};

}  // namespace

TEST(BufferedStream, CompactIntegers) {
  struct Case {
    int32_t value;
    bool isSigned;
    std::string bytes;
  } cases[] = {{0, true, std::string(1, '\0')},
               {63, true, "\x3F"},
               {64, true, std::string("\x81\x00", 2)},
               {-1, true, "\x40"},
               {-64, true, "\x7F"},
               {-65, true, "\x81\x40"},
               {INT32_MAX, true, "\x8F\xFF\xFF\xFF\x3F"},
               {INT32_MAX, false, "\x87\xFF\xFF\xFF\x7F"},
               {127, false, "\x7F"},
               {128, false, std::string("\x81\x00", 2)}};
  for (const auto& c : cases) {
    TempFile f;
    kroBufferedStream s;
    s.Open(f.name(), {1, 1, 0, 0});
    c.isSigned ? s.WriteInt(c.value) : s.WriteUInt(static_cast<uint32_t>(c.value));
    s.Close();
    EXPECT_EQ(f.bytes(), c.bytes) << c.value;
    s.Open(f.name(), {0, 1, 1, 0});
    EXPECT_EQ(c.isSigned ? s.ReadInt() : static_cast<int32_t>(s.ReadUInt()), c.value);
    EXPECT_EQ(MessageOf([&] { s.ReadUInt(); }), kMsgUnexpectedEnd);
  }
  TempFile f;
  kroBufferedStream s;
  s.Open(f.name(), {1, 1, 0, 0});
  s.WriteUInt(70000);
  s.Close();
  s.Open(f.name(), {0, 1, 1, 0});
  EXPECT_EQ(MessageOf([&] { s.ReadUInt16(); }), kMsgTruncation);
}

TEST(BufferedStream, LinesMarksAndLineBreaks) {
  struct Case {
    std::string file;
    std::vector<std::u16string> lines;
  } cases[] = {
      {std::string("\xFF\xFE"
                   "a\0\r\0\n\0b\0",
                   10),
       {u"a", u"b"}},
      {"\xEF\xBB\xBF\xE3\x81\x82\nx", {u"\u3042", u"x"}},
      {"one\rtwo\r\nthree\n", {u"one", u"two", u"three"}},
      {"\x82\xA0", {u"\u3042"}},  // CP932 by default
  };
  for (const auto& c : cases) {
    TempFile f;
    f.put(c.file);
    kroBufferedStream s;
    s.Open(f.name(), {0, 0, 1, 0});
    std::vector<std::u16string> lines;
    std::u16string line;
    while (s.ReadLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, c.lines) << c.file;
  }

  TempFile f;
  kroBufferedStream s;
  s.Open(f.name(), {1, 0, 0, 0});
  s.WriteText(u"a\nb");
  s.WriteText(u"a\rb", true);
  s.Close();
  EXPECT_EQ(f.bytes(), "a\r\nba\r\nb\r\n");

  EXPECT_EQ(MessageOf([&] { s.Open(f.name(), {0, 1, 2, 0}); }), kMsgFileMustNotExist);
  EXPECT_EQ(MessageOf([&] { s.Open(f.name() + u".none", {0, 1, 1, 0}); }), kMsgFileNotExist);
  s.Open(f.name(), {0, 1, 1, 0});
  EXPECT_EQ(MessageOf([&] { s.WriteByte(1); }), kMsgWriteReadOnly);
  s.Open(f.name(), {1, 1, 0, 0});
  char c;
  EXPECT_EQ(MessageOf([&] { s.Read(&c, 1); }), kMsgReadWriteOnly);
  EXPECT_EQ(MessageOf([&] { s.SetConverter(*kroCodePage::ForNumber(kCpUtf16LE)); }), kMsgUtf16Binary);
}

TEST(BufferedStream, BuffersAcrossRefillsAndSeeks) {
  TempFile f;
  std::string data(2300, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i % 251);
  f.put(data);
  kroBufferedStream s;
  s.Open(f.name(), {2, 1, 1, 0});
  std::string got(2500, '\0');
  EXPECT_EQ(s.Read(got.data(), 2500), 2300u);
  EXPECT_TRUE(s.AtEnd());
  EXPECT_EQ(got.substr(0, 2300), data);
  s.Seek(1500, 0);
  EXPECT_EQ(s.ReadByte(), static_cast<uint8_t>(1500 % 251));
  s.Seek(10, 0);
  s.WriteByte(0xEE);  // read and write: the write lands at the logical position
  s.Close();
  data[10] = '\xEE';
  EXPECT_EQ(f.bytes(), data);
}

TEST(LibraryVariant, OlderFormsKeepTheirDifferences) {
  struct Case {
    std::u16string_view name;
    int32_t common, objectModel, formHost;
  } cases[] = {{u"ISO-8859-6", 0, 1256, 1256},
               {u"ISO-8859-4", 0, 0, 0},
               {u"Big5", 0, 0, 0},
               {u"BIGFIVE", 950, 950, 950},
               {u"windows-1250", 0, 0, 0},
               {u"UTF-16", 65002, 0, 65002},
               {u"Shift_JIS", 932, 932, 932},
               {u"10", 932, 932, 932},
               {u"850", 850, 850, 850},
               {u"Latin1", 1252, 1252, 1252},
               {u"ISO-2022-JP", 50220, 0, 50220},
               {u"FSSUTF", 65001, 65001, 65001},
               {u"437", 0, 437, 0},
               {u"ACP_1252", 1252, 1252, 1252},
               {u"EUC-JP", 0, 0, 0}};
  for (const auto& c : cases) {
    std::string name(c.name.begin(), c.name.end());
    kroSetLibraryVariant(kroLibraryVariant::Common);
    EXPECT_EQ(kroCodePage::NumberForName(c.name), c.common) << name;
    kroSetLibraryVariant(kroLibraryVariant::ObjectModel);
    EXPECT_EQ(kroCodePage::NumberForName(c.name), c.objectModel) << name;
    kroSetLibraryVariant(kroLibraryVariant::FormHost);
    EXPECT_EQ(kroCodePage::NumberForName(c.name), c.formHost) << name;
  }
  EXPECT_EQ(kroMessageText(65536 + kMsgNoMemory), u"Unable to allocate memory");  // by the low 16 bits
  EXPECT_EQ(kroResourceBaseName(), u"Resources");
  // The form host's messages append arguments beyond the last placeholder.
  kroMessage surplus(u"%%d");
  surplus << 5;
  EXPECT_EQ(surplus.Text(), u"%d5");
  kroSetLibraryVariant(kroLibraryVariant::ObjectModel);
  EXPECT_EQ(kroResourceBaseName(), u"pvtexts");
  kroSetLibraryVariant(kroLibraryVariant::Common);
  EXPECT_EQ(kroMessageText(65536 + kMsgNoMemory), u"");
  kroMessage dropped(u"%%d");
  dropped << 5;
  EXPECT_EQ(dropped.Text(), u"%d");
  kroMessage partial(u"%s and %s");
  partial << std::u16string_view(u"a");
  EXPECT_EQ(partial.Text(), u"a and ");
}

namespace {
struct Counted : kroThreadStorage {
  explicit Counted(int& alive) : alive_(alive) { ++alive_; }
  ~Counted() override { --alive_; }
  int& alive_;
};
}  // namespace

TEST(ThreadSlots, SixtyFourThreadsAtMost) {
  // Ids from 1000 on stand for threads; the calling thread may hold an entry already.
  int alive = 0;
  std::vector<uint32_t> claimed;
  int32_t full = 0;
  for (uint32_t id = 1000; id < 1000 + kroThreadSlots::kThreads + 1 && !full; ++id) {
    full = MessageOf([&] { kroThreadSlots::Get(2, id); });
    if (!full) claimed.push_back(id);
  }
  EXPECT_EQ(full, kMsgSlotTableFull);
  kroThreadSlots::Set(2, new Counted(alive), claimed.front());
  EXPECT_EQ(alive, 1);
  EXPECT_NE(kroThreadSlots::Get(2, claimed.front()), nullptr);
  kroThreadSlots::ThreadExit(claimed.front());
  EXPECT_EQ(alive, 0);
  EXPECT_EQ(MessageOf([] { kroThreadSlots::Get(2, 5000); }), 0);  // the freed entry is reused
  kroThreadSlots::Set(3, new Counted(alive), 6000);               // no entry: dropped
  EXPECT_EQ(alive, 0);
  kroThreadSlots::ThreadExit(5000);
  for (uint32_t id : claimed) kroThreadSlots::ThreadExit(id);
}

TEST(KeyedList, FindsInsertsAndRemovesByKey) {
  std::vector<std::pair<uint32_t, int>> list{{5, 0}, {9, 1}, {12, 2}};
  kroKeyedFind f = kroKeyedListFind(list, 9u);
  EXPECT_EQ(f.index, 1u);
  EXPECT_EQ(f.result, 0);
  kroKeyedListInsert(list, std::pair<uint32_t, int>{10, 3});
  kroKeyedListInsert(list, std::pair<uint32_t, int>{1, 4});
  kroKeyedListInsert(list, std::pair<uint32_t, int>{10, 5});
  std::vector<uint32_t> keys;
  for (const auto& i : list) keys.push_back(i.first);
  EXPECT_EQ(keys, (std::vector<uint32_t>{1, 5, 9, 10, 10, 12}));
  EXPECT_EQ(kroKeyedListFind(list, 10u).index, 3u);  // the first of equal keys
  kroKeyedListRemove(list, 10u);
  EXPECT_EQ(list.size(), 4u);
}

TEST(Resources, VersionAndModuleNames) {
  EXPECT_TRUE(kroIsLibraryVersion(u"1.3.1308.7"));
  EXPECT_FALSE(kroIsLibraryVersion(u"1.3.1309.0"));
  EXPECT_TRUE(kroIsLibraryVersion(u"1.3.1308.0"));
  EXPECT_FALSE(kroIsLibraryVersion(u"1"));
  EXPECT_EQ(kroResourceCandidates(u"Resources", u"en", u"US", u"ja", u"JP"),
            (std::vector<std::u16string>{u"ResourcesenUS", u"Resourcesen", u"ResourcesjaJP", u"Resourcesja",
                                         u"ResourcesEn", u"ResourcesIntl"}));
}

TEST(Variant, ArithmeticAndComparisonAcrossTypes) {
  using V = kroCComVariant;
  auto i4 = [](long v) { return V(v); };
  EXPECT_EQ((i4(7) / i4(2)).lVal, 3);
  EXPECT_EQ((i4(7) / i4(0)).lVal, 0);
  EXPECT_EQ((V(7.0) / V(0.0)).dblVal, 0.0);
  V two(static_cast<short>(2));
  V product = two * V(2.6);
  EXPECT_EQ(product.vt, VT_I2);
  EXPECT_EQ(product.iVal, 6);
  V text = V(u"ab") + i4(12);
  ASSERT_EQ(text.vt, VT_BSTR);
  EXPECT_EQ(std::u16string_view(text.bstrVal), u"ab12");
  V first = i4(1) + i4(2), second = i4(10) + i4(20);
  EXPECT_EQ(first.lVal, 3);  // each result is its own value
  EXPECT_EQ(second.lVal, 30);
  EXPECT_TRUE(V(u"10") > i4(9));
  EXPECT_TRUE(V(u"b") > V(u"A"));
  EXPECT_TRUE(V() == V(u""));
  EXPECT_TRUE(i4(0) == V(u"0"));
  EXPECT_TRUE(i4(1) < i4(2));
  EXPECT_FALSE(i4(2) <= i4(1));
}

TEST(String, SearchTokensAndNumbers) {
  kroString s(u"abcdef");
  size_t at = 99;
  EXPECT_TRUE(s.Find(u"", at, 0));
  EXPECT_EQ(at, 0u);
  EXPECT_FALSE(s.Find(u"abcdefg", at));
  EXPECT_EQ(at, 6u);
  EXPECT_FALSE(s.Find(u"ef", at, 5));
  EXPECT_TRUE(s.FindNoCase(u"CD", at));
  EXPECT_EQ(at, 2u);
  EXPECT_EQ(kroString(u"a").CompareNoCase(u"B"), -1);
  EXPECT_EQ(kroString(u"").CompareNoCase(u"x"), -1);
  EXPECT_EQ(kroString(u"ABC").CompareNoCase(u"abc"), 0);
  EXPECT_EQ(kroString(u"abc").Mid(5), u"");

  kroString line(u"  \"a b\" c\u3000\"q\\\"x\\y\"");
  kroString token;
  std::vector<std::u16string> tokens;
  while (line.NextToken(token)) tokens.push_back(token);
  EXPECT_EQ(tokens, (std::vector<std::u16string>{u"a b", u"c", u"q\"x\\y"}));

  EXPECT_EQ(kroString(u"<a href='x'>&\"").XmlEscape(), u"&lt;a href=&apos;x&apos;&gt;&amp;&quot;");
  EXPECT_EQ(kroString(u"a\\tb\\\\c\\n\\").UnescapeControls(), u"a\tb\\c\n");

  struct Case {
    std::u16string_view text;
    int base;
    bool whole;
    long value;
  } cases[] = {{u"1F", 16, true, 31}, {u"12a", 10, false, 12}, {u"12", 7, true, 12},
               {u"", 10, false, 0},   {u"-17", 8, true, -15},  {u" 42", 10, true, 42}};
  for (const auto& c : cases) {
    long v = -1;
    EXPECT_EQ(kroString(c.text).ToLong(v, c.base), c.whole) << std::string(c.text.begin(), c.text.end());
    EXPECT_EQ(v, c.value);
  }
  EXPECT_EQ(kroString::FromDouble(0.5, 3, true), u"0.5");
  EXPECT_EQ(kroString::FromDouble(-2.0, 2, true), u"-2");
  EXPECT_EQ(kroString::FromDouble(1.25, 4, false), u"1.2500");
}

TEST(FilePath, OperationsAndListing) {
  std::u16string dir = kroMakeTempName({}, u"d");
  kroFilePath(dir).CreateDirectory();
  EXPECT_EQ(kroFilePath(dir).Kind(), 2);
  std::u16string a = dir + u"/a.txt", b = dir + u"/b.xml";
  std::ofstream(std::string(a.begin(), a.end())) << "a";
  kroFilePath(a).CopyTo(b, false);
  EXPECT_EQ(MessageOf([&] { kroFilePath(a).CopyTo(b, false); }), kMsgCopyFailed);
  kroFilePath(b).SetReadOnly(true);
  EXPECT_TRUE(kroFilePath(b).IsReadOnly());
  EXPECT_EQ(MessageOf([&] { kroFilePath(b).Delete(); }), kMsgDeleteFailed);
  kroFilePath(dir + u"/sub").CreateDirectory();
  auto all = kroListDirectory(dir);
  std::sort(all.begin(), all.end());
  EXPECT_EQ(all, (std::vector<std::u16string>{a, b, dir + u"/sub"}));
  EXPECT_EQ(kroListDirectory(dir, u"\\*.xml"), std::vector<std::u16string>{b});
  std::u16string local;
  EXPECT_EQ(kroDownloadToCacheFile(u"File:///" + a, local), 0);
  EXPECT_EQ(local, a);
  EXPECT_NE(kroDownloadToCacheFile(u"https://example.invalid/a.xft", local), 0);
  kroDeleteTree(dir, true);
  EXPECT_FALSE(kroFilePath(dir).Exists());
  EXPECT_EQ(MessageOf([&] { kroFilePath(dir).RemoveDirectory(); }), kMsgRemoveDirFailed);
}

TEST(ThreadHeap, PoolsByCellSize) {
  EXPECT_EQ(kroFixedPool(8).CellsPerBlock(), 25000u);
  EXPECT_EQ(kroFixedPool(300000).CellsPerBlock(), 1u);
  EXPECT_EQ(kroFixedPool(200001).CellsPerBlock(), 1u);
  std::thread([] {
    kroThreadHeap& heap = kroThreadHeap::ForThread();
    EXPECT_EQ(&heap, &kroThreadHeap::ForThread());
    void* a = heap.Allocate(32);
    size_t size = 24;
    void* b = heap.AllocateFit(size);
    EXPECT_EQ(size, 32u);  // the existing 32-byte pool serves
    size = 41;
    void* c = heap.AllocateFit(size, 41);
    EXPECT_EQ(size, 41u);
    EXPECT_EQ(heap.Pools(), 2u);
    kroThreadHeap::Free(b);
    EXPECT_EQ(heap.Allocate(32), b);  // a freed cell is the next one given
    kroThreadHeap::Free(a);
    kroThreadHeap::Free(b);
    kroThreadHeap::Free(c);
    kroThreadSlots::ThreadExit();
  }).join();
}

TEST(Geometry, RectanglesAndRotation) {
  auto pt = [](int32_t v) { return kroUnitSpan(19, v * 1000); };
  kroRect a(pt(10), pt(10), pt(0), pt(0));  // normalised
  EXPECT_EQ(a.Left().Value(), 0);
  EXPECT_EQ(a.Right().Value(), 10000);
  kroRect b(pt(10), pt(0), pt(20), pt(10));
  kroRect edge = a;
  edge &= b;
  EXPECT_EQ(edge.Width().Value(), 0);  // a shared edge: zero width, not reset
  EXPECT_TRUE(a.Overlaps(b));
  EXPECT_TRUE(a.IsDisjoint(b));
  kroRect far(pt(30), pt(30), pt(40), pt(40)), none = a;
  none &= far;
  EXPECT_TRUE(none == kroRect());
  kroRect both = a;
  both |= far;
  EXPECT_EQ(both.Right().Value(), 40000);
  EXPECT_TRUE(both.Contains(b));
  EXPECT_EQ(kroRect(pt(0), pt(0), kroUnitSpan(19, 5), pt(1)).Centre().X().Value(), 2);

  kroCoordPair p(pt(10), pt(0)), origin(kroUnitSpan(3, 0), kroUnitSpan(3, 0));
  struct Case {
    double degrees;
    int32_t x, y;
  } cases[] = {{90, 0, -10000},   {90.4, 0, -10000}, {89.6, 0, -10000}, {0.4, 10000, 0},
               {45, 7071, -7071}, {180, -10000, 0},  {270, 0, 10000}};
  for (const auto& c : cases) {
    kroAngle angle;
    angle.SetDegrees(c.degrees);
    kroCoordPair r = p.Rotate(origin, angle);
    EXPECT_EQ(r.X().Value(), c.x) << c.degrees;
    EXPECT_EQ(r.Y().Value(), c.y) << c.degrees;
  }
  kroAngle quarter;
  quarter.SetDegrees(90.0);
  kroRect turned(pt(0), pt(0), pt(10), pt(20));
  turned.Rotate(origin, quarter);
  EXPECT_EQ(turned.Left().Value(), 0);
  EXPECT_EQ(turned.Top().Value(), -10000);
  EXPECT_EQ(turned.Right().Value(), 20000);
  EXPECT_EQ(turned.Bottom().Value(), 0);
}

TEST(UniqueValue, CounterSeparatesValuesOfOneSecond) {
  kroUniqueValue a, b;
  a.Generate();
  b.Generate();
  EXPECT_TRUE(a.set && b.set);
  EXPECT_NE(a.counter, b.counter);
  EXPECT_FALSE(a == b);
  EXPECT_TRUE(a.time != b.time || a < b);
  kroUniqueValue kept = a;
  a.Generate();  // a set value is not regenerated
  EXPECT_TRUE(a == kept);
}

// The usable-character check through its registered server: findings by line and position,
// the refused ranges and best fits, the maximum, skip lists, the conversion, the invoice forms'
// skip ranges, the error objects and the step codes of failures.
#include <gtest/gtest.h>
#include <windows.h>

#include <testsupport/testroot.h>

#include <fstream>
#include <string>
#include <vector>

#include <com/kit.h>
#include "qbcharcheck.h"

namespace {

std::string Utf8(BSTR b) { return qebo::wideToUtf8(qebo::com::BstrView(b)); }

// The description of the thread's error information.
std::string LastError() {
  CComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, &info) != S_OK || !info) return "";
  CComBSTR d;
  info->GetDescription(&d);
  return Utf8(d);
}

CComVariant IntList(const std::vector<int>& offsets) {
  SAFEARRAY* a = SafeArrayCreateVector(VT_VARIANT, 0, static_cast<ULONG>(offsets.size()));
  for (LONG i = 0; i < static_cast<LONG>(offsets.size()); ++i) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_INT;
    v.intVal = offsets[i];
    SafeArrayPutElement(a, &i, &v);
  }
  CComVariant list;
  list.vt = VT_ARRAY | VT_INT;
  list.parray = a;
  return list;
}

std::vector<int> ReadIntList(const VARIANT& list) {
  std::vector<int> out;
  if (list.vt != (VT_ARRAY | VT_INT)) return out;
  LONG hi = -1;
  SafeArrayGetUBound(list.parray, 1, &hi);
  for (LONG i = 0; i <= hi; ++i) {
    CComVariant v;
    SafeArrayGetElement(list.parray, &i, &v);
    EXPECT_EQ(v.vt, VT_INT);
    out.push_back(v.intVal);
  }
  return out;
}

class CharCheck : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    CLSID clsid;
    ASSERT_EQ(CLSIDFromProgID(u"pfj.CLCCharCodeCheck", &clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_CLCCharCodeCheck);
    ASSERT_EQ(
        CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_CLICharCodeCheck, reinterpret_cast<void**>(&check_)),
        S_OK);
  }
  void TearDown() override {
    check_.Release();
    CoUninitialize();
  }

  // "line,position,utf8,wide" per finding; VT_EMPTY gives no entry and is told apart by `empty`.
  std::vector<std::string> Findings(const VARIANT& list) {
    std::vector<std::string> out;
    if (list.vt == VT_EMPTY) return out;
    EXPECT_EQ(list.vt, VT_ARRAY | VT_DISPATCH);
    VARTYPE element = VT_EMPTY;
    SafeArrayGetVartype(list.parray, &element);
    EXPECT_EQ(element, VT_VARIANT);
    LONG hi = -1;
    SafeArrayGetUBound(list.parray, 1, &hi);
    for (LONG i = 0; i <= hi; ++i) {
      CComVariant v;
      SafeArrayGetElement(list.parray, &i, &v);
      CComQIPtr<CLICharCodeError> e(v.pdispVal);
      LONG line = 0, pos = 0;
      CComBSTR u8, w;
      e->get_LineNumber(&line);
      e->get_Position(&pos);
      e->get_CharCodeUTF8(&u8);
      e->get_CharCodeWideChar(&w);
      out.push_back(std::to_string(line) + "," + std::to_string(pos) + "," + Utf8(u8) + "," + Utf8(w));
    }
    return out;
  }
  std::vector<std::string> Check(std::string_view data, const VARIANT& skips = CComVariant()) {
    CComVariant list;
    EXPECT_EQ(check_->CheckCharCodeInData(reinterpret_cast<BYTE*>(const_cast<char*>(data.data())),
                                          static_cast<ULONG>(data.size()), skips, &list),
              S_OK);
    return Findings(list);
  }
  bool Over() {
    VARIANT_BOOL b = VARIANT_TRUE;
    EXPECT_EQ(check_->IsOverMaxError(&b), S_OK);
    return b == VARIANT_TRUE;
  }
  std::string Convert(std::string_view data, const VARIANT& skips = CComVariant()) {
    CComBSTR out;
    EXPECT_EQ(check_->ConvCharCodeInData(reinterpret_cast<BYTE*>(const_cast<char*>(data.data())),
                                         static_cast<ULONG>(data.size()), skips, &out),
              S_OK);
    return Utf8(out);
  }
  std::vector<int> SkipList(std::string_view data, VARTYPE expectVt) {
    CComVariant list;
    EXPECT_EQ(check_->GetSkipTagPositionList(reinterpret_cast<BYTE*>(const_cast<char*>(data.data())),
                                             static_cast<ULONG>(data.size()), &list),
              S_OK);
    EXPECT_EQ(list.vt, expectVt) << data;
    return ReadIntList(list);
  }

  CComPtr<CLICharCodeCheck> check_;
};

TEST_F(CharCheck, FindsRefusedCharactersByLineAndPosition) {
  struct Case {
    const char* data;
    std::vector<std::string> expected;
  } cases[] = {
      {"plain ASCII\r\n<DATA/>\n", {}},
      {"\xE3\x81\x82\xE6\xBC\xA2\xC3\x97\xC2\xA5\xC2\xB0\xEF\xBD\x9E", {}},  // あ漢×¥°～
      {"a\xC3\x80"
       "b",
       {"1,2,c380,c0"}},                       // À (best-fits to A, listed)
      {"x\xE3\x82\x94", {"1,2,e38294,3094"}},  // ゔ (best-fits to ヴ, listed)
      {"\xC2\xA1\xC2\xA6\xC2\xA9\xC2\xAF\xC2\xB2\xC2\xB3\xC2\xB5\xC2\xB7\xC2\xBB",
       {"1,1,c2a1,a1", "1,3,c2a6,a6", "1,5,c2a9,a9", "1,7,c2af,af", "1,9,c2b2,b2", "1,11,c2b3,b3",
        "1,13,c2b5,b5", "1,15,c2b7,b7", "1,17,c2bb,bb"}},
      {"\xC3\x96\xC3\x98\xC3\xB6\xC3\xB7\xC3\xB8\xC3\xBF",
       {"1,1,c396,d6", "1,3,c398,d8", "1,5,c3b6,f6", "1,9,c3b8,f8", "1,11,c3bf,ff"}},
      {"\xE2\x82\xAC", {"1,1,e282ac,20ac"}},  // € has no mapping at all
      {"ab\r\xC3\x80\n\xC3\x80", {"1,4,c380,c0", "2,1,c380,c0"}},
      {"\xEF\xBB\xBF\xC3\x80\n\xC3\x80", {"1,1,c380,c0", "2,1,c380,c0"}},
      // Four bytes: a three-byte character, then one read from the fourth byte (with 'a' and a zero).
      {"\xF0\x9F\x98\x80"
       "a",
       {"1,1,f09f98,7d8", "1,4,80610,840"}},
      {"\xF0\x9F\x98\x80", {"1,1,f09f98,7d8"}},
      {"a\x00"
       "b",
       {}},
  };
  for (const auto& c : cases) {
    std::string_view data(c.data, std::char_traits<char>::length(c.data) + (c.data[1] == 0 ? 2 : 0));
    EXPECT_EQ(Check(data), c.expected) << c.data;
    EXPECT_FALSE(Over());
  }
}

TEST_F(CharCheck, StopsAtTheMaximum) {
  const std::string five = "\xC3\x80\xC3\x80\n\xC3\x80\xC3\x80\xC3\x80";
  ASSERT_EQ(check_->SetMaxErrorCount(3), S_OK);
  EXPECT_EQ(Check(five), (std::vector<std::string>{"1,1,c380,c0", "1,3,c380,c0", "2,1,c380,c0"}));
  EXPECT_TRUE(Over());
  EXPECT_EQ(Check("\xC3\x80\xC3\x80\xC3\x80").size(), 3u);
  EXPECT_FALSE(Over());
  EXPECT_EQ(check_->SetMaxErrorCount(0), E_INVALIDARG);
  EXPECT_EQ(check_->SetMaxErrorCount(-5), E_INVALIDARG);
  EXPECT_EQ(Check(five).size(), 3u);  // the maximum stayed 3
}

TEST_F(CharCheck, SkipRangesApplyToDataOffsets) {
  const std::string two = "\xC3\x80\xC3\x80\xC3\x80";
  EXPECT_EQ(Check(two, IntList({2, 3})), (std::vector<std::string>{"1,1,c380,c0", "1,5,c380,c0"}));
  EXPECT_EQ(Check(two, IntList({0, 0, 4, 9})), (std::vector<std::string>{"1,3,c380,c0"}));
  // A byte-order mark counts in the offsets, not in the positions.
  EXPECT_EQ(Check("\xEF\xBB\xBF\xC3\x80\xC3\x80", IntList({3, 4})),
            (std::vector<std::string>{"1,3,c380,c0"}));
  // Another type is no list at all.
  CComVariant text(u"0,9");
  EXPECT_EQ(Check(two, text).size(), 3u);

  CComVariant list;
  const auto odd = IntList({0, 1, 2});
  EXPECT_EQ(check_->CheckCharCodeInData((BYTE*)two.data(), 6, odd, &list), E_INVALIDARG);
  CComBSTR out;
  EXPECT_EQ(check_->ConvCharCodeInData((BYTE*)two.data(), 6, odd, &out), E_INVALIDARG);
  ULONG n = 9;
  EXPECT_EQ(check_->GetSkipListSize(odd, &n), S_OK);
  EXPECT_EQ(n, 3u);
  EXPECT_EQ(check_->GetSkipListSize(text, &n), S_OK);
  EXPECT_EQ(n, 0u);
}

TEST_F(CharCheck, ConvertsToBestFitsOutsideSkipRanges) {
  struct Case {
    std::string data;
    std::vector<int> skips;
    const char* expected;
  } cases[] = {
      {"a\xC3\x80\xC2\xA5\xE2\x82\xAC\xE3\x82\x94\xE3\x81\x82", {}, "aA\\?\xE3\x83\xB4\xE3\x81\x82"},
      {"\xC3\x80\xC3\x80\xC3\x80",
       {2, 3},
       "A\xC3\x80"
       "A"},
      {std::string("a\0b\xC3\xA9", 5), {}, "abe"},
      {std::string("\0\xC3\x80", 3), {0, 2}, "\xC3\x80"},
      {"\xEF\xBB\xBFx", {}, "?x"},  // no mark handling here: U+FEFF has no mapping
  };
  for (const auto& c : cases) {
    CComVariant skips;
    if (!c.skips.empty()) skips = IntList(c.skips);
    EXPECT_EQ(Convert(c.data, skips), c.expected) << c.data;
  }
  CComBSTR out;
  EXPECT_EQ(check_->ConvCharCodeInData((BYTE*)"x", 0, CComVariant(), &out), S_OK);
  EXPECT_EQ(Utf8(out), "");
  EXPECT_EQ(check_->ConvCharCodeInData(nullptr, 1, CComVariant(), &out), E_INVALIDARG);
}

TEST_F(CharCheck, InvoiceFormsGiveSkipRanges) {
  VARIANT_BOOL b = VARIANT_FALSE;
  struct {
    const char16_t* id;
    bool invoice;
  } ids[] = {{u"SHY010", true}, {u"HOI160", true}, {u"shy010", false}, {u"SHY011", false}, {u"", false}};
  for (auto [id, invoice] : ids) {
    EXPECT_EQ(check_->IsInvoiceReport(CComBSTR(id), &b), S_OK);
    EXPECT_EQ(b == VARIANT_TRUE, invoice);
  }

  //                0         1         2         3         4         5         6         7
  //                0123456789012345678901234567890123456789012345678901234567890123456789012345
  const char* doc =
      "<DATA><SHY010><DAA00070>\xC3\x80</DAA00070><X>\xC3\x80</X><DAD00000>x</DAD00000></SHY010></DATA>";
  const std::vector<int> offsets = SkipList(doc, VT_ARRAY | VT_INT);
  EXPECT_EQ(offsets, (std::vector<int>{14, 36, 46, 67}));
  EXPECT_EQ(Check(doc, IntList(offsets)), (std::vector<std::string>{"1,41,c380,c0"}));

  EXPECT_EQ(SkipList("<DATA><DAA00070>x</DAA00070></DATA>", VT_ARRAY | VT_INT), std::vector<int>{});
  EXPECT_EQ(SkipList("<DATA><OTHER>x</OTHER></DATA>", VT_EMPTY), std::vector<int>{});
  EXPECT_EQ(SkipList("<SHY010><DAA00070></daa00070></SHY010>", VT_EMPTY), std::vector<int>{});
  EXPECT_EQ(SkipList("<SHY010><!-- <DAA00070>", VT_EMPTY), std::vector<int>{});
  EXPECT_EQ(SkipList("<SHY010><DAA00070/></SHY010>", VT_ARRAY | VT_INT), (std::vector<int>{8, 0}));

  CComVariant list;
  ULONG n = 9;
  EXPECT_EQ(check_->GetSkipTagPositionList(reinterpret_cast<BYTE*>(const_cast<char*>(doc)), 0, &list),
            E_INVALIDARG);
  EXPECT_EQ(LastError(), "3");
  EXPECT_EQ(check_->GetSkipTagPositionList(nullptr, 5, &list), E_INVALIDARG);
  EXPECT_EQ(LastError(), "8");
  EXPECT_EQ(check_->GetSkipListSize(IntList({1, 2, 3, 4}), &n), S_OK);
  EXPECT_EQ(n, 4u);
}

TEST_F(CharCheck, FailuresCarryTheirStepCode) {
  CComVariant list;
  EXPECT_EQ(check_->CheckCharCodeInData(nullptr, 4, CComVariant(), &list), E_INVALIDARG);
  EXPECT_EQ(LastError(), "8");
  EXPECT_EQ(check_->CheckCharCodeInData((BYTE*)"a", 0, CComVariant(), &list), E_INVALIDARG);
  EXPECT_EQ(LastError(), "3");
  EXPECT_EQ(check_->CheckCharCodeInData((BYTE*)"\xC3\x80", 2, CComVariant(), nullptr), E_POINTER);
  EXPECT_EQ(LastError(), "7");

  const auto dir = qebo::test::dataRoot() / "charcheck";
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "empty.xtx").close();
  std::ofstream(dir / "one.xtx", std::ios::binary) << "<DATA>\r\n\xC3\x80</DATA>";
  auto path = [&](const char* name) { return CComBSTR(qebo::utf8ToWide((dir / name).string()).c_str()); };

  EXPECT_EQ(check_->CheckCharCode(path("one.xtx"), &list), S_OK);
  EXPECT_EQ(Findings(list), (std::vector<std::string>{"2,1,c380,c0"}));
  struct {
    CComBSTR name;
    VARIANT* out;
    const char* code;
  } failures[] = {{CComBSTR(u""), &list, "1"},
                  {path("one.xtx"), nullptr, "1"},
                  {path("missing.xtx"), &list, "2"},
                  {path("empty.xtx"), &list, "3"}};
  for (auto& f : failures) {
    EXPECT_EQ(check_->CheckCharCode(f.name, f.out), E_INVALIDARG);
    EXPECT_EQ(LastError(), f.code);
  }
}

TEST(CharCodeError, FilledOnceThenRead) {
  CoInitialize(nullptr);
  {
    CComPtr<CLICharCodeError> e;
    ASSERT_EQ(e.CoCreateInstance(CLSID_CLCCharCodeError), S_OK);
    LONG v = 0;
    CComBSTR t;
    EXPECT_EQ(e->get_LineNumber(&v), E_PENDING);
    EXPECT_EQ(e->get_CharCodeUTF8(&t), E_PENDING);
    EXPECT_EQ(e->Initialize(4, 7, CComBSTR(u"c380"), CComBSTR(u"c0")), S_OK);
    EXPECT_EQ(e->Initialize(5, -1, CComBSTR(u"x"), CComBSTR(u"y")), E_ABORT);
    EXPECT_EQ(e->get_LineNumber(nullptr), E_INVALIDARG);
    EXPECT_EQ(e->get_Position(&v), S_OK);
    EXPECT_EQ(v, 7);
    EXPECT_EQ(e->get_LineNumber(&v), S_OK);
    EXPECT_EQ(v, 4);
    EXPECT_EQ(e->get_CharCodeWideChar(&t), S_OK);
    EXPECT_EQ(Utf8(t), "c0");
    // Late-bound, as the error dialog's scripts read it.
    CComVariant r;
    LPOLESTR name = const_cast<LPOLESTR>(u"CharCodeUTF8");
    DISPID id = 0;
    ASSERT_EQ(e->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 3);
    DISPPARAMS none{};
    EXPECT_EQ(e->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &r, nullptr, nullptr), S_OK);
    EXPECT_EQ(Utf8(r.bstrVal), "c380");
  }
  CoUninitialize();
}

}  // namespace

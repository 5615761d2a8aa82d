// The kit for writing COM classes: BSTR text, out-parameters, the guard, reference counting and
// a class whose properties are data (IDispatch, type information and XML attributes from its
// table).
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <vector>

#include <com/kit.h>
#include "kit_entry.h"

namespace {

// Error-log entries the kit hands down, captured in place of the client's log.
struct LogCapture {
  struct Entry {
    int kind;
    long code;
    std::string function;
    std::string message;
    unsigned line;
  };
  static inline std::vector<Entry> entries;
  qebo::diag::LogSink previous;
  LogCapture() {
    entries.clear();
    previous = qebo::diag::SetLogSink([](const qebo::diag::LogRecord& r) {
      entries.push_back({r.kind, r.code, std::string(r.function), std::string(r.message), r.line});
    });
  }
  ~LogCapture() { qebo::diag::SetLogSink(previous); }
};

std::u16string errorDescription(std::u16string* source = nullptr) {
  IErrorInfo* info = nullptr;
  if (GetErrorInfo(0, &info) != S_OK) return u"<none>";
  BSTR d = nullptr, s = nullptr;
  info->GetDescription(&d);
  info->GetSource(&s);
  std::u16string text = qebo::com::BstrText(d);
  if (source) *source = qebo::com::BstrText(s);
  SysFreeString(d);
  SysFreeString(s);
  info->Release();
  return text;
}

// ---- text ------------------------------------------------------------------------------------

TEST(BstrText, ViewsKeepLengthAndNulls) {
  BSTR b = SysAllocStringLen(u"a\0b", 3);
  EXPECT_EQ(qebo::com::BstrView(b), std::u16string_view(u"a\0b", 3));
  BSTR copy = qebo::com::CopyBstr(b);
  EXPECT_EQ(SysStringLen(copy), 3u);
  EXPECT_EQ(qebo::com::BstrText(copy), std::u16string(u"a\0b", 3));
  SysFreeString(copy);
  SysFreeString(b);
  EXPECT_EQ(qebo::com::BstrView(nullptr), u"");
  EXPECT_EQ(qebo::com::CopyBstr(nullptr), nullptr);

  BSTR made = qebo::com::MakeBstrUtf8("申告書 v2");
  EXPECT_EQ(qebo::com::BstrView(made), u"申告書 v2");
  SysFreeString(made);
  BSTR empty = qebo::com::MakeBstr(u"");
  ASSERT_NE(empty, nullptr);  // empty, not null
  EXPECT_EQ(SysStringLen(empty), 0u);
  SysFreeString(empty);
}

// ---- out-parameters ------------------------------------------------------------------------------

TEST(OutParameters, NullGivesTheRuleAnswerAndLogsAtTheCaller) {
  struct Case {
    qebo::com::OutRule rule;
    HRESULT hr;
    size_t logged;
    int kind;
  };
  const Case cases[] = {
      {qebo::com::kNullIsPointer, E_POINTER, 1, qebo::diag::kLogPointer},
      {qebo::com::kNullIsInvalidArg, E_INVALIDARG, 1, qebo::diag::kLogInvalidArg},
      {qebo::com::kNullQuiet, E_POINTER, 0, 0},
  };
  for (const Case& c : cases) {
    LogCapture log;
    const unsigned line = __LINE__ + 1;
    EXPECT_EQ(qebo::com::Out(static_cast<BSTR*>(nullptr), u"x", c.rule), c.hr);
    EXPECT_EQ(qebo::com::Out(static_cast<LONG*>(nullptr), 5, c.rule), c.hr);
    EXPECT_EQ(qebo::com::Out(static_cast<IUnknown**>(nullptr), static_cast<IUnknown*>(nullptr), c.rule),
              c.hr);
    ASSERT_EQ(log.entries.size(), c.logged * 3);
    if (c.logged) {
      EXPECT_EQ(log.entries[0].kind, c.kind);
      EXPECT_EQ(log.entries[0].code, c.hr);
      EXPECT_EQ(log.entries[0].line, line);
      EXPECT_EQ(log.entries[0].message, "out-parameter is null");
      EXPECT_NE(log.entries[0].function.find("TestBody"), std::string::npos) << log.entries[0].function;
    }
  }
}

TEST(OutParameters, ValuesAreCopiedOut) {
  BSTR b = nullptr;
  ASSERT_EQ(qebo::com::Out(&b, std::u16string(u"名前")), S_OK);
  EXPECT_EQ(qebo::com::BstrView(b), u"名前");
  BSTR again = nullptr;
  ASSERT_EQ(qebo::com::Out(&again, b), S_OK);  // a copy, not the same BSTR
  EXPECT_NE(again, b);
  EXPECT_EQ(qebo::com::BstrView(again), u"名前");
  SysFreeString(again);
  SysFreeString(b);
  BSTR none = reinterpret_cast<BSTR>(0x1);
  ASSERT_EQ(qebo::com::Out(&none, static_cast<BSTR>(nullptr)), S_OK);
  EXPECT_EQ(none, nullptr);

  LONG n = 0;
  EXPECT_EQ(qebo::com::Out(&n, 42), S_OK);
  EXPECT_EQ(n, 42);
  VARIANT_BOOL flag = 0;
  EXPECT_EQ(qebo::com::OutBool(&flag, true), S_OK);
  EXPECT_EQ(flag, VARIANT_TRUE);

  CComVariant source(u"値");
  VARIANT v;
  v.vt = VT_I4;  // old content is not read
  ASSERT_EQ(qebo::com::Out(&v, source), S_OK);
  ASSERT_EQ(v.vt, VT_BSTR);
  EXPECT_NE(v.bstrVal, source.bstrVal);
  EXPECT_EQ(qebo::com::BstrView(v.bstrVal), u"値");
  VariantClear(&v);
}

// ---- reference counting ------------------------------------------------------------------------

struct ITestA : IUnknown {
  STDMETHOD_(int, A)() PURE;
};
QEBO_DEFINE_IID(ITestA, "6B0E3C51-0D43-4A6E-9F0B-1A2B3C4D5E01");
struct ITestB : ITestA {
  STDMETHOD_(int, B)() PURE;
};
QEBO_DEFINE_IID(ITestB, "6B0E3C51-0D43-4A6E-9F0B-1A2B3C4D5E02");
struct ITestC : IUnknown {
  STDMETHOD_(int, C)() PURE;
};
QEBO_DEFINE_IID(ITestC, "6B0E3C51-0D43-4A6E-9F0B-1A2B3C4D5E03");

class Counted final : public qebo::com::RefCounted<Counted, ITestB, ITestC> {
 public:
  explicit Counted(int* destroyed) : destroyed_(destroyed) {}
  STDMETHODIMP_(int) A() override { return 1; }
  STDMETHODIMP_(int) B() override { return 2; }
  STDMETHODIMP_(int) C() override { return 3; }
  void* QueryMore(REFIID riid) { return riid == IID_ITestA ? static_cast<ITestB*>(this) : nullptr; }

 private:
  ~Counted() override { ++*destroyed_; }
  int* destroyed_;
};

TEST(RefCounted, AnswersItsInterfacesAndDiesWithTheLastReference) {
  int destroyed = 0;
  ITestB* b = new Counted(&destroyed);
  struct Case {
    const IID* iid;
    HRESULT hr;
    int call;  // what the interface's own member answers
  };
  const Case cases[] = {{&IID_IUnknown, S_OK, 0},
                        {&IID_ITestB, S_OK, 2},
                        {&IID_ITestA, S_OK, 1},
                        {&IID_ITestC, S_OK, 3},
                        {&IID_IDispatch, E_NOINTERFACE, 0}};
  for (const Case& c : cases) {
    void* p = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(b->QueryInterface(*c.iid, &p), c.hr);
    if (FAILED(c.hr)) {
      EXPECT_EQ(p, nullptr);
      continue;
    }
    if (*c.iid == IID_ITestC) {
      EXPECT_EQ(static_cast<ITestC*>(p)->C(), 3);
    } else if (*c.iid == IID_ITestB) {
      EXPECT_EQ(static_cast<ITestB*>(p)->B(), 2);
    } else if (*c.iid == IID_ITestA) {
      EXPECT_EQ(static_cast<ITestA*>(p)->A(), 1);
    }
    static_cast<IUnknown*>(p)->Release();
  }
  // Identity: IUnknown is the same pointer from every interface.
  IUnknown *u1 = nullptr, *u2 = nullptr;
  ITestC* c = nullptr;
  b->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u1));
  b->QueryInterface(IID_ITestC, reinterpret_cast<void**>(&c));
  c->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&u2));
  EXPECT_EQ(u1, u2);
  EXPECT_EQ(b->QueryInterface(IID_ITestB, nullptr), E_POINTER);
  u1->Release();
  u2->Release();
  EXPECT_EQ(c->Release(), 1u);
  EXPECT_EQ(destroyed, 0);
  EXPECT_EQ(b->Release(), 0u);
  EXPECT_EQ(destroyed, 1);
}

class PropertyClass : public ::testing::Test {
 protected:
  void SetUp() override {
    CComObject<CKitEntry>* object = nullptr;
    ASSERT_EQ(CComObject<CKitEntry>::CreateInstance(&object), S_OK);
    entry_ = object->GetUnknown();
    raw_ = object;
    ASSERT_EQ(entry_.p->QueryInterface(IID_IKitEntry, reinterpret_cast<void**>(&itf_.p)), S_OK);
  }
  DISPID idOf(const char16_t* name) {
    LPOLESTR n = const_cast<LPOLESTR>(name);
    DISPID id = DISPID_UNKNOWN;
    EXPECT_EQ(itf_->GetIDsOfNames(IID_NULL, &n, 1, 0, &id), S_OK) << std::string(name, name + 1);
    return id;
  }
  HRESULT put(const char16_t* name, const CComVariant& value) {
    VARIANT arg = value;
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS dp{&arg, &named, 1, 1};
    return itf_->Invoke(idOf(name), IID_NULL, 0, DISPATCH_PROPERTYPUT, &dp, nullptr, nullptr, nullptr);
  }
  HRESULT get(const char16_t* name, CComVariant& out) {
    out.Clear();
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return itf_->Invoke(idOf(name), IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &out, nullptr, nullptr);
  }
  CComPtr<IUnknown> entry_;
  CComPtr<IKitEntry> itf_;
  CKitEntry* raw_ = nullptr;
};

TEST_F(PropertyClass, StoredPropertiesThroughTheInterface) {
  ASSERT_EQ(itf_->put_Name(CComBSTR(u"所得税")), S_OK);
  BSTR b = nullptr;
  ASSERT_EQ(itf_->get_Name(&b), S_OK);
  EXPECT_EQ(qebo::com::BstrView(b), u"所得税");
  SysFreeString(b);
  EXPECT_EQ(raw_->name_, u"所得税");

  ASSERT_EQ(itf_->put_Occurs(3), S_OK);
  LONG n = 0;
  ASSERT_EQ(itf_->get_Occurs(&n), S_OK);
  EXPECT_EQ(n, 3);

  ASSERT_EQ(itf_->put_Version(nullptr), S_OK);
  b = reinterpret_cast<BSTR>(0x1);
  ASSERT_EQ(itf_->get_Version(&b), S_OK);
  EXPECT_EQ(b, nullptr);  // a null CComBSTR stays null

  ASSERT_EQ(itf_->put_Parent(itf_), S_OK);
  IDispatch* parent = nullptr;
  ASSERT_EQ(itf_->get_Parent(&parent), S_OK);
  EXPECT_EQ(parent, static_cast<IDispatch*>(itf_.p));
  parent->Release();
  ASSERT_EQ(itf_->put_Parent(nullptr), S_OK);  // no cycle left behind

  LogCapture log;
  EXPECT_EQ(itf_->get_Name(nullptr), E_POINTER);
  EXPECT_EQ(itf_->get_ProcId(nullptr), E_INVALIDARG);
  EXPECT_EQ(itf_->get_Count(nullptr), E_POINTER);
  ASSERT_EQ(log.entries.size(), 3u);
  EXPECT_EQ(log.entries[0].function, "CKitEntry::get_Name");
  EXPECT_EQ(log.entries[1].kind, qebo::diag::kLogInvalidArg);
  EXPECT_EQ(log.entries[2].function, "CKitEntry::get_Count");
}

TEST_F(PropertyClass, DispatchByNameFromTheTable) {
  struct Case {
    const char16_t* name;
    CComVariant in;
    VARTYPE vt;
    std::u16string text;  // the value read back, as text
  };
  const Case cases[] = {
      {u"name", CComVariant(u"相続税"), VT_BSTR, u"相続税"},
      {u"OCCURS", CComVariant(u"12"), VT_I4, u"12"},  // converted to the member's type
      {u"Ratio", CComVariant(0.25), VT_R8, u"0.25"},
      {u"Visible", CComVariant(true), VT_BOOL, u"-1"},
      {u"Tag", CComVariant(7L), VT_I4, u"7"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(put(c.name, c.in), S_OK);
    CComVariant out;
    ASSERT_EQ(get(c.name, out), S_OK);
    EXPECT_EQ(out.vt, c.vt);
    CComVariant asText;
    ASSERT_EQ(VariantChangeType(&asText, &out, 0, VT_BSTR), S_OK);
    EXPECT_EQ(qebo::com::BstrView(asText.bstrVal), c.text);
  }
  EXPECT_EQ(put(u"Occurs", CComVariant(u"many")), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(put(u"Count", CComVariant(1L)), DISP_E_MEMBERNOTFOUND);  // read-only

  CComPtr<ITypeInfo> info;
  ASSERT_EQ(itf_->GetTypeInfo(0, 0, &info), S_OK);
  TYPEATTR* attr = nullptr;
  ASSERT_EQ(info->GetTypeAttr(&attr), S_OK);
  EXPECT_EQ(attr->guid, IID_IKitEntry);
  EXPECT_EQ(attr->cFuncs, 25);  // 11 gets and puts, 2 gets alone, one method
  info->ReleaseTypeAttr(attr);
}

TEST_F(PropertyClass, GuardTurnsExceptionsIntoResults) {
  struct Case {
    LONG mode;
    HRESULT hr;
    std::u16string description;
    int kind;
    std::string message;
  };
  const Case cases[] = {
      {1, E_INVALIDARG, u"様式が見つかりません。", qebo::diag::kLogInvalidArg, "様式が見つかりません。"},
      {2, E_FAIL, u"エラーを特定できません", qebo::diag::kLogFail, "エラーを特定できません (broken table)"},
      {3, E_OUTOFMEMORY, u"この操作を完了するのに十分な記憶域がありません。", qebo::diag::kLogOutOfMemory,
       "この操作を完了するのに十分な記憶域がありません。 (out of memory)"},
      {4, E_ACCESSDENIED, u"アクセスが拒否されました。", qebo::diag::kLogFail, "アクセスが拒否されました。"},
      {5, E_UNEXPECTED, u"致命的なエラーです", qebo::diag::kLogException,
       "致命的なエラーです (unknown exception)"},
      {6, E_FAIL, u"エラーを特定できません", qebo::diag::kLogFail, "エラーを特定できません"},
  };
  for (const Case& c : cases) {
    LogCapture log;
    SetErrorInfo(0, nullptr);
    BSTR out = nullptr;
    EXPECT_EQ(itf_->Check(c.mode, &out), c.hr) << c.mode;
    EXPECT_EQ(out, nullptr);
    std::u16string source;
    EXPECT_EQ(errorDescription(&source), c.description) << c.mode;
    EXPECT_EQ(source, u"qebo.KitEntry");
    ASSERT_EQ(log.entries.size(), 1u) << c.mode;
    EXPECT_EQ(log.entries[0].kind, c.kind);
    EXPECT_EQ(log.entries[0].code, c.hr);
    EXPECT_EQ(log.entries[0].function, "CKitEntry::Check");
    EXPECT_EQ(log.entries[0].message, c.message);
  }
  // Through IDispatch the member's HRESULT comes back as it is.
  raw_->name_ = u"ok";
  CComVariant mode(0L);
  DISPPARAMS dp{&mode, nullptr, 1, 0};
  CComVariant result;
  ASSERT_EQ(itf_->Invoke(14, IID_NULL, 0, DISPATCH_METHOD, &dp, &result, nullptr, nullptr), S_OK);
  EXPECT_EQ(qebo::com::BstrView(result.bstrVal), u"ok");
}

TEST_F(PropertyClass, XmlAttributesReadAndWrittenFromTheTable) {
  const std::map<std::u16string, std::u16string, std::less<>> attributes = {
      {u"name", u"申告書A"}, {u"href", u"a.xml"}, {u"occurs", u" 12px"}, {u"required", u"true"},
      {u"order", u"-4"},     {u"ratio", u"1.5"},  {u"tag", u"x"},        {u"location", u"ignored: not put"}};
  raw_->procId_ = u"kept";  // absent attributes leave the property as it is
  ASSERT_EQ(qebo::com::ReadXmlAttributes<IKitEntry>(itf_,
                                                    [&](std::u16string_view name, std::u16string& value) {
                                                      auto it = attributes.find(name);
                                                      if (it == attributes.end()) return false;
                                                      value = it->second;
                                                      return true;
                                                    }),
            S_OK);
  EXPECT_EQ(raw_->name_, u"申告書A");
  EXPECT_EQ(raw_->occurs_, 12);
  EXPECT_EQ(raw_->required_, 1);
  EXPECT_EQ(raw_->order_, -4);
  EXPECT_EQ(raw_->ratio_, 1.5);
  EXPECT_EQ(raw_->procId_, u"kept");
  EXPECT_EQ(raw_->location_, u"");
  ASSERT_EQ(raw_->tag_.vt, VT_BSTR);  // a VARIANT property keeps the text
  EXPECT_EQ(qebo::com::BstrView(raw_->tag_.bstrVal), u"x");

  raw_->location_ = u"/root/item[2]";
  raw_->required_ = 0;
  std::vector<std::pair<std::u16string, std::u16string>> written;
  ASSERT_EQ(
      qebo::com::WriteXmlAttributes<IKitEntry>(itf_,
                                               [&](std::u16string_view name, std::u16string_view value) {
                                                 written.emplace_back(name, value);
                                                 return S_OK;
                                               }),
      S_OK);
  const std::vector<std::pair<std::u16string, std::u16string>> expected = {
      {u"name", u"申告書A"}, {u"href", u"a.xml"},
      {u"procId", u"kept"},  {u"version", u""},
      {u"occurs", u"12"},    {u"required", u"false"},
      {u"order", u"-4"},     {u"ratio", u"1.5"},
      {u"tag", u"x"},        {u"location", u"/root/item[2]"}};
  EXPECT_EQ(written, expected);
}

TEST_F(PropertyClass, XmlBadValuesStopWithTheirResult) {
  struct Case {
    const char16_t* attribute;
    const char16_t* text;
    HRESULT hr;
  };
  const Case cases[] = {
      {u"order", u"many", DISP_E_TYPEMISMATCH},
      {u"occurs", u"99999999999", DISP_E_OVERFLOW},
      {u"ratio", u"", DISP_E_TYPEMISMATCH},
  };
  for (const Case& c : cases) {
    LogCapture log;
    raw_->order_ = 5;
    HRESULT hr =
        qebo::com::ReadXmlAttributes<IKitEntry>(itf_, [&](std::u16string_view name, std::u16string& value) {
          if (name != c.attribute) return false;
          value = c.text;
          return true;
        });
    EXPECT_EQ(hr, c.hr) << std::string(c.attribute, c.attribute + 2);
    EXPECT_EQ(raw_->order_, 5);
    ASSERT_EQ(log.entries.size(), 1u);
    EXPECT_EQ(log.entries[0].message, "attribute not taken: \"" + qebo::wideToUtf8(c.attribute) + "\"");
  }
  LogCapture log;
  EXPECT_EQ(qebo::com::WriteXmlAttributes<IKitEntry>(itf_,
                                                     [](std::u16string_view name, std::u16string_view) {
                                                       return name == u"href" ? E_ABORT : S_OK;
                                                     }),
            E_ABORT);
  ASSERT_EQ(log.entries.size(), 1u);
  EXPECT_EQ(log.entries[0].message, "attribute not written: \"href\"");
}

}  // namespace

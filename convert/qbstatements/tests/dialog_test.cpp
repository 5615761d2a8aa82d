// The import dialog and its file-adding dialog, driven headless through the launcher: the
// outcomes the caller sees, the input checks, the character check's list, the messages, and the
// references handed to the worker.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <testsupport/testroot.h>
#include <uitest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <com/kit.h>
#include <com/latebound.h>
#include "CLCE050.h"
#include "CLCE050Call.h"
#include "CLCE060.h"
#include "DialogSupport.h"
#include "fakes.h"

namespace {

using namespace qebo::qbstatements;
using namespace qebo::qbstatements::test;
using qebo::ui::onNextModal;

std::u16string Fixture(const char* name) {
  return qebo::utf8ToWide((qebo::test::sourceDir() / "testdata/xbrl" / name).string());
}
std::string U8(const std::u16string& s) { return qebo::wideToUtf8(s); }

std::u16string Text(HWND dlg, int id) {
  char16_t buf[1024] = {};
  GetDlgItemTextW(dlg, id, buf, 1024);
  return buf;
}
void Click(HWND dlg, int id) { SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0); }
void Type(HWND dlg, int id, const std::u16string& text) {
  SetDlgItemTextW(dlg, id, text.c_str());
  SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, EN_CHANGE), reinterpret_cast<LPARAM>(GetDlgItem(dlg, id)));
}
void ChooseKind(HWND dlg, int index) {
  SendDlgItemMessageW(dlg, CLCE050::kKind, CB_SETCURSEL, index, 0);
  SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(CLCE050::kKind, CBN_SELCHANGE), 0);
}
bool Enabled(HWND dlg, int id) { return IsWindowEnabled(GetDlgItem(dlg, id)); }

// The console: messages and dialogs shown, help, the resource manager, the last folder.
struct Console {
  CComPtr<Fake> object = Fake::Make();
  std::shared_ptr<std::vector<std::u16string>> shown = std::make_shared<std::vector<std::u16string>>();
  explicit Console(IDispatch* resourceManager) {
    auto s = shown;
    object->On(u"MessageBox", [s](const Fake::Args& a, CComVariant& r) {
      s->push_back(qebo::com::BstrText(a.at(0).bstrVal));
      r = 1L;
      return S_OK;
    });
    object->On(u"ShowDialog", [s](const Fake::Args& a, CComVariant& r) {
      s->push_back(u"dialog " + qebo::com::BstrText(a.at(0).bstrVal));
      r = 1L;
      return S_OK;
    });
    object->On(u"ShowHelp", [s](const Fake::Args& a, CComVariant&) {
      CComVariant topic;
      VariantChangeType(&topic, &a.at(1), 0, VT_BSTR);
      s->push_back(u"help [" + qebo::com::BstrText(a.at(0).bstrVal) + u"] " +
                   qebo::com::BstrText(topic.bstrVal));
      return E_FAIL;
    });
    object->Set(u"ResourceManager", CComVariant(resourceManager));
  }
};

// The session object: the volatile values set, in order, as text.
struct Session {
  CComPtr<Fake> object = Fake::Make();
  std::shared_ptr<std::vector<std::string>> set = std::make_shared<std::vector<std::string>>();
  Session() {
    auto s = set;
    object->On(u"SetVolatilProperty", [s](const Fake::Args& a, CComVariant&) {
      std::string value;
      const VARIANT& v = a.at(1);
      if (v.vt == VT_BSTR)
        value = "\"" + qebo::wideToUtf8(qebo::com::BstrView(v.bstrVal)) + "\"";
      else if (v.vt == VT_BOOL)
        value = v.boolVal ? "true" : "false";
      else if (v.vt == (VT_ARRAY | VT_DISPATCH))
        value = "errors:" + std::to_string(v.parray->rgsabound[0].cElements);
      else
        value = "vt" + std::to_string(v.vt);
      s->push_back(qebo::wideToUtf8(qebo::com::BstrView(a.at(0).bstrVal)) + "=" + value);
      return S_OK;
    });
    auto o = object;
    CreateObjectHook() = [o](std::u16string_view id, IDispatch** out) -> HRESULT {
      if (id != u"pfj.CLCNET") return S_FALSE;
      return o->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(out));
    };
  }
  ~Session() { CreateObjectHook() = nullptr; }
};

class ImportDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    CComObject<CLCE050Call>* c = nullptr;
    ASSERT_EQ(CComObject<CLCE050Call>::CreateInstance(&c), S_OK);
    launcher_ = c;
    ASSERT_EQ(launcher_->Initialize(return_.statement.object, console_.object), S_OK);
  }
  void TearDown() override { qebo::ui::clearModalHandlers(); }

  // Runs the dialog with the handler answering it; the cancel flag and the end code.
  std::pair<short, LONG> Run(std::function<void(HWND)> handler) {
    onNextModal(std::move(handler));
    CComVariant cancel, code;
    EXPECT_EQ(launcher_->DoModal(CComVariant(), &cancel, &code), S_OK);
    EXPECT_EQ(cancel.vt, VT_I2);
    EXPECT_EQ(code.vt, VT_I4);
    return {cancel.iVal, code.lVal};
  }

  Return return_;
  Console console_{return_.rm};
  Session session_;
  CComPtr<CLCE050Call> launcher_;
};

TEST_F(ImportDialog, OpensWithTheKindsAndOnlyCancelsWithoutInput) {
  std::vector<std::string> kinds;
  bool okEnabled = true, listEnabled = true, addEnabled = true;
  std::string caption;
  auto [cancel, code] = Run([&](HWND dlg) {
    for (int i = 0, n = static_cast<int>(SendDlgItemMessageW(dlg, CLCE050::kKind, CB_GETCOUNT, 0, 0)); i < n;
         ++i) {
      char16_t buf[128] = {};
      SendDlgItemMessageW(dlg, CLCE050::kKind, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(buf));
      kinds.push_back(U8(buf));
    }
    char16_t title[128] = {};
    GetWindowTextW(dlg, title, 128);
    caption = U8(title);
    // Blanks and full-width spaces are no path.
    ChooseKind(dlg, 0);
    Type(dlg, CLCE050::kInstance, u" \u3000\t ");
    okEnabled = Enabled(dlg, IDOK);
    listEnabled = Enabled(dlg, CLCE050::kTaxonomies);
    addEnabled = Enabled(dlg, CLCE050::kAddLinkbase);
    Click(dlg, CLCE050::kHelp);
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(kinds,
            (std::vector<std::string>{"貸借対照表", "損益計算書(製造原価報告書等を含む。)", "損益金の処分表",
                                      "株主資本等変動計算書", "社員資本等変動計算書", "個別注記表"}));
  EXPECT_EQ(caption, "財務諸表（XBRL2.0）の組み込み: SC00E050");
  EXPECT_FALSE(okEnabled);
  EXPECT_FALSE(listEnabled);
  EXPECT_FALSE(addEnabled);
  EXPECT_EQ(cancel, -1);
  EXPECT_EQ(code, 1);
  // Help goes to topic 60; its failure is shown as a warning.
  EXPECT_EQ(*console_.shown, (std::vector<std::u16string>{u"help [] 60", u"HCL2050W"}));
}

TEST_F(ImportDialog, ImportsTheChosenKindAndEnds) {
  auto [cancel, code] = Run([&](HWND dlg) {
    ChooseKind(dlg, 5);
    Type(dlg, CLCE050::kInstance, u"  " + Fixture("minimal20.xml") + u"\u3000");
    EXPECT_TRUE(Enabled(dlg, IDOK));
    Click(dlg, IDOK);
  });
  EXPECT_EQ(cancel, 0);
  EXPECT_EQ(code, 1);
  ASSERT_EQ(return_.forms.items->size(), 1u);
  EXPECT_EQ(U8(return_.forms.items->at(0).second.Text(u"様式ID")), "HON010");
  EXPECT_TRUE(console_.shown->empty());
  EXPECT_TRUE(session_.set->empty());
}

TEST_F(ImportDialog, InstancesOfOtherGenerationsKeepTheDialogOpen) {
  std::vector<bool> open;
  auto [cancel, code] = Run([&](HWND dlg) {
    ChooseKind(dlg, 0);
    for (const char* file : {"instance21.xml", "notinstance.xml"}) {
      Type(dlg, CLCE050::kInstance, Fixture(file));
      Click(dlg, IDOK);
      open.push_back(Text(dlg, CLCE050::kInstance) == Fixture(file));
    }
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(open, (std::vector<bool>{true, true}));
  EXPECT_EQ(*console_.shown, (std::vector<std::u16string>{u"HCL8180W", u"HCL8190W"}));
  // Cancel after a failed attempt still reports a cancel.
  EXPECT_EQ(cancel, -1);
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(return_.forms.items->empty());
}

TEST_F(ImportDialog, UnusableCharactersShowTheirListAndKeepTheInput) {
  const auto file = qebo::test::dataRoot() / "accent.xml";
  std::ofstream(file, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<group "
                                           "xmlns=\"http://www.xbrl.org/2001/instance\">caf\xC3\xA9 "
                                           "na\xC3\xAFve</group>\n";
  const std::u16string path = qebo::utf8ToWide(file.string());
  std::u16string kept;
  auto [cancel, code] = Run([&](HWND dlg) {
    ChooseKind(dlg, 1);
    Type(dlg, CLCE050::kInstance, path);
    Click(dlg, IDOK);
    kept = Text(dlg, CLCE050::kInstance);
    Click(dlg, IDCANCEL);
  });
  EXPECT_EQ(kept, path);
  EXPECT_EQ(*session_.set,
            (std::vector<std::string>{"CLCX050_ErrorList=errors:2", "CLCX050_IsOverMaxError=false",
                                      "CLCX050_ErrorList=\"\"", "CLCX050_IsOverMaxError=\"\""}));
  EXPECT_EQ(*console_.shown, (std::vector<std::u16string>{u"dialog pfj.CLCX050Call"}));
  EXPECT_EQ(code, 1);
  EXPECT_TRUE(return_.forms.items->empty());
}

TEST_F(ImportDialog, PathChecks) {
  const std::u16string base = qebo::utf8ToWide(qebo::test::dataRoot().string()) + u"/";
  struct Case {
    std::u16string typed;
    bool stays;
    LONG code;
  } cases[] = {
      {base + std::u16string(250 - base.size(), u'a'), false, 2},  // passes the length check; no such file
      {base + std::u16string(251 - base.size(), u'a'), true, 1},
      {base + u"con.xml", false, 2},
      {u"C:\\data\\Com3", false, 2},
  };
  for (const Case& c : cases) {
    console_.shown->clear();
    DWORD selection = 0;
    bool stayed = false;
    auto [cancel, code] = Run([&](HWND dlg) {
      ChooseKind(dlg, 0);
      Type(dlg, CLCE050::kInstance, c.typed);
      Click(dlg, IDOK);
      stayed = !console_.shown->empty();  // the message came and the dialog did not end
      if (stayed) {
        selection = static_cast<DWORD>(SendDlgItemMessageW(dlg, CLCE050::kInstance, EM_GETSEL, 0, 0));
        Click(dlg, IDCANCEL);
      }
    });
    EXPECT_EQ(stayed, c.stays) << U8(c.typed);
    EXPECT_EQ(code, c.code) << U8(c.typed);
    if (c.stays) {
      EXPECT_EQ(*console_.shown, std::vector<std::u16string>{u"HCL3550E"});
      EXPECT_EQ(HIWORD(selection), c.typed.size());
    } else {
      EXPECT_EQ(cancel, 0);
    }
  }
}

TEST_F(ImportDialog, ReferencesGoToTheWorkerOnlyWhileChecked) {
  auto addRow = [](HWND dlg, int button, const std::u16string& uri, const std::u16string& file) {
    onNextModal([&](HWND adder) {
      Type(adder, CLCE060::kUri, u" " + uri + u"\u3000");
      Type(adder, CLCE060::kFile, file);
      Click(adder, IDOK);
    });
    Click(dlg, button);
  };
  std::vector<int> rows;
  bool deleteEnabled = true;
  auto [cancel, code] = Run([&](HWND dlg) {
    ChooseKind(dlg, 0);
    Type(dlg, CLCE050::kInstance, Fixture("instance20.xml"));
    SendDlgItemMessageW(dlg, CLCE050::kOther, BM_SETCHECK, BST_CHECKED, 0);
    Click(dlg, CLCE050::kOther);
    SendDlgItemMessageW(dlg, CLCE050::kOther, BM_SETCHECK, BST_CHECKED, 0);
    addRow(dlg, CLCE050::kAddTaxonomy, u"tx.xsd", Fixture("tx.xsd"));
    addRow(dlg, CLCE050::kAddTaxonomy, u"base.xsd", Fixture("base.xsd"));
    addRow(dlg, CLCE050::kAddLinkbase, u"lb.xml", Fixture("lb.xml"));
    rows = {ListView_GetItemCount(GetDlgItem(dlg, CLCE050::kTaxonomies)),
            ListView_GetItemCount(GetDlgItem(dlg, CLCE050::kLinkbases))};
    deleteEnabled = Enabled(dlg, CLCE050::kDeleteTaxonomy);
    Click(dlg, IDOK);
  });
  EXPECT_EQ(rows, (std::vector<int>{2, 1}));
  EXPECT_FALSE(deleteEnabled);  // nothing selected
  EXPECT_EQ(code, 1);
  ASSERT_EQ(return_.forms.items->size(), 1u);
  const std::string extension = U8(return_.forms.items->at(0).second.Text(u"XBRL拡張"));
  EXPECT_NE(extension.find("RHO0012-HOF010-1-taxonomy-2"), std::string::npos);
  EXPECT_NE(extension.find("RHO0012-HOF010-1-linkbase-1"), std::string::npos);

  // Rows added, then the box unchecked: imported without them.
  auto [cancel2, code2] = Run([&](HWND dlg) {
    ChooseKind(dlg, 0);
    Type(dlg, CLCE050::kInstance, Fixture("minimal20.xml"));
    SendDlgItemMessageW(dlg, CLCE050::kOther, BM_SETCHECK, BST_CHECKED, 0);
    Click(dlg, CLCE050::kOther);
    addRow(dlg, CLCE050::kAddTaxonomy, u"tx.xsd", u"C:\\nul\\tx.xsd");
    SendDlgItemMessageW(dlg, CLCE050::kOther, BM_SETCHECK, BST_UNCHECKED, 0);
    Click(dlg, CLCE050::kOther);
    EXPECT_FALSE(Enabled(dlg, CLCE050::kTaxonomies));
    Click(dlg, IDOK);
  });
  EXPECT_EQ(code2, 1);
  ASSERT_EQ(return_.forms.items->size(), 2u);
  EXPECT_EQ(U8(return_.forms.items->at(1).second.Text(u"XBRL拡張")), "<none>");
  // Checked again, the reserved name in a row's file fails the import.
  auto [cancel3, code3] = Run([&](HWND dlg) {
    ChooseKind(dlg, 0);
    Type(dlg, CLCE050::kInstance, Fixture("minimal20.xml"));
    SendDlgItemMessageW(dlg, CLCE050::kOther, BM_SETCHECK, BST_CHECKED, 0);
    Click(dlg, CLCE050::kOther);
    addRow(dlg, CLCE050::kAddTaxonomy, u"tx.xsd", u"C:\\nul\\tx.xsd");
    Click(dlg, IDOK);
  });
  EXPECT_EQ(cancel3, 0);
  EXPECT_EQ(code3, 2);
  EXPECT_EQ(return_.forms.items->size(), 2u);
}

TEST(FileAddingDialog, BothTextsTrimmedAndRequired) {
  Console console(nullptr);
  CLCE060 adder(true, console.object);
  std::vector<bool> ok;
  bool stayed = false;
  onNextModal([&](HWND dlg) {
    ok.push_back(Enabled(dlg, IDOK));
    Type(dlg, CLCE060::kFile, u"/none/x.xsd");
    Type(dlg, CLCE060::kUri, u" \u3000\b");
    ok.push_back(Enabled(dlg, IDOK));
    Type(dlg, CLCE060::kUri, u"\tx.xsd ");
    ok.push_back(Enabled(dlg, IDOK));
    Type(dlg, CLCE060::kFile, u"/" + std::u16string(250, u'f'));
    Click(dlg, IDOK);
    stayed = IsWindow(dlg) != FALSE;
    Type(dlg, CLCE060::kFile, u"/none/x.xsd");
    Click(dlg, IDOK);  // a file that does not exist is accepted
  });
  EXPECT_EQ(adder.DoModal(nullptr), IDOK);
  EXPECT_EQ(ok, (std::vector<bool>{false, false, true}));
  EXPECT_TRUE(stayed);
  EXPECT_EQ(*console.shown, std::vector<std::u16string>{u"HCL3550E"});
  EXPECT_EQ(U8(adder.Uri()), "x.xsd");
  EXPECT_EQ(U8(adder.File()), "/none/x.xsd");
  qebo::ui::clearModalHandlers();
}

TEST(ReservedDeviceNames, ByComponent) {
  struct Case {
    const char16_t* path;
    bool reserved;
  } cases[] = {
      {u"C:\\data\\con.xml", true},
      {u"C:\\data\\Com3", true},
      {u"aux", true},
      {u"C:/x/LPT9.txt/y", true},
      {u"clock$", true},
      {u"d:\\prn:stream", true},
      {u"C:\\data\\COM10", false},
      {u"C:\\data\\console.xml", false},
      {u"C:\\data\\com0", false},
      {u"C:\\nu\\l", false},
      {u"C:\\a\\con:x:y", false},
      {u"C:\\表\\ソ.xml", false},
      {u"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(HasReservedDeviceName(c.path), c.reserved) << U8(c.path);
}

TEST(ImportDialogLauncher, ArgumentsAndProgId) {
  CComPtr<IDispatch> d;
  ASSERT_EQ(d.CoCreateInstance(kProgIdE050Call), S_OK);
  CComPtr<ICLIXbrlDialog> launcher;
  ASSERT_EQ(d.QueryInterface(&launcher), S_OK);
  CComPtr<Fake> any = Fake::Make();
  EXPECT_EQ(launcher->Initialize(nullptr, any), E_POINTER);
  EXPECT_EQ(launcher->Initialize(any, nullptr), E_POINTER);
  EXPECT_EQ(launcher->DoModal(CComVariant(), nullptr, nullptr), E_POINTER);
}

}  // namespace

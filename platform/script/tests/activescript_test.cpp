// The engine through Active Scripting, as a host such as the forms engine drives it: registration,
// states, named items, errors told to the site, the interrupt and the host's say over classes.
#include <chrono>
#include <map>
#include <thread>

#include "scripttest.h"
#include <com/refcounted.h>
#include "testserver.h"

using namespace scripttest;

namespace {

class Engine : public EngineTest {
 protected:
  void SetUp() override { open(u"JScript"); }
};

TEST(Registration, EnginesByProgIdAndCategory) {
  CLSID clsid;
  ASSERT_EQ(CLSIDFromProgID(u"JScript", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_JScript);
  EXPECT_TRUE(qebo::script::IsScriptEngineClass(CLSID_JScript));
  EXPECT_FALSE(qebo::script::IsScriptEngineClass(CLSID_ScriptControl));
  bool listed = false;
  for (const auto& e : qebo::script::ClassesOfCategory(CATID_ActiveScriptParse))
    listed = listed || (e.clsid == CLSID_JScript && e.progId == u"JScript");
  EXPECT_TRUE(listed);
  ASSERT_EQ(CLSIDFromProgID(u"MSScriptControl.ScriptControl", &clsid), S_OK);
  EXPECT_EQ(clsid, CLSID_ScriptControl);
}

TEST_F(Engine, CodeGivenBeforeStartRunsAtStart) {
  SCRIPTSTATE ss;
  ASSERT_EQ(engine->GetScriptState(&ss), S_OK);
  EXPECT_EQ(ss, SCRIPTSTATE_INITIALIZED);
  ASSERT_EQ(engine->AddNamedItem(u"host", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS), S_OK);
  EXPECT_TRUE(site->itemsAsked.empty());  // asked for when the script starts
  ASSERT_EQ(Parse(u"var started = host.Add(1, 2);"), S_OK);
  CComVariant r;
  EXPECT_EQ(Parse(u"started", SCRIPTTEXT_ISEXPRESSION, &r), E_UNEXPECTED);
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_CONNECTED), S_OK);
  EXPECT_EQ(site->itemsAsked, std::vector<std::u16string>{u"host"});
  EXPECT_EQ(Eval(u"started + Add(10, 20)"), u"33");
  EXPECT_EQ(site->states, (std::vector<SCRIPTSTATE>{SCRIPTSTATE_INITIALIZED, SCRIPTSTATE_CONNECTED}));
  EXPECT_EQ(site->entered, site->left);
  EXPECT_GT(site->entered, 0);
  // Named items are kept; the same name twice is refused.
  EXPECT_EQ(engine->AddNamedItem(u"host", SCRIPTITEM_ISVISIBLE), E_INVALIDARG);
  EXPECT_EQ(engine->AddNamedItem(u"", SCRIPTITEM_ISVISIBLE), E_INVALIDARG);
}

TEST_F(Engine, ErrorsGoToTheSite) {
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_STARTED), S_OK);
  EXPECT_EQ(Parse(u"\n\nthrow new Error(-2147467259, \"三行目\");", 0, nullptr, 42), SCRIPT_E_REPORTED);
  ASSERT_EQ(site->errors.size(), 1u);
  EXPECT_EQ(site->errors[0].first, E_FAIL);
  EXPECT_EQ(site->errors[0].second, u"三行目");
  EXPECT_EQ(site->lastLine, 2u);
  EXPECT_EQ(site->lastContext, 42u);
  // A second text counts its lines after the first.
  EXPECT_EQ(Parse(u"var ok = 1;\nnoSuchName;"), SCRIPT_E_REPORTED);
  EXPECT_EQ(site->lastLine, 4u);
}

TEST_F(Engine, ScriptDispatchAndState) {
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_STARTED), S_OK);
  ASSERT_EQ(Parse(u"function hello(name) { return \"こんにちは、\" + name; }"), S_OK);
  CComPtr<IDispatch> code;
  ASSERT_EQ(engine->GetScriptDispatch(nullptr, &code), S_OK);
  LPOLESTR names[1] = {const_cast<LPOLESTR>(u"hello")};
  DISPID id;
  ASSERT_EQ(code->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
  CComVariant arg(u"世界");
  DISPPARAMS dp{&arg, nullptr, 1, 0};
  CComVariant r;
  ASSERT_EQ(code->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, &r, nullptr, nullptr), S_OK);
  EXPECT_EQ(Str(r), u"こんにちは、世界");
  // Back to uninitialized: the script's names are gone.
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_UNINITIALIZED), S_OK);
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_STARTED), S_OK);
  EXPECT_EQ(Eval(u"typeof hello"), u"undefined");
  ASSERT_EQ(engine->Close(), S_OK);
  EXPECT_EQ(Parse(u"1"), E_UNEXPECTED);
  r.Clear();
  EXPECT_EQ(code->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &dp, &r, nullptr, nullptr), E_UNEXPECTED);
}

TEST_F(Engine, InterruptFromAnotherThread) {
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_STARTED), S_OK);
  IActiveScript* raw = engine;
  std::thread stopper([raw] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    raw->InterruptScriptThread(SCRIPTTHREADID_ALL, nullptr, 0);
  });
  HRESULT hr = Parse(u"for (;;) {}");
  stopper.join();
  EXPECT_EQ(hr, SCRIPT_E_REPORTED);
  ASSERT_EQ(site->errors.size(), 1u);
  EXPECT_EQ(site->errors[0].first, E_ABORT);
  EXPECT_EQ(site->errors[0].second, u"スクリプトの実行が中断されました。");
  EXPECT_EQ(Eval(u"1 + 1"), u"2");
}

TEST_F(Engine, HostMayAllowAClass) {
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_STARTED), S_OK);
  CComVariant r;
  EXPECT_EQ(
      Parse(u"new ActiveXObject(\"MSScriptControl.ScriptControl\").Timeout", SCRIPTTEXT_ISEXPRESSION, &r),
      SCRIPT_E_REPORTED);
  site->allowed = CLSID_ScriptControl;
  EXPECT_EQ(Eval(u"new ActiveXObject(\"MSScriptControl.ScriptControl\").Timeout"), u"10000");
}

// An object without type information of its own: its members become global names from the
// class information the host gives for the item.
class Untyped final : public qebo::com::RefCounted<Untyped, IDispatch> {
 public:
  explicit Untyped(ITestHost* inner) : inner_(inner) {}
  STDMETHODIMP GetTypeInfoCount(UINT* n) override {
    *n = 0;
    return S_OK;
  }
  STDMETHODIMP GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* names, UINT count, LCID lcid, DISPID* ids) override {
    return inner_->GetIDsOfNames(riid, names, count, lcid, ids);
  }
  STDMETHODIMP Invoke(DISPID id, REFIID riid, LCID lcid, WORD flags, DISPPARAMS* dp, VARIANT* result,
                      EXCEPINFO* ei, UINT* argErr) override {
    return inner_->Invoke(id, riid, lcid, flags, dp, result, ei, argErr);
  }

 private:
  CComPtr<ITestHost> inner_;
};

TEST_F(Engine, GlobalMembersFromTheHostsTypeInformation) {
  CComPtr<IDispatch> untyped;
  untyped.Attach(new Untyped(site->host));
  site->others[u"plain"] = untyped;
  const qebo::com::CoClassItem items[] = {{&QeboDispTable<ITestHost>::get(), IMPLTYPEFLAG_FDEFAULT}};
  const CLSID clsid = qebo_guid("8A1F0C52-31B4-4E8A-9C71-5D2E6B3A9F11");
  ASSERT_EQ(qebo::com::CoClassTypeInfo(clsid, u"Plain", items, 1, nullptr, 1, 0, &site->typeInfos[u"plain"]),
            S_OK);
  ASSERT_EQ(engine->AddNamedItem(u"plain", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_GLOBALMEMBERS), S_OK);
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_STARTED), S_OK);
  EXPECT_EQ(Eval(u"Add(20, 22) + \"/\" + Name + \"/\" + plain.Add(1, 1)"), u"42/初期値/2");
}

TEST_F(Engine, EventsOfSourceItemsCallHandlersByName) {
  CComPtr<ITestCalc> calc;
  ASSERT_EQ(calc.CoCreateInstance(CLSID_QeboTestCalc), S_OK);
  site->others[u"calc"] = calc;
  ASSERT_EQ(engine->AddNamedItem(u"calc", SCRIPTITEM_ISVISIBLE | SCRIPTITEM_ISSOURCE), S_OK);
  ASSERT_EQ(Parse(u"var heard = [];\nfunction calc_OnNotify(m) { heard.push(m); }"), S_OK);
  // Started but not connected: no events yet.
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_STARTED), S_OK);
  ASSERT_EQ(calc->Notify(CComBSTR(u"零")), S_OK);
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_CONNECTED), S_OK);
  ASSERT_EQ(calc->Notify(CComBSTR(u"一")), S_OK);
  EXPECT_EQ(Eval(u"calc.Notify(\"二\"), heard.join()"), u"一,二");
  ASSERT_EQ(engine->SetScriptState(SCRIPTSTATE_DISCONNECTED), S_OK);
  ASSERT_EQ(calc->Notify(CComBSTR(u"三")), S_OK);
  EXPECT_EQ(Eval(u"heard.join()"), u"一,二");
}

}  // namespace

// Event sinks of the IDispEventImpl kind, fed by the test server's connection point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "server_support.h"

namespace {

class Watcher : public IDispEventImpl<7, Watcher, &IID__ITestCalcEvents> {
 public:
  BEGIN_SINK_MAP(Watcher)
  SINK_ENTRY_EX(7, IID__ITestCalcEvents, 1, OnNotify)
  SINK_ENTRY_EX(7, IID__ITestCalcEvents, 2, OnBeforeSomething)
  END_SINK_MAP()

  void STDMETHODCALLTYPE OnBeforeSomething(VARIANT* url, VARIANT_BOOL* cancel) {
    if (url->vt == VT_BSTR && std::u16string(url->bstrVal) == u"stop") *cancel = VARIANT_TRUE;
  }

  void STDMETHODCALLTYPE OnNotify(BSTR message) { messages.emplace_back(message, SysStringLen(message)); }

  // What a dialog gives for its control 7.
  HRESULT GetDlgControl(int id, REFIID riid, void** ppv) {
    if (id != 7 || !source) return E_FAIL;
    return source->QueryInterface(riid, ppv);
  }

  std::vector<std::u16string> messages;
  IUnknown* source = nullptr;
};

TEST(EventSink, HandlersReceiveTheEventsOfTheirSource) {
  CComPtr<ITestCalc> calc;
  ASSERT_EQ(calc.CoCreateInstance(CLSID_QeboTestCalc), S_OK);
  Watcher w;
  ASSERT_EQ(w.DispEventAdvise(calc), S_OK);
  calc->Notify(CComBSTR(u"一回目"));
  ASSERT_EQ(w.messages.size(), 1u);
  EXPECT_EQ(w.messages[0], u"一回目");
  ASSERT_EQ(w.DispEventUnadvise(calc), S_OK);
  calc->Notify(CComBSTR(u"二回目"));
  EXPECT_EQ(w.messages.size(), 1u);

  // Through the sink map, with the control found by its id.
  w.source = calc;
  ASSERT_EQ(AtlAdviseSinkMap(&w, true), S_OK);
  calc->Notify(CComBSTR(u"三回目"));
  ASSERT_EQ(w.messages.size(), 2u);
  EXPECT_EQ(w.messages[1], u"三回目");
  ASSERT_EQ(AtlAdviseSinkMap(&w, false), S_OK);
  calc->Notify(CComBSTR(u"四回目"));
  EXPECT_EQ(w.messages.size(), 2u);
}

TEST(EventSink, PointerParametersReachTheCallersVariables) {
  Watcher w;
  VARIANT_BOOL cancel = VARIANT_FALSE;
  CComVariant url(u"stop");
  VARIANT args[2];
  args[1].vt = VT_BYREF | VT_VARIANT;  // the first argument
  args[1].pvarVal = &url;
  args[0].vt = VT_BYREF | VT_BOOL;
  args[0].pboolVal = &cancel;
  DISPPARAMS dp{args, nullptr, 2, 0};
  ASSERT_EQ(w.m_sink.Invoke(2, IID_NULL, 0, DISPATCH_METHOD, &dp, nullptr, nullptr, nullptr), S_OK);
  EXPECT_EQ(cancel, VARIANT_TRUE);
  // Events without a handler are accepted.
  EXPECT_EQ(w.m_sink.Invoke(99, IID_NULL, 0, DISPATCH_METHOD, &dp, nullptr, nullptr, nullptr), S_OK);
}

// A polymorphic owner whose event base is not its first base: the sink must not treat the
// owner as whole while it is still being built (the sanitizer build checks such casts).
class Base {
 public:
  virtual ~Base() = default;
  virtual int kind() const { return 1; }
};

class PolyWatcher : public Base, public IDispEventImpl<3, PolyWatcher, &IID__ITestCalcEvents> {
 public:
  BEGIN_SINK_MAP(PolyWatcher)
  SINK_ENTRY_EX(3, IID__ITestCalcEvents, 1, OnNotify)
  END_SINK_MAP()
  int kind() const override { return 2; }
  void STDMETHODCALLTYPE OnNotify(BSTR message) {
    last = std::u16string(message, SysStringLen(message)) + u"/" + std::u16string(1, char16_t(u'0' + kind()));
  }
  std::u16string last;
};

TEST(EventSink, PolymorphicOwnerReceivesEventsAsItself) {
  CComPtr<ITestCalc> calc;
  ASSERT_EQ(calc.CoCreateInstance(CLSID_QeboTestCalc), S_OK);
  PolyWatcher w;
  ASSERT_EQ(w.DispEventAdvise(calc), S_OK);
  calc->Notify(CComBSTR(u"届いた"));
  EXPECT_EQ(w.last, u"届いた/2");
  EXPECT_EQ(w.DispEventUnadvise(calc), S_OK);
}

}  // namespace

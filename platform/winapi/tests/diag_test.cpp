// Diagnostics: member names, trace areas switched by list, the stub marker and the log hand-off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <winapi/diag.h>
#include <winapi/winerror.h>

namespace {

TEST(DiagMemberName, ClassAndMemberOfACompilerName) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"HRESULT qebo::catalog::CLCStyleGroup::get_Name(BSTR*)", "CLCStyleGroup::get_Name"},
      {"long int CLCXTX::Load(const char16_t*)", "CLCXTX::Load"},
      {"void freeFunction()", "freeFunction"},
      {"int main(int, char**)", "main"},
      {"static HRESULT Holder<T>::Make(int) [with T = std::map<int, int>]", "Holder<T>::Make"},
      {"std::vector<int> ns::Factory<std::pair<int, int> >::build(int)",
       "Factory<std::pair<int, int> >::build"},
      {"HRESULT CFoo::Load(BSTR)::<lambda()>", "CFoo::Load"},
      {"void {anonymous}::traceBoth()", "traceBoth"},
      {"HRESULT (anonymous namespace)::CKit::Run(int)", "CKit::Run"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(qebo::diag::MemberName(c.in), c.out) << c.in;
  EXPECT_EQ(qebo::diag::MemberName(nullptr), "");
}

struct TraceCapture {
  std::vector<std::string> lines;
  TraceCapture() {
    qebo::diag::SetTraceSink([this](const qebo::diag::TraceRecord& r) {
      lines.push_back(std::string(r.area) + "|" + std::string(r.file) + "|" + std::string(r.function) + "|" +
                      std::string(r.text));
    });
  }
  ~TraceCapture() {
    qebo::diag::SetTraceSink({});
    qebo::diag::SetTraceAreas("");
  }
};

void traceBoth() {
  QEBO_TRACE("com", "com line");
  QEBO_TRACE("ui", u"画面");
}

TEST(DiagTrace, AreasOnlyWhenListed) {
  struct Case {
    const char* list;
    std::vector<std::string> expected;
  };
  const std::string com = "com|diag_test.cpp|traceBoth|com line";
  const std::string ui = "ui|diag_test.cpp|traceBoth|画面";
  const Case cases[] = {
      {"", {}},           {"com", {com}},   {"ui, com", {com, ui}},
      {"all", {com, ui}}, {"comx,xui", {}}, {"net;ui", {ui}},
  };
  for (const Case& c : cases) {
    TraceCapture capture;
    qebo::diag::SetTraceAreas(c.list);
    traceBoth();
    EXPECT_EQ(capture.lines, c.expected) << c.list;
  }
}

TEST(DiagTrace, ArgumentsAreNotBuiltWhenOff) {
  TraceCapture capture;
  int built = 0;
  auto text = [&] {
    ++built;
    return std::string("x");
  };
  QEBO_TRACE("xml", text());
  EXPECT_EQ(built, 0);
  qebo::diag::SetTraceAreas("xml");
  QEBO_TRACE("xml", text());
  EXPECT_EQ(built, 1);
  EXPECT_EQ(capture.lines.size(), 1u);
}

HRESULT notBuiltHere() { QEBO_STUB(E_NOTIMPL); }

TEST(DiagStub, ReturnsItsValueAndTracesUnderStub) {
  TraceCapture capture;
  EXPECT_EQ(notBuiltHere(), E_NOTIMPL);
  EXPECT_TRUE(capture.lines.empty());
  qebo::diag::SetTraceAreas("stub");
  EXPECT_EQ(notBuiltHere(), E_NOTIMPL);
  EXPECT_EQ(capture.lines, std::vector<std::string>{"stub|diag_test.cpp|notBuiltHere|not built here"});
}

std::vector<std::string> g_logged;
void keep(const qebo::diag::LogRecord& r) {
  g_logged.push_back(std::to_string(r.kind) + "|" + std::to_string(r.code) + "|" + std::to_string(r.line) +
                     "|" + std::string(r.function) + "|" + std::string(r.message));
}

// Gives the line of its first entry.
unsigned logSomething() {
  const unsigned first = __LINE__ + 1;
  qebo::diag::LogError(qebo::diag::kLogFail, E_FAIL, "detail");
  qebo::diag::LogError(qebo::diag::kLogInvalidArg, 3, u"引数");
  qebo::diag::LogError(qebo::diag::kLogPointer, E_POINTER);
  return first;
}

TEST(DiagLog, EntriesCarryTheCallersPlaceToTheSink) {
  g_logged.clear();
  qebo::diag::LogSink previous = qebo::diag::SetLogSink(&keep);
  const unsigned first = logSomething();
  qebo::diag::SetLogSink(previous);
  const std::vector<std::string> expected = {
      "8|" + std::to_string(static_cast<long>(E_FAIL)) + "|" + std::to_string(first) + "|logSomething|detail",
      "3|3|" + std::to_string(first + 1) + "|logSomething|引数",
      "5|" + std::to_string(static_cast<long>(E_POINTER)) + "|" + std::to_string(first + 2) +
          "|logSomething|",
  };
  EXPECT_EQ(g_logged, expected);
}

}  // namespace

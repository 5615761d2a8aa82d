#include <gtest/gtest.h>

#include <atlbase.h>
#include <objbase.h>
#include <oleauto.h>

#include <string>

#include "calc_double.h"
#include "kroCopvformulas.h"

using namespace qebo::pvformulas;
using namespace qebo::pvformulas::testing;

namespace {

struct Outcome {
  HRESULT hr;
  std::string value;
  std::string error;  // the published description (UTF-8), empty when none
};

std::string ErrorDescription() {
  CComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, &info.p) != S_OK || !info) return "";
  BSTR text = nullptr;
  info->GetDescription(&text);
  std::string out = Narrow(text ? std::u16string_view(text, SysStringLen(text)) : u"");
  SysFreeString(text);
  return out;
}

class Formula : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    CComObject<kroCopvformulas>* object = nullptr;
    ASSERT_EQ(CComObject<kroCopvformulas>::CreateInstance(&object), S_OK);
    object->QueryInterface(__uuidof(ICalculationEngine), reinterpret_cast<void**>(&engine.p));
    raw = object;
  }
  void TearDown() override {
    engine.Release();
    CoUninitialize();
  }
  Outcome Calc(std::u16string text, long flags = 0) {
    SetErrorInfo(0, nullptr);
    CComBSTR source(text.c_str());
    VARIANT result;
    VariantInit(&result);
    HRESULT hr = engine->Calculate(nullptr, nullptr, &result, source, &form, flags);
    Outcome out{hr, Show(result), FAILED(hr) ? ErrorDescription() : ""};
    VariantClear(&result);
    return out;
  }

  FakeForm form;
  CComPtr<ICalculationEngine> engine;
  kroCopvformulas* raw = nullptr;
};

TEST_F(Formula, Smoke) {
  auto out = Calc(u"2 + 3 * 4");
  EXPECT_EQ(out.hr, S_OK);
  EXPECT_EQ(out.value, "d:20");
}

}  // namespace

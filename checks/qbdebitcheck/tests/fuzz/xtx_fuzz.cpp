// The pre-check's reading of filing data on arbitrary bytes: decoding, loading and the choice of
// report, condition and parameters under the fixture property files.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <winapi/qeboroot.h>

#include "CLCAutoDirectInfo.h"

namespace {

using qebo::qbdebitcheck::CLCAutoDirectInfo;

// The property files of the fixtures, written into a folder of the data root.
constexpr struct {
  const char* name;
  const char* text;
} kPropertyFiles[] = {
    {"AD_TST100.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- Direct-debit pre-check rules of the test procedure TST100: two kinds of filing data. -->
<DATA>
  <SHINKOKU>
    <report exist="TST100/CONTENTS/ABC010/NAME">
      <KIND1 value="1" path="TST100/CONTENTS/ABC010/KIND">
        <P1 value="01" sym="kind"/>
        <P2 path="TST100/CONTENTS/ABC010/AMOUNT" sym="amount"/>
        <P3 path="TST100/CONTENTS/ABC010/OFFICE" attr="code" sym="office"/>
        <P4 exist="TST100/CONTENTS/ABC010/SPECIAL" value="1" sym="special"/>
        <P5 exist="TST100/CONTENTS/ABC010/AMOUNT" sym="never"/>
        <P6 value="名無し"/>
        <P7 value="02" sym="kind"/>
      </KIND1>
      <KIND2 value="2" path="TST100/CONTENTS/ABC010/KIND">
        <P1 value="second" sym="which"/>
      </KIND2>
    </report>
  </SHINKOKU>
  <SHINSEI>
    <report exist="TST100/CONTENTS/XYZ010/NO">
      <ANY>
        <P1 path="TST100/CONTENTS/XYZ010/NO" sym="no"/>
      </ANY>
      <NEVER value="1" path="TST100/CONTENTS/XYZ010/NO">
        <P1 value="unused" sym="unused"/>
      </NEVER>
    </report>
  </SHINSEI>
</DATA>
)"},
    {"AD_TST200.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<!-- Rules whose attribute parameter names a node the filing data may lack. -->
<DATA>
  <G>
    <report exist="TST200/A">
      <C>
        <P1 value="v" sym="first"/>
        <P2 path="TST200/B" attr="x" sym="b"/>
      </C>
    </report>
  </G>
</DATA>
)"},
    {"AD_TST300.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<DATA>
  <G>
    <report exist="TST300/A">
      <!-- a comment where a condition is expected -->
      <C value="1" path="TST300/A"><P value="v" sym="s"/></C>
    </report>
  </G>
</DATA>
)"},
};

std::u16string Folder() {
  const std::filesystem::path folder = qebo::tempFolder() / "debitcheck_fuzz";
  std::filesystem::create_directories(folder);
  for (const auto& f : kPropertyFiles) std::ofstream(folder / f.name, std::ios::binary) << f.text;
  return qebo::utf8ToWide(folder.string());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static CComObject<CLCAutoDirectInfo>* info = [] {
    CComObject<CLCAutoDirectInfo>* o = nullptr;
    CComObject<CLCAutoDirectInfo>::CreateInstance(&o);
    o->AddRef();
    o->SetPropertyPath(CComBSTR(Folder().c_str()));
    return o;
  }();
  SAFEARRAY* a = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(size));
  void* p = nullptr;
  SafeArrayAccessData(a, &p);
  if (size) std::memcpy(p, data, size);
  SafeArrayUnaccessData(a);
  CComVariant bytes;
  bytes.vt = VT_ARRAY | VT_UI1;
  bytes.parray = a;
  for (const char16_t* proc : {u"TST100", u"TST200", u"TST300"}) {
    VARIANT_BOOL result = VARIANT_FALSE;
    if (info->ParseXtxForPreCheck(CComBSTR(proc), bytes, &result) == S_OK && result) {
      LONG n = 0;
      info->GetNumberOfParamForPreCheck(&n);
      for (LONG i = 0; i < n; ++i) {
        CComBSTR name, value;
        info->GetParamForPreCheck(i, &name, &value);
      }
    }
  }
  return 0;
}

// The pre-check's reading of filing data on arbitrary bytes: decoding, loading and the choice of
// report, condition and parameters under the fixture property files.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>

#include "CLCAutoDirectInfo.h"

namespace {

using qebo::qbdebitcheck::CLCAutoDirectInfo;

// The property folder: the fixtures, found from this file's place in the source tree.
std::u16string Folder() {
  const std::filesystem::path here(__FILE__);
  return qebo::utf8ToWide(
      (here.parent_path().parent_path().parent_path().parent_path().parent_path() / "testdata/debitcheck")
          .string());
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

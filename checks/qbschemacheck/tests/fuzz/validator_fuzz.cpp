// The schema validator on arbitrary filing data: each handler in turn, with the test procedure
// schema, a small limit and the message table applied to every record.
#include <atlcom.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>

#include <windows.h>
#include <winapi/qeboroot.h>
#include "CLCXSValidator.h"

using namespace qebo::qbschemacheck;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::filesystem::path fixtures =
      std::filesystem::path(__FILE__).parent_path() / "../../../../testdata/checks";
  static CComObject<CLCXSValidator>* v = [] {
    CComObject<CLCXSValidator>* p = nullptr;
    CComObject<CLCXSValidator>::CreateInstance(&p);
    p->AddRef();
    return p;
  }();
  const CComBSTR schema(qebo::utf8ToWide((fixtures / "schema/PROC001.xsd").string()).c_str());
  const CComBSTR table(qebo::utf8ToWide((fixtures / "changeJapaneseTab.txt").string()).c_str());
  for (int handler = 0; handler < 3; ++handler) {
    if (handler == 1) v->setDispMode(1);
    if (handler == 2) v->setValidateHandler3();
    v->setDictionary(table);
    v->setExternalSchemaLocationFilename(schema);
    v->setExternalSchemaLocationNS(CComBSTR(u"urn:qebo:test:proc"));
    v->setMaxErrorCount(size % 2 ? 3 : -1);
    LONG status = 0;
    v->validate2(const_cast<char*>(reinterpret_cast<const char*>(data)), static_cast<LONG>(size), &status);
    if (status != (v->handler().records().empty() ? 0 : 1)) __builtin_trap();
    for (const auto& r : v->handler().records())
      if (r.message) (void)v->handler().dictionary()->translate(r.message->c_str());
  }
  return 0;
}

// Template text from outside read into the form's property bag, every property of every kind
// asked for on the form, its pages, their items and the objects they hand out; then the form as
// read saved back through the writer, whose text must read again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>

#include <atlbase.h>
#include <oleauto.h>
#include <pvcommon/kroCodePage.h>

#include "kroControlKind.h"
#include "kroXfaBagReader.h"
#include "kroXfaBagWriter.h"
#include "kroXfaParseJob.h"
#include "recorded.h"

using namespace qebo::pvtemplatein;

namespace {

const std::set<std::u16string>& Names() {
  static const std::set<std::u16string> names = [] {
    std::set<std::u16string> all{u"Subform00",      u"Subform01",      u"SubformItem000", u"SubformItem001",
                                 u"SubformItem002", u"SubformItem009", u"Unknown",        u"Widths"};
    for (int32_t k = 0; k < 28; ++k)
      for (const kroPropertyDescriptor* const* g = kroKindByNumber(k)->groups; *g; ++g)
        for (const kroPropertyDescriptor* d = *g; d->name; ++d) all.insert(d->name);
    return all;
  }();
  return names;
}

void Walk(IPropertyBag* bag, int depth) {
  if (!bag || depth > 4) return;
  for (const std::u16string& name : Names()) {
    for (VARTYPE preset : {VT_EMPTY, VT_I4, VT_BSTR, VT_CY}) {
      CComVariant v;
      v.vt = preset;
      if (preset == VT_BSTR) v.bstrVal = nullptr;
      if (FAILED(bag->Read(name.c_str(), &v, nullptr))) continue;
      if (preset != VT_EMPTY) continue;
      if (v.vt == VT_UNKNOWN) {
        CComQIPtr<IPropertyBag> sub(v.punkVal);
        Walk(sub, depth + 1);
      } else if (v.vt == (VT_ARRAY | VT_VARIANT) || v.vt == (VT_ARRAY | VT_UNKNOWN)) {
        LONG lo = 0, hi = -1;
        SafeArrayGetLBound(v.parray, 1, &lo);
        SafeArrayGetUBound(v.parray, 1, &hi);
        for (LONG i = lo; i <= hi && i < lo + 4; ++i) {
          CComVariant element;
          if (v.vt == (VT_ARRAY | VT_VARIANT)) {
            SafeArrayGetElement(v.parray, &i, &element);
          } else {
            element.vt = VT_UNKNOWN;
            element.punkVal = nullptr;
            SafeArrayGetElement(v.parray, &i, &element.punkVal);
          }
          CComQIPtr<IPropertyBag> sub(element.vt == VT_UNKNOWN ? element.punkVal : nullptr);
          Walk(sub, depth + 1);
        }
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const HRESULT initialized = CoInitialize(nullptr);
  (void)initialized;
  if (size > 32768) return 0;
  std::string bytes(reinterpret_cast<const char*>(data), size);
  std::u16string text = qebo::pvcommon::kroCodePage::ForNumber(qebo::pvcommon::kCpUtf8)->ToWide(bytes);
  auto document = std::make_unique<kroXfaDocument>();
  kroXfaParseJob job(*document, text, false);
  if (!job.Run()) return 0;
  auto reader = std::make_shared<kroXfaTemplateReader>(std::move(document), nullptr);
  CComPtr<IPropertyBag> form = reader->TemplateBag();
  Walk(form, 0);
  if (!form) return 0;

  CComPtr<qebo::pvtemplatein::test::Recorded> recorded;
  recorded.Attach(new qebo::pvtemplatein::test::Recorded(20));
  recorded->Load(form, nullptr);
  std::u16string written;
  {
    kroXfaWriterModel model;
    CComPtr<IPropertyBag> bag;
    bag.Attach(new qebo::pvtemplatein::test::ModelBag(model));
    recorded->Save(bag, TRUE, TRUE);
    written = model.Text(true, true);
  }
  kroXfaDocument again;
  kroXfaParseJob reread(again, written, false);
  if (!reread.Run()) __builtin_trap();
  return 0;
}

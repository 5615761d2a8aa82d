// The report data text as callers hand it in (a report element and an attachment block), moved
// through the documents and read back; the notice of the pre-print data; an export report.
#include <cstddef>
#include <cstdint>
#include <string>

#include <winapi/winnls.h>

#include "FakeItem.h"
#include "Harness.h"

using namespace qebo::qbreportdom;
using qebo::qbreportdom::test::Str;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = qebo::utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
  CComPtr<IDispatch> m = fuzz::NewManager();
  CComVariant off(false), missing;
  missing.vt = VT_ERROR;
  missing.scode = DISP_E_PARAMNOTFOUND;
  fuzz::Call(m, u"Initialize", {CComVariant(size % 2 == 0)});
  // The report ID is the text's first element name when it has one.
  std::u16string id = u"R";
  if (const size_t lt = text.find(u'<'); lt != std::u16string::npos) {
    const size_t end = text.find_first_of(u" />", lt + 1);
    id = text.substr(lt + 1, end == std::u16string::npos ? std::u16string::npos : end - lt - 1);
  }
  const std::u16string ident = id + u"-1";
  fuzz::Call(m, u"SetReportData", {Str(id), Str(ident), Str(text), missing});
  fuzz::Call(m, u"SetReportDataforAttach", {Str(id), Str(ident), Str(u"ATTACH"), Str(text), missing});
  CComVariant out;
  fuzz::Call(m, u"GetReportDOM", {Str(ident), missing}, &out);
  fuzz::Call(m, u"GetReportDOM", {Str(ident + u"x"), CComVariant(true)}, &out);
  fuzz::Call(m, u"SetReportData", {Str(id), Str(ident), Str(text), off});
  fuzz::Call(m, u"GetXmlFromReportDATA", {Str(ident)}, &out);
  fuzz::Call(m, u"GetAttachXmlFromReportDATA", {Str(ident)}, &out);
  fuzz::Call(m, u"MakeForDeleteDOM", {Str(ident)});
  fuzz::Call(m, u"GetForDeleteDOMDATA", {Str(ident)}, &out);
  fuzz::Call(m, u"UpdateFromReportDATAwithAttach", {Str(ident)});
  fuzz::Call(m, u"UpdateFromReportDATA", {Str(ident)});
  fuzz::Call(m, u"UpdateFromRollBackReport", {Str(ident)});
  fuzz::Call(m, u"UpdateFromReportIT", {Str(ident)});
  fuzz::Call(m, u"GetXmlFromRollBack", {Str(ident)}, &out);
  fuzz::Call(m, u"GetAttachXmlFromRollBack", {Str(ident)}, &out);
  fuzz::Call(m, u"DeleteReportDOM", {Str(ident)});

  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, 2);
  LONG i = 0;
  for (const std::u16string& s : {ident, id}) {
    CComBSTR b(s.c_str());
    SafeArrayPutElement(array, &i, b);
    ++i;
  }
  CComVariant idents;
  idents.vt = VT_ARRAY | VT_BSTR;
  idents.parray = array;
  fuzz::Call(m, u"GetForwardDOM", {idents}, &out);
  fuzz::Call(m, u"UpdateFromForwardDOM", {Str(u"")});
  fuzz::Call(m, u"ResetForwardDOM", {});

  fuzz::Call(m, u"SetPrePrintDataMem", {Str(text)});
  fuzz::Call(m, u"GetPrePrintDOM", {}, &out);

  fuzz::Call(m, u"InitializeForExport", {});
  fuzz::Call(m, u"AddExportReportDOM", {Str(id), Str(text)});
  fuzz::Call(m, u"MakeExportDOM", {Str(id), Str(u"1.0")});
  fuzz::Call(m, u"GetExportReportData", {}, &out);
  fuzz::Call(m, u"MergeExportData", {Str(id)});
  fuzz::Call(m, u"GetExportData", {}, &out);
  return 0;
}

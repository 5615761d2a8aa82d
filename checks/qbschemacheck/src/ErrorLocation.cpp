#include "ErrorLocation.h"

#include <com/latebound.h>
#include <com/text.h>

namespace qebo::qbschemacheck {

namespace {

std::u16string CutAtLastHyphen(const std::u16string& s) {
  size_t at = s.rfind(u'-');
  return at == std::u16string::npos ? s : s.substr(0, at);
}

// The leading decimal digits of a page attribute; 0 when there are none.
long PageNumber(const std::u16string& page) {
  long n = 0;
  for (char16_t c : page) {
    if (c < u'0' || c > u'9') break;
    n = n * 10 + (c - u'0');
    if (n > 100000000) break;
  }
  return n;
}

// The selected filing's report name for a form id and sequence ids, with the lookup's status.
struct Lookup {
  CComPtr<IDispatch> manager, statement;
  std::u16string Name(const std::u16string& reportId, const std::u16string& ids,
                      LONG* status = nullptr) const {
    LONG st = -1;
    VARIANT stmt, id, seq, out;
    stmt.vt = VT_DISPATCH;
    stmt.pdispVal = statement;
    id.vt = VT_BSTR;
    CComBSTR idText(reportId.c_str()), idsText(ids.c_str());
    id.bstrVal = idText;
    seq.vt = VT_BSTR;
    seq.bstrVal = idsText;
    out.vt = VT_BYREF | VT_I4;
    out.plVal = &st;
    CComVariant name;
    if (FAILED(com::CallByName(manager, u"SearchReportName", name, {stmt, id, seq, out})) ||
        name.vt != VT_BSTR)
      return {};
    if (status) *status = st;
    return std::u16string(com::BstrView(name.bstrVal));
  }
};

}  // namespace

std::u16string ErrorLocation(const std::vector<CLCElementInfo>& context, IDispatch* console) {
  if (context.size() < 4 || context[0].element != u"DATA" || context[2].element != u"CONTENTS") return {};
  if (!console) return {};
  Lookup lookup;
  CComVariant manager, statements, item;
  if (FAILED(com::GetByName(console, u"ResourceManager", manager)) || manager.vt != VT_DISPATCH ||
      !manager.pdispVal)
    return {};
  if (FAILED(com::GetByName(manager.pdispVal, u"ActiveStatements", statements)) ||
      statements.vt != VT_DISPATCH || !statements.pdispVal)
    return {};
  if (FAILED(com::CallByName(statements.pdispVal, u"GetSelectionItem", item)) || item.vt != VT_DISPATCH ||
      !item.pdispVal)
    return {};
  lookup.manager = manager.pdispVal;
  lookup.statement = item.pdispVal;

  const CLCElementInfo& f = context[3];
  const CLCElementInfo* e = context.size() >= 5 ? &context[4] : nullptr;
  const std::u16string& name = f.element;
  if (name == u"IT") return u"申告・申請等基本情報";
  if (name == u"TEK000") {
    std::u16string report = lookup.Name(f.fid, f.id);
    if (!report.empty() && !f.page.empty()) return report + u"　　" + f.page + u"ページ";
    return report;
  }
  if (name == u"TENPU") return u"添付書類";
  if (name == u"XBRL") return e && e->element == u"XBRL_INSTANCE" ? lookup.Name(e->FORM, e->id) : u"";
  if (name == u"XBRL2_1")
    return e && e->element == u"XBRL2_1_INSTANCE" ? lookup.Name(CutAtLastHyphen(e->id), e->id) : u"";
  if (name == u"SOFUSHO") return lookup.Name(f.fid, f.id);
  if (name == u"ATTACH") return u"添付書類（PDF等）";
  if (name == u"CSV") return u"CSVデータ";
  if (e && CutAtLastHyphen(e->element) == name) return lookup.Name(name, f.id);
  LONG status = 0;
  std::u16string report = lookup.Name(name, f.id, &status);
  if (report.empty()) return {};
  long n = PageNumber(f.page);
  if (n < 1) return report;
  if (status == 1) ++n;
  std::u16string text = report + u"　　";
  for (char c : std::to_string(n)) text += static_cast<char16_t>(c);
  text += u"ページ";
  if (text.size() > 255) text.resize(255);
  return text;
}

}  // namespace qebo::qbschemacheck

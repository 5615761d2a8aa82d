// The taxpayer block: built from the statement into the roll-back document, written back into
// the statement, and copied between the roll-back document and a report document.
#include <com/text.h>
#include <winapi/libloaderapi.h>
#include <winapi/winnls.h>
#include <winapi/qeboroot.h>

#include <string>

#include "CLCMSXML.h"
#include "ItemValues.h"
#include "Log.h"
#include "TaxpayerBlock.h"
#include "qboffices.h"

namespace qebo::qbreportdom {

namespace {

constexpr std::u16string_view kDuplicateAgent = u"代理人の利用者識別番号が本人と重複しています。";

// The values one block is made of: the statement (S) and its taxpayer part (T).
struct Sources {
  CLIItem* s;
  CLIItem* t;

  std::u16string Value(From from, std::u16string_view name) const {
    return ItemValues::Read(s, t, from, name);
  }
};

std::u16string Element(std::u16string_view name, std::u16string_view content) {
  const std::u16string n(name);
  return u"<" + n + u">" + std::u16string(content) + u"</" + n + u">";
}

std::u16string SexName(const Sources& src) {
  CComVariant v;
  v.vt = VT_BSTR;
  v.bstrVal = com::MakeBstr(ItemValues::Encoded(src.t, u"性別"));
  if (FAILED(v.ChangeType(VT_I4))) return {};
  return v.lVal == 1 ? u"男" : v.lVal == 2 ? u"女" : u"";
}

std::u16string RefundAccount(const Sources& src) {
  auto t = [&](std::u16string_view name) { return ItemValues::Encoded(src.t, name); };
  const std::u16string post = t(u"還付先金融機関-郵便局名");
  const std::u16string upper = t(u"還付先金融機関-貯金記号番号-上");
  const std::u16string lower = t(u"還付先金融機関-貯金記号番号-下");
  const std::u16string bank = t(u"還付先金融機関-金融機関名");
  if (!post.empty() || !upper.empty() || !lower.empty()) {
    return Element(u"gen:yubinkyoku_NM", post) +
           Element(u"gen:yubinkyoku_CD", t(u"還付先金融機関-郵便局番号")) +
           Element(u"gen:kigobango1", upper) + Element(u"gen:kigobango2", lower);
  }
  if (bank.empty()) return {};
  std::u16string text = u"<gen:kinyukikan_NM kinyukikan_KB=\"" + t(u"還付先金融機関-金融機関コード") +
                        u"\">" + bank + u"</gen:kinyukikan_NM>";
  const std::u16string branchKind = t(u"還付先金融機関-支店コード");
  const std::u16string branch = t(u"還付先金融機関-支店名");
  text += branchKind.empty()
              ? Element(u"gen:shiten_NM", branch)
              : u"<gen:shiten_NM shiten_KB=\"" + branchKind + u"\">" + branch + u"</gen:shiten_NM>";
  text += Element(u"gen:kinyukikan_CD", t(u"還付先金融機関-金融機関番号"));
  text += Element(u"gen:shiten_CD", t(u"還付先金融機関-支店番号"));
  text += Element(u"gen:yokin", t(u"還付先金融機関-預金種類"));
  text += Element(u"gen:koza", t(u"還付先金融機関-口座番号"));
  return text;
}

// The block's markup: the 80 elements in order, each with its identifying attribute.
std::u16string BlockText(const Sources& src) {
  // The January-1 address follows the current address for an individual's income-tax return
  // whose block and January-1 address were never edited apart.
  const bool january1 = ItemValues::Encoded(src.s, u"税目コード") == u"020";
  const bool kind = ItemValues::Encoded(src.s, u"申告等種類") == u"申告";
  const bool person = ItemValues::Encoded(src.t, u"個人法人フラグ") == u"0";
  const bool itFlag = ItemValues::Encoded(src.s, u"IT部更新フラグ") == u"0";
  const bool adrFlag = ItemValues::Encoded(src.s, u"1月1日住所-フラグ") == u"0";
  const bool followCurrent = january1 && kind && person && itFlag && adrFlag;

  std::u16string text = u"<IT VR=\"1.5\" id=\"IT\">\n";
  const auto rows = TaxpayerBlock::Rows();
  for (size_t i = 0; i < rows.size();) {
    const std::u16string element = rows[i].element;
    const char16_t* attr = TaxpayerBlock::UpperCaseId(element) ? u"ID" : u"id";
    text += u"<" + element + u" " + attr + u"=\"" + element + u"\">";
    for (; i < rows.size() && element == rows[i].element; ++i) {
      const ItRow& row = rows[i];
      std::u16string value;
      switch (row.from) {
        case From::January1:
          if (element == u"ICHIGATSUIPPI_ADR")
            value = followCurrent ? src.Value(From::SElseT, u"納税者所在地") : src.Value(From::T, row.value);
          else
            value = followCurrent ? src.Value(From::T, u"納税者所在地-全国地方公共団体コード")
                                  : src.Value(From::T, row.value);
          break;
        case From::SexName:
          value = SexName(src);
          break;
        case From::Refund:
          value = RefundAccount(src);
          break;
        default:
          value = src.Value(row.from, row.value);
      }
      text += row.child ? Element(row.child, value) : value;
    }
    text += u"</" + element + u">\n";
  }
  return text + u"</IT>\n";
}

std::u16string ProgramFolder() { return qebo::programFolder(); }

// The office name of a code from the tax-office table beside the program; empty when unknown.
std::u16string OfficeName(std::u16string_view code) {
  CComPtr<CLITaxOfficeManager> offices;
  HRESULT hr = offices.CoCreateInstance(CLSID_CLCTaxOfficeManager);
  if (FAILED(hr)) _com_issue_error(hr);
  CComBSTR file(ProgramFolder().append(u"TaxOffices.xml").c_str());
  if (FAILED(hr = offices->Load(file))) _com_issue_error(hr);
  CComBSTR wanted;
  wanted.Attach(com::MakeBstr(code));
  CComBSTR name;
  if (FAILED(hr = offices->FindByOfficeNumber(wanted, &name))) _com_issue_error(hr);
  return com::BstrText(name);
}

}  // namespace

STDMETHODIMP CLCMSXML::SetITData(IDispatch* pStatement) {
  constexpr const char* fn = "CLCMSXML::SetITData";
  if (!rollBack_ || !pStatement) {
    LogCheck(CLLOG_ERRTYPE_POINTER, fn, false);
    return E_POINTER;
  }
  return Guarded(fn, true, [&] {
    // The old block goes only once the new one stands ready, so a failure leaves it in place.
    const XmlNode contents = Contents(rollBack_);
    const XmlNode old = rollBack_.SelectSingle(u"/DATA/CONTENTS/IT");
    if (!old) _com_issue_error(E_FAIL);
    const CComPtr<CLIItem> statement = ItemValues::Item(pStatement);
    const CComPtr<CLIItem> part = ItemValues::Item(ItemValues::TaxpayerPart(statement));
    const std::u16string text = ReportEnvelopeHead().substr(0, ReportEnvelopeHead().find(u"<CONTENTS")) +
                                BlockText({statement, part}) + u"</DATA>";
    XmlNode fresh;
    if (FAILED(XmlNode::CreateDocument(fresh))) {
      LogCheck(CLLOG_ERRTYPE_FAIL, fn, true);
      return E_FAIL;
    }
    fresh.LoadXml(text);
    const XmlNode block = fresh.SelectSingle(u"/DATA/IT");
    if (!block) _com_issue_error(E_FAIL);
    contents.Remove(old);
    contents.Append(block);
    return S_OK;
  });
}

STDMETHODIMP CLCMSXML::SetITToStatement(IDispatch* pStatement) {
  constexpr const char* fn = "CLCMSXML::SetITToStatement";
  if (!rollBack_ || !pStatement) {
    LogCheck(CLLOG_ERRTYPE_POINTER, fn, false);
    return E_POINTER;
  }
  return Guarded(fn, true, [&] {
    const CComPtr<CLIItem> statement = ItemValues::Item(pStatement);
    const CComPtr<CLIItem> part = ItemValues::Item(ItemValues::TaxpayerPart(statement));
    std::u16string taxpayerId;
    for (const ItBackRow& row : TaxpayerBlock::BackRows()) {
      const XmlNode node = rollBack_.SelectSingle(u"/DATA/CONTENTS/IT/" + std::u16string(row.path));
      if (!node) continue;
      std::u16string text;
      if (row.kind == Back::Attribute) {
        if (!node.Attribute(row.attribute, text)) continue;
      } else {
        text = node.Text();
      }
      text = ItemValues::ThroughAnsi(text);
      CLIItem* into = row.intoStatement ? statement.p : part.p;
      if (row.kind == Back::TaxOffice) {
        const std::u16string name = OfficeName(text);
        if (!name.empty()) {
          ItemValues::Set(into, row.value, text);
          ItemValues::Set(into, row.nameValue, name);
        }
        continue;
      }
      ItemValues::Set(into, row.value, text);
      if (std::u16string_view(row.path) == u"NOZEISHA_ID") taxpayerId = text;
      if (row.kind == Back::Agent && !text.empty() && text == taxpayerId) {
        Error(std::u16string(kDuplicateAgent), IID_CLIMSXML, E_FAIL);
        CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, 0);
        LogPlace(fn, "代理人の利用者識別番号が本人と重複しています。", 0);
        return E_FAIL;
      }
    }
    return S_OK;
  });
}

STDMETHODIMP CLCMSXML::UpdateFromReportIT(BSTR bsIdent) {
  return CopyTaxpayerBlock("CLCMSXML::UpdateFromReportIT", bsIdent, true);
}

STDMETHODIMP CLCMSXML::UpdateFromRollBackIT(BSTR bsIdent) {
  return CopyTaxpayerBlock("CLCMSXML::UpdateFromRollBackIT", bsIdent, false);
}

HRESULT CLCMSXML::CopyTaxpayerBlock(const char* fn, BSTR bsIdent, bool fromReport) {
  if (!rollBack_ || com::BstrView(bsIdent).empty()) {
    LogCheck(CLLOG_ERRTYPE_POINTER, fn, false);
    return E_POINTER;
  }
  const std::u16string ident = com::BstrText(bsIdent);
  const auto report = reports_.find(ident);
  if (report == reports_.end() || !rollBackNodes_.contains(ident)) {
    LogCheck(CLLOG_ERRTYPE_FAIL, fn, true);
    return E_FAIL;
  }
  return Guarded(fn, true, [&] {
    const XmlNode& source = fromReport ? report->second : rollBack_;
    const XmlNode& target = fromReport ? rollBack_ : report->second;
    const XmlNode block = source.SelectSingle(u"/DATA/CONTENTS/IT");
    if (!block) _com_issue_error(E_FAIL);
    const XmlNode copy = block.DeepCopy();
    const XmlNode contents = Contents(target);
    const XmlNode old = target.SelectSingle(u"/DATA/CONTENTS/IT");
    if (!old) _com_issue_error(E_FAIL);
    contents.Remove(old);
    contents.Append(copy);
    return S_OK;
  });
}

}  // namespace qebo::qbreportdom

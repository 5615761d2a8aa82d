// The taxpayer block: a roll-back document as a script may leave it, written back into a
// statement; statement values (user-file text) built into the block and the export items.
#include <cstddef>
#include <cstdint>
#include <string>

#include <winapi/winnls.h>

#include "FakeItem.h"
#include "Harness.h"
#include "TaxpayerBlock.h"

using namespace qebo::qbreportdom;
using qebo::qbreportdom::test::FakeItem;
using qebo::qbreportdom::test::Str;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::u16string text = qebo::utf8ToWide(std::string(reinterpret_cast<const char*>(data), size));
  CComPtr<FakeItem> s, t;
  s.Attach(new FakeItem);
  t.Attach(new FakeItem);
  // Every value the block reads: pieces of the input in turn.
  size_t at = 0, k = 0;
  auto next = [&] {
    const size_t end = text.find(u'|', at);
    std::u16string piece = text.substr(std::min(at, text.size()), end == std::u16string::npos ? 8 : end - at);
    at = end == std::u16string::npos ? at + 8 : end + 1;
    if (at > text.size()) at = 0;
    return ++k % 3 == 0 ? std::u16string() : piece;
  };
  for (const ItRow& row : TaxpayerBlock::Rows())
    if (row.value) s->Set(row.value, next()), t->Set(row.value, next());
  for (const ItRow& row : TaxpayerBlock::ExportRows())
    s->Set(row.value, next()), t->Set(row.value, next()),
        s->Set(u"連結法人情報連結" + std::u16string(row.value), next());
  for (const char16_t* name :
       {u"税目コード", u"申告等種類", u"個人法人フラグ", u"IT部更新フラグ", u"1月1日住所-フラグ",
        u"納税者所在地", u"納税者所在地-全国地方公共団体コード", u"還付先金融機関-郵便局名",
        u"還付先金融機関-郵便局番号", u"還付先金融機関-貯金記号番号-上", u"還付先金融機関-貯金記号番号-下",
        u"還付先金融機関-金融機関名", u"還付先金融機関-金融機関コード", u"還付先金融機関-支店名",
        u"還付先金融機関-支店コード", u"還付先金融機関-金融機関番号", u"還付先金融機関-支店番号",
        u"還付先金融機関-預金種類", u"還付先金融機関-口座番号"})
    s->Set(name, next()), t->Set(name, next());
  s->values[u"納税者等情報内容部"] = CComVariant(static_cast<IDispatch*>(static_cast<CLIItem*>(t.p)));
  CComVariant statement(static_cast<IDispatch*>(static_cast<CLIItem*>(s.p)));

  CComPtr<IDispatch> m = fuzz::NewManager();
  fuzz::Call(m, u"Initialize", {});
  fuzz::Call(m, u"SetITData", {statement});
  if (CComQIPtr<CLIMSXML> direct(m); direct)
    direct->put_ExportNameSpace(CComBSTR(u"http://ns.example.invalid/x"));
  fuzz::Call(m, u"ExportITData", {statement, CComVariant(static_cast<LONG>(size % 9) - 1)});
  CComVariant out;
  fuzz::Call(m, u"GetExportData", {}, &out);

  // The roll-back document replaced by the input, then written back.
  CComVariant rollBack;
  fuzz::Call(m, u"GetRollBackDOM", {}, &rollBack);
  if (rollBack.vt == VT_DISPATCH) fuzz::Call(rollBack.pdispVal, u"loadXML", {Str(text)});
  fuzz::Call(m, u"SetITToStatement", {statement});
  return 0;
}

#pragma once
// The root of the user file: an item with children that checks the revision it reads.
#include "ItemClasses.h"

#ifndef STG_E_NOTCURRENT
#define STG_E_NOTCURRENT _HRESULT_TYPEDEF_(0x80030101L)
#endif

namespace qebo::qbcabinet {

// The root of the user file.
QEBO_ITEM_CLASS(CLCCabinet, CLCParentItem, u"キャビネット", u"pfj.CLCCabinet.1")
public:
static const ChildLayout& Layout() {
  static const ChildLayout l{
      {u"納税者等情報"},
      {u"申告等管理", u"添付書類管理", u"ゴミ箱", u"申告等名称管理", u"添付書類名称管理", u"ごみ箱名称管理"},
      true,
      true};
  return l;
}
HRESULT FinalConstruct() {
  name_ = u"キャビネット";
  return S_OK;
}
STDMETHODIMP FromXmlString(BSTR bstrXml) override { return Load(Source{bstrXml, nullptr}); }
HRESULT Load(const Source& source) override;
STDMETHODIMP get_Parent(IDispatch** pVal) override;
STDMETHODIMP put_Parent(IDispatch* newVal) override;
};

#undef QEBO_ITEM_CLASS

// The newest revision of the user file this store reads, and the one it writes.
inline constexpr std::u16string_view kUserFileRevision = u"2.12.0.0";

// Compares two dotted four-part versions; false when either is not four numbers.
bool CompareRevision(std::u16string_view a, std::u16string_view b, int& order);

}  // namespace qebo::qbcabinet

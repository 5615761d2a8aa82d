#include "XoComSupport.h"

#include <oleauto.h>

namespace qebo::pvobjmodel {

std::u16string_view XoWrapperMessage(int id) {
  switch (id) {
    case kXoMsgNotAttached:
      return u"ｵﾌﾞｼﾞｪｸﾄが無効です。";
    case kXoMsgBadArgument:
      return u"ｴﾗｰ: 無効な引数の型が渡されました。";
    case kXoMsgCannotCreate:
      return u"ｴﾗｰ: ｵﾌﾞｼﾞｪｸﾄを作成できませんでした。";
    case kXoMsgNoInterface:
      return u"ｴﾗｰ: 要求したｵﾌﾞｼﾞｪｸﾄ ｲﾝﾀｰﾌｪｲｽが使用できません。";
    default:
      return {};
  }
}

HRESULT XoReport(LPCOLESTR progId, const IID& iid, std::u16string_view text) {
  std::u16string description(text);
  qebo::com::SetErrorInfoText(iid, progId, description.c_str());
  return DISP_E_EXCEPTION;
}

std::u16string XoBstrText(BSTR text) {
  return text ? std::u16string(text, SysStringLen(text)) : std::u16string();
}

}  // namespace qebo::pvobjmodel

#include "kvdom.h"

namespace qebo::kvdom {

namespace {
const char16_t* const kMessages[] = {
    u"例外の原因はありません。",
    u"インデックスの値が異常です。",
    u"文字列の大きさが異常です。",
    u"ヒエラルキーが異常です。",
    u"文書が異常です。",
    u"不正な文字が含まれています。",
    u"このノードはデータをサポートしません。",
    u"修正することは出来ません。",
    u"ノードが存在しません。",
    u"この実装ではサポートされていません。",
    u"既に属性は指定されています。",
    u"この属性を保持することは出来ません。",
    u"ヒエラルキーが異常です。",
    u"ヒエラルキーが異常です。",
};
}  // namespace

text CDOMException::GetMessage() const {
  bool own =
      code_ == 5 || code_ == 8 || code_ == 10 || code_ == 11 || code_ == 12 || code_ == 13 || code_ == 14;
  if (own && !message_.empty()) return message_;
  if (code_ >= 0 && code_ < int(std::size(kMessages))) return kMessages[code_];
  return {};
}

text CDOMException::GetMessageTemplate() const {
  if (code_ == 11) return u"%s に %s の属性を指定することは出来ません。";
  if (code_ == 12) return u"%s の子要素として %s を持つことは出来ません。";
  return {};
}

}  // namespace qebo::kvdom

#include "CLocalException.h"

namespace qebo::kvsheet {

namespace {

struct Entry {
  int code;
  const char16_t* text;
};

constexpr Entry kMessages[] = {
    {-29574, u"必須項目にデータが入力されていません。"},
    {-29575, u"入力文字にユーザ外字が含まれています。"},
    {-29576, u"入力文字にシステム外字が含まれています。"},
    {-29577, u"入力文字に全角ひらがな以外の文字が含まれています。"},
    {-29578, u"入力文字に全角カタカナ以外の文字が含まれています。"},
    {-29579, u"入力文字に半角カタカナが含まれています。"},
    {-29580, u"文字を超えています。"},
    {-29581, u"文字ではありません。"},
    {-29582, u"桁を超えています。"},
    {-29583, u"入力数値に小数が含まれています。"},
    {-29584, u"入力数値の書式が不正です。"},
    {-29585, u"入力データが最大入力可能範囲を超えています。"},
    {-29587, u"未満です。"},
    {-29588, u"以下です。"},
    {-29589, u"を超えています。"},
    {-29590, u"以上です。"},
    {-29794, u"データベースが定義されていません。"},
    {-29797, u"データベースが読み込みモードでオープンされてます。"},
    {-29798, u"データベースに対象レコードがありません。"},
    {-29997, u"メモリ不足です。"},
};

}  // namespace

std::u16string_view CLocalException::FixedText(int code) {
  for (const Entry& e : kMessages) {
    if (e.code == code) return e.text;
  }
  return {};
}

CLocalException::CLocalException(int code, std::u16string detail)
    : std::runtime_error("entry control error"), code_(code), message_(std::move(detail)) {
  message_ += FixedText(code);
}

}  // namespace qebo::kvsheet

#include "ParamRules.h"

#include <array>

namespace qebo::qbresdefs {
namespace {

constexpr std::array<std::u16string_view, 9> kRaw = {u"申告等データ本体", u"帳票データ",   u"添付書類本体",
                                                     u"アイテム本体",     u"帳票データ２", u"帳票データ３",
                                                     u"帳票データ４",     u"CSVデータ",    u"XBRL拡張"};
constexpr std::array<std::u16string_view, 7> kAppended = {
    u"申告等データ本体追加", u"電子証明書本体", u"削除元パス", u"作成ソフト名", u"作成者名",
    u"氏名又は名称",         u"代理人"};
constexpr std::array<std::u16string_view, 33> kTrimmedAppended = {u"納税者所在地",
                                                                  u"納税者所在地読み",
                                                                  u"経理責任者",
                                                                  u"還付先金融機関-郵便局名",
                                                                  u"還付先金融機関-金融機関名",
                                                                  u"還付先金融機関-支店名",
                                                                  u"代理人等氏名",
                                                                  u"代理人等氏名読み",
                                                                  u"代理人等住所",
                                                                  u"製造所住所",
                                                                  u"製造所名称",
                                                                  u"製造所名称読み",
                                                                  u"氏名名称",
                                                                  u"氏名名称読み",
                                                                  u"事業内容",
                                                                  u"代表者氏名",
                                                                  u"代表者氏名読み",
                                                                  u"代表者住所",
                                                                  u"職業",
                                                                  u"屋号",
                                                                  u"屋号読み",
                                                                  u"世帯主氏名",
                                                                  u"世帯主との続柄",
                                                                  u"連結法人情報連結法人名読み",
                                                                  u"連結法人情報連結法人名",
                                                                  u"連結法人情報所在地",
                                                                  u"連結法人情報代表者名",
                                                                  u"連結法人情報代表者名読み",
                                                                  u"連結法人情報代表者住所",
                                                                  u"連結法人情報経理責任者名",
                                                                  u"連結法人情報事業内容",
                                                                  u"親法人情報親法人名",
                                                                  u"親法人情報親法人納税地"};

template <size_t N>
bool In(const std::array<std::u16string_view, N>& list, std::u16string_view name) {
  for (auto n : list)
    if (n == name) return true;
  return false;
}

bool IsTrimmed(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

}  // namespace

ParamRule RuleOf(std::u16string_view name) {
  if (In(kRaw, name)) return ParamRule::Raw;
  if (In(kAppended, name)) return ParamRule::Appended;
  if (name == u"編集中") return ParamRule::Editing;
  if (In(kTrimmedAppended, name)) return ParamRule::TrimmedAppended;
  return ParamRule::Default;
}

std::u16string_view Trim(std::u16string_view text) {
  while (!text.empty() && IsTrimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsTrimmed(text.back())) text.remove_suffix(1);
  return text;
}

std::optional<std::u16string> ValueToStore(ParamRule rule, std::u16string_view text,
                                           const std::function<std::u16string()>& current) {
  switch (rule) {
    case ParamRule::Raw:
      return std::u16string(text);
    case ParamRule::Appended:
      if (text.empty()) return std::nullopt;
      return current() + std::u16string(text);
    case ParamRule::Editing:
      if (Trim(text).empty()) return std::nullopt;
      return u"0";
    case ParamRule::TrimmedAppended: {
      std::u16string_view t = Trim(text);
      if (t.empty()) return std::nullopt;
      return current() + std::u16string(t);
    }
    case ParamRule::Default: {
      std::u16string_view t = Trim(text);
      if (t.empty()) return std::nullopt;
      return std::u16string(t);
    }
  }
  return std::nullopt;
}

}  // namespace qebo::qbresdefs

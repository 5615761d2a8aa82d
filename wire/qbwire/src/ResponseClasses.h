#pragma once
// The response classes, each one row of data over the response template.
#include "CLCHttpResponseBase.h"

namespace qebo::qbwire {

inline constexpr ResponseSpec kNoBlock{nullptr, nullptr};

QBWIRE_RESPONSE_CLASS(CLCHttpResponseSU00S010, u"pfj.CLCHttpResponseSU00S010",
                      (ResponseSpec{u"XU00S010", u"XA"}), {u"サブタイトル", u"XU00S010/XAC000/XAC020"},
                      {u"利用者識別番号見出し", u"XU00S010/XAC000/XAC030"},
                      {u"暗証番号見出し", u"XU00S010/XAC000/XAC040"},
                      {u"ボタン_実行", u"XU00S010/XAC000/XAC050/XAC060"},
                      {u"ボタン_クリア", u"XU00S010/XAC000/XAC050/XAC070"},
                      {u"ボタン_暗証番号再設定", u"XU00S010/XAC000/XAC050/XAC100"},
                      {u"ボタン_変更等届出へ", u"XU00S010/XAC000/XAC050/XAC110"},
                      {u"ボタン_マイナンバーカードの読み取りへ", u"XU00S010/XAC000/XAC050/XAC140"},
                      {u"ボタン_ＧビズＩＤでログイン", u"XU00S010/XAC000/XAC050/XAC160"},
                      {u"リンク_実行", u"XU00S010/XAC000/XAC080/XAC090"},
                      {u"リンク_暗証番号再設定", u"XU00S010/XAC000/XAC080/XAC120"},
                      {u"リンク_変更等届出へ", u"XU00S010/XAC000/XAC080/XAC130"},
                      {u"リンク_マイナンバーカードの読み取りへ", u"XU00S010/XAC000/XAC080/XAC150"},
                      {u"リンク_ＧビズＩＤでログイン", u"XU00S010/XAC000/XAC080/XAC170"})
QBWIRE_RESPONSE_CLASS(CLCHttpResponseSU00S020, u"pfj.CLCHttpResponseSU00S020",
                      (ResponseSpec{u"XU00S020", u"XB"}), {u"未読件数", u"XU00S020/XBB000/XBB030"},
                      {u"サブタイトル", u"XU00S020/XBC000/XBC020"},
                      {u"リンク項目", u"XU00S020/XBC000/XBC030", Read::Count},
                      {u"業務名", u"XU00S020/XBC000/XBC030/XBC040", Read::Index},
                      {u"業務リンク情報", u"XU00S020/XBC000/XBC030/XBC050", Read::Index},
                      {u"ボタン_終了", u"XU00S020/XBC000/XBC060/XBC070"},
                      {u"リンク_終了", u"XU00S020/XBC000/XBC080/XBC090"})
QBWIRE_RESPONSE_CLASS(CLCHttpResponseSU00S090, u"pfj.CLCHttpResponseSU00S090",
                      (ResponseSpec{u"XU00S090", u"XI"}))
QBWIRE_RESPONSE_CLASS(CLCHttpResponseSU00S190, u"pfj.CLCHttpResponseSU00S190",
                      (ResponseSpec{u"XU00S190", u"XO"}))
QBWIRE_RESPONSE_CLASS(CLCHttpResponseSU00S260, u"pfj.CLCHttpResponseSU00S260", kNoBlock)
QBWIRE_RESPONSE_CLASS(CLCHttpResponseSU00S270, u"pfj.CLCHttpResponseSU00S270", kNoBlock)
QBWIRE_RESPONSE_CLASS(CLCHttpResponseXE00S010, u"pfj.CLCHttpResponseXE00S010", kNoBlock,
                      {u"署名要素", u"XE00S010/signatureElement"})
QBWIRE_RESPONSE_CLASS(CLCHttpResponseJSON, u"pfj.CLCHttpResponseJSON", (ResponseSpec{nullptr, nullptr, true}),
                      {u"実行結果", u"Result"}, {u"エラーコード", u"ErrorCode"},
                      {u"エラーメッセージ", u"ErrorMessage"}, {u"乱数コードＸＭＬ", u"RandomNumberCodeXML"},
                      {u"利用者識別番号", u"UserId"}, {u"引継ぎ情報", u"HktgInf"},
                      {u"マイナンバーカード関連付けＩＤ", u"MyNumberCardAssociationId"})

}  // namespace qebo::qbwire

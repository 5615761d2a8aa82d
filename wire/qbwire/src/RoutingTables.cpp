#include "RoutingTables.h"

namespace qebo::qbwire {

// In the order the service URL file is read; "ChangPassword" is the section's name as installed.
const BusinessArea kBusinessAreas[26] = {
    {"Login", u"ログイン"},
    {"DataSendRequest", u"データ送信要求"},
    {"MessageBoxes", u"メッセージボックス一覧"},
    {"ChangPassword", u"暗証番号更新"},
    {"RegistMailAddress", u"メールアドレス登録更新"},
    {"RegistCertificate", u"電子証明書登録更新"},
    {"RegistTaxPass", u"納税用暗証番号登録更新"},
    {"RefundConf", u"還付金処理状況確認"},
    {"RegistSecretQA", u"秘密の質問と答えの登録更新"},
    {"DataSend2Request", u"申告等データと添付書類の同時送信"},
    {"TransferTaxResult", u"振替納税結果"},
    {"IninTouroku", u"委任関係の登録"},
    {"IninZrsList", u"委任関係の確認・解除"},
    {"RegistZrsKnNm", u"税理士カナ氏名（納税者表示用）の登録・変更"},
    {"IninNzsMsynnList", u"委任関係の確認・承認・解除"},
    {"EtrnShns", u"メッセージボックス一覧表示閲覧申請"},
    {"YonouInfRegist", u"予納情報登録"},
    {"YonouInfList", u"予納情報一覧"},
    {"MessageBoxFldCreateChgList", u"メッセージボックスのフォルダ作成変更"},
    {"NoticeList", u"通知書等一覧画面表示"},
    {"EcertSelectReqCorrNtc", u"電子証明書選択（通知書等一覧）"},
    {"BnnouInfRegist", u"分割納付情報登録"},
    {"BnnouInfList", u"分割納付情報一覧"},
    {"NtcListAgentRecpt", u"通知書等一覧（代理受領）"},
    {"EcertSelectNtcListAgentRecpt", u"電子証明書選択（通知書等一覧（代理受領））"},
    {"SvrSignatureInf", u"サーバ署名要求"},
};

const DownloadParamName kDownloadParamNames[23] = {
    {u"SU00SA30_sAgentRecptRtFlg", u"oStAgentRecptRtFlg"},
    {u"SU00SA30_sUserNoInin", u"oStUserNoInin"},
    {u"SU00SA30_sUkeNum", u"oStUkeNum"},
    {u"SU00SA30_sPdfUplNtj", u"oStPdfUplNtj"},
    {u"SU00SB30_sHkukNum", u"oStHkukNum"},
    {u"SU00SB60_sAgentRecptRtFlg", u"oStAgentRecptRtFlg"},
    {u"SU00SB60_sUserNoInin", u"oStUserNoInin"},
    {u"SU00SB60_sHkukNum", u"oStHkukNum"},
    {u"SU00SG20_sAgentRecptRtFlg", u"oStAgentRecptRtFlg"},
    {u"SU00SG20_sUserNoInin", u"oStUserNoInin"},
    {u"SU00SG20_sTtsNum", u"oStTtsNum"},
    {u"SU00SG20_sPdfUplNtj", u"oStPdfUplNtj"},
    {u"SU00SI30_sUkeNum", u"oStUkeNum"},
    {u"SU00SI30_sTtdkId", u"oStTtdkId"},
    {u"SU00SJ10_sEtrnShnsiUktkNum", u"oStEtrnShnsiUktkNum"},
    {u"SU00SJ10_sEtrnTisySyriTbn", u"oStEtrnTisySyriTbn"},
    {u"SU00SJ10_sKskSsnKiz", u"oStKskSsnKiz"},
    {u"SU00S120_sIcrenNum", u"oStIcrenNum"},
    {u"SU00SK30_sAgentRecptRtFlg", u"oStAgentRecptRtFlg"},
    {u"SU00SK30_sUserNoInin", u"oStUserNoInin"},
    {u"SU00SK30_sHkukNum", u"oStHkukNum"},
    {u"SU00SK30_sPdfUplNtj", u"oStPdfUplNtj"},
    {u"SU00SM30_sHkukNum", u"oStHkukNum"},
};

}  // namespace qebo::qbwire

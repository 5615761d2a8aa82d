#pragma once
// Constant tables the library's screens share: list-view column layouts, the texts and page
// frame of the mail-folder password pending screen, and the form-code sets of the batch send.
#include <array>
#include <span>

namespace qebo::qbwizards {

struct ListColumn {
  const char16_t* title;
  int width;      // pixels
  int alignment;  // 0 left, 1 right (list-view column format)
};

inline constexpr ListColumn kProcedureColumns[] = {
    {u"汎用手続きID", 110, 0}, {u"手続き名称", 380, 0}, {u"税目", 160, 0}};
inline constexpr ListColumn kBankAccountColumns[] = {
    {u"金融機関名", 350, 0}, {u"預金種別", 100, 0}, {u"口座番号", 150, 0}};
inline constexpr ListColumn kDirectDebitColumns[] = {
    {u"利用者識別番号", 200, 0}, {u"引落日", 200, 0}, {u"納付金額", 200, 1}};

// The pending screen in its two modes. The rows are a format with three %s (confirmation
// deadline, folder name, mail address); %% is a percent sign after formatting.
struct PendingScreenTexts {
  const char16_t* caption;
  const char16_t* explanation;
  const char16_t* rows;
  const char16_t* cancelButton;
};

inline constexpr PendingScreenTexts kPasswordPending{
    u"パスワード登録中: SC00K340",
    u"フォルダ用パスワードを登録中です。\n下記の「登録中のメールアドレス」に送信されたメールの案内に従って、"
    u"登録を行ってください。\nフォルダ用パスワードの登録を取りやめる場合は、[登録取消]を押してください。\n"
    u"※パスワードの登録が完了するまで、フォルダ用パスワードは登録されません。",
    u"<tr><td width=\"40%%\">メールの確認期限</td><td width=\"60%%\" bgcolor=\"white\">%s</td></tr>"
    u"<tr><td width=\"40%%\">パスワード登録中のフォルダ名</td><td width=\"60%%\" "
    u"bgcolor=\"white\">%s</td></tr>"
    u"<tr><td width=\"40%%\">登録中のメールアドレス</td><td width=\"60%%\" bgcolor=\"white\">%s</td></tr>",
    u"登録取消(&T)"};

inline constexpr PendingScreenTexts kMailAddressPending{
    u"メールアドレス変更中: SC00K350",
    u"フォルダ用パスワードを再設定する場合に使用するメールアドレスを変更中です。\n"
    u"下記の「変更中のメールアドレス」に送信されたメールの案内に従って、変更を行ってください。\n"
    u"※メールアドレスの変更が完了するまで、登録されているメールアドレスは変更されません。",
    u"<tr><td width=\"42%%\">メールの確認期限</td><td width=\"60%%\" bgcolor=\"white\">%s</td></tr>"
    u"<tr><td width=\"42%%\">メールアドレス変更中のフォルダ名</td><td width=\"60%%\" "
    u"bgcolor=\"white\">%s</td></tr>"
    u"<tr><td width=\"42%%\">変更中のメールアドレス</td><td width=\"60%%\" bgcolor=\"white\">%s</td></tr>",
    u"変更取消(&T)"};

inline constexpr const char16_t* kPendingPageHead =
    u"<html><head><style type=\"text/css\">body{background-color:\"buttonface\";} table,tr{width:100%; "
    u"border-collapse: collapse; border: solid 1px black;} td{border-collapse: collapse; border: solid 1px "
    u"black; height=\"30\"; word-break:break-all; font-family:\"ＭＳ Ｐゴシック\"; "
    u"font-size:x-small;}</style></head><body><table>";
inline constexpr const char16_t* kPendingPageFoot = u"</table></body></html>";

// The form-code sets 1 to 7 by which the batch send tells the kind of a report.
inline constexpr const char16_t* kFormCodes1[] = {u"NKO0620", u"NKO0630", u"NHO0660", u"NHO0670",
                                                  u"NIS0670", u"NLI0610", u"NKS0620", u"NKS0630"};
inline constexpr const char16_t* kFormCodes2[] = {u"NCR0800"};
inline constexpr const char16_t* kFormCodes3[] = {u"NKO0650"};
inline constexpr const char16_t* kFormCodes4[] = {u"NKO0640"};
inline constexpr const char16_t* kFormCodes5[] = {u"NHS0200", u"NHS0210", u"NHS0220"};
inline constexpr const char16_t* kFormCodes6[] = {u"TEG910", u"TEG901", u"TEG158", u"TEG911", u"TEG912"};
inline constexpr const char16_t* kFormCodes7[] = {u"NSH1000", u"NSH1010", u"NSH2000"};
inline constexpr std::array<std::span<const char16_t* const>, 7> kFormCodeSets{
    kFormCodes1, kFormCodes2, kFormCodes3, kFormCodes4, kFormCodes5, kFormCodes6, kFormCodes7};

}  // namespace qebo::qbwizards

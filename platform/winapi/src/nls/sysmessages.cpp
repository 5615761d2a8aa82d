// The system message table: texts of the Win32 errors and HRESULTs the system reports, in
// Japanese (the system's language) and English.
#include <cstdint>

#include <winapi/winerror.h>
#include "nls/sysmessages.h"
#include <winapi/winformat.h>

namespace {

struct SystemMessage {
  std::uint32_t id;
  const char16_t* japanese;
  const char16_t* english;
};

constexpr SystemMessage kMessages[] = {
    {0, u"この操作を正しく終了しました。", u"The operation completed successfully."},
    {1, u"ファンクションが間違っています。", u"Incorrect function."},
    {2, u"指定されたファイルが見つかりません。", u"The system cannot find the file specified."},
    {3, u"指定されたパスが見つかりません。", u"The system cannot find the path specified."},
    {4, u"ファイルを開くことができません。", u"The system cannot open the file."},
    {5, u"アクセスが拒否されました。", u"Access is denied."},
    {6, u"ハンドルが無効です。", u"The handle is invalid."},
    {8, u"このコマンドを実行するのに十分な記憶域がありません。",
     u"Not enough memory resources are available to process this command."},
    {11, u"間違った形式のプログラムを読み込もうとしました。",
     u"An attempt was made to load a program with an incorrect format."},
    {12, u"アクセス コードが無効です。", u"The access code is invalid."},
    {13, u"データが無効です。", u"The data is invalid."},
    {14, u"この操作を完了するのに十分な記憶域がありません。",
     u"Not enough memory resources are available to complete this operation."},
    {15, u"指定されたドライブが見つかりません。", u"The system cannot find the drive specified."},
    {17, u"システムは別のディスク ドライブにファイルを移動できません。",
     u"The system cannot move the file to a different disk drive."},
    {18, u"これ以上ファイルがありません。", u"There are no more files."},
    {19, u"メディアは書き込み禁止になっています。", u"The media is write protected."},
    {21, u"デバイスの準備ができていません。", u"The device is not ready."},
    {29, u"システムは指定されたデバイスに書き込むことができません。",
     u"The system cannot write to the specified device."},
    {30, u"システムは指定されたデバイスから読み取ることができません。",
     u"The system cannot read from the specified device."},
    {31, u"システムに接続されたデバイスが機能していません。",
     u"A device attached to the system is not functioning."},
    {32, u"プロセスはファイルにアクセスできません。別のプロセスが使用中です。",
     u"The process cannot access the file because it is being used by another process."},
    {33, u"プロセスはファイルにアクセスできません。別のプロセスがファイルの一部をロックしています。",
     u"The process cannot access the file because another process has locked a portion of the file."},
    {38, u"ファイルの終わりに到達しました。", u"Reached the end of the file."},
    {39, u"ディスクがいっぱいです。", u"The disk is full."},
    {50, u"要求はサポートされていません。", u"The request is not supported."},
    {80, u"ファイルが存在します。", u"The file exists."},
    {82, u"ディレクトリまたはファイルを作成できません。", u"The directory or file cannot be created."},
    {87, u"パラメーターが間違っています。", u"The parameter is incorrect."},
    {109, u"パイプは終了しました。", u"The pipe has been ended."},
    {110, u"システムは指定されたデバイスまたはファイルを開くことができません。",
     u"The system cannot open the device or file specified."},
    {111, u"ファイル名が長すぎます。", u"The file name is too long."},
    {112, u"ディスクに十分な空き領域がありません。", u"There is not enough space on the disk."},
    {120, u"この関数はこのシステムではサポートされていません。",
     u"This function is not supported on this system."},
    {121, u"セマフォがタイムアウトしました。", u"The semaphore timeout period has expired."},
    {122, u"システム コールに渡されるデータ領域が小さすぎます。",
     u"The data area passed to a system call is too small."},
    {123, u"ファイル名、ディレクトリ名、またはボリューム ラベルの構文が間違っています。",
     u"The filename, directory name, or volume label syntax is incorrect."},
    {126, u"指定されたモジュールが見つかりません。", u"The specified module could not be found."},
    {127, u"指定されたプロシージャが見つかりません。", u"The specified procedure could not be found."},
    {145, u"ディレクトリが空ではありません。", u"The directory is not empty."},
    {161, u"指定されたパスは無効です。", u"The specified path is invalid."},
    {170, u"要求されたリソースは使用中です。", u"The requested resource is in use."},
    {183, u"既に存在するファイルを作成することはできません。",
     u"Cannot create a file when that file already exists."},
    {193, u"%1 は有効な Win32 アプリケーションではありません。", u"%1 is not a valid Win32 application."},
    {203, u"入力された環境オプションが見つかりませんでした。",
     u"The system could not find the environment option that was entered."},
    {206, u"ファイル名または拡張子が長すぎます。", u"The filename or extension is too long."},
    {234, u"データがさらにあります。", u"More data is available."},
    {258, u"待ち操作がタイムアウトになりました。", u"The wait operation timed out."},
    {259, u"データはこれ以上ありません。", u"No more data is available."},
    {267, u"ディレクトリ名が無効です。", u"The directory name is invalid."},
    {317, u"メッセージ番号 0x%1 のテキストがファイル %2 のメッセージ ファイルに見つかりません。",
     u"The system cannot find message text for message number 0x%1 in the message file for %2."},
    {998, u"メモリ ロケーションへのアクセスが無効です。", u"Invalid access to memory location."},
    {1004, u"フラグが無効です。", u"Invalid flags."},
    {1009, u"構成レジストリ データベースが破損しています。",
     u"The configuration registry database is corrupt."},
    {1010, u"構成レジストリ キーが無効です。", u"The configuration registry key is invalid."},
    {1011, u"構成レジストリ キーを開けませんでした。",
     u"The configuration registry key could not be opened."},
    {1012, u"構成レジストリ キーを読み取れませんでした。",
     u"The configuration registry key could not be read."},
    {1013, u"構成レジストリ キーを書き込めませんでした。",
     u"The configuration registry key could not be written."},
    {1018, u"削除の対象としてマークされているレジストリ キーに対して無効な操作を行おうとしました。",
     u"Illegal operation attempted on a registry key that has been marked for deletion."},
    {1113, u"ターゲットのマルチバイト コード ページにユニコード文字のマッピングが存在しません。",
     u"No mapping for the Unicode character exists in the target multi-byte code page."},
    {1168, u"エレメントが見つかりません。", u"Element not found."},
    {1223, u"この操作はユーザーによって取り消されました。", u"The operation was canceled by the user."},
    {1400, u"ウィンドウ ハンドルが無効です。", u"Invalid window handle."},
    {1460, u"タイムアウト期間が経過したため、この操作は終了しました。",
     u"This operation returned because the timeout period expired."},
    {0x80004001, u"実装されていません", u"Not implemented"},
    {0x80004002, u"インターフェイスがサポートされていません", u"No such interface supported"},
    {0x80004003, u"無効なポインターです", u"Invalid pointer"},
    {0x80004004, u"操作は中止されました", u"Operation aborted"},
    {0x80004005, u"エラーを特定できません", u"Unspecified error"},
    {0x8000FFFF, u"致命的なエラーです", u"Catastrophic failure"},
    {0x80020003, u"メンバーが見つかりません。", u"Member not found."},
    {0x80020005, u"型が一致しません。", u"Type mismatch."},
    {0x80020006, u"名前が不明です。", u"Unknown name."},
    {0x80020009, u"例外が発生しました。", u"Exception occurred."},
    {0x8002000E, u"パラメーターの数が無効です。", u"Invalid number of parameters."},
    {0x80040110, u"クラスは集合体の一部として作成できません",
     u"Class does not support aggregation (or class object is remote)"},
    {0x80040111, u"ClassFactory は要求されたクラスを提供できません",
     u"ClassFactory cannot supply requested class"},
    {0x80040154, u"クラスが登録されていません", u"Class not registered"},
    {0x800401F0, u"CoInitialize は呼び出されていません。", u"CoInitialize has not been called."},
    {0x800401F3, u"クラス文字列が無効です", u"Invalid class string"},
};

}  // namespace

namespace qebo {
namespace nls {

std::optional<std::u16string> lookupSystemMessage(DWORD messageId, DWORD languageId, DWORD& error) {
  const WORD primary = languageId & 0x3FF;
  const WORD sub = WORD(languageId >> 10);
  bool english;
  if (languageId == 0 || primary == LANG_JAPANESE ||
      (primary == LANG_NEUTRAL && (sub == SUBLANG_DEFAULT || sub == SUBLANG_SYS_DEFAULT)))
    english = false;
  else if (primary == LANG_ENGLISH)
    english = true;
  else {
    error = ERROR_RESOURCE_LANG_NOT_FOUND;
    return std::nullopt;
  }
  // An HRESULT wrapping a Win32 error has that error's text.
  if ((messageId & 0xFFFF0000u) == 0x80070000u) messageId &= 0xFFFF;
  for (const auto& m : kMessages) {
    if (m.id == messageId) return std::u16string(english ? m.english : m.japanese) + u"\r\n";
  }
  error = ERROR_MR_MID_NOT_FOUND;
  return std::nullopt;
}

}  // namespace nls

std::optional<std::u16string> systemMessageText(DWORD messageId, DWORD languageId) {
  DWORD error = 0;
  return nls::lookupSystemMessage(messageId, languageId, error);
}

}  // namespace qebo

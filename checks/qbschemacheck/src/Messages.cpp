#include "Messages.h"

#include <cstdio>
#include <map>

#include <qbcommon.h>

namespace qebo::qbschemacheck {

const char* MessageText(int id) {
  static const std::map<int, const char*> table{
      {100, "qbschemacheck"},
      {101, "保存ファイル設定: SC00K032"},
      {102, "スキーマチェックエラー.txt"},
      {103, "エラーの件数が最大件数を超えました。"},
      {104, "エラーが発生しました。"},
      {12001, "オブジェクトのロックに失敗しました"},
      {12002, "メッセージの変換に失敗しました"},
      {12003, "ファイル名が不正です[%s]"},
      {12004, "ファイルの書き込みに失敗しました[%s]"},
      {12005, "プリンタが設定されていません"},
      {12007, "印刷中にエラーが発生しました"},
      {12008, "オブジェクトのロックでタイムアウトが発生しました[%ld(ms)]"},
      {12010, "メモリの確保に失敗しました"},
      {12011, "ワイド文字列からマルチバイト文字列への変換に失敗しました"},
      {12012, "マルチバイト文字列からワイド文字列への変換に失敗しました"},
      {12013, "破壊されているメモリを検出しました"},
      {12014, "英日変換テーブルのロードに失敗しました"},
      {12015, "既に英日変換テーブルはロードされています"},
      {12016, "ファイルの読み込みに失敗しました[%s]"},
      {12018, "空文字列を変換するよう指定されました"},
      {12019, "英日変換テーブルはロードされていません"},
      {12020, "英日変換テーブルのフォーマットが不正です[line=%ld,column=%ld]"},
      {12021, "Xercesの初期化に失敗しました"},
      {12022, "XML文書の解析中に不明なエラーが発生しました"},
  };
  auto it = table.find(id);
  return it == table.end() ? "" : it->second;
}

void LogMessage(const char* file, int line, const char* where, int id, int code, const std::string& arg) {
  std::string text = MessageText(id);
  if (auto at = text.find("%s"); at != std::string::npos) text.replace(at, 2, arg);
  CLCLOG::AddFileInfo(file, line, where, text.c_str(), code);
}

void LogMessage(const char* file, int line, const char* where, int id, int code, long arg1, long arg2) {
  char buf[512];
  std::snprintf(buf, sizeof buf, MessageText(id), arg1, arg2);
  CLCLOG::AddFileInfo(file, line, where, buf, code);
}

}  // namespace qebo::qbschemacheck

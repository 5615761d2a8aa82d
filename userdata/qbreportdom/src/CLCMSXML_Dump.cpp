// The debug dump of the manager's documents into a file of the user's temporary folder.
#include <com/text.h>
#include <qbcommon.h>
#include <winapi/fileapi.h>
#include <winapi/winnls.h>

#include <string>
#include <vector>

#include "CLCMSXML.h"
#include "Log.h"

namespace qebo::qbreportdom {

namespace {

// A dump goes into the temporary folder itself: a name that is not a plain file name is refused.
bool PlainFileName(std::u16string_view name) {
  if (name == u"." || name == u"..") return false;
  for (char16_t c : name)
    if (c == u'\\' || c == u'/' || c == u':' || c == u'\0') return false;
  return true;
}

std::string Ansi(std::u16string_view text) {
  const int n = static_cast<int>(text.size());
  const int bytes =
      WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWCH>(text.data()), n, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<size_t>(bytes > 0 ? bytes : 0), '\0');
  if (bytes > 0)
    WideCharToMultiByte(CP_ACP, 0, reinterpret_cast<LPCWCH>(text.data()), n, out.data(), bytes, nullptr,
                        nullptr);
  return out;
}

}  // namespace

STDMETHODIMP CLCMSXML::OutputDOM(LONG lOutput, BSTR bsFileName, BSTR bsIdent) {
  constexpr const char* fn = "CLCMSXML::OutputDOM";
  const std::u16string_view name = com::BstrView(bsFileName);
  if (name.empty()) return S_OK;
  if (!PlainFileName(name)) {
    LogCheck(CLLOG_ERRTYPE_INVALIDARG, fn, false);
    return E_INVALIDARG;
  }
  const std::u16string ident = com::BstrText(bsIdent);
  auto find = [](const Table& table, const std::u16string& key) {
    const auto it = table.find(key);
    return it == table.end() ? XmlNode() : it->second;
  };
  auto allReports = [&](std::u16string& text) {
    for (const auto& [key, document] : reports_)
      if (document) text += u"[" + key + u"]\n" + document.Xml() + u"\n\n";
  };

  std::u16string text;
  try {
    switch (lOutput) {
      case 0:
      case 1:
      case 2: {
        static constexpr const char16_t* kHeads[] = {u"帳票保存のWritePage実行前 [更新用DOM-",
                                                     u"帳票保存のWritePage実行後 [更新用DOM-",
                                                     u"帳票保存のClosePage実行後 [更新用DOM-"};
        const XmlNode report = find(reports_, ident);
        if (!report) return E_POINTER;
        text = kHeads[lOutput] + ident + u"]\n\n" + report.Xml() + u"\n\n";
        break;
      }
      case 3:
      case 4:
      case 10: {
        if (!rollBack_) return E_POINTER;
        const bool e30 = lOutput == 10;
        text =
            e30 ? u"E30表示時[更新用DOMすべて]\n\n" : u"帳票間転記のForwardPage実行後 [更新用DOMすべて]\n\n";
        allReports(text);
        text += u"\n\n\n\n";
        text +=
            e30 ? u"E30表示時 [ロールバック用]\n\n" : u"帳票間転記のForwardPage実行後 [ロールバック用]\n\n";
        text += rollBack_.Xml() + u"\n\n";
        break;
      }
      case 5:
      case 6:
        if (!forward_) return E_POINTER;
        text = std::u16string(lOutput == 5 ? u"帳票間転記のForwardPage実行前 [ForwardObj]\n\n"
                                           : u"帳票間転記のForwardPage実行後 [ForwardObj]\n\n") +
               forward_.Xml() + u"\n\n";
        break;
      case 7:
      case 8: {
        const XmlNode document = find(forDelete_, ident);
        if (!document) return E_POINTER;
        text = std::u16string(lOutput == 7 ? u"不要ノード削除のEndPage実行前 [更新用DOM-"
                                           : u"不要ノード削除のEndPage実行後 [更新用DOM-") +
               ident + u"]\n\n" + document.Xml() + u"\n\n";
        break;
      }
      case 9:
        text = u"お知らせ参照作成用のDOM [PrePrintObj]\n\n" + (prePrint_ ? prePrint_.Xml() : u"") + u"\n\n";
        break;
      case 11:
      case 14:
        text = u"地方税申告共通項目（エクスポート）用DOM [CLExportEltaxDataobj]\n\n" +
               (exportWork_ ? exportWork_.Xml() : u"") + u"\n\n";
        break;
      case 12:
        text = u"地方税申告共通項目（エクスポート）用DOM [出力データ作成用]\n\n" +
               (exportData_ ? exportData_.Xml() : u"") + u"\n\n";
        break;
      case 13:
        text = u"地方税申告共通項目（エクスポート）用DOM [帳票部]\n\n";
        for (const auto& [key, document] : exportReports_)
          if (document) text += u"[" + key + u"]\n" + document.Xml() + u"\n\n";
        text += u"\n\n";
        break;
      default:
        return S_OK;
    }
  } catch (const _com_error& e) {
    // A document that cannot be serialised: nothing is written.
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, LastErrorOr(e.Error()));
    LogPlace(fn, " ", 0);
    return S_OK;
  }
  if (text.empty()) return S_OK;

  char folder[260] = {};
  const DWORD n = GetTempPathA(sizeof folder, folder);
  std::string path(folder, n < sizeof folder ? n : 0);
  if (path.empty() || (path.back() != '\\' && path.back() != '/')) path += '\\';
  path += Ansi(name);

  const std::string bytes = wideToUtf8(text);
  if (bytes.empty()) {
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, 0);
    LogPlace(fn, nullptr, 0);
    return S_OK;
  }
  const long written = CLCFileCoreInterFace::WriteFileData(
      path.c_str(), reinterpret_cast<const BYTE*>(bytes.data()), static_cast<DWORD>(bytes.size()), 0x80);
  if (written != static_cast<long>(bytes.size())) LogPlace(fn, "WriteFileData失敗", 0);
  return S_OK;
}

}  // namespace qebo::qbreportdom

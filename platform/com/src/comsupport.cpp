// Support of the compiler's COM classes: error texts, ANSI conversion, _com_issue_errorex.
#include <cstdio>
#include <string>

#include <comdef.h>

#include <winapi/winnls.h>

namespace qebo::com {

std::u16string* HResultMessage(HRESULT hr) {
  struct Known {
    HRESULT hr;
    const char16_t* text;
  };
  static const Known kKnown[] = {
      {S_OK, u"この操作を正しく終了しました。"},
      {E_FAIL, u"エラーを特定できません"},
      {E_UNEXPECTED, u"致命的なエラーです"},
      {E_NOTIMPL, u"実装されていません"},
      {E_NOINTERFACE, u"インターフェイスがサポートされていません"},
      {E_POINTER, u"無効なポインターです"},
      {E_ABORT, u"操作は中断されました"},
      {E_ACCESSDENIED, u"アクセスが拒否されました。"},
      {E_HANDLE, u"ハンドルが無効です。"},
      {E_OUTOFMEMORY, u"この操作を完了するのに十分な記憶域がありません。"},
      {E_INVALIDARG, u"パラメーターが間違っています。"},
      {REGDB_E_CLASSNOTREG, u"クラスが登録されていません"},
      {CLASS_E_NOAGGREGATION, u"クラスは集合体の一部として作成できません"},
      {CO_E_CLASSSTRING, u"無効なクラス文字列です"},
      {DISP_E_EXCEPTION, u"例外が発生しました。"},
      {DISP_E_TYPEMISMATCH, u"型が一致しません。"},
      {DISP_E_MEMBERNOTFOUND, u"メンバーが見つかりません。"},
      {DISP_E_UNKNOWNNAME, u"名前が見つかりません。"},
      {DISP_E_BADPARAMCOUNT, u"パラメーターの数が無効です。"},
      {DISP_E_OVERFLOW, u"オーバーフローしました。"},
      {DISP_E_PARAMNOTFOUND, u"パラメーターが見つかりません。"},
  };
  for (const Known& k : kKnown)
    if (k.hr == hr) return new std::u16string(k.text);
  char buf[48];
  std::snprintf(buf, sizeof buf, "0x%08X", static_cast<unsigned>(hr));
  std::u16string text = u"不明なエラー ";
  for (const char* p = buf; *p; ++p) text += static_cast<char16_t>(*p);
  return new std::u16string(text);
}

BSTR AnsiToBstr(const char* s) {
  if (!s) return nullptr;
  int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
  if (n <= 0) return SysAllocString(u"");
  BSTR b = SysAllocStringLen(nullptr, static_cast<UINT>(n - 1));
  if (b) MultiByteToWideChar(CP_ACP, 0, s, -1, b, n);
  return b;
}

char* BstrToAnsi(const OLECHAR* s, UINT len) {
  if (!s) return nullptr;
  int n = WideCharToMultiByte(CP_ACP, 0, s, static_cast<int>(len), nullptr, 0, nullptr, nullptr);
  char* out = new char[n + 1];
  if (n > 0) WideCharToMultiByte(CP_ACP, 0, s, static_cast<int>(len), out, n, nullptr, nullptr);
  out[n > 0 ? n : 0] = 0;
  return out;
}

}  // namespace qebo::com

void _com_issue_errorex(HRESULT hr, IUnknown* punk, REFIID riid) {
  IErrorInfo* info = nullptr;
  if (punk) {
    ISupportErrorInfo* sei = nullptr;
    if (SUCCEEDED(punk->QueryInterface(IID_ISupportErrorInfo, reinterpret_cast<void**>(&sei))) && sei) {
      if (sei->InterfaceSupportsErrorInfo(riid) == S_OK && GetErrorInfo(0, &info) != S_OK) info = nullptr;
      sei->Release();
    }
  }
  throw _com_error(hr, info);
}

// The check scripts run before a filing is signed, and the sorting and cleaning of a
// statement's filing data.
#include <com/latebound.h>
#include <qbvbscriptrun.h>

#include <list>

#include "CLCFileIO.h"
#include "CLCResourceManager.h"
#include "ResourceSupport.h"

namespace qebo::qbcabinet {
namespace {

constexpr LPCOLESTR kSource = u"pfj.CLCResourceManager";
constexpr LONG kScriptMissing = 3;

// A script named by the user file must be a plain file name in the script folder: a name that
// reaches outside it is refused like a missing file.
bool PlainFileName(std::u16string_view name) {
  return !name.empty() && name != u"." && name != u".." &&
         name.find_first_of(u"\\/:") == std::u16string_view::npos;
}

bool FileExists(const std::u16string& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

// Form IDs and names compared as the system compares ANSI texts.
int CompareAnsi(std::u16string_view a, std::u16string_view b) {
  return lstrcmpA(qebo::wideToAcp(a).c_str(), qebo::wideToAcp(b).c_str());
}

}  // namespace

LONG CLCResourceManager::ActivateScript(IDispatch* statement) {
  CComPtr<CLIXFCExec> runner;
  ThrowIfFailed(CoCreateInstance(CLSID_CLCXFCExec, nullptr, CLSCTX_ALL, IID_CLIXFCExec,
                                 reinterpret_cast<void**>(&runner.p)));
  ThrowIfFailed(runner->StartXfc(0));
  const std::u16string procId = ItemText(statement, u"手続きID");
  ThrowIfFailed(runner->put_XTX(TextBstr(ItemText(statement, u"申告等データ本体"))));
  ThrowIfFailed(runner->put_ProcId(TextBstr(procId)));
  ThrowIfFailed(runner->put_ProcName(TextBstr(ItemText(statement, u"手続き名"))));
  const std::u16string folder = ProgramFolder() + u"xfc\\";

  CComVariant held;
  ThrowIfFailed(CComQIPtr<CLIItem>(statement)->GetValue(TextBstr(u"帳票等管理"), &held));
  CComQIPtr<CLIContainer> reports(held.vt == VT_DISPATCH ? held.pdispVal : nullptr);
  if (!reports) ThrowError(E_POINTER);
  LONG count = 0;
  ThrowIfFailed(reports->get_Count(&count));

  // Adds a script of the folder; false when it is not there.
  auto add = [&](const std::u16string& name) {
    if (!PlainFileName(name) || !FileExists(folder + name)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"点検スクリプトファイルがありません: " + name);
      return false;
    }
    ThrowIfFailed(runner->AddXfc(TextBstr(folder + name), com::missingArgument()));
    return true;
  };
  if (!add(u"CMCOMMON.XFC")) return kScriptMissing;

  // The reports in the order of their form IDs, then of their names.
  struct Entry {
    std::u16string formId, name;
  };
  std::list<Entry> order;
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IDispatch> report;
    ThrowIfFailed(reports->Item(i, &report));
    CComBSTR name;
    ThrowIfFailed(CComQIPtr<CLIItem>(report)->get_Name(&name));
    Entry e{ItemText(report, u"様式ID"), std::u16string(BstrView(name))};
    auto at = order.begin();
    while (at != order.end()) {
      int c = CompareAnsi(at->formId, e.formId);
      if (c > 0 || (c == 0 && CompareAnsi(at->name, e.name) > 0)) break;
      ++at;
    }
    order.insert(at, e);
  }

  LONG last = 0;
  for (const Entry& e : order) {
    CComPtr<IDispatch> report;
    ThrowIfFailed(reports->GetItem(TextBstr(e.name), &report));
    const std::u16string formId = ItemText(report, u"様式ID");
    const std::u16string script = ItemText(report, u"検査スクリプトファイル名");
    if (script.empty()) continue;
    if (!add(script)) return kScriptMissing;
    ThrowIfFailed(runner->Execute(TextBstr(formId + u"_check"), com::missingArgument()));
    ThrowIfFailed(runner->IsContinue(&last));
    if (last == 1) break;
  }
  if (last == 0) {
    const std::u16string script = ItemText(statement, u"検証スクリプトファイル名");
    if (!script.empty()) {
      if (!add(script)) return kScriptMissing;
      ThrowIfFailed(runner->Execute(TextBstr(procId + u"_check"), com::missingArgument()));
    }
  }

  // The collected errors, under the filing's name.
  const LONG status = ItemNumber(statement, u"申告等ステータス");
  CComPtr<IDispatch> session = CreateByProgId<IDispatch>(u"pfj.CLCNET", IID_IDispatch);
  CComVariant ignored;
  CComVariant title(ItemText(statement, u"申告等名").c_str());
  if (status == 21 || status == 22 || status == 24) {
    ThrowIfFailed(
        com::CallByName(session, u"SetVolatilProperty", ignored, {CComVariant(u"CLCG030Call-Title"), title}));
    ThrowIfFailed(runner->ShowError2());
    ThrowIfFailed(com::CallByName(session, u"SetVolatilProperty", ignored,
                                  {CComVariant(u"CLCG030Call-Title"), CComVariant(u"")}));
  } else {
    ThrowIfFailed(
        com::CallByName(session, u"SetVolatilProperty", ignored, {CComVariant(u"CLCN040Call-Title"), title}));
    ThrowIfFailed(runner->ShowError());
  }
  LONG result = 0;
  ThrowIfFailed(runner->IsContinue(&result));
  return result;
}

namespace {

// The check before signing; only the text logged for a failed sort differs between callers.
template <class Manager>
HRESULT CheckBeforeSign(Manager& self, IDispatch* statement, LONG* lpStatus, std::u16string_view sortFailure,
                        const diag::Where& where = diag::Where::current()) {
  if (!lpStatus) {
    CLCLOG::Log(CLLOG_ERRTYPE_POINTER, E_POINTER, std::string_view(), where);
    return E_POINTER;
  }
  return com::Guard(
      kSource,
      [&] {
        if (!CComQIPtr<CLIItem>(statement)) ThrowError(E_POINTER);
        *lpStatus = self.ActivateScript(statement);
        CLCWaitCursor wait;
        if (*lpStatus == 0) ThrowIfFailed(self.SortXtx(statement), sortFailure);
        return S_OK;
      },
      GUID_NULL, where);
}

}  // namespace

STDMETHODIMP CLCResourceManager::CheckXtxBeforeSign(IDispatch* pStatement, LONG* lpStatus) {
  return CheckBeforeSign(*this, pStatement, lpStatus, {});
}

STDMETHODIMP CLCResourceManager::CheckXtxBeforeSend2(IDispatch* pStatement, LONG* lpStatus) {
  return CheckBeforeSign(*this, pStatement, lpStatus, u"帳票部のソートでエラーが発生しました。");
}

STDMETHODIMP CLCResourceManager::SortXtx(IDispatch* pStatement) {
  return com::Guard(kSource, [&] {
    if (!CComQIPtr<CLIItem>(pStatement)) ThrowError(E_POINTER);
    const LONG status = ItemNumber(pStatement, u"申告等ステータス");
    const LONG unneeded = ItemNumber(pStatement, u"不要ノード");
    // Empty nodes inside the forms go too for filings not yet sent and when asked for.
    CComVariant option;
    if (status == 1 || status == 24 || status == 91 || unneeded == 0) option = true;
    const std::u16string list = ItemText(pStatement, u"手続き内帳票一覧ファイル名");
    const std::u16string rules = list.empty() ? std::u16string() : basePath_ + list;
    const std::u16string xml = ItemText(pStatement, u"申告等データ本体");
    auto doc = NewFilingDocument(schemaPath_);
    ThrowIfFailed(doc->LoadXml(TextBstr(xml)));
    ThrowIfFailed(doc->SortXTX(TextBstr(rules), option),
                  u"XTXのソート／不要ノード削除でエラーが発生しました");
    CComBSTR sorted;
    ThrowIfFailed(doc->get_XTX(&sorted));
    doc->Initialize();
    CComQIPtr<CLIItem>(pStatement)->SetValue(TextBstr(u"申告等データ本体"), CComVariant(sorted));
    return S_OK;
  });
}

STDMETHODIMP CLCResourceManager::RemoveUnusedNode(IDispatch* pStatement, BSTR bstrExpression) {
  return com::Guard(kSource, [&] {
    if (!CComQIPtr<CLIItem>(pStatement)) ThrowError(E_POINTER);
    const std::u16string xml = ItemText(pStatement, u"申告等データ本体");
    auto doc = NewFilingDocument(schemaPath_);
    ThrowIfFailed(doc->LoadXml(TextBstr(xml)));
    ThrowIfFailed(doc->DeleteEmptyNodes(bstrExpression, com::missingArgument()));
    CComBSTR cleaned;
    ThrowIfFailed(doc->GetXml(TextBstr(u"/"), &cleaned));
    SetItemValue(pStatement, u"申告等データ本体", CComVariant(cleaned));
    return S_OK;
  });
}

}  // namespace qebo::qbcabinet

// The attention messages of the filing-data creation screens.
#include "CLCAttentionReportInfo.h"

#include <com/latebound.h>
#include <qbcommon.h>

#include <filesystem>

#include <winapi/qeboroot.h>

#include "screenkit/TextFormat.h"

namespace qebo::qbwizards {

namespace {

void logLoad(int line, const char* message) {
  CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, 0);
  CLCLOG::AddFileInfo("CLCAttentionReportInfo", line, "CLCAttentionReportInfo::LoadAttentionReportInfo",
                      message, 0);
}

}  // namespace

int CLCAttentionReportInfo::LoadAttentionReportInfo() {
  try {
    std::u16string folder = qebo::screenkit::ProgramFolder();
    if (folder.empty()) {
      logLoad(77, "ディレクトリの取得に失敗。");
      return -2;
    }
    std::u16string path = folder + u"pfj\\AttentionReport.xml";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(qebo::nativePath(path), ec)) {
      logLoad(85, "ファイルが存在しない。");
      return -1;
    }
    CLSID clsid{};
    CComPtr<IDispatch> document;
    if (FAILED(CLSIDFromProgID(u"Msxml2.DOMDocument.3.0", &clsid)) ||
        FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch,
                                reinterpret_cast<void**>(&document)))) {
      logLoad(92, "インスタンスの作成に失敗。");
      return -2;
    }
    CComVariant no(false), loaded;
    qebo::com::InvokeByName(document, u"async", DISPATCH_PROPERTYPUT, {no}, nullptr);
    if (FAILED(qebo::com::CallByName(document, u"load", loaded, {CComVariant(path.c_str())})) ||
        loaded.vt != VT_BOOL || loaded.boolVal == VARIANT_FALSE) {
      logLoad(100, "XMLファイルの読込に失敗。");
      return -1;
    }
    CComVariant none;
    qebo::com::CallByName(document, u"setProperty", none,
                          {CComVariant(u"SelectionLanguage"), CComVariant(u"XPath")});
    m_document = document;
    return 0;
  } catch (...) {
    logLoad(108, "XMLファイルの読込処理中に例外が発生。");
    return -2;
  }
}

int CLCAttentionReportInfo::GetAttentionMessage(const std::u16string& procedureId,
                                                const std::u16string& formId, std::u16string* message) {
  try {
    if (!m_document) {
      if (int r = LoadAttentionReportInfo(); r != 0) return r;
    }
    CComVariant root;
    if (FAILED(qebo::com::GetByName(m_document, u"documentElement", root)) || root.vt != VT_DISPATCH ||
        !root.pdispVal)
      return -2;
    // The ids go into the query in double quotes: an id holding one names no entry.
    if (procedureId.find(u'"') != std::u16string::npos || formId.find(u'"') != std::u16string::npos) return 2;
    std::u16string xpath = u"/DATA/PROC[@id=\"" + procedureId + u"\"]/report[@id=\"" + formId + u"\"]/@msg";
    CComVariant node;
    if (FAILED(qebo::com::CallByName(m_document, u"selectSingleNode", node, {CComVariant(xpath.c_str())})))
      return -2;
    if (node.vt != VT_DISPATCH || !node.pdispVal) return 2;
    CComVariant value;
    if (FAILED(qebo::com::GetByName(node.pdispVal, u"text", value)) || value.vt != VT_BSTR) return -2;
    if (!value.bstrVal || SysStringLen(value.bstrVal) == 0) return -1;
    if (message) message->assign(value.bstrVal, SysStringLen(value.bstrVal));
    return 1;
  } catch (...) {
    return -2;
  }
}

}  // namespace qebo::qbwizards

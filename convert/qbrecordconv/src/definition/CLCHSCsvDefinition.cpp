#include "definition/CLCHSCsvDefinition.h"

#include <windows.h>

#include "CLCHSCsvCommon.h"
#include "CLCHSCsvFile.h"
#include "CLCHSCsvXDOM.h"
#include "CLCValidResult.h"
#include "Log.h"
#include "Resources.h"
#include "Tables.h"

namespace qebo::qbrecordconv {

void CLCHSCsvDefinition::Clear() {
  procId.clear();
  procVR.clear();
  reportId.clear();
  reportVR.clear();
  stepRow.clear();
  report.reset();
}

std::u16string CLCHSCsvDefinition::GetProcId() const { return acpToWide(procId); }
std::u16string CLCHSCsvDefinition::GetReportId() const { return acpToWide(reportId); }

void CLCHSCsvDefinition::ReadHeader(CLCHSCsvXDOM& dom) {
  procId = dom.GetAttribute(u"procId");
  procVR = dom.GetAttribute(u"procVR");
  reportId = dom.GetAttribute(u"reportId");
  reportVR = dom.GetAttribute(u"reportVR");
  stepRow = dom.GetAttribute(u"stepRow");
}

int CLCHSCsvDefinition::CreateDefinition(const std::string& code, bool validate, int32_t csvVersion,
                                         int32_t bundle) {
  const char* fn = "CLCHSCsvDefinition::CreateDefinition";
  if (code.empty()) {
    QBRC_LOG(fn, "引数エラー。定義情報作成に必要な情報が準備されていません。");
    return -1;
  }
  try {
    Clear();
    CLCHSCsvXDOM dom;
    if (dom.Initialize() != 0 || dom.LoadBytes(LoadXmlDatResource(202)) != 0) {
      QBRC_LOG(fn, "定義体の読み込みでエラーが発生しました。");
      throw -1;
    }
    bool found = false;
    for (int rc = dom.MoveFirstChild(); rc == 0 && !found; rc = found ? 0 : dom.MoveNextSibling()) {
      if (dom.GetNodeName() != "report") continue;
      for (const auto& id : SplitWords(dom.GetAttribute(u"id")))
        if (id == code) found = true;
      if (found) ReadHeader(dom);
    }
    if (!found) {
      QBRC_LOG(fn, "定義体に対象の申請番号が存在しません。：" + wideToUtf8(acpToWide(code)));
      throw -1;
    }
    report = std::make_unique<CLCHSCsvXTXDefReport>();
    report->SetReport(reportId, reportVR, stepRow);
    for (int rc = dom.MoveFirstChild(); rc == 0; rc = dom.MoveNextSibling()) {
      if (dom.GetNodeName() != "item") continue;
      const int32_t execute = ToInt(dom.GetAttribute(u"executeCsv"));
      if (execute != 0 && execute > csvVersion) {
        QBRC_LOG(fn, "該当するCSVバージョンではないITEMを飛ばします");
        continue;
      }
      const std::string bundleText = dom.GetAttribute(u"bundle");
      const bool excluded = !bundleText.empty() && bundleText[0] == '!'
                                ? ToInt(bundleText.substr(1)) == bundle
                                : ToInt(bundleText) != 0 && ToInt(bundleText) != bundle;
      if (excluded) {
        QBRC_LOG(fn, "該当するBundleではないITEMを飛ばします");
        continue;
      }
      auto node = CLCHSCsvXTXDefineNode::CreateNode(dom, validate, false, {});
      if (!node || !report->LocateNode(node)) {
        QBRC_LOG(fn, "定義体の帳票タグ階層定義が不正です。");
        return -1;
      }
    }
    return 0;
  } catch (...) {
    QBRC_LOG(fn, "想定外エラーが発生しました。");
    return -1;
  }
}

bool CLCHSCsvDefinition::isCreateNode(const std::string& bundleText, int32_t bundle) {
  bool create = true;
  if (bundleText.empty())
    create = true;
  else if (bundleText[0] == '!')
    create = ToInt(bundleText.substr(1)) != bundle;
  else
    create = ToInt(bundleText) == 0 || ToInt(bundleText) == bundle;
  if (!create) QBRC_LOG("CLCHSCsvDefinition::isCreateNode", "該当するBundleではないITEMを飛ばします");
  return create;
}

int CLCHSCsvDefinition::setChildNode(CLCHSCsvXDOM& dom, Register& nodes) {
  auto node = CLCHSCsvXTXDefineNode::CreateNode(dom, true, true, {});
  if (!node) {
    QBRC_LOG("CLCHSCsvDefinition::setChildNode", "定義体の帳票タグ階層定義が不正です。");
    return -1;
  }
  std::vector<CLCHSCsvXTXDefineNode*> built;
  auto parents = nodes.find(node->parent);
  if (parents != nodes.end()) {
    for (CLCHSCsvXTXDefineNode* p : parents->second) {
      auto copy = CLCHSCsvXTXDefineNode::CreateNode(dom, true, true, {});
      if (!copy) {
        QBRC_LOG("CLCHSCsvDefinition::setChildNode", "定義体の帳票タグ階層定義が不正です。");
        return -1;
      }
      built.push_back(copy.get());
      p->AppendChild(std::move(copy));
    }
  } else {
    built.push_back(node.get());
    report->AppendChild(std::move(node));
  }
  if (!built.empty() && !built.front()->id.empty()) {
    auto& entry = nodes[built.front()->id];
    entry.insert(entry.end(), built.begin(), built.end());
  }
  return 0;
}

int CLCHSCsvDefinition::setChildNode(CLCHSCsvXDOM& dom, const std::vector<std::string>& list, size_t i,
                                     Register& nodes) {
  auto node = CLCHSCsvXTXDefineNode::CreateNode(dom, true, true, list[i]);
  if (!node) {
    QBRC_LOG("CLCHSCsvDefinition::setChildNode", "定義体の帳票タグ階層定義が不正です。");
    return -1;
  }
  CLCHSCsvXTXDefineNode* raw = node.get();
  auto parents = nodes.find(node->parent);
  if (parents != nodes.end())
    parents->second.at(i)->AppendChild(std::move(node));
  else
    report->AppendChild(std::move(node));
  if (!raw->id.empty()) nodes[raw->id].push_back(raw);
  return 0;
}

int CLCHSCsvDefinition::CreateExpansionDefinition(const std::string& code, const std::string& folder,
                                                  const std::string& fileName, int32_t bundle) {
  const char* fn = "CLCHSCsvDefinition::CreateExpansionDefinition";
  try {
    Clear();
    const std::string form = GetFormIdOfRecordCode(code);
    if (form.empty()) {
      QBRC_LOG(fn, "検証定義体の読み込みでエラーが発生しました。");
      return -1;
    }
    const std::string path = folder + "\\" + FindLatestPropertyFile(folder, form, fileName);
    CLCHSCsvXDOM dom;
    if (dom.Initialize() != 0 || dom.LoadFile(path) != 0) {
      CLCValidResult::GetInstance().AddResult(52, 0, 0, -1);
      QBRC_LOG(fn, "プロパティファイルが存在しません。（HE80027E）");
      OutputValidMessage(52, 0, 0, path);
      return -1;
    }
    int rc = dom.MoveFirstChild();
    while (rc == 0 && dom.GetNodeName() != "report") rc = dom.MoveNextSibling();
    if (rc != 0) {
      QBRC_LOG(fn, "帳票定義ルートノードの作成でエラーが発生しました。");
      return -1;
    }
    ReadHeader(dom);
    report = std::make_unique<CLCHSCsvXTXDefReport>();
    report->SetReport(reportId, reportVR, stepRow);
    Register nodes;
    for (rc = dom.MoveFirstChild(); rc == 0; rc = dom.MoveNextSibling()) {
      if (dom.GetNodeName() != "item") continue;
      if (!isCreateNode(dom.GetAttribute(u"bundle"), bundle)) continue;
      const int32_t repeat = dom.HasAttribute(u"repeat") ? ToInt(dom.GetAttribute(u"repeat")) : 1;
      const std::string columnText = dom.GetAttribute(u"column");
      const std::vector<std::string> list = columnText.find('|') == std::string::npos
                                                ? std::vector<std::string>{}
                                                : SplitString(columnText, "|");
      for (int32_t r = 0; r < repeat; ++r) {
        if (list.empty()) {
          if (int result = setChildNode(dom, nodes); result != 0) return result;
        } else {
          for (size_t i = 0; i < list.size(); ++i)
            if (int result = setChildNode(dom, list, i, nodes); result != 0) return result;
        }
      }
    }
    return 0;
  } catch (...) {
    QBRC_LOG(fn, "想定外エラーが発生しました。");
    return -1;
  }
}

int CLCHSCsvDefinition::ValidateCsv(const CLCHSCsvFile* csv) {
  if (!report || !csv) {
    QBRC_LOG("CLCHSCsvDefinition::ValidateCsv", "引数エラー。CSVチェックに必要な情報が準備されていません。");
    throw -1;
  }
  try {
    int result = 0;
    for (int32_t r = 0; r < csv->GetRecordCount(); ++r) {
      if (csv->records[r].size() < 2 || csv->records[r][0].empty()) continue;
      if (report->ValidateCsv(csv, r) != 0) result = -1;
    }
    return result;
  } catch (...) {
    QBRC_LOG("CLCHSCsvDefinition::ValidateCsv", "想定外エラーが発生しました。");
    throw -1;
  }
}

std::u16string CLCHSCsvDefinition::MakeReportToCsv(const CLCHSCsvFile* csv, const CLCHSCsvITData* it) {
  if (!report || !csv || !it) {
    QBRC_LOG("CLCHSCsvDefinition::MakeReportToCsv", "引数エラー。XTX作成に必要な情報が準備されていません。");
    throw -1;
  }
  try {
    std::u16string text;
    for (int32_t r = 0; r < csv->GetRecordCount(); ++r) text += report->MakeReport(csv, r, it);
    return text;
  } catch (...) {
    QBRC_LOG("CLCHSCsvDefinition::MakeReportToCsv", "想定外エラーが発生しました。");
    throw -1;
  }
}

std::u16string CLCHSCsvDefinition::MakeReportToCsvStepRow(const CLCHSCsvFile* csv, const CLCHSCsvITData* it) {
  if (!report || !csv || !it) {
    QBRC_LOG("CLCHSCsvDefinition::MakeReportToCsvStepRow",
             "引数エラー。XTX作成に必要な情報が準備されていません。");
    throw -1;
  }
  try {
    std::u16string text;
    for (int32_t r = 0; r < csv->GetRecordCount(); ++r) text += report->MakeReportStepRow(csv, r, it);
    return text;
  } catch (...) {
    QBRC_LOG("CLCHSCsvDefinition::MakeReportToCsvStepRow", "想定外エラーが発生しました。");
    throw -1;
  }
}

}  // namespace qebo::qbrecordconv

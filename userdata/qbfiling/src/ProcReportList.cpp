// The in-procedure report list.
#include "ProcReportList.h"

#include <xpath/xpath.h>

#include <cstdlib>
#include <filesystem>

#include <qbcommon.h>
#include <winapi/qeboroot.h>

namespace qebo::qbfiling {

namespace {
const char16_t kMsgNotLoaded[] = u"手続き内帳票一覧ファイルが読み込まれていません。";
const char16_t kMsgBadProcId[] = u"不正な手続きIDが指定されています。";
const char16_t kMsgBadReportId[] = u"不正な様式IDが指定されています。";
const char16_t kMsgBadAttr[] = u"不正な属性名が指定されています。";
const char16_t kMsgNoProc[] = u"指定された手続きが見つかりません。";
const char16_t kMsgNoReport[] = u"指定された様式が見つかりません。";
}  // namespace

long LeadingNumber(std::u16string_view text) {
  long n = 0;
  for (char16_t c : text) {
    if (c < u'0' || c > u'9') break;
    n = n * 10 + (c - u'0');
  }
  return n;
}

Status ProcReportList::Fail(long hr, std::u16string_view message, const diag::Where& where) {
  QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, message, where);
  return {hr, std::u16string(message)};
}

Status ProcReportList::CheckLoaded(const diag::Where& where) {
  if (loaded_.empty() || !dom_) return Fail(kE_FAIL, kMsgNotLoaded, where);
  return Status::Ok();
}

Status ProcReportList::Load(std::u16string_view folder, std::u16string_view name) {
  if (folder.empty() || name.empty()) return Fail(kE_INVALIDARG, u"指定されていない引数が存在します。");
  std::u16string path = std::u16string(folder) + std::u16string(name);
  if (path == loaded_ && dom_) return Status::Ok();
  dom_.reset();
  loaded_.clear();
  dom_ = std::make_unique<CLCXTXDOM>();
  if (!dom_->InitDOM()) return Fail(kE_FAIL, u"XMLパーサーの初期化に失敗しました。");
  std::error_code ec;
  if (!std::filesystem::is_regular_file(qebo::nativePath(path), ec))
    return Fail(kE_INVALIDARG, u"指定されたファイルが見つかりません。");
  if (!dom_->Load(path)) return Fail(kE_FAIL, u"ファイルの読込みに失敗しました。");
  loaded_ = path;
  if (std::getenv("QEBO_QBFILING_OUTPUT")) dom_->OutputDOM(0);
  return Status::Ok();
}

Status ProcReportList::Find(std::u16string_view procId, const std::u16string_view* reportId,
                            const DOMNode*& node, const diag::Where& where) {
  node = nullptr;
  qebo::xpath::Variables vars;
  vars.set(u"proc", qebo::xpath::Value::string(std::u16string(procId)));
  std::u16string expr = u"/procedure/proc[@id=$proc]";
  if (reportId) {
    vars.set(u"report", qebo::xpath::Value::string(std::u16string(*reportId)));
    expr += u"/report[@id=$report]";
  }
  std::vector<DOMNode*> nodes;
  qebo::xpath::Error err;
  qebo::xpath::NamespaceResolver ns;
  if (!qebo::xpath::selectNodes(expr, dom_->Document(), ns, &vars, &nodes, &err) || nodes.empty())
    return Fail(kE_INVALIDARG, reportId ? kMsgNoReport : kMsgNoProc, where);
  node = nodes.front();
  return Status::Ok();
}

Status ProcReportList::GetNumberFlg(std::u16string_view procId, long& flag) {
  std::u16string v;
  Status st = GetProcAttribute(procId, u"numberFlg", v);
  if (st.hr == kS_OK) flag = LeadingNumber(v);
  return st;
}

Status ProcReportList::GetNumberPrint(std::u16string_view procId, std::u16string_view reportId, long& print) {
  std::u16string v;
  Status st = GetReportAttribute(procId, reportId, u"numberPrint", v);
  if (st.hr == kS_OK) print = LeadingNumber(v);
  return st;
}

Status ProcReportList::GetNumberTerm(std::u16string_view procId, std::u16string& term) {
  std::u16string flag;
  Status st = GetProcAttribute(procId, u"numberTerm", term);
  if (st.hr != kS_OK) return st;
  GetProcAttribute(procId, u"numberFlg", flag);
  if (!DivNumberTerm(LeadingNumber(flag), term))
    return Fail(kS_OK, u"様式集に設定された値が誤っている可能性があります。");
  return Status::Ok();
}

Status ProcReportList::GetProcAttribute(std::u16string_view procId, std::u16string_view name,
                                        std::u16string& out) {
  if (Status st = CheckLoaded(); st.hr != kS_OK) return st;
  if (procId.empty()) return Fail(kE_INVALIDARG, kMsgBadProcId);
  if (name.empty()) return Fail(kE_INVALIDARG, kMsgBadAttr);
  const DOMNode* node = nullptr;
  if (Status st = Find(procId, nullptr, node); st.hr != kS_OK) return st;
  out = CLCXTXDOM::GetAttribute(node, name);
  return Status::Ok();
}

Status ProcReportList::GetReportAttribute(std::u16string_view procId, std::u16string_view reportId,
                                          std::u16string_view name, std::u16string& out) {
  if (Status st = CheckLoaded(); st.hr != kS_OK) return st;
  if (procId.empty()) return Fail(kE_INVALIDARG, kMsgBadProcId);
  if (reportId.empty()) return Fail(kE_INVALIDARG, kMsgBadReportId);
  if (name.empty()) return Fail(kE_INVALIDARG, kMsgBadAttr);
  const DOMNode* node = nullptr;
  if (Status st = Find(procId, &reportId, node); st.hr != kS_OK) return st;
  out = CLCXTXDOM::GetAttribute(node, name);
  return Status::Ok();
}

bool ProcReportList::DivNumberTerm(long flag, std::u16string_view term) {
  era_ = year_ = month_ = day_ = 0;
  if (term.empty()) return true;
  struct Part {
    long* target;
    size_t pos, width;
  };
  const Part all[] = {{&era_, 0, 1}, {&year_, 1, 2}, {&month_, 3, 2}, {&day_, 5, 2}};
  size_t count = (flag == 1 || flag == 3 || flag == 4) ? 4 : flag == 2 ? 2 : 0;
  for (size_t i = 0; i < count; ++i) {
    const Part& p = all[i];
    if (p.pos > term.size()) return false;
    *p.target = LeadingNumber(term.substr(p.pos, p.width));
  }
  return true;
}

}  // namespace qebo::qbfiling

// XBRL values of a filing: each XBRL instance is edited through its own CLCXBRLDOM copy and
// written back after every change.
#include <qbcommon.h>

#include "PathSteps.h"
#include "XtxDocument.h"

namespace qebo::qbfiling {

namespace {

constexpr std::u16string_view kInstance = u"XBRL_INSTANCE";

}  // namespace

void XtxDocument::SplitXbrlExpression(std::u16string_view expression, std::u16string& location,
                                      std::u16string& inner) {
  location.clear();
  std::vector<std::u16string> run;
  for (auto& step : SplitPathSteps(expression).steps) {
    run.push_back(step);
    if (step.compare(0, kInstance.size(), kInstance) == 0) {
      for (const auto& s : run) location += u"/" + s;
      run.clear();
    }
  }
  inner = u"/xbrl";
  for (const auto& s : run) {
    inner += u"/";
    if (!s.empty() && s[0] != u'@' && s.find(u':') == std::u16string::npos)
      inner += std::u16string(kXbrlDefaultPrefix) + u":";
    inner += s;
  }
}

CLCXBRLDOM* XtxDocument::FindXbrlPart(std::u16string_view location) const {
  auto it = xbrlParts_.find(location);
  return it == xbrlParts_.end() ? nullptr : it->second.get();
}

CLCXBRLDOM* XtxDocument::XbrlPartFor(const std::u16string& location, const diag::Where& where) {
  if (CLCXBRLDOM* part = FindXbrlPart(location)) return part;
  auto part = std::make_unique<CLCXBRLDOM>(location);
  part->CopyNamespaces(*dom_);
  for (const auto& [p, uri] : xbrlNamespaces_) part->AddNamespace(p, uri);
  xbrlNamespaces_.clear();
  if (part->Initialize() != kS_OK) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"XBRL文書の初期化に失敗しました。", where);
    return nullptr;
  }
  // A part that could not be filled is not kept: it would answer from, and write back, nothing.
  if (!location.empty() && !part->ImportNodeFromXtx(*dom_, location)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"XBRLインスタンスの読み込みに失敗しました: " + location, where);
    return nullptr;
  }
  CLCXBRLDOM* raw = part.get();
  xbrlParts_.emplace(location, std::move(part));
  return raw;
}

Status XtxDocument::GetXmlValueForXbrl(std::u16string_view expression, OptText& out) {
  if (!dom_) return NotInitialised();
  std::u16string location, inner;
  SplitXbrlExpression(expression, location, inner);
  CLCXBRLDOM* part = XbrlPartFor(location);
  if (!part || !part->IsInitialized()) return {kE_FAIL, {}};
  if (!part->SelectNode(inner, false)) return Status::False();
  out = part->GetText().value_or(u"");
  return Status::Ok();
}

Status XtxDocument::SetXmlValueForXbrl(std::u16string_view expression, const OptText& value) {
  if (!dom_) return NotInitialised();
  std::u16string location, inner;
  SplitXbrlExpression(expression, location, inner);
  CLCXBRLDOM* part = XbrlPartFor(location);
  if (!part || !part->IsInitialized()) return {kE_FAIL, {}};
  if (!value || value->empty()) {
    if (!part->SelectNode(inner, false)) return Status::False();
    if (!part->RemoveNode(std::u16string_view(inner))) return Status::False();
    return {part->ReplaceXbrlNode(*dom_), {}};
  }
  if (!part->SelectNode(inner, true)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"ノードの作成に失敗しました： " + inner);
    return {kE_FAIL, {}};
  }
  if (!part->SetText(*value)) return {kE_INVALIDARG, {}};
  return {part->ReplaceXbrlNode(*dom_), {}};
}

Status XtxDocument::SetXbrlNamespace(std::u16string_view prefix, std::u16string_view uri) {
  if (uri.empty()) return {kE_INVALIDARG, {}};
  xbrlNamespaces_[std::u16string(prefix)] = std::u16string(uri);
  return Status::Ok();
}

Status XtxDocument::SetXbrlNamespaceSetting(std::u16string_view xpath, std::u16string_view declarations) {
  if (CLCXBRLDOM* part = FindXbrlPart(xpath)) {
    part->SetNamespaceText(declarations);
  } else {
    pendingXbrlLocation_ = xpath;
    pendingXbrlDeclarations_ = declarations;
  }
  return Status::Ok();
}

Status XtxDocument::IsXbrlNamespaceSetting(std::u16string_view xpath, std::u16string_view prefix, long& ret) {
  ret = 0;
  if (CLCXBRLDOM* part = FindXbrlPart(xpath)) {
    if (!pendingXbrlLocation_.empty() && !pendingXbrlDeclarations_.empty() && pendingXbrlLocation_ == xpath)
      part->SetNamespaceText(pendingXbrlDeclarations_);
    pendingXbrlLocation_.clear();
    pendingXbrlDeclarations_.clear();
    ret = part->IsNamespaceDeclared(prefix) ? 1 : 0;
  } else if (pendingXbrlLocation_ == xpath) {
    // The declarations text alone answers; no document is needed for that.
    CLCXBRLDOM temp{std::u16string(xpath)};
    temp.SetNamespaceText(pendingXbrlDeclarations_);
    ret = temp.IsNamespaceDeclared(prefix) ? 1 : 0;
  }
  return Status::Ok();
}

Status XtxDocument::DeleteXbrlNamespace(std::u16string_view xpath, std::u16string_view prefix) {
  auto it = xbrlNamespaces_.find(std::u16string(prefix));
  if (it != xbrlNamespaces_.end()) {
    xbrlNamespaces_.erase(it);
    return Status::Ok();
  }
  CLCXBRLDOM* part = FindXbrlPart(xpath);
  if (!part) return Status::Ok();
  part->DeleteNamespace(prefix);
  // The part is built anew under its remaining settings and filled again from the filing, so
  // that the next write-back carries the whole instance.
  if (part->Initialize() != kS_OK ||
      (!part->Location().empty() && dom_ && !part->ImportNodeFromXtx(*dom_, part->Location()))) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"XBRLインスタンスの読み込みに失敗しました: " + part->Location());
    xbrlParts_.erase(xbrlParts_.find(xpath));
    return {kE_FAIL, {}};
  }
  return Status::Ok();
}

Status XtxDocument::EraseXbrlDom(std::u16string_view expression) {
  if (expression.empty()) return Status::False();
  std::u16string location, inner;
  SplitXbrlExpression(expression, location, inner);
  auto it = xbrlParts_.find(location);
  if (it == xbrlParts_.end()) return Status::False();
  xbrlParts_.erase(it);
  xbrlNamespaces_.clear();
  return Status::Ok();
}

Status XtxDocument::ReleaseXbrl() {
  xbrlNamespaces_.clear();
  xbrlParts_.clear();
  return Status::Ok();
}

}  // namespace qebo::qbfiling

#include "kvdom.h"

namespace qebo::kvdom {

UndoItem::UndoItem(Kind kind, CDOMNode* node, CDOMDocument& doc) : kind_(kind), node_(node) {
  auto context = doc.GetViewContext();
  contextParent_ = context.parent;
  contextRef_ = context.ref;
  if (kind != Insert) snapshot_ = node->Fields();
}

void UndoItem::Undo(CDOMDocument& doc) {
  switch (kind_) {
    case Insert:
      snapshot_ = node_->Fields();
      doc.SetViewContext(contextParent_, contextRef_);
      doc.RemoveNode(node_);
      break;
    case Delete:
      doc.SetViewContext(contextParent_, contextRef_);
      doc.InsertNode(node_);
      break;
    case Replace:
      doc.SetViewContext(contextParent_, contextRef_);
      std::swap(node_->Fields(), snapshot_);
      break;
  }
}

void UndoItem::Redo(CDOMDocument& doc) {
  switch (kind_) {
    case Insert:
      doc.SetViewContext(contextParent_, contextRef_);
      doc.InsertNode(node_);
      break;
    case Delete:
      doc.SetViewContext(contextParent_, contextRef_);
      doc.RemoveNode(node_);
      break;
    case Replace:
      doc.SetViewContext(contextParent_, contextRef_);
      std::swap(node_->Fields(), snapshot_);
      break;
  }
}

void UndoHistory::AddUndo(std::unique_ptr<UndoItem> item) {
  if (!item) return;
  redo_.clear();
  if (undo_.size() >= kMaxDepth) {
    undo_.pop_front();
    while (!undo_.empty() && !undo_.front()->groupStart) undo_.pop_front();
  }
  undo_.push_back(std::move(item));
}

bool UndoHistory::Undo(CDOMDocument& doc) {
  if (undo_.empty()) return false;
  while (!undo_.empty()) {
    auto item = std::move(undo_.back());
    undo_.pop_back();
    item->Undo(doc);
    bool start = item->groupStart;
    redo_.push_back(std::move(item));
    if (start) break;
  }
  return true;
}

bool UndoHistory::Redo(CDOMDocument& doc) {
  if (redo_.empty()) return false;
  // Redo replays one action: its group start first, then the items that followed it.
  do {
    auto item = std::move(redo_.back());
    redo_.pop_back();
    item->Redo(doc);
    undo_.push_back(std::move(item));
  } while (!redo_.empty() && !redo_.back()->groupStart);
  return true;
}

void UndoHistory::Rollback(CDOMDocument& doc) {
  Undo(doc);
  if (!redo_.empty()) redo_.pop_back();
}

}  // namespace qebo::kvdom

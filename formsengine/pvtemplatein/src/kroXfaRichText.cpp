#include "kroXfaRichText.h"

#include <vector>

namespace qebo::pvtemplatein {

namespace {

constexpr int kBody = 64, kParagraph = 66, kSpan = 67;
// Spans nested deeper than this are not read (templates never nest them so far).
constexpr int kMaxSpanDepth = 256;

void Announce(const kroXfaTextStyle& from, const kroXfaTextStyle& to, kroXfaStyleSink& sink) {
  if (from.typeface != to.typeface) sink.SetTypeface(to.typeface);
  if (from.posture != to.posture) sink.SetPosture(to.posture);
  if (from.weight != to.weight) sink.SetWeight(to.weight);
  if (!from.size.Equals(to.size)) sink.SetSize(to.size);
  if (from.underline != to.underline) sink.SetUnderline(to.underline);
  if (from.lineThrough != to.lineThrough) sink.SetLineThrough(to.lineThrough);
}

}  // namespace

void kroXfaXhtmlReader::Read(kroXfaStyleSink& sink) {
  kroXfaNode* body = node_.FirstChild(kBody);
  if (body) {
    kroXfaTextStyle none;
    std::vector<kroXfaNode*> paragraphs;
    body->CollectChildren(kParagraph, paragraphs);
    for (size_t i = 0; i < paragraphs.size(); ++i) {
      if (i > 0) sink.NewParagraph();
      ReadElement(*paragraphs[i], none, sink, 0);
    }
  }
  sink.End();
}

void kroXfaXhtmlReader::ReadElement(kroXfaNode& element, const kroXfaTextStyle& parent, kroXfaStyleSink& sink,
                                    int depth) {
  kroXfaTextStyle style;
  style.CopyFrom(parent);
  style.ReadCss(element.GetAttribute(66));
  Announce(parent, style, sink);
  std::vector<kroXfaNode*> children;
  element.CollectChildren(-1, children);
  for (kroXfaNode* child : children) {
    if (child->ClassNumber() < 0)
      sink.AddText(child->GetText());
    else if (child->ClassNumber() == kSpan && depth < kMaxSpanDepth)
      ReadElement(*child, style, sink, depth + 1);
  }
  Announce(style, parent, sink);
}

void kroXfaStyledText::EmitPending() {
  if (pending_.empty()) return;
  EmitText(pending_);
  pending_.clear();
}

void kroXfaStyledText::UpdateStyle() {
  if (Equals(emitted_)) return;
  TakeStyle();
  emitted_.CopyFrom(*this);
}

void kroXfaStyledText::AddText(std::u16string_view text) {
  if (text.empty()) return;
  if (!Equals(emitted_)) {
    EmitPending();
    UpdateStyle();
  }
  pending_ += text;
}

void kroXfaStyledText::Flush() {
  EmitPending();
  UpdateStyle();
  AfterFlush();
}

void kroXfaStyledText::NewParagraph() {
  EmitPending();
  BreakParagraph();
}

void kroXfaStyledText::End() {
  EmitPending();
  Finish();
}

void kroXfaXhtmlBuilder::EnsureParagraph() {
  if (paragraph_) return;
  if (!body_) body_ = root_.CreateChild(kBody);
  if (!body_) return;
  paragraph_ = body_->CreateChild(kParagraph);
  kroXfaTextStyle style;
  style.CopyFrom(paragraphStyle_);
  style.marginTop = {kXfaPt, 0};
  style.marginBottom = {kXfaPt, 0};
  if (paragraph_) style.WriteCss(*paragraph_);
}

void kroXfaXhtmlBuilder::EndParagraph() {
  if (!paragraph_) return;
  paragraph_->End();
  paragraph_ = nullptr;
}

void kroXfaXhtmlBuilder::EmitText(std::u16string_view text) {
  EnsureParagraph();
  if (!paragraph_) return;
  if (run_.Equals(paragraphStyle_)) {
    paragraph_->AddText(text);
    return;
  }
  kroXfaNode* span = paragraph_->CreateChild(kSpan);
  run_.WriteCss(*span);
  span->AddText(text);
  span->End();
}

void kroXfaXhtmlBuilder::BreakParagraph() {
  EndParagraph();
  EnsureParagraph();
}

void kroXfaXhtmlBuilder::Finish() {
  EnsureParagraph();
  EndParagraph();
  if (body_) body_->End();
}

}  // namespace qebo::pvtemplatein

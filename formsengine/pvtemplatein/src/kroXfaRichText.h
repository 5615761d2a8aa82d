#pragma once
// Rich text ("body" > "p" > "span" / text) read into style events, and style events built
// back into such a tree.
#include <string>

#include "kroXfaNode.h"
#include "kroXfaTextStyle.h"

namespace qebo::pvtemplatein {

class kroXfaXhtmlReader {
 public:
  // `node` is the element whose child is the "body".
  explicit kroXfaXhtmlReader(kroXfaNode& node) : node_(node) {}
  void Read(kroXfaStyleSink& sink);

 private:
  void ReadElement(kroXfaNode& element, const kroXfaTextStyle& parent, kroXfaStyleSink& sink, int depth);
  kroXfaNode& node_;
};

// Collects added text into runs of one style each; subclasses say what becomes of a run.
class kroXfaStyledText : public kroXfaTextStyle {
 public:
  void AddText(std::u16string_view text) override;
  void Flush() override;
  void NewParagraph() override;
  void End() override;

 protected:
  virtual void EmitText(std::u16string_view) {}
  virtual void TakeStyle() {}
  virtual void AfterFlush() {}
  virtual void BreakParagraph() {}
  virtual void Finish() {}

 private:
  void EmitPending();
  void UpdateStyle();
  kroXfaTextStyle emitted_;
  std::u16string pending_;
};

// Builds "body", "p" and "span" elements under a root node.
class kroXfaXhtmlBuilder : public kroXfaStyledText {
 public:
  explicit kroXfaXhtmlBuilder(kroXfaNode& root) : root_(root) {}

 protected:
  void EmitText(std::u16string_view text) override;
  void TakeStyle() override { run_.CopyFrom(*this); }
  void BreakParagraph() override;
  void Finish() override;

 private:
  void EnsureParagraph();
  void EndParagraph();
  kroXfaTextStyle run_;
  kroXfaTextStyle paragraphStyle_;
  kroXfaNode& root_;
  kroXfaNode* body_ = nullptr;
  kroXfaNode* paragraph_ = nullptr;
};

}  // namespace qebo::pvtemplatein

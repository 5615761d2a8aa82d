#pragma once
// The text style of fonts and rich text: read from and written to an XFA "font" element and the
// CSS-like "style" attribute of rich-text paragraphs and spans (ten properties understood).
#include <cstdint>
#include <string>
#include <string_view>

#include "kroXfaMeasurement.h"

namespace qebo::pvtemplatein {

class kroXfaNode;

// The events of rich-text reading and building; every operation does nothing here.
class kroXfaStyleSink {
 public:
  virtual ~kroXfaStyleSink() = default;
  virtual void AddText(std::u16string_view) {}
  virtual void SetTypeface(std::u16string_view) {}
  virtual void SetPosture(int32_t) {}
  virtual void SetWeight(int32_t) {}
  virtual void SetSize(const kroXfaMeasurement&) {}
  virtual void SetUnderline(int32_t) {}
  virtual void SetLineThrough(int32_t) {}
  virtual void SetMarginBottom(const kroXfaMeasurement&) {}
  virtual void SetMarginLeft(const kroXfaMeasurement&) {}
  virtual void SetMarginRight(const kroXfaMeasurement&) {}
  virtual void SetMarginTop(const kroXfaMeasurement&) {}
  virtual void Flush() {}
  virtual void NewParagraph() {}
  virtual void End() {}
};

class kroXfaTextStyle : public kroXfaStyleSink {
 public:
  void SetTypeface(std::u16string_view text) override;
  void SetPosture(int32_t code) override;
  void SetWeight(int32_t code) override;
  void SetSize(const kroXfaMeasurement& size) override;
  void SetUnderline(int32_t code) override;
  void SetLineThrough(int32_t code) override;
  void SetMarginBottom(const kroXfaMeasurement& m) override;
  void SetMarginLeft(const kroXfaMeasurement& m) override;
  void SetMarginRight(const kroXfaMeasurement& m) override;
  void SetMarginTop(const kroXfaMeasurement& m) override;
  virtual void BeforeChange() {}

  bool Equals(const kroXfaTextStyle& other) const;
  bool IsDefault() const { return Equals(kroXfaTextStyle{}); }
  void CopyFrom(const kroXfaTextStyle& other);
  void FillUnsetFrom(const kroXfaTextStyle& other);
  void ClearEqual(const kroXfaTextStyle& other);
  void ApplyTo(kroXfaStyleSink& sink) const;
  void ReadCss(std::u16string_view style);
  // The declarations of this style as "style" text; empty for the default style.
  std::u16string CssText() const;
  void WriteCss(kroXfaNode& node) const;
  void ReadFontElement(kroXfaNode& font);
  void WriteFontElement(kroXfaNode& font) const;

  std::u16string typeface;
  int32_t posture = 0;
  int32_t weight = 0;
  kroXfaMeasurement size;
  int32_t underline = 0;
  int32_t lineThrough = 0;
  kroXfaMeasurement marginBottom, marginLeft, marginRight, marginTop;
};

}  // namespace qebo::pvtemplatein

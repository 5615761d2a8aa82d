#pragma once
// The reading side of the template reader's XML layer: template text (UTF-16, forbidden
// characters removed) parsed by expat and relayed to a tree of element handlers. Rich text
// inside an exData element of content type text/html is collected as one piece of markup.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qebo::pvtemplatein {

// An element handler; reference counted, created with one reference for its creator.
class kroXmlElement {
 public:
  kroXmlElement() = default;
  kroXmlElement(const kroXmlElement&) = delete;
  kroXmlElement& operator=(const kroXmlElement&) = delete;
  void AddRef() { ++references_; }
  void Release() {
    if (--references_ == 0) delete this;
  }

  virtual void ProcessingInstruction(std::u16string_view, std::u16string_view) {}
  virtual void End() {}
  bool HoldsText() const { return holdsText_; }
  void SetHoldsText(bool holds) { holdsText_ = holds; }
  // The handler of a child element with one reference for the caller, or none to skip it.
  virtual kroXmlElement* StartChild(std::u16string_view name) = 0;
  // Character data (isCharacterData) or a piece of markup that stays markup.
  virtual void Text(std::u16string_view, bool /*isCharacterData*/) {}
  virtual void Attribute(std::u16string_view, std::u16string_view) {}

 protected:
  virtual ~kroXmlElement() = default;

 private:
  int32_t references_ = 1;
  bool holdsText_ = false;
};

// The document-level handler.
class kroXmlHandler {
 public:
  virtual ~kroXmlHandler() = default;
  virtual void ProcessingInstruction(std::u16string_view, std::u16string_view) {}
  void* GetUserValue() const { return user_; }
  void SetUserValue(void* value) { user_ = value; }
  virtual void DocType(std::u16string_view) {}
  virtual kroXmlElement* StartChild(std::u16string_view name) = 0;

 private:
  void* user_ = nullptr;
};

// The template as UTF-8 bytes for the parser, without the characters XML forbids.
class kroXmlStringSource {
 public:
  kroXmlStringSource(const char16_t* text, size_t length);
  // Up to `maximum` bytes; -1 once nothing remains.
  int Read(char* buffer, int maximum);
  // The warning text when a forbidden character was dropped and "QuillnetXftWarnings" is on.
  const std::u16string& Warning() const { return warning_; }
  size_t Size() const { return bytes_.size(); }

 private:
  std::string bytes_;
  size_t position_ = 0;
  std::u16string warning_;
};

struct kroXmlParseResult {
  bool ok = false;
  int32_t code = 0;  // expat's error 1..21, 22 for anything else
  int32_t line = 0;
  int32_t position = 0;
};

// Elements nested deeper than this end the parse with code 22.
inline constexpr size_t kXmlMaxDepth = 512;

kroXmlParseResult kroXmlParse(kroXmlHandler& handler, kroXmlStringSource& source);

// Escapes for content (a lone line feed stays, CR LF becomes character references) or for an
// attribute value (every line break becomes a character reference).
void kroXmlEscape(std::u16string& out, std::u16string_view text, bool attribute);

// The invalid-character warning text of an operation ("load", "save").
std::u16string kroInvalidCharWarning(std::u16string_view operation, char16_t unit);

}  // namespace qebo::pvtemplatein

#include "kroXmlReader.h"

#include <expat.h>

#include <cstdio>
#include <cstring>

#include <winapi/winnls.h>

#include "kroXfaVocabulary.h"

namespace qebo::pvtemplatein {

namespace {

bool Forbidden(char16_t c) { return c <= 0x08 || c == 0x0B || c == 0x0C || (c >= 0x0E && c <= 0x1F); }

std::u16string Wide(const XML_Char* text, int length = -1) {
  if (!text) return {};
  return qebo::utf8ToWide(length < 0 ? std::string_view(text)
                                     : std::string_view(text, static_cast<size_t>(length)));
}

class TreeBuilder {
 public:
  TreeBuilder(kroXmlHandler& handler, XML_Parser parser) : handler_(handler), parser_(parser) {}
  ~TreeBuilder() {
    for (kroXmlElement* e : stack_)
      if (e) e->Release();
    if (capturing_) capturing_->Release();
  }

  static void XMLCALL OnStart(void* user, const XML_Char* name, const XML_Char** attributes) {
    static_cast<TreeBuilder*>(user)->Start(name, attributes);
  }
  static void XMLCALL OnEnd(void* user, const XML_Char*) { static_cast<TreeBuilder*>(user)->End(); }
  static void XMLCALL OnText(void* user, const XML_Char* text, int length) {
    static_cast<TreeBuilder*>(user)->Characters(text, length);
  }
  static void XMLCALL OnInstruction(void* user, const XML_Char* target, const XML_Char* data) {
    static_cast<TreeBuilder*>(user)->Instruction(target, data);
  }

 private:
  void Start(const XML_Char* rawName, const XML_Char** attributes) {
    std::u16string name = Wide(rawName);
    std::vector<std::u16string> names, values;
    for (size_t i = 0; attributes && attributes[i]; i += 2) {
      names.push_back(Wide(attributes[i]));
      values.push_back(Wide(attributes[i + 1]));
    }
    if (capturing_) {
      if (captureNames_.size() >= kXmlMaxDepth) return Abort();
      capture_ += u"<" + name;
      for (size_t i = 0; i < names.size(); ++i) {
        capture_ += u" " + names[i] + u"=\"";
        kroXmlEscape(capture_, values[i], false);
        capture_ += u"\"";
      }
      capture_ += u">";
      captureNames_.push_back(name);
      return;
    }
    if (stack_.size() >= kXmlMaxDepth) return Abort();
    kroXmlElement* element = nullptr;
    if (stack_.empty()) {
      element = handler_.StartChild(name);
    } else if (stack_.back()) {
      element = stack_.back()->StartChild(name);
    }
    if (element)
      for (size_t i = 0; i < names.size(); ++i) element->Attribute(names[i], values[i]);
    stack_.push_back(element);
    if (element && !names.empty() && kroAsciiEqualsNoCase(name, u"exData") &&
        kroAsciiEqualsNoCase(names[0], u"contentType") && kroAsciiEqualsNoCase(values[0], u"text/html")) {
      capturing_ = element;
      element->AddRef();
      capture_.clear();
      captureNames_.clear();
    }
  }

  void Characters(const XML_Char* text, int length) {
    if (stack_.empty() || !stack_.back() || !stack_.back()->HoldsText()) return;
    std::u16string piece = Wide(text, length);
    if (capturing_) {
      std::u16string escaped;
      kroXmlEscape(escaped, piece, false);
      if (!captureNames_.empty())
        capture_ += escaped;
      else
        capturing_->Text(escaped, true);
      return;
    }
    stack_.back()->Text(piece, true);
  }

  void Instruction(const XML_Char* target, const XML_Char* data) {
    std::u16string t = Wide(target), d = Wide(data);
    if (stack_.empty())
      handler_.ProcessingInstruction(t, d);
    else if (stack_.back())
      stack_.back()->ProcessingInstruction(t, d);
  }

  void End() {
    if (stack_.empty()) return;
    if (capturing_ && !captureNames_.empty()) {
      capture_ += u"</" + captureNames_.back() + u">";
      captureNames_.pop_back();
      return;
    }
    kroXmlElement* element = stack_.back();
    stack_.pop_back();
    if (!element) return;
    if (capturing_ == element) {
      std::u16string markup;
      markup.swap(capture_);
      captureNames_.clear();
      capturing_ = nullptr;
      element->Text(markup, false);
      element->Release();
    }
    element->End();
    element->Release();
  }

  void Abort() { XML_StopParser(parser_, XML_FALSE); }

  kroXmlHandler& handler_;
  XML_Parser parser_;
  std::vector<kroXmlElement*> stack_;
  std::u16string capture_;
  kroXmlElement* capturing_ = nullptr;
  std::vector<std::u16string> captureNames_;
};

}  // namespace

std::u16string kroInvalidCharWarning(std::u16string_view operation, char16_t unit) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%.2X", static_cast<unsigned>(unit));
  return u"Encountered invalid XML character during " + std::u16string(operation) + u": " +
         std::u16string(hex, hex + std::strlen(hex));
}

kroXmlStringSource::kroXmlStringSource(const char16_t* text, size_t length) {
  std::u16string kept;
  kept.reserve(length);
  bool warned = false;
  for (size_t i = 0; i < length; ++i) {
    if (!Forbidden(text[i])) {
      kept += text[i];
      continue;
    }
    if (!warned) {
      warned = true;
      if (kroXfaSwitchOn(u"QuillnetXftWarnings")) warning_ = kroInvalidCharWarning(u"load", text[i]);
    }
  }
  // Standard UTF-8 (a lone surrogate half becomes U+FFFD): the parser refuses encoded halves.
  bytes_ = qebo::wideToUtf8(kept);
}

int kroXmlStringSource::Read(char* buffer, int maximum) {
  if (position_ >= bytes_.size() || maximum <= 0) return -1;
  size_t n = std::min(bytes_.size() - position_, static_cast<size_t>(maximum));
  std::memcpy(buffer, bytes_.data() + position_, n);
  position_ += n;
  return static_cast<int>(n);
}

kroXmlParseResult kroXmlParse(kroXmlHandler& handler, kroXmlStringSource& source) {
  kroXmlParseResult result;
  XML_Parser parser = XML_ParserCreate(nullptr);
  if (!parser) {
    result.code = 1;
    result.line = result.position = 1;
    return result;
  }
  {
    TreeBuilder builder(handler, parser);
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, &TreeBuilder::OnStart, &TreeBuilder::OnEnd);
    XML_SetCharacterDataHandler(parser, &TreeBuilder::OnText);
    XML_SetProcessingInstructionHandler(parser, &TreeBuilder::OnInstruction);
    // Templates never name outside entities; none is ever fetched.
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);
    char buffer[4096];
    bool failed = false;
    int n = 0;
    while ((n = source.Read(buffer, sizeof buffer)) > 0) {
      if (XML_Parse(parser, buffer, n, XML_FALSE) == XML_STATUS_ERROR) {
        failed = true;
        break;
      }
    }
    if (!failed && XML_Parse(parser, buffer, 0, XML_TRUE) == XML_STATUS_ERROR) failed = true;
    if (failed) {
      int code = XML_GetErrorCode(parser);
      result.code = code >= 1 && code <= 21 ? code : 22;
      result.line = static_cast<int32_t>(XML_GetCurrentLineNumber(parser));
      result.position = static_cast<int32_t>(XML_GetCurrentColumnNumber(parser)) + 1;
    }
  }
  XML_ParserFree(parser);
  result.ok = result.code == 0;
  return result;
}

}  // namespace qebo::pvtemplatein

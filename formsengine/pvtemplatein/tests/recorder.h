#pragma once
// An element tree that writes down every event it receives, for the reading layer's tests and
// its fuzz target.
#include <string>
#include <string_view>

#include "kroXmlReader.h"

namespace qebo::pvtemplatein::test {

struct Log {
  std::u16string text;
  std::u16string_view skip;  // elements of this name are skipped
};

class RecordingElement : public kroXmlElement {
 public:
  RecordingElement(Log& log, std::u16string_view name) : log_(log), name_(name) { SetHoldsText(true); }
  kroXmlElement* StartChild(std::u16string_view name) override {
    if (name == log_.skip) return nullptr;
    log_.text += u"<" + std::u16string(name);
    return new RecordingElement(log_, name);
  }
  void Attribute(std::u16string_view name, std::u16string_view value) override {
    log_.text += u" " + std::u16string(name) + u"=" + std::u16string(value);
  }
  void Text(std::u16string_view text, bool isCharacterData) override {
    log_.text += (isCharacterData ? u"[" : u"{") + std::u16string(text) + (isCharacterData ? u"]" : u"}");
  }
  void ProcessingInstruction(std::u16string_view target, std::u16string_view data) override {
    log_.text += u"?" + std::u16string(target) + u" " + std::u16string(data) + u"?";
  }
  void End() override { log_.text += u"/" + name_ + u">"; }

 private:
  Log& log_;
  std::u16string name_;
};

class RecordingHandler : public kroXmlHandler {
 public:
  explicit RecordingHandler(Log& log) : log_(log) {}
  kroXmlElement* StartChild(std::u16string_view name) override {
    log_.text += u"<" + std::u16string(name);
    return new RecordingElement(log_, name);
  }
  void ProcessingInstruction(std::u16string_view target, std::u16string_view data) override {
    log_.text += u"!" + std::u16string(target) + u" " + std::u16string(data) + u"!";
  }

 private:
  Log& log_;
};

}  // namespace qebo::pvtemplatein::test

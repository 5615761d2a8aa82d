#include "kroXfaParseJob.h"

#include "kroXfaVocabulary.h"

namespace qebo::pvtemplatein {

namespace {

class ElementHandler : public kroXmlElement {
 public:
  ElementHandler(kroXfaNode* node, bool rootOnly) : node_(node), rootOnly_(rootOnly) {}

  kroXmlElement* StartChild(std::u16string_view name) override {
    int32_t cls = kroXfaElementIndex(name);
    if (cls < 0) return nullptr;
    if (rootOnly_) {
      int32_t p = node_->ClassNumber();
      bool allowed = p == 16   ? cls == 53
                     : p == 22 ? (cls == 25 || cls == 28 || cls == 53)
                     : p == 52 ? (cls == 22 || cls == 16)
                     : p == 63 ? cls == 52
                               : true;
      if (!allowed) return nullptr;
    }
    kroXfaNode* child = node_->CreateChild(cls);
    if (!child) return nullptr;
    auto* handler = new ElementHandler(child, rootOnly_);
    handler->SetHoldsText(kroXfaElementHoldsText(cls));
    return handler;
  }
  void Attribute(std::u16string_view name, std::u16string_view value) override {
    node_->SetAttributeByName(name, value);
  }
  void Text(std::u16string_view text, bool) override { node_->AddText(text); }
  void End() override { node_->End(); }

 private:
  kroXfaNode* node_;
  bool rootOnly_;
};

class RootHandler : public kroXmlHandler {
 public:
  RootHandler(kroXfaDocument& document, bool rootOnly) : document_(document), rootOnly_(rootOnly) {}

  kroXmlElement* StartChild(std::u16string_view name) override {
    int32_t cls = kroXfaElementIndex(name);
    if (cls < 0 || (rootOnly_ && cls != kXfaXfa)) return nullptr;
    auto* handler = new ElementHandler(document_.Root(), rootOnly_);
    handler->SetHoldsText(false);
    return handler;
  }
  void ProcessingInstruction(std::u16string_view target, std::u16string_view data) override {
    int32_t code = kroXfaGeneratorOfInstruction(target, data);
    if (code >= 0) document_.SetGeneratorCode(code);
  }

 private:
  kroXfaDocument& document_;
  bool rootOnly_;
};

}  // namespace

int32_t kroXfaGeneratorOfInstruction(std::u16string_view target, std::u16string_view data) {
  constexpr std::u16string_view kPrefix = u"generator=\"";
  if (target != u"xfa" || data.substr(0, kPrefix.size()) != kPrefix) return -1;
  std::u16string_view rest = data.substr(kPrefix.size());
  return kroXfaGeneratorCode(rest.substr(0, rest.find(u'"')));
}

bool kroXfaParseJob::Run() {
  RootHandler root(document_, rootOnly_);
  kroXmlStringSource source(text_.data(), text_.size());
  warning_ = source.Warning();
  kroXmlParseResult result = kroXmlParse(root, source);
  code_ = result.code;
  line_ = result.line;
  column_ = result.position;
  return result.ok;
}

}  // namespace qebo::pvtemplatein

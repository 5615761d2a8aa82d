#include "SpParserApp.h"

// The parser library's headers.
#include <OpenSP/config.h>
#include <OpenSP/Attribute.h>
#include <OpenSP/ContentToken.h>
#include <OpenSP/Dtd.h>
#include <OpenSP/ElementType.h>
#include <OpenSP/Entity.h>
#include <OpenSP/ErrorCountEventHandler.h>
#include <OpenSP/Event.h>
#include <OpenSP/ExtendEntityManager.h>
#include <OpenSP/Markup.h>
#include <OpenSP/Message.h>
#include <OpenSP/MessageEventHandler.h>
#include <OpenSP/Notation.h>
#include <OpenSP/ParserApp.h>
#include <OpenSP/PosixStorage.h>
#include <OpenSP/SOEntityCatalog.h>
#include <OpenSP/XMLCodingSystem.h>

#include <cstdio>
#include <memory>

#include "Codec.h"

namespace qebo::kvdom {

using namespace OpenSP;

namespace {

text Wide(const Char* p, size_t n) {
  text out;
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) {
    Char c = p[i];
    if (c >= 0x10000 && c <= 0x10FFFF) {
      c -= 0x10000;
      out.push_back(char16_t(0xD800 + (c >> 10)));
      out.push_back(char16_t(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(char16_t(c));
    }
  }
  return out;
}

text Wide(const StringC& s) { return Wide(s.data(), s.size()); }

StringC Narrow(const std::string& utf8) {
  text w;
  FromCodePage(utf8, 65001, w);
  StringC out;
  for (char16_t c : w) out += Char(c);
  return out;
}

void ConvertModelGroup(const ModelGroup& from, CDOMModelGroup& to) {
  to.connector = int32_t(from.connector());
  to.occurrence = int32_t(from.occurrenceIndicator());
  for (unsigned i = 0; i < from.nMembers(); ++i) {
    const ContentToken& m = from.member(i);
    if (const ModelGroup* g = m.asModelGroup()) {
      auto sub = std::make_unique<CDOMModelGroup>();
      ConvertModelGroup(*g, *sub);
      to.members.push_back(std::move(sub));
    } else if (const LeafContentToken* leaf = m.asLeafContentToken()) {
      const ElementType* type = leaf->elementType();
      to.members.push_back(std::make_unique<CDOMLeafContentToken>(type ? Wide(type->name()) : text(u"#text"),
                                                                  int32_t(leaf->occurrenceIndicator())));
    }
  }
}

void ImportElementDecls(CDOMDocument& doc, const Dtd& dtd) {
  Dtd::ConstElementTypeIter it = dtd.elementTypeIter();
  while (const ElementType* type = it.next()) {
    auto decl = std::make_unique<CDOMElementDecl>();
    decl->SetName(Wide(type->name()));
    const ElementDefinition* def = type->definition();
    int content = def ? int(def->declaredContent()) : 1;
    decl->SetContentType(content);
    if (content == 0) {
      decl->SetEmpty(false);
      const CompiledModelGroup* compiled = def->compiledModelGroup();
      decl->SetMixed(compiled && compiled->containsPcdata());
      if (compiled && compiled->modelGroup()) {
        auto group = std::make_unique<CDOMModelGroup>();
        ConvertModelGroup(*compiled->modelGroup(), *group);
        decl->SetModelGroup(std::move(group));
      }
    } else if (content == 4) {
      decl->SetEmpty(true);
      decl->SetMixed(false);
    } else {
      decl->SetEmpty(false);
      decl->SetMixed(true);
    }
    doc.AddElementDecl(std::move(decl));
  }
}

void ImportEntity(CDOMDocument& doc, const Entity& e, bool parameter) {
  text name = Wide(e.name());
  if (doc.GetEntityDecl(name)) return;
  auto decl = std::make_unique<CDOMEntityDecl>();
  decl->SetName(name);
  decl->parameter = parameter;
  if (const ExternalEntity* ext = e.asExternalEntity()) {
    decl->external = true;
    const ExternalId& id = ext->externalId();
    if (const StringC* p = id.publicIdString()) decl->publicId = Wide(*p);
    if (const StringC* s = id.systemIdString()) decl->systemId = Wide(*s);
    if (const ExternalDataEntity* data = e.asExternalDataEntity()) {
      if (data->notation()) {
        decl->notation = true;
        decl->notationName = Wide(data->notation()->name());
      }
    }
  } else if (const InternalEntity* in = e.asInternalEntity()) {
    decl->replacement = Wide(in->string());
  }
  doc.AddEntityDecl(std::move(decl));
}

void ImportEntityDecls(CDOMDocument& doc, const Dtd& dtd) {
  Dtd::ConstEntityIter general = dtd.generalEntityIter();
  for (ConstPtr<Entity> e = general.next(); !e.isNull(); e = general.next()) ImportEntity(doc, *e, false);
  Dtd::ConstEntityIter parameter = dtd.parameterEntityIter();
  for (ConstPtr<Entity> e = parameter.next(); !e.isNull(); e = parameter.next()) ImportEntity(doc, *e, true);
}

void ImportAttributeDecls(CDOMDocument& doc, const Dtd& dtd) {
  Dtd::ConstElementTypeIter it = dtd.elementTypeIter();
  while (const ElementType* type = it.next()) {
    const AttributeDefinitionList* list = type->attributeDefTemp();
    if (!list) continue;
    text element = Wide(type->name());
    for (size_t i = 0; i < list->size(); ++i) {
      const AttributeDefinition* def = list->def(i);
      text name = Wide(def->name());
      if (doc.GetAttributeDecl(element, name)) continue;
      AttributeDefinitionDesc desc;
      def->getDesc(desc);
      auto decl = std::make_unique<CDOMAttlistDecl>();
      decl->SetName(name);
      decl->SetDeclaredValue(int32_t(desc.declaredValue));
      decl->SetDefaultType(int32_t(desc.defaultValueType));
      if (!desc.defaultValue.isNull()) {
        const Text* t = nullptr;
        const StringC* s = nullptr;
        AttributeValue::Type kind = desc.defaultValue->info(t, s);
        if (kind == AttributeValue::cdata && t)
          decl->SetDefaultValue(Wide(t->string()));
        else if (kind == AttributeValue::tokenized && s)
          decl->SetDefaultValue(Wide(*s));
      }
      if (desc.declaredValue == AttributeDefinitionDesc::nameTokenGroup ||
          desc.declaredValue == AttributeDefinitionDesc::notation)
        for (size_t v = 0; v < desc.allowedValues.size(); ++v)
          decl->AllowedValues().push_back(Wide(desc.allowedValues[v]));
      doc.AddAttributeDecl(element, std::move(decl));
    }
  }
}

void ImportNotationDecls(CDOMDocument& doc, const Dtd& dtd) {
  Dtd::ConstNotationIter it = dtd.notationIter();
  for (ConstPtr<Notation> n = it.next(); !n.isNull(); n = it.next()) {
    text name = Wide(n->name());
    if (doc.GetNotationDecl(name)) continue;
    auto decl = std::make_unique<CDOMNotationDecl>();
    decl->SetName(name);
    const ExternalId& id = n->externalId();
    if (const StringC* p = id.publicIdString()) decl->publicId = Wide(*p);
    if (const StringC* s = id.systemIdString()) decl->systemId = Wide(*s);
    doc.AddNotationDecl(std::move(decl));
  }
}

class SpMessageHandler : public MessageEventHandler {
 public:
  SpMessageHandler(Messenger* messenger, const SgmlParser* parser, CDOMDocument& doc, const ParseSetup& setup)
      : MessageEventHandler(messenger, parser), doc_(doc), setup_(setup) {}

  void message(MessageEvent* event) override {
    const Message& m = event->message();
    if (m.type->severity() != MessageType::info && m.type->severity() != MessageType::warning &&
        m.type->number() == 2201) {
      doc_.unreadableInput = true;
      cancel();
    }
    MessageEventHandler::message(event);
  }

  void data(DataEvent* event) override {
    std::unique_ptr<DataEvent> owned(event);  // deleted also when the DOM throws
    if (!inProlog_) (inCdata_ ? cdata_ : pending_) += Wide(event->data(), event->dataLength());
  }

  void startElement(StartElementEvent* event) override {
    std::unique_ptr<StartElementEvent> owned(event);  // deleted also when the DOM throws
    CDOMElement* element = doc_.CreateElement(Wide(event->name()), false);
    const AttributeList& list = event->attributes();
    for (unsigned i = 0; i < list.size(); ++i) {
      const AttributeValue* value = list.value(i);
      if (!value) continue;
      const Text* t = nullptr;
      const StringC* s = nullptr;
      AttributeValue::Type kind = value->info(t, s);
      text v;
      if (kind == AttributeValue::cdata && t)
        v = Wide(t->string());
      else if (kind == AttributeValue::tokenized && s)
        v = Wide(*s);
      else
        continue;
      CDOMAttr* attr = doc_.CreateAttribute(Wide(list.name(i)));
      attr->Fields().parent = element;
      attr->SetSpecified(true);
      attr->SetNodeValue(v);
      element->SetAttributeNode(attr);
    }
    if (current_) {
      Flush();
      current_->AppendChild(element);
    } else if (!doc_.GetDocumentElement()) {
      doc_.SetDocumentElement(element);
    }
    current_ = element;
  }

  void endElement(EndElementEvent* event) override {
    std::unique_ptr<EndElementEvent> owned(event);  // deleted also when the DOM throws
    Flush();
    if (current_) {
      CDOMNode* parent = current_->GetParentNode();
      current_ =
          parent && parent->GetNodeType() == kElementNode ? static_cast<CDOMElement*>(parent) : nullptr;
    }
  }

  void pi(PiEvent* event) override {
    std::unique_ptr<PiEvent> owned(event);  // deleted also when the DOM throws
    text data = Wide(event->data(), event->dataLength());
    if (inProlog_) {
      if (data.rfind(u"xml-stylesheet", 0) == 0 || data.rfind(u"xml:stylesheet", 0) == 0)
        doc_.styleSheet = data;
    } else {
      Flush();
      const Entity* e = event->entity();
      CDOMProcessingInstruction* node = doc_.CreateProcessingInstruction(e ? Wide(e->name()) : text(), data);
      if (current_) current_->AppendChild(node);
    }
  }

  void externalDataEntity(ExternalDataEntityEvent* event) override {
    std::unique_ptr<ExternalDataEntityEvent> owned(event);  // deleted also when the DOM throws
    if (!inProlog_) pending_ += u"&" + Wide(event->entity()->name()) + u";";
  }

  void startDtd(StartDtdEvent* event) override {
    std::unique_ptr<StartDtdEvent> owned(event);  // deleted also when the DOM throws
    const Entity* e = event->entity().pointer();
    if (e && e->asExternalEntity()) {
      const ExternalId& id = e->asExternalEntity()->externalId();
      if (doc_.systemId.empty() && id.systemIdString()) doc_.systemId = Wide(*id.systemIdString());
      if (doc_.publicId.empty() && id.publicIdString()) doc_.publicId = Wide(*id.publicIdString());
    }
    sawDoctype_ = true;
  }

  void endProlog(EndPrologEvent* event) override {
    std::unique_ptr<EndPrologEvent> owned(event);  // deleted also when the DOM throws
    const Dtd& dtd = event->dtd();
    ImportElementDecls(doc_, dtd);
    ImportEntityDecls(doc_, dtd);
    ImportAttributeDecls(doc_, dtd);
    ImportNotationDecls(doc_, dtd);
    if (setup_.keepDoctypeText && sawDoctype_) {
      CDOMDocumentType* node = doc_.CreateDocumentType(Wide(dtd.name()));
      std::string bytes;
      text source;
      if (ReadFileBytes(setup_.path, bytes) && DecodeXml(bytes, source)) {
        text decl = CutDoctype(source);
        if (!decl.empty()) node->SetNodeValue(decl);
      }
      doc_.SetDoctype(node);
    }
    if (setup_.prologOnly) cancel();
    inProlog_ = false;
  }

  void commentDecl(CommentDeclEvent* event) override {
    std::unique_ptr<CommentDeclEvent> owned(event);  // deleted also when the DOM throws
    if (!inProlog_) {
      Flush();
      text comment;
      for (MarkupIter it(event->markup()); it.valid(); it.advance())
        if (it.type() == Markup::comment) comment += Wide(it.charsPointer(), it.charsLength());
      CDOMComment* node = doc_.CreateComment(comment);
      if (current_) current_->AppendChild(node);
    }
  }

  void markedSectionStart(MarkedSectionStartEvent* event) override {
    std::unique_ptr<MarkedSectionStartEvent> owned(event);  // deleted also when the DOM throws
    if (!inProlog_) {
      Flush();
      if (event->status() == MarkedSectionEvent::cdata) {
        cdata_.clear();
        inCdata_ = true;
      }
    }
  }

  void markedSectionEnd(MarkedSectionEndEvent* event) override {
    std::unique_ptr<MarkedSectionEndEvent> owned(event);  // deleted also when the DOM throws
    if (!inProlog_ && event->status() == MarkedSectionEvent::cdata) {
      if (current_) current_->AppendChild(doc_.CreateCDATASection(cdata_));
      inCdata_ = false;
    }
  }

 private:
  void Flush() {
    if (!pending_.empty() && current_) current_->AppendChild(doc_.CreateTextNode(pending_));
    pending_.clear();
  }

  CDOMDocument& doc_;
  const ParseSetup& setup_;
  CDOMElement* current_ = nullptr;
  text pending_, cdata_;
  bool inCdata_ = false, inProlog_ = true, sawDoctype_ = false;
};

// Options, catalogue and entity manager of one parse. Files are read only inside the search
// folders, and nothing else (no network address, no descriptor) can be an entity's storage.
class CSpParserApp : public ParserApp {
 public:
  CSpParserApp(CDOMDocument& doc, const ParseSetup& setup) : doc_(doc), setup_(setup) {
    internalCharsetIsDocCharset_ = 0;  // the document character set is fixed
  }

  void Prepare() {
    if (setup_.kind == 1 || setup_.kind == 6 || setup_.kind == 4) {
      enableWarning("xml");
    } else if (setup_.kind == 2) {
      enableWarning("xml");
      enableWarning("no-valid");
    }
    addOption(MessageReporter::openElements);
    options_.eventsWanted.addCommentDecls();
    options_.eventsWanted.addMarkedSections();
    options_.eventsWanted.addPrologMarkup();
    options_.eventsWanted.addInstanceMarkup();
    options_.errorIdref = 0;  // keep idref checks, counted as other errors
    utf8_ = codingSystemKit_->makeCodingSystem("UTF-8", false);
    auto* storage = new PosixStorageManager("OSFILE", &systemCharset(), utf8_, 5, true);
    for (const std::string& dir : setup_.searchDirs) storage->addSearchDir(Narrow(dir));
    xmlCoding_ = std::make_unique<XMLCodingSystem>(inputCodingSystemKit().pointer());
    Ptr<ExtendEntityManager> manager = ExtendEntityManager::make(
        storage, xmlCoding_.get(), inputCodingSystemKit(), internalCharsetIsDocCharset_);
    Vector<StringC> catalogs;
    if (!setup_.catalog.empty()) catalogs.push_back(Narrow(setup_.catalog));
    manager->setCatalogManager(SOCatalogManager::make(catalogs, 0, &systemCharset(), &systemCharset(), 0));
    entityManager() = manager;
    initParser(Narrow(setup_.path));
  }

  int Run(FileOutputByteStream& file) {
    const char* target = setup_.errorFile.empty() ? "/dev/null" : setup_.errorFile.c_str();
    if (file.open(target)) setMessageStream(new EncodeOutputCharStream(&file, utf8_));
    return generateEvents(makeEventHandler());
  }

  ErrorCountEventHandler* makeEventHandler() override {
    return new SpMessageHandler(this, &parser(), doc_, setup_);
  }

 private:
  CDOMDocument& doc_;
  const ParseSetup& setup_;
  std::unique_ptr<XMLCodingSystem> xmlCoding_;
  const CodingSystem* utf8_ = nullptr;  // file names and messages
};

}  // namespace

text CutDoctype(const text& source) {
  size_t start = source.find(u"<!DOCTYPE");
  if (start == text::npos) return {};
  char16_t quote = 0;
  int depth = 0;
  for (size_t i = start + 9; i < source.size(); ++i) {
    char16_t c = source[i];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == u'"' || c == u'\'') {
      quote = c;
    } else if (c == u'[') {
      ++depth;
    } else if (c == u']') {
      if (depth) --depth;
    } else if (c == u'>' && depth == 0) {
      return source.substr(start, i - start + 1);
    }
  }
  return {};
}

int RunParse(CDOMDocument& doc, const ParseSetup& setup) {
  FileOutputByteStream file;  // outlives the application, whose message stream writes to it
  CSpParserApp app(doc, setup);
  app.Prepare();
  return app.Run(file);
}

}  // namespace qebo::kvdom

#include "ResourceParser.h"

#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/EntityResolver.hpp>
#include <xercesc/sax/ErrorHandler.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/sax2/Attributes.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xmlkit/parse.h>
#include <xmlkit/platform.h>
#include <xmlkit/text.h>

#include <vector>

#include "ParamRules.h"
#include "qbresdefs.h"

namespace qebo::qbresdefs {

namespace {

using xercesc::Attributes;

// Ends the parse with an HRESULT.
struct ReaderFailure {
  HRESULT hr;
  std::string message;
};

using qebo::xml::view;

std::u16string Attr(const Attributes& attrs, const char16_t* qname) {
  return qebo::xml::text(attrs.getValue(qname));
}
void Check(HRESULT hr) {
  if (FAILED(hr)) throw ReaderFailure{hr, {}};
}

constexpr std::u16string_view kCharTarget = u"qebo-char";

class CLCReaderHandlerBase : public xercesc::DefaultHandler {
 public:
  virtual int GetKind() const = 0;
  virtual std::optional<std::u16string> GetProgId() const { return progId_; }

 protected:
  std::optional<std::u16string> progId_;
};

class CLCContainerReaderHandler : public CLCReaderHandlerBase {
 public:
  explicit CLCContainerReaderHandler(std::unique_ptr<ReaderContainer> target) : target_(std::move(target)) {}
  int GetKind() const override { return 0; }
  // The child of the entry being read; the next itemclass fills it.
  ReaderItem* CurrentItem() { return current_.get(); }
  std::unique_ptr<ReaderItem> TakeCurrentItemView() { return std::make_unique<ItemView>(current_.get()); }

  void startElement(const XMLCh*, const XMLCh* localname, const XMLCh*, const Attributes& attrs) override {
    auto name = view(localname);
    if (name == u"container") {
      progId_ = Attr(attrs, u"progId");
    } else if (name == u"item") {
      if (!target_) throw ReaderFailure{E_FAIL, "item outside a container"};
      std::unique_ptr<ReaderItem> child;
      Check(target_->CreateItem(Attr(attrs, u"name"), child));
      if (!child) throw ReaderFailure{E_FAIL, {}};
      EntryAttributes entry;
      entry.fileName = Attr(attrs, u"filename");
      entry.key = Attr(attrs, u"key");
      entry.keySave = Attr(attrs, u"keysave") == u"true";
      entry.mode = Attr(attrs, u"mode");
      Check(child->ApplyEntry(entry));
      current_ = std::move(child);
    }
  }
  void endElement(const XMLCh*, const XMLCh* localname, const XMLCh*) override {
    if (view(localname) == u"item") current_.reset();
  }

 private:
  // A borrowed view of the current child for the item handler that fills it.
  class ItemView : public ReaderItem {
   public:
    explicit ItemView(ReaderItem* item) : item_(item) {}
    HRESULT GetValueText(std::u16string_view n, std::u16string& t) override {
      return item_->GetValueText(n, t);
    }
    HRESULT SetValueText(std::u16string_view n, std::u16string_view t) override {
      return item_->SetValueText(n, t);
    }
    HRESULT ValueAsItem(std::u16string_view n, std::unique_ptr<ReaderItem>& c) override {
      return item_->ValueAsItem(n, c);
    }
    HRESULT ValueAsContainer(std::u16string_view n, std::unique_ptr<ReaderContainer>& c) override {
      return item_->ValueAsContainer(n, c);
    }
    HRESULT ApplyEntry(const EntryAttributes& e) override { return item_->ApplyEntry(e); }

   private:
    ReaderItem* item_;
  };

  std::unique_ptr<ReaderContainer> target_;
  std::unique_ptr<ReaderItem> current_;
};

class CLCItemReaderHandler : public CLCReaderHandlerBase {
 public:
  explicit CLCItemReaderHandler(std::unique_ptr<ReaderItem> target) : target_(std::move(target)) {}
  int GetKind() const override { return 1; }
  ReaderItem* Target() { return target_.get(); }
  const std::u16string& ParamName() const { return param_; }

  void startElement(const XMLCh*, const XMLCh* localname, const XMLCh*, const Attributes& attrs) override {
    auto name = view(localname);
    if (name == u"itemclass") {
      progId_ = Attr(attrs, u"progId");
      param_.clear();
    } else if (name == u"param") {
      param_ = Attr(attrs, u"name");
      rule_ = RuleOf(param_);
      text_.clear();
    }
  }
  void endElement(const XMLCh*, const XMLCh* localname, const XMLCh*) override {
    if (view(localname) != u"param" || param_.empty()) return;
    // Every piece of the param is joined first and the value set once, so a text that the
    // parser hands over in pieces (at each entity reference) is kept whole.
    auto value = ValueToStore(rule_, text_, [this] {
      std::u16string current;
      Check(target_->GetValueText(param_, current));
      return current;
    });
    if (value) Check(target_->SetValueText(param_, *value));
    text_.clear();
    param_.clear();
  }
  void characters(const XMLCh* chars, const XMLSize_t length) override {
    if (!param_.empty()) text_.append(std::u16string_view(chars, length));
  }
  void comment(const XMLCh* chars, const XMLSize_t length) override {
    if (param_.empty()) return;
    text_ += u"<!--";
    text_.append(std::u16string_view(chars, length));
    text_ += u"-->";
  }
  void startCDATA() override {
    if (!param_.empty()) text_ += u"<![CDATA[";
  }
  void endCDATA() override {
    if (!param_.empty()) text_ += u"]]>";
  }
  void processingInstruction(const XMLCh* target, const XMLCh* data) override {
    if (param_.empty()) return;
    auto t = view(target);
    auto d = view(data);
    if (t == kCharTarget) {
      // A character XML cannot carry, written by the store as its code in hex.
      unsigned code = 0;
      bool ok = !d.empty() && d.size() <= 4;
      for (char16_t c : d) {
        unsigned v = c >= u'0' && c <= u'9' ? c - u'0' : c >= u'A' && c <= u'F' ? c - u'A' + 10 : 16;
        if (v == 16) ok = false;
        code = code * 16 + v;
      }
      if (ok) {
        text_ += static_cast<char16_t>(code);
        return;
      }
    }
    text_ += u"<?";
    text_ += t;
    if (!d.empty()) {
      text_ += u' ';
      text_ += d;
    }
    text_ += u"?>";
  }

 private:
  std::unique_ptr<ReaderItem> target_;
  std::u16string param_;
  ParamRule rule_ = ParamRule::Default;
  std::u16string text_;
};

class CLCResourceReaderHandler : public xercesc::DefaultHandler {
 public:
  explicit CLCResourceReaderHandler(ReaderResource& resource) : resource_(resource) {}
  std::optional<std::u16string> GetProgId() const { return progId_; }

  void startElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname,
                    const Attributes& attrs) override {
    auto name = view(localname);
    // Objects nest at most kMaxObjectNesting deep, as the store builds and writes them: a
    // container or an item's class is one level below the object holding it, and a container's
    // entry is a child item that takes one level more for the containers it may hold.
    size_t needed = name == u"container" || name == u"itemclass"                          ? stack_.size() + 1
                    : name == u"item" && !stack_.empty() && stack_.back()->GetKind() == 0 ? stack_.size() + 2
                                                                                          : 0;
    if (needed > kMaxObjectNesting)
      throw ReaderFailure{E_FAIL,
                          "items and containers nested deeper than " + std::to_string(kMaxObjectNesting)};
    if (name == u"container") {
      std::unique_ptr<ReaderContainer> target;
      if (stack_.empty()) {
        Check(resource_.AsContainer(target));
      } else if (auto* item = TopItem()) {
        if (item->ParamName().empty()) throw ReaderFailure{E_FAIL, "container outside a param"};
        Check(item->Target()->ValueAsContainer(item->ParamName(), target));
      }
      stack_.push_back(std::make_unique<CLCContainerReaderHandler>(std::move(target)));
    } else if (name == u"itemclass") {
      std::unique_ptr<ReaderItem> target;
      if (stack_.empty()) {
        Check(resource_.AsItem(target));
      } else if (auto* item = TopItem()) {
        if (item->ParamName().empty()) throw ReaderFailure{E_FAIL, "itemclass outside a param"};
        Check(item->Target()->ValueAsItem(item->ParamName(), target));
      } else {
        auto* container = static_cast<CLCContainerReaderHandler*>(stack_.back().get());
        if (!container->CurrentItem()) throw ReaderFailure{E_FAIL, "itemclass outside an item"};
        target = container->TakeCurrentItemView();
      }
      if (!target) throw ReaderFailure{E_POINTER, {}};
      stack_.push_back(std::make_unique<CLCItemReaderHandler>(std::move(target)));
    }
    if (!stack_.empty()) stack_.back()->startElement(uri, localname, qname, attrs);
    if (starts_ == 0 && !stack_.empty()) progId_ = stack_.back()->GetProgId();
    ++starts_;
  }
  void endElement(const XMLCh* uri, const XMLCh* localname, const XMLCh* qname) override {
    if (stack_.empty()) return;
    stack_.back()->endElement(uri, localname, qname);
    auto name = view(localname);
    if (name == u"container" || name == u"itemclass") stack_.pop_back();
  }
  void characters(const XMLCh* chars, const XMLSize_t length) override {
    if (!stack_.empty()) stack_.back()->characters(chars, length);
  }
  void processingInstruction(const XMLCh* target, const XMLCh* data) override {
    if (!stack_.empty()) stack_.back()->processingInstruction(target, data);
  }
  void comment(const XMLCh* chars, const XMLSize_t length) override {
    if (!stack_.empty()) stack_.back()->comment(chars, length);
  }
  void startCDATA() override {
    if (!stack_.empty()) stack_.back()->startCDATA();
  }
  void endCDATA() override {
    if (!stack_.empty()) stack_.back()->endCDATA();
  }
  // A DOCTYPE ends the parse before its subsets are read; no entity is ever fetched.
  void startDTD(const XMLCh*, const XMLCh*, const XMLCh*) override {
    throw ReaderFailure{E_FAIL, "DOCTYPE refused"};
  }
  xercesc::InputSource* resolveEntity(const XMLCh*, const XMLCh*) override {
    throw ReaderFailure{E_FAIL, "external entity refused"};
  }
  void fatalError(const xercesc::SAXParseException& e) override { Fail(e); }
  void error(const xercesc::SAXParseException& e) override { Fail(e); }

 private:
  [[noreturn]] void Fail(const xercesc::SAXParseException& e) {
    std::string message = "line " + std::to_string(e.getLineNumber()) + ", column " +
                          std::to_string(e.getColumnNumber()) + ": " + qebo::xml::utf8(e.getMessage());
    throw ReaderFailure{E_FAIL, message};
  }
  CLCItemReaderHandler* TopItem() {
    auto* top = stack_.back().get();
    return top->GetKind() == 1 ? static_cast<CLCItemReaderHandler*>(top) : nullptr;
  }

  ReaderResource& resource_;
  std::vector<std::unique_ptr<CLCReaderHandlerBase>> stack_;
  std::optional<std::u16string> progId_;
  size_t starts_ = 0;
};

template <class MakeSource>
ParseResult Parse(ReaderResource& resource, MakeSource makeSource) {
  ParseResult result;
  try {
    qebo::xml::Platform platform;
    if (!platform.ok()) {
      result.hr = E_FAIL;
      result.error = qebo::xml::utf8(platform.error());
      return result;
    }
    std::unique_ptr<xercesc::SAX2XMLReader> reader = qebo::xml::createReader();
    reader->setFeature(xercesc::XMLUni::fgSAX2CoreValidation, false);
    reader->setFeature(xercesc::XMLUni::fgXercesSchema, false);
    reader->setFeature(xercesc::XMLUni::fgSAX2CoreNameSpaces, true);
    {
      CLCResourceReaderHandler router(resource);
      reader->setContentHandler(&router);
      reader->setLexicalHandler(&router);
      reader->setErrorHandler(&router);
      reader->setEntityResolver(&router);
      try {
        auto source = makeSource();
        reader->parse(*source);
        result.progId = router.GetProgId();
      } catch (const ReaderFailure& f) {
        result.hr = f.hr;
        result.error = f.message;
        result.progId = router.GetProgId();
      } catch (const xercesc::XMLException& e) {
        result.hr = E_FAIL;
        result.error = qebo::xml::utf8(e.getMessage());
      } catch (const xercesc::SAXException& e) {
        result.hr = E_FAIL;
        result.error = qebo::xml::utf8(e.getMessage());
      }
      reader->setContentHandler(nullptr);
      reader->setLexicalHandler(nullptr);
      reader->setErrorHandler(nullptr);
      reader->setEntityResolver(nullptr);
    }
  } catch (const std::bad_alloc&) {
    result.hr = E_OUTOFMEMORY;
  } catch (...) {
    result.hr = E_FAIL;
  }
  return result;
}

}  // namespace

ParseResult ParseResourceString(std::u16string_view xml, ReaderResource& resource) {
  size_t nul = xml.find(u'\0');
  if (nul != std::u16string_view::npos) xml = xml.substr(0, nul);
  return Parse(resource, [&] {
    auto source = std::make_unique<xercesc::MemBufInputSource>(
        reinterpret_cast<const XMLByte*>(xml.data()), xml.size() * sizeof(char16_t), "ResourceReader", false);
    source->setEncoding(u"UTF-16LE");
    return source;
  });
}

ParseResult ParseResourceFile(const std::string& path, ReaderResource& resource) {
  return Parse(resource, [&] {
    std::u16string wide = qebo::xml::fromUtf8(path);
    return std::make_unique<xercesc::LocalFileInputSource>(wide.c_str());
  });
}

}  // namespace qebo::qbresdefs

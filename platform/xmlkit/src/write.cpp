#include <xmlkit/write.h>

#include <xercesc/dom/DOMError.hpp>
#include <xercesc/dom/DOMErrorHandler.hpp>
#include <xercesc/dom/DOMImplementation.hpp>
#include <xercesc/dom/DOMImplementationRegistry.hpp>
#include <xercesc/dom/DOMLSOutput.hpp>
#include <xercesc/dom/DOMLSSerializer.hpp>
#include <xercesc/framework/LocalFileFormatTarget.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLString.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cstdio>
#include <memory>

#include <winapi/qeboroot.h>
#include <winapi/winnls.h>
#include <xmlkit/text.h>

namespace qebo::xml {

using namespace xercesc;

namespace {

// Keeps the first error the serializer reports; warnings let it go on.
class Recorder : public DOMErrorHandler {
 public:
  bool handleError(const DOMError& e) override {
    if (e.getSeverity() == DOMError::DOM_SEVERITY_WARNING) return true;
    if (message.empty()) message = text(e.getMessage());
    return false;
  }
  std::u16string message;
};

struct Release {
  template <class T>
  void operator()(T* p) const {
    if (p) p->release();
  }
};

DOMImplementation* implementation() { return DOMImplementationRegistry::getDOMImplementation(u"LS"); }

std::unique_ptr<DOMLSSerializer, Release> serializer(const WriteOptions& options, Recorder& recorder) {
  std::unique_ptr<DOMLSSerializer, Release> s(implementation()->createLSSerializer());
  DOMConfiguration* config = s->getDomConfig();
  config->setParameter(XMLUni::fgDOMErrorHandler, static_cast<DOMErrorHandler*>(&recorder));
  config->setParameter(XMLUni::fgDOMXMLDeclaration, options.declaration);
  if (config->canSetParameter(XMLUni::fgDOMWRTFormatPrettyPrint, options.prettyPrint))
    config->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, options.prettyPrint);
  s->setNewLine(options.newLine.c_str());
  return s;
}

bool fail(std::u16string* error, std::u16string message) {
  if (error) *error = message.empty() ? u"the document could not be written" : std::move(message);
  return false;
}

bool writeTo(const DOMNode& node, XMLFormatTarget& target, const WriteOptions& options,
             std::u16string* error) {
  Recorder recorder;
  try {
    auto s = serializer(options, recorder);
    std::unique_ptr<DOMLSOutput, Release> out(implementation()->createLSOutput());
    out->setByteStream(&target);
    out->setEncoding(options.encoding.c_str());
    if (!s->write(&node, out.get())) return fail(error, recorder.message);
    return true;
  } catch (const XMLException& e) {
    return fail(error, text(e.getMessage()));
  } catch (const DOMException& e) {
    return fail(error, text(e.getMessage()));
  }
}

// The names under which documents ask for the Japanese code page. Those are written through our
// own CP932 converter: the library's transcoder turns a character outside the basic plane into a
// reference to half of it.
bool isCp932(std::u16string_view name) {
  static constexpr std::u16string_view names[] = {u"shift_jis", u"shift-jis", u"sjis",  u"windows-31j",
                                                  u"cp932",     u"ms932",     u"x-sjis"};
  std::u16string lower(name);
  for (auto& c : lower)
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  for (auto n : names)
    if (lower == n) return true;
  return false;
}

// CP932 bytes of the text; what the code page lacks becomes a reference to its whole code point.
std::string toCp932(std::u16string_view t) {
  if (auto whole = tryWideToAcp(t)) return *whole;
  std::string out;
  out.reserve(t.size() * 2);
  for (size_t i = 0; i < t.size();) {
    size_t n = 1;
    char32_t c = t[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < t.size() && t[i + 1] >= 0xDC00 && t[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (t[i + 1] - 0xDC00);
      n = 2;
    }
    if (auto one = n == 1 ? tryWideToAcp(t.substr(i, 1)) : std::nullopt) {
      out += *one;
    } else {
      char ref[16];
      std::snprintf(ref, sizeof ref, "&#x%X;", static_cast<unsigned>(c));
      out += ref;
    }
    i += n;
  }
  return out;
}

// The node written as CP932 bytes, its declaration naming the encoding as the caller gave it.
std::optional<std::string> writeCp932(const DOMNode& node, const WriteOptions& options,
                                      std::u16string* error) {
  auto text = writeText(node, options, error);
  if (!text) return std::nullopt;
  if (options.declaration && text->starts_with(u"<?xml")) {
    const size_t end = text->find(u"?>");
    const std::u16string_view written = u"encoding=\"UTF-16\"";
    const size_t at = text->find(written);
    if (at != std::u16string::npos && at < end)
      text->replace(at, written.size(), u"encoding=\"" + options.encoding + u"\"");
  }
  return toCp932(*text);
}

}  // namespace

std::optional<std::u16string> writeText(const DOMNode& node, const WriteOptions& options,
                                        std::u16string* error) {
  Recorder recorder;
  try {
    auto s = serializer(options, recorder);
    XMLCh* written = s->writeToString(&node);
    if (!written) {
      fail(error, recorder.message);
      return std::nullopt;
    }
    std::u16string result = text(written);
    XMLString::release(&written);
    return result;
  } catch (const XMLException& e) {
    fail(error, text(e.getMessage()));
  } catch (const DOMException& e) {
    fail(error, text(e.getMessage()));
  }
  return std::nullopt;
}

std::optional<std::string> writeBytes(const DOMNode& node, const WriteOptions& options,
                                      std::u16string* error) {
  if (isCp932(options.encoding)) return writeCp932(node, options, error);
  MemBufFormatTarget target;
  if (!writeTo(node, target, options, error)) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

bool writeFile(const DOMNode& node, std::u16string_view path, const WriteOptions& options,
               std::u16string* error) {
  if (isCp932(options.encoding)) {
    auto bytes = writeCp932(node, options, error);
    if (!bytes) return false;
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(qebo::nativePath(path).c_str(), "wb"),
                                               &std::fclose);
    if (!file || std::fwrite(bytes->data(), 1, bytes->size(), file.get()) != bytes->size())
      return fail(error, u"the file could not be written");
    return std::fflush(file.get()) == 0 || fail(error, u"the file could not be written");
  }
  const std::u16string native = fromUtf8(qebo::nativePath(path));
  try {
    LocalFileFormatTarget target(native.c_str());
    return writeTo(node, target, options, error);
  } catch (const XMLException& e) {
    return fail(error, text(e.getMessage()));
  }
}

}  // namespace qebo::xml

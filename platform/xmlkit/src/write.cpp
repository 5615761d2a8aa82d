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

#include <memory>

#include <winapi/qeboroot.h>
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
  MemBufFormatTarget target;
  if (!writeTo(node, target, options, error)) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
}

bool writeFile(const DOMNode& node, std::u16string_view path, const WriteOptions& options,
               std::u16string* error) {
  const std::u16string native = fromUtf8(qebo::nativePath(path));
  try {
    LocalFileFormatTarget target(native.c_str());
    return writeTo(node, target, options, error);
  } catch (const XMLException& e) {
    return fail(error, text(e.getMessage()));
  }
}

}  // namespace qebo::xml

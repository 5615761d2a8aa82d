// Loading, text and saving of the filing document layer.
#include "CLCXTXDOM.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xercesc/dom/DOMException.hpp>
#include <xercesc/framework/MemBufFormatTarget.hpp>
#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/OutOfMemoryException.hpp>
#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLChar.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <windows.h>
#include <winapi/qeboroot.h>

#include <qbcommon.h>

#include "XtxLog.h"
#include "XtxParser.h"
#include "XtxText.h"

namespace qbfiling {

using namespace xercesc;

namespace {

constexpr const char* kFile = "CLCXTXDOM";

void Fail(int line, const char* fn, std::u16string_view msg = {}, int type = 8) {
  LogEntry(type, 0);
  LogInfo(kFile, line, fn, msg);
}

std::u16string Str(const XMLCh* s) { return s ? std::u16string(s) : std::u16string(); }

std::u16string ExceptionText(const XMLException& e) { return Str(e.getMessage()); }
std::u16string ExceptionText(const DOMException& e) { return Str(e.getMessage()); }
std::u16string ExceptionText(const SAXException& e) { return Str(e.getMessage()); }

// Text after the last "/" of a namespace URI; empty when there is none or it is no NCName.
std::u16string PrefixOf(std::u16string_view ns) {
  size_t slash = ns.rfind(u'/');
  if (slash == std::u16string_view::npos) return {};
  std::u16string p(ns.substr(slash + 1));
  if (p.empty() || !XMLChar1_0::isValidNCName(p.c_str(), p.size())) return {};
  return p;
}

void AppendEscaped(std::u16string& out, std::u16string_view s, bool attribute) {
  for (char16_t c : s) {
    switch (c) {
      case u'&':
        out += u"&amp;";
        break;
      case u'<':
        out += u"&lt;";
        break;
      case u'"':
        out += u"&quot;";
        break;
      case u'>':
        if (attribute) {
          out += c;
        } else {
          out += u"&gt;";
        }
        break;
      case u'\'':
        if (attribute) {
          out += c;
        } else {
          out += u"&apos;";
        }
        break;
      default:
        out += c;
    }
  }
}

class WriteErrorHandler : public DOMErrorHandler {
 public:
  bool handleError(const DOMError&) override {
    failed = true;
    return false;
  }
  bool failed = false;
};

}  // namespace

std::u16string PrefixOfNamespace(std::u16string_view ns) { return PrefixOf(ns); }

std::u16string CLCXTXDOM::Escape(std::u16string_view text, bool attribute) {
  std::u16string out;
  AppendEscaped(out, text, attribute);
  return out;
}

CLCXTXDOM::CLCXTXDOM() = default;

CLCXTXDOM::~CLCXTXDOM() {
  current_ = nullptr;
  root_ = reportPos_ = contents_ = catalog_ = nullptr;
  idrefMap_.clear();
  doc_.reset();
  if (initialised_) {
    guarded_.reset();
    XMLPlatformUtils::Terminate();
  }
}

bool CLCXTXDOM::InitDOM() {
  if (initialised_) return true;
  try {
    XMLPlatformUtils::Initialize();
  } catch (const XMLException& e) {
    Fail(__LINE__, "CLCXTXDOM::InitDOM", ExceptionText(e));
    return false;
  }
  initialised_ = true;
  guarded_ = std::make_unique<GuardedParser>();
  return true;
}

void CLCXTXDOM::AdoptDocument(DocPtr doc) {
  // Every cached node belongs to the document being replaced.
  current_ = nullptr;
  root_ = reportPos_ = contents_ = catalog_ = nullptr;
  idrefMap_.clear();
  doc_ = std::move(doc);
}

bool CLCXTXDOM::ParseInto(const InputSource& src, const char* fn) {
  if (!guarded_) {
    Fail(__LINE__, fn, u"parser not initialised");
    return false;
  }
  XercesDOMParser& parser = guarded_->parser;
  try {
    parser.reset();
    parser.parse(src);
    DocPtr doc(parser.adoptDocument());
    parser.reset();
    if (!doc) {
      Fail(__LINE__, fn);
      return false;
    }
    AdoptDocument(std::move(doc));
    return true;
  } catch (const SAXParseException& e) {
    Fail(__LINE__, fn, ExceptionText(e));
  } catch (const XMLException& e) {
    Fail(__LINE__, fn, ExceptionText(e));
  } catch (const DOMException& e) {
    Fail(__LINE__, fn, ExceptionText(e));
  } catch (const OutOfMemoryException&) {
    Fail(__LINE__, fn, u"out of memory");
  } catch (...) {
    Fail(__LINE__, fn);
  }
  try {
    parser.reset();
  } catch (...) {
  }
  return false;
}

bool CLCXTXDOM::Load(std::u16string_view path) {
  std::ifstream in(ToSystemPath(path), std::ios::binary);
  if (!in) {
    Fail(__LINE__, "CLCXTXDOM::Load", u"cannot open file");
    return false;
  }
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::u16string sysId(path);
  MemBufInputSource src(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), sysId.c_str(), false);
  if (!ParseInto(src, "CLCXTXDOM::Load")) return false;
  if (!doc_->getDocumentElement()) {
    Fail(__LINE__, "CLCXTXDOM::Load", u"no root element");
    return false;
  }
  return MoveNamespace("CLCXTXDOM::Load");
}

bool CLCXTXDOM::LoadXml(std::u16string_view text) {
  std::u16string full = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  full.append(text);
  MemBufInputSource src(reinterpret_cast<const XMLByte*>(full.data()), full.size() * sizeof(char16_t), u"xtx",
                        false);
  src.setEncoding(u"UTF-16LE");
  return ParseInto(src, "CLCXTXDOM::LoadXml");
}

bool CLCXTXDOM::LoadXml2(const char* bytes) {
  if (!bytes) {
    Fail(__LINE__, "CLCXTXDOM::LoadXml2", {}, 3);
    return false;
  }
  MemBufInputSource src(reinterpret_cast<const XMLByte*>(bytes), std::strlen(bytes), u"xtx", false);
  if (!ParseInto(src, "CLCXTXDOM::LoadXml2")) return false;
  if (!doc_->getDocumentElement()) {
    Fail(__LINE__, "CLCXTXDOM::LoadXml2", u"no root element");
    return false;
  }
  return MoveNamespace("CLCXTXDOM::LoadXml2");
}

bool CLCXTXDOM::MoveNamespace(const char* fn) {
  DOMElement* root = doc_->getDocumentElement();
  std::u16string ns = Str(root->getAttribute(u"xmlns"));
  if (ns.empty()) return true;
  // A namespace that gives no usable prefix is left as it is (the document keeps its default
  // namespace, as one without namespace would).
  std::u16string prefix = PrefixOf(ns);
  if (prefix.empty()) return true;
  try {
    root->removeAttribute(u"xmlns");
    root->setAttributeNS(XMLUni::fgXMLNSURIName, (u"xmlns:" + prefix).c_str(), ns.c_str());
    root->setPrefix(prefix.c_str());
  } catch (...) {
    Fail(__LINE__, fn, u"namespace move");
    return false;
  }
  std::u16string text;
  PrintNode(doc_.get(), text);
  if (!LoadXml(text)) {
    Fail(__LINE__, fn);
    return false;
  }
  return true;
}

bool CLCXTXDOM::CreateDocument(std::u16string_view ns, std::u16string_view rootName,
                               std::u16string_view extraAttrs) {
  std::u16string name(rootName);
  if (name.empty() || !XMLChar1_0::isValidNCName(name.c_str(), name.size())) {
    Fail(__LINE__, "CLCXTXDOM::LoadXml", u"invalid root name");
    return false;
  }
  std::u16string prefix = ns.empty() ? std::u16string() : PrefixOf(ns);
  if (!ns.empty() && prefix.empty()) {
    Fail(__LINE__, "CLCXTXDOM::LoadXml", u"namespace gives no prefix");
    return false;
  }
  std::u16string qname = prefix.empty() ? name : prefix + u":" + name;
  std::u16string text = u"<" + qname;
  if (!prefix.empty()) {
    text += u" xmlns:" + prefix + u"=\"";
    AppendEscaped(text, ns, true);
    text += u"\"";
  }
  if (!extraAttrs.empty()) {
    text += u" ";
    text.append(extraAttrs);
  }
  text += u"></" + qname + u">";
  return LoadXml(text);
}

bool CLCXTXDOM::AddNamespace(std::u16string_view uri, std::u16string_view prefix) {
  namespaces_[std::u16string(prefix)] = std::u16string(uri);
  return true;
}

bool CLCXTXDOM::ClearNamespaces() {
  namespaces_.clear();
  return true;
}

bool CLCXTXDOM::ClearRootPrefix() {
  if (!doc_) return true;
  DOMElement* root = doc_->getDocumentElement();
  if (!root || !root->getPrefix() || !*root->getPrefix()) return true;
  try {
    std::u16string prefix = Str(root->getPrefix());
    std::u16string uri = Str(root->getNamespaceURI());
    root->setPrefix(nullptr);
    root->removeAttributeNS(XMLUni::fgXMLNSURIName, prefix.c_str());
    root->setAttributeNS(XMLUni::fgXMLNSURIName, u"xmlns", uri.c_str());
  } catch (...) {
  }
  return true;
}

std::u16string CLCXTXDOM::GetNamespace(OptPath xpath) {
  if (!doc_) return {};
  DOMNode* node = xpath && !xpath->empty() ? SelectSingleNode(*xpath) : doc_->getDocumentElement();
  return node ? Str(node->getNamespaceURI()) : std::u16string();
}

namespace {

// Prints a node; with savedRoot set, that element is written in the saved form: without its
// prefix and with its namespace as the default namespace, so that everything unprefixed below
// it belongs to that namespace when the text is parsed.
void Print(const DOMNode* node, std::u16string& out, const DOMNode* savedRoot);

}  // namespace

void CLCXTXDOM::PrintNode(const DOMNode* node, std::u16string& out) { Print(node, out, nullptr); }

namespace {

void Print(const DOMNode* node, std::u16string& out, const DOMNode* savedRoot) {
  switch (node->getNodeType()) {
    case DOMNode::ELEMENT_NODE: {
      const bool saved = node == savedRoot && node->getPrefix() && *node->getPrefix();
      const std::u16string name = saved ? Str(node->getLocalName()) : Str(node->getNodeName());
      const std::u16string prefixDecl = saved ? u"xmlns:" + Str(node->getPrefix()) : std::u16string();
      out += u'<';
      out += name;
      if (const DOMNamedNodeMap* attrs = node->getAttributes()) {
        for (XMLSize_t i = 0; i < attrs->getLength(); ++i) {
          const DOMNode* a = attrs->item(i);
          out += u' ';
          std::u16string an = Str(a->getNodeName());
          out += (saved && an == prefixDecl) ? u"xmlns" : an;
          out += u"=\"";
          AppendEscaped(out, Str(a->getNodeValue()), true);
          out += u'"';
        }
      }
      if (node->hasChildNodes()) {
        out += u'>';
        for (const DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling()) Print(c, out, savedRoot);
        out += u"</";
        out += name;
        out += u'>';
      } else {
        out += u"/>";
      }
      break;
    }
    case DOMNode::TEXT_NODE:
      AppendEscaped(out, Str(node->getNodeValue()), false);
      break;
    case DOMNode::CDATA_SECTION_NODE:
      out += u"<![CDATA[" + Str(node->getNodeValue()) + u"]]>";
      break;
    case DOMNode::ENTITY_REFERENCE_NODE:
      out += u"&" + Str(node->getNodeName()) + u";";
      break;
    case DOMNode::ENTITY_NODE: {
      auto* e = static_cast<const DOMEntity*>(node);
      out += u"<!ENTITY " + Str(e->getNodeName());
      if (e->getPublicId()) out += u"PUBLIC \"" + Str(e->getPublicId()) + u"\"";
      if (e->getSystemId()) out += u"SYSTEM \"" + Str(e->getSystemId()) + u"\"";
      if (e->getNotationName()) out += u"NDATA \"" + Str(e->getNotationName()) + u"\"";
      out += u">\n";
      break;
    }
    case DOMNode::PROCESSING_INSTRUCTION_NODE: {
      auto* pi = static_cast<const DOMProcessingInstruction*>(node);
      out += u"<?" + Str(pi->getTarget());
      std::u16string data = Str(pi->getData());
      if (!data.empty()) out += u" " + data;
      out += u"?>";
      break;
    }
    case DOMNode::COMMENT_NODE:
      out += u"<!--" + Str(node->getNodeValue()) + u"-->";
      break;
    case DOMNode::DOCUMENT_NODE:
      for (const DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling()) {
        Print(c, out, savedRoot);
        out += u'\n';
      }
      break;
    case DOMNode::DOCUMENT_TYPE_NODE: {
      auto* dt = static_cast<const DOMDocumentType*>(node);
      out += u"<!DOCTYPE " + Str(dt->getName());
      std::u16string pub = Str(dt->getPublicId()), sys = Str(dt->getSystemId());
      if (!pub.empty()) {
        out += u" PUBLIC \"" + pub + u"\"";
        if (!sys.empty()) out += u" \"" + sys + u"\"";
      } else if (!sys.empty()) {
        out += u" SYSTEM \"" + sys + u"\"";
      }
      std::u16string subset = Str(dt->getInternalSubset());
      if (!subset.empty()) out += u"[" + subset + u"]";
      out += u'>';
      break;
    }
    default:
      break;
  }
}

}  // namespace

bool CLCXTXDOM::GetXml(std::u16string_view xpath, std::u16string& out) {
  DOMNode* node = xpath.empty() ? current_ : SelectSingleNode(xpath);
  if (!node) {
    Fail(__LINE__, "CLCXTXDOM::GetXml", u"no node");
    return false;
  }
  out.clear();
  PrintNode(node, out);
  return true;
}

bool CLCXTXDOM::_Save(XMLFormatTarget* target) {
  if (!doc_ || !guarded_) {
    Fail(__LINE__, "CLCXTXDOM::_Save", u"no document");
    return false;
  }
  std::u16string text;
  Print(doc_.get(), text, doc_->getDocumentElement());
  try {
    GuardedParser reparse;
    XercesDOMParser& p = reparse.parser;
    p.setValidationScheme(XercesDOMParser::Val_Never);
    p.setDoSchema(false);
    p.setValidationSchemaFullChecking(false);
    MemBufInputSource src(reinterpret_cast<const XMLByte*>(text.data()), text.size() * sizeof(char16_t),
                          u"xtx", false);
    src.setEncoding(u"UTF-16LE");
    p.parse(src);
    DOMDocument* doc = p.getDocument();
    if (!doc || !doc->getDocumentElement()) {
      Fail(__LINE__, "CLCXTXDOM::_Save", u"no root element");
      return false;
    }
    DOMImplementation* impl = DOMImplementationRegistry::getDOMImplementation(u"LS");
    std::unique_ptr<DOMLSSerializer, void (*)(DOMLSSerializer*)> writer(
        impl->createLSSerializer(), [](DOMLSSerializer* w) { w->release(); });
    std::unique_ptr<DOMLSOutput, void (*)(DOMLSOutput*)> output(impl->createLSOutput(),
                                                                [](DOMLSOutput* o) { o->release(); });
    DOMConfiguration* config = writer->getDomConfig();
    WriteErrorHandler handler;
    if (config->canSetParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true))
      config->setParameter(XMLUni::fgDOMWRTFormatPrettyPrint, true);
    if (config->canSetParameter(XMLUni::fgDOMWRTSplitCdataSections, false))
      config->setParameter(XMLUni::fgDOMWRTSplitCdataSections, false);
    config->setParameter(XMLUni::fgDOMErrorHandler, &handler);
    writer->setNewLine(u"\n");
    output->setEncoding(u"UTF-8");
    output->setByteStream(target);
    bool ok = writer->write(doc, output.get());
    if (!ok || handler.failed) {
      Fail(__LINE__, "CLCXTXDOM::_Save", u"writer failed");
      return false;
    }
    return true;
  } catch (const SAXParseException& e) {
    Fail(__LINE__, "CLCXTXDOM::_Save", ExceptionText(e));
  } catch (const XMLException& e) {
    Fail(__LINE__, "CLCXTXDOM::_Save", ExceptionText(e));
  } catch (const DOMException& e) {
    Fail(__LINE__, "CLCXTXDOM::_Save", ExceptionText(e));
  } catch (...) {
    Fail(__LINE__, "CLCXTXDOM::_Save");
  }
  return false;
}

bool CLCXTXDOM::SaveToBytes(std::string& out) {
  MemBufFormatTarget target(1023);
  if (!_Save(&target)) return false;
  out.assign(reinterpret_cast<const char*>(target.getRawBuffer()), target.getLen());
  return true;
}

bool CLCXTXDOM::Save(std::u16string_view path) {
  namespace fs = std::filesystem;
  std::string bytes;
  if (!SaveToBytes(bytes)) {
    Fail(__LINE__, "CLCXTXDOM::Save", u"saved form not made");
    return false;
  }
  // The utility library's write test (not read-only, not in use, folder present, room enough).
  if (!CLCFileCoreInterFace::IsWriteFile(std::u16string(path).c_str(), static_cast<DWORD>(bytes.size()))) {
    Fail(__LINE__, "CLCXTXDOM::Save", u"file may not be written");
    return false;
  }
  // Written beside the target and renamed over it, so a failed save leaves the old file whole.
  fs::path target(ToSystemPath(path));
  fs::path folder = target.parent_path();
  std::string tmpl = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    Fail(__LINE__, "CLCXTXDOM::Save", u"cannot create file", errno);
    return false;
  }
  struct stat st {};
  mode_t mode = (::stat(target.c_str(), &st) == 0) ? (st.st_mode & 07777) : 0644;
  size_t done = 0;
  bool ok = true;
  while (ok && done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
    } else {
      done += static_cast<size_t>(n);
    }
  }
  ok = ok && ::fchmod(fd, mode) == 0 && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(name.data(), target.c_str()) != 0) {
    ::unlink(name.data());
    Fail(__LINE__, "CLCXTXDOM::Save", u"cannot write file");
    return false;
  }
  return true;
}

long CLCXTXDOM::GetSaveSize() {
  std::string bytes;
  if (!SaveToBytes(bytes)) return 0;
  return static_cast<long>(bytes.size());
}

bool CLCXTXDOM::GetConvertXml(unsigned int& len, unsigned char*& data) {
  std::string bytes;
  if (!SaveToBytes(bytes)) return false;
  auto* buf = static_cast<unsigned char*>(HeapAlloc(GetProcessHeap(), HEAP_ZERO_MEMORY, bytes.size() + 1));
  if (!buf) return false;
  std::memcpy(buf, bytes.data(), bytes.size());
  len = static_cast<unsigned int>(bytes.size());
  data = buf;
  return true;
}

bool CLCXTXDOM::ConvertSaveFormatXml(std::u16string& out) {
  std::string bytes;
  if (!SaveToBytes(bytes)) return false;
  size_t nul = bytes.find('\0');
  out = FromUtf8(std::string_view(bytes).substr(0, nul));
  return !out.empty();
}

void CLCXTXDOM::OutputDOM(long state) {
  static const char16_t* const kLabels[] = {u"OUTPUT_DOM[その他出力]",
                                            u"OUTPUT_DOM[スキーマロケーション削除後]",
                                            u"OUTPUT_DOM[不要namespace削除後]",
                                            u"OUTPUT_DOM[CreateXtx処理後]",
                                            u"OUTPUT_DOM[MakeXtx処理後]",
                                            u"OUTPUT_DOM[SortXtx処理後]",
                                            u"OUTPUT_DOM[DeleteEmptyNodes処理後]",
                                            u"OUTPUT_DOM[DeleteEmptyNodesInDirect処理後]"};
  std::u16string label = (state >= 0 && state <= 7) ? kLabels[state] : u"";
  std::time_t now = std::time(nullptr);
  std::tm lt{};
  localtime_r(&now, &lt);
  char hms[32];
  std::snprintf(hms, sizeof hms, " %02d:%02d:%02d-----\n\n", lt.tm_hour, lt.tm_min, lt.tm_sec);
  std::u16string text = u"\n-----出力開始 " + label + FromUtf8(hms);
  std::u16string xml;
  if (doc_ && GetXml(u"/*", xml)) text += xml;
  text += u"\n-----\n";
  std::string utf8 = ToUtf8(text);
  if (utf8.empty()) {
    Fail(__LINE__, "CLCMSXML::OutputDOM");
    return;
  }
  // Text mode of the original: line feeds are written as CR LF.
  std::string crlf;
  for (char c : utf8) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  char name[64];
  std::snprintf(name, sizeof name, "_PFJ_QBFILING_%04d%02d%02d.log", lt.tm_year + 1900, lt.tm_mon + 1,
                lt.tm_mday);
  std::filesystem::path file = qebo::tempFolder() / name;
  // The dump holds personal data: the file is the owner's only.
  int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return;
  ssize_t n = ::write(fd, crlf.data(), crlf.size());
  (void)n;
  ::close(fd);
}

}  // namespace qbfiling

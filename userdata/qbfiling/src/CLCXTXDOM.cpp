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
#include <xmlkit/escape.h>
#include <xmlkit/text.h>
#include <xmlkit/write.h>

#include "FilingParser.h"

namespace qebo::qbfiling {

using namespace xercesc;

namespace {

std::u16string ExceptionText(const XMLException& e) { return xml::text(e.getMessage()); }
std::u16string ExceptionText(const DOMException& e) { return xml::text(e.getMessage()); }
std::u16string ExceptionText(const SAXException& e) { return xml::text(e.getMessage()); }

// Text after the last "/" of a namespace URI; empty when there is none or it is no NCName.
std::u16string PrefixOf(std::u16string_view ns) {
  size_t slash = ns.rfind(u'/');
  if (slash == std::u16string_view::npos) return {};
  std::u16string p(ns.substr(slash + 1));
  if (p.empty() || !XMLChar1_0::isValidNCName(p.c_str(), p.size())) return {};
  return p;
}

// Text as the layer prints it: the five markup characters in content, & < " in attributes.
void AppendEscaped(std::u16string& out, std::u16string_view s, bool attribute) {
  xml::appendEscaped(out, s, attribute ? xml::kEscapeAttribute : xml::kEscapeMarkup);
}

}  // namespace

std::u16string PrefixOfNamespace(std::u16string_view ns) { return PrefixOf(ns); }

CLCXTXDOM::CLCXTXDOM() = default;

CLCXTXDOM::~CLCXTXDOM() {
  // The documents and the parser go before the library they were made with.
  current_ = nullptr;
  root_ = reportPos_ = contents_ = catalog_ = nullptr;
  idrefMap_.clear();
  doc_.reset();
  parser_.reset();
  platform_.reset();
}

bool CLCXTXDOM::InitDOM() {
  if (initialised_) return true;
  auto platform = std::make_unique<xml::Platform>();
  if (!platform->ok()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, platform->error());
    return false;
  }
  platform_ = std::move(platform);
  // Filing documents carry no grammar: without a DOCTYPE the parser checks well-formedness
  // only (validating against nothing would build an ignored error for every element); with one,
  // its subsets are read as validation reads them, so an external subset is refused by the
  // guards. Any refusal or fatal error ends the parse; other findings are ignored.
  parser_ = std::make_unique<FilingParser>(kMaxDepth);
  parser_->setErrorHandler(&fatalOnly_);
  parser_->setValidationScheme(xercesc::XercesDOMParser::Val_Auto);
  parser_->setDoNamespaces(true);
  parser_->setCreateEntityReferenceNodes(false);
  initialised_ = true;
  return true;
}

void CLCXTXDOM::AdoptDocument(DocPtr doc) {
  // Every cached node belongs to the document being replaced.
  current_ = nullptr;
  root_ = reportPos_ = contents_ = catalog_ = nullptr;
  idrefMap_.clear();
  doc_ = std::move(doc);
}

bool CLCXTXDOM::ParseInto(const InputSource& src, bool moveNamespace, const diag::Where& where) {
  if (!parser_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"parser not initialised", where);
    return false;
  }
  FilingParser& parser = *parser_;
  parser.setMoveNamespace(moveNamespace);
  try {
    parser.reset();
    parser.parse(src);
    DocPtr doc(parser.adoptDocument());
    parser.reset();
    if (!doc) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::u16string_view{}, where);
      return false;
    }
    AdoptDocument(std::move(doc));
    return true;
  } catch (const SAXParseException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, ExceptionText(e), where);
  } catch (const XMLException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, ExceptionText(e), where);
  } catch (const DOMException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, ExceptionText(e), where);
  } catch (const OutOfMemoryException&) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"out of memory", where);
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::u16string_view{}, where);
  }
  try {
    parser.reset();
  } catch (...) {
  }
  return false;
}

bool CLCXTXDOM::ReadFile(std::u16string_view path, std::string& bytes, const diag::Where& where) {
  std::ifstream in(qebo::nativePath(path), std::ios::binary);
  if (!in) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"cannot open file", where);
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool CLCXTXDOM::Load(std::u16string_view path) {
  std::string bytes;
  if (!ReadFile(path, bytes)) return false;
  std::u16string sysId(path);
  MemBufInputSource src(reinterpret_cast<const XMLByte*>(bytes.data()), bytes.size(), sysId.c_str(), false);
  if (!ParseInto(src, true)) return false;
  if (!doc_->getDocumentElement()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"no root element");
    return false;
  }
  return MoveNamespace();
}

bool CLCXTXDOM::LoadXml(std::u16string_view text) {
  std::u16string full = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  full.append(text);
  MemBufInputSource src(reinterpret_cast<const XMLByte*>(full.data()), full.size() * sizeof(char16_t), u"xtx",
                        false);
  src.setEncoding(u"UTF-16LE");
  return ParseInto(src, false);
}

bool CLCXTXDOM::LoadXml2(const char* bytes) {
  if (!bytes) {
    QEBO_LOG(3, 0);
    return false;
  }
  MemBufInputSource src(reinterpret_cast<const XMLByte*>(bytes), std::strlen(bytes), u"xtx", false);
  if (!ParseInto(src, true)) return false;
  if (!doc_->getDocumentElement()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"no root element");
    return false;
  }
  return MoveNamespace();
}

bool CLCXTXDOM::MoveNamespace(const diag::Where& where) {
  DOMElement* root = doc_->getDocumentElement();
  std::u16string ns = xml::text(root->getAttribute(u"xmlns"));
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
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"namespace move", where);
    return false;
  }
  // The parser has read everything below the root into the in-memory form already; documents
  // it leaves as written (a root that binds the prefix elsewhere, a prefixed root) are printed
  // in the new form and read again.
  if (parser_->movedNamespace() == ns) return true;
  std::u16string text;
  PrintNode(doc_.get(), text);
  if (!LoadXml(text)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::u16string_view{}, where);
    return false;
  }
  return true;
}

bool CLCXTXDOM::CreateDocument(std::u16string_view ns, std::u16string_view rootName,
                               std::u16string_view extraAttrs) {
  std::u16string name(rootName);
  if (name.empty() || !XMLChar1_0::isValidNCName(name.c_str(), name.size())) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"invalid root name");
    return false;
  }
  std::u16string prefix = ns.empty() ? std::u16string() : PrefixOf(ns);
  if (!ns.empty() && prefix.empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"namespace gives no prefix");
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
    std::u16string prefix = xml::text(root->getPrefix());
    std::u16string uri = xml::text(root->getNamespaceURI());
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
  return node ? xml::text(node->getNamespaceURI()) : std::u16string();
}

namespace {

// The printed name of an element; with savedRoot set, that element is written in the saved
// form: without its prefix and with its namespace as the default namespace, so that everything
// unprefixed below it belongs to that namespace when the text is parsed.
bool SavedForm(const DOMNode* element, const DOMNode* savedRoot) {
  return element == savedRoot && element->getPrefix() && *element->getPrefix();
}

std::u16string_view ElementName(const DOMNode* element, const DOMNode* savedRoot) {
  return xml::view(SavedForm(element, savedRoot) ? element->getLocalName() : element->getNodeName());
}

// "<name attributes" and ">" or "/>".
void OpenElement(const DOMNode* node, std::u16string& out, const DOMNode* savedRoot) {
  const bool saved = SavedForm(node, savedRoot);
  const std::u16string prefixDecl = saved ? u"xmlns:" + xml::text(node->getPrefix()) : std::u16string();
  out += u'<';
  out += ElementName(node, savedRoot);
  if (const DOMNamedNodeMap* attrs = node->getAttributes()) {
    for (XMLSize_t i = 0; i < attrs->getLength(); ++i) {
      const DOMNode* a = attrs->item(i);
      out += u' ';
      std::u16string_view an = xml::view(a->getNodeName());
      out += (saved && an == prefixDecl) ? u"xmlns" : an;
      out += u"=\"";
      AppendEscaped(out, xml::view(a->getNodeValue()), true);
      out += u'"';
    }
  }
  out += node->hasChildNodes() ? u">" : u"/>";
}

// Any node but an element or the document.
void PrintLeaf(const DOMNode* node, std::u16string& out) {
  switch (node->getNodeType()) {
    case DOMNode::TEXT_NODE:
      AppendEscaped(out, xml::view(node->getNodeValue()), false);
      break;
    case DOMNode::CDATA_SECTION_NODE:
      out += u"<![CDATA[" + xml::text(node->getNodeValue()) + u"]]>";
      break;
    case DOMNode::ENTITY_REFERENCE_NODE:
      out += u"&" + xml::text(node->getNodeName()) + u";";
      break;
    case DOMNode::ENTITY_NODE: {
      auto* e = static_cast<const DOMEntity*>(node);
      out += u"<!ENTITY " + xml::text(e->getNodeName());
      if (e->getPublicId()) out += u"PUBLIC \"" + xml::text(e->getPublicId()) + u"\"";
      if (e->getSystemId()) out += u"SYSTEM \"" + xml::text(e->getSystemId()) + u"\"";
      if (e->getNotationName()) out += u"NDATA \"" + xml::text(e->getNotationName()) + u"\"";
      out += u">\n";
      break;
    }
    case DOMNode::PROCESSING_INSTRUCTION_NODE: {
      auto* pi = static_cast<const DOMProcessingInstruction*>(node);
      out += u"<?" + xml::text(pi->getTarget());
      std::u16string data = xml::text(pi->getData());
      if (!data.empty()) out += u" " + data;
      out += u"?>";
      break;
    }
    case DOMNode::COMMENT_NODE:
      out += u"<!--" + xml::text(node->getNodeValue()) + u"-->";
      break;
    case DOMNode::DOCUMENT_TYPE_NODE: {
      auto* dt = static_cast<const DOMDocumentType*>(node);
      out += u"<!DOCTYPE " + xml::text(dt->getName());
      std::u16string pub = xml::text(dt->getPublicId()), sys = xml::text(dt->getSystemId());
      if (!pub.empty()) {
        out += u" PUBLIC \"" + pub + u"\"";
        if (!sys.empty()) out += u" \"" + sys + u"\"";
      } else if (!sys.empty()) {
        out += u" SYSTEM \"" + sys + u"\"";
      }
      std::u16string subset = xml::text(dt->getInternalSubset());
      if (!subset.empty()) out += u"[" + subset + u"]";
      out += u'>';
      break;
    }
    default:
      break;
  }
}

// A node and everything below it, walked without recursion (a document may nest deeply).
void PrintTree(const DOMNode* top, std::u16string& out, const DOMNode* savedRoot) {
  const DOMNode* n = top;
  for (;;) {
    if (n->getNodeType() == DOMNode::ELEMENT_NODE) {
      OpenElement(n, out, savedRoot);
      if (const DOMNode* first = n->getFirstChild()) {
        n = first;
        continue;
      }
    } else {
      PrintLeaf(n, out);
    }
    // Up to the next sibling, closing the elements left on the way.
    for (;;) {
      if (n == top) return;
      if (const DOMNode* next = n->getNextSibling()) {
        n = next;
        break;
      }
      n = n->getParentNode();
      out += u"</";
      out += ElementName(n, savedRoot);
      out += u'>';
    }
  }
}

// Prints a node in the layer's text form: a document's children each on a line.
void Print(const DOMNode* node, std::u16string& out, const DOMNode* savedRoot) {
  if (node->getNodeType() != DOMNode::DOCUMENT_NODE) return PrintTree(node, out, savedRoot);
  for (const DOMNode* c = node->getFirstChild(); c; c = c->getNextSibling()) {
    PrintTree(c, out, savedRoot);
    out += u'\n';
  }
}

}  // namespace

void CLCXTXDOM::PrintNode(const DOMNode* node, std::u16string& out) { Print(node, out, nullptr); }

bool CLCXTXDOM::GetXml(std::u16string_view xpath, std::u16string& out) {
  DOMNode* node = xpath.empty() ? current_ : SelectSingleNode(xpath);
  if (!node) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"no node");
    return false;
  }
  out.clear();
  PrintNode(node, out);
  return true;
}

bool CLCXTXDOM::SaveToBytes(std::string& out) {
  if (!doc_ || !parser_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"no document");
    return false;
  }
  try {
    bool writable = false;
    if (WriteSavedForm(out, writable)) return true;
    if (writable) return false;
  } catch (const DOMException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, ExceptionText(e));
    return false;
  }
  return ReparseSavedForm(out);
}

bool CLCXTXDOM::ReparseSavedForm(std::string& out, const diag::Where& where) {
  if (!doc_ || !parser_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"no document", where);
    return false;
  }
  std::u16string text;
  Print(doc_.get(), text, doc_->getDocumentElement());
  try {
    xml::DomParser reparse({.maxDepth = kMaxDepth});
    reparse.setErrorHandler(&fatalOnly_);
    reparse.setDoNamespaces(true);
    reparse.setCreateEntityReferenceNodes(false);
    MemBufInputSource src(reinterpret_cast<const XMLByte*>(text.data()), text.size() * sizeof(char16_t),
                          u"xtx", false);
    src.setEncoding(u"UTF-16LE");
    reparse.parse(src);
    DOMDocument* doc = reparse.getDocument();
    if (!doc || !doc->getDocumentElement()) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"no root element", where);
      return false;
    }
    std::u16string error;
    std::optional<std::string> bytes = xml::writeBytes(*doc, {.prettyPrint = true}, &error);
    if (!bytes) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"writer failed: " + error, where);
      return false;
    }
    out = std::move(*bytes);
    return true;
  } catch (const SAXParseException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, ExceptionText(e), where);
  } catch (const XMLException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, ExceptionText(e), where);
  } catch (const DOMException& e) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, ExceptionText(e), where);
  } catch (...) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, std::u16string_view{}, where);
  }
  return false;
}

bool CLCXTXDOM::Save(std::u16string_view path) {
  namespace fs = std::filesystem;
  std::string bytes;
  if (!SaveToBytes(bytes)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"saved form not made");
    return false;
  }
  // The utility library's write test (not read-only, not in use, folder present, room enough).
  if (!CLCFileCoreInterFace::IsWriteFile(std::u16string(path).c_str(), static_cast<DWORD>(bytes.size()))) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"file may not be written");
    return false;
  }
  // Written beside the target and renamed over it, so a failed save leaves the old file whole.
  fs::path target(qebo::nativePath(path));
  fs::path folder = target.parent_path();
  std::string tmpl = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  std::vector<char> name(tmpl.begin(), tmpl.end());
  name.push_back('\0');
  int fd = mkstemp(name.data());
  if (fd < 0) {
    QEBO_LOG(errno, 0, u"cannot create file");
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
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"cannot write file");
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
  out = xml::fromUtf8(std::string_view(bytes).substr(0, nul));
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
  std::u16string text = u"\n-----出力開始 " + label + xml::fromUtf8(hms);
  std::u16string xml;
  if (doc_ && GetXml(u"/*", xml)) text += xml;
  text += u"\n-----\n";
  std::string utf8 = xml::utf8(text);
  if (utf8.empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0);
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

}  // namespace qebo::qbfiling

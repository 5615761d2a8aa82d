#include "CLCHSCsvXDOM.h"

#include <windows.h>
#include <winapi/qeboroot.h>
#include <xercesc/dom/DOMNode.hpp>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <xmlkit/text.h>
#include <xmlkit/write.h>

#include "Log.h"

namespace qebo::qbrecordconv {

using xercesc::DOMElement;
using xercesc::DOMNode;

CLCHSCsvXDOM::CLCHSCsvXDOM() = default;
CLCHSCsvXDOM::~CLCHSCsvXDOM() {
  cursor_ = nullptr;
  doc_.reset();
  platform_.reset();
}

int CLCHSCsvXDOM::Initialize() {
  if (!platform_) platform_ = std::make_unique<xml::Platform>();
  if (!platform_->ok()) {
    QBRC_LOG("CLCHSCsvXDOM::Initialize", "Xercesの初期化中にエラーが発生しました。");
    return -1;
  }
  return 0;
}

namespace {

// A declaration naming Shift_JIS (or its CP932 aliases) is decoded here and handed on as UTF-8.
std::string DecodeDeclaredSjis(std::string_view bytes) {
  if (bytes.substr(0, 5) != "<?xml") return std::string(bytes);
  const size_t end = bytes.find("?>");
  if (end == std::string_view::npos) return std::string(bytes);
  std::string decl(bytes.substr(0, end));
  for (auto& c : decl) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (decl.find("shift_jis") == std::string::npos && decl.find("windows-31j") == std::string::npos &&
      decl.find("cp932") == std::string::npos)
    return std::string(bytes);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + wideToUtf8(acpToWide(bytes.substr(end + 2)));
}

}  // namespace

int CLCHSCsvXDOM::LoadBytes(std::string_view bytes) {
  if (Initialize() != 0) return -1;
  cursor_ = nullptr;
  xml::ParseError error;
  doc_ = xml::parseMemory(DecodeDeclaredSjis(bytes), error,
                          {.guard = {.refuseDoctype = true, .maxDepth = 64}}, u"rar_azororere");
  if (!doc_ || !doc_->getDocumentElement()) {
    error_ = error.message;
    doc_.reset();
    return -1;
  }
  cursor_ = doc_->getDocumentElement();
  return 0;
}

int CLCHSCsvXDOM::LoadFile(std::string_view path) {
  const std::string native = nativePath(acpToWide(path));
  std::error_code ec;
  std::ifstream in(native, std::ios::binary);
  if (!std::filesystem::is_regular_file(native, ec) || !in) {
    error_ = u"file not found";
    return -1;
  }
  std::string bytes;
  try {
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  } catch (...) {
    error_ = u"file not readable";
    return -1;
  }
  return LoadBytes(bytes);
}

int CLCHSCsvXDOM::ParseString(std::u16string_view text) {
  std::string utf8 = wideToUtf8(text);
  // The source text declares UTF-16LE; its bytes are handed over as UTF-8, so the declaration
  // says so.
  if (utf8.rfind("<?xml", 0) == 0) {
    size_t end = utf8.find("?>");
    if (end != std::string::npos) utf8.replace(0, end + 2, "<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
  }
  return LoadBytes(utf8);
}

bool CLCHSCsvXDOM::SaveXml(std::string& out) const {
  if (!doc_) return false;
  auto bytes = xml::writeBytes(*doc_, {.encoding = u"UTF-8"});
  if (!bytes) return false;
  out = std::move(*bytes);
  return true;
}

std::string CLCHSCsvXDOM::GetNodeName() const {
  return cursor_ ? wideToAcp(xml::view(cursor_->getNodeName())) : std::string();
}

std::string CLCHSCsvXDOM::GetAttribute(std::u16string_view name) const {
  if (!cursor_) return {};
  std::u16string n(name);
  return wideToAcp(xml::view(cursor_->getAttribute(n.c_str())));
}

bool CLCHSCsvXDOM::HasAttribute(std::u16string_view name) const {
  std::u16string n(name);
  return cursor_ && cursor_->hasAttribute(n.c_str());
}

int CLCHSCsvXDOM::MoveFirstChild() {
  if (!cursor_) return -1;
  for (DOMNode* n = cursor_->getFirstChild(); n; n = n->getNextSibling())
    if (n->getNodeType() == DOMNode::ELEMENT_NODE) {
      cursor_ = static_cast<DOMElement*>(n);
      return 0;
    }
  return -1;
}

int CLCHSCsvXDOM::MoveNextSibling() {
  if (!cursor_) return -1;
  for (DOMNode* n = cursor_->getNextSibling(); n; n = n->getNextSibling())
    if (n->getNodeType() == DOMNode::ELEMENT_NODE) {
      cursor_ = static_cast<DOMElement*>(n);
      return 0;
    }
  return -1;
}

int CLCHSCsvXDOM::MoveParent() {
  if (!cursor_) return -1;
  DOMNode* p = cursor_->getParentNode();
  if (!p || p->getNodeType() != DOMNode::ELEMENT_NODE) return -1;
  cursor_ = static_cast<DOMElement*>(p);
  return 0;
}

bool CLCHSCsvXDOM::HasChildNodes() const { return cursor_ && cursor_->hasChildNodes(); }

}  // namespace qebo::qbrecordconv

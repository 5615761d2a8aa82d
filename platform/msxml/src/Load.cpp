// Loading: guarded parsing of outside documents, the parse error, white space, saving.
//
// Outside documents never make the parser fetch anything: external entities and DTDs are
// dropped at their declaration, so nothing can pull in a file or an address. Internal
// entities are bounded: at most 10,000 expansions, each entity at most 256 characters fully
// expanded, referring only to entities declared before it.
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>

#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <winapi/qeboroot.h>
#include <winapi/winnls.h>

#include "Dom.h"

namespace qebo::msxml {

namespace {

constexpr size_t kMaxExpansions = 10000;
constexpr size_t kMaxEntityLength = 256;

struct GuardState {
  entityDeclSAXFunc entityDecl = nullptr;
  getEntitySAXFunc getEntity = nullptr;
  std::map<std::string, size_t> lengths;  // fully expanded length of each internal entity
  size_t expansions = 0;
  const xmlChar* lastAt = nullptr;
  long refused = 0;  // our own error code when the guard stopped the parser
  std::u16string refusedText;
  std::vector<std::pair<xmlNodePtr, xmlNodePtr>> skipped;  // (parent, its last child) at each blank left out
  bool haveError = false;  // the first error, which is the one callers are told
  xmlError first{};
  std::string firstMessage;
};

void firstError(void* user, xmlErrorPtr e) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(user);
  GuardState* st = ctxt ? static_cast<GuardState*>(ctxt->_private) : nullptr;
  if (!st || !e || st->haveError || e->level < XML_ERR_ERROR) return;
  st->haveError = true;
  st->first = *e;
  st->firstMessage = e->message ? e->message : "";
  st->first.message = nullptr;
  st->first.file = nullptr;
  st->first.str1 = st->first.str2 = st->first.str3 = nullptr;
  st->first.ctxt = st->first.node = nullptr;
}

GuardState* stateOf(void* ctx) {
  return static_cast<GuardState*>(static_cast<xmlParserCtxtPtr>(ctx)->_private);
}

void refuse(void* ctx, std::u16string text) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  GuardState* st = stateOf(ctx);
  if (!st->refused) {
    st->refused = 1;
    st->refusedText = std::move(text);
  }
  xmlStopParser(ctxt);
}

size_t utf8Length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

// The fully expanded length of an entity's replacement text, or npos when it refers to an
// entity not declared before it.
size_t expandedLength(const GuardState& st, std::string_view text) {
  size_t total = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == '&') {
      size_t end = text.find(';', i);
      if (end == std::string_view::npos) return std::string_view::npos;
      std::string name(text.substr(i + 1, end - i - 1));
      if (!name.empty() && name[0] == '#') {
        total += 1;
      } else if (name == "lt" || name == "gt" || name == "amp" || name == "apos" || name == "quot") {
        total += 1;
      } else {
        auto it = st.lengths.find(name);
        if (it == st.lengths.end()) return std::string_view::npos;
        total += it->second;
      }
      i = end + 1;
    } else {
      size_t j = text.find('&', i);
      if (j == std::string_view::npos) j = text.size();
      total += utf8Length(text.substr(i, j - i));
      i = j;
    }
  }
  return total;
}

void guardEntityDecl(void* ctx, const xmlChar* name, int type, const xmlChar* publicId,
                     const xmlChar* systemId, xmlChar* content) {
  GuardState* st = stateOf(ctx);
  // External entities are never declared, so they are never fetched.
  if (type != XML_INTERNAL_GENERAL_ENTITY && type != XML_INTERNAL_PARAMETER_ENTITY) return;
  if (type == XML_INTERNAL_GENERAL_ENTITY) {
    std::string_view text = content ? reinterpret_cast<const char*>(content) : "";
    size_t n = expandedLength(*st, text);
    if (n == std::string_view::npos) {
      refuse(ctx, u"エンティティ '" + wide(name) + u"' は前に宣言されていないエンティティを参照しています。");
      return;
    }
    if (n > kMaxEntityLength) {
      refuse(ctx, u"エンティティ '" + wide(name) + u"' の展開後の長さが上限を超えています。");
      return;
    }
    st->lengths.emplace(reinterpret_cast<const char*>(name), n);
  }
  st->entityDecl(ctx, name, type, publicId, systemId, content);
}

xmlEntityPtr guardGetEntity(void* ctx, const xmlChar* name) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  GuardState* st = stateOf(ctx);
  xmlEntityPtr e = st->getEntity(ctx, name);
  if (e && e->etype == XML_INTERNAL_GENERAL_ENTITY && ctxt->inSubset == 0) {
    const xmlChar* at = ctxt->input ? ctxt->input->cur : nullptr;
    if (at != st->lastAt) {
      st->lastAt = at;
      if (++st->expansions > kMaxExpansions) {
        refuse(ctx, u"エンティティの展開回数が上限を超えています。");
        return nullptr;
      }
    }
  }
  return e;
}

void blankSkipped(void* ctx, const xmlChar*, int) {
  auto* ctxt = static_cast<xmlParserCtxtPtr>(ctx);
  if (ctxt->node) stateOf(ctx)->skipped.emplace_back(ctxt->node, ctxt->node->last);
}

xmlParserInputPtr refuseResolve(void*, const xmlChar*, const xmlChar*) { return nullptr; }
void noExternalSubset(void*, const xmlChar*, const xmlChar*, const xmlChar*) {}

// The error code and text a caller sees for a libxml2 error.
struct Mapped {
  long code;
  std::u16string reason;
};

Mapped mapError(const xmlError* e) {
  std::u16string detail = e && e->message ? wide(BAD_CAST e->message) : u"";
  while (!detail.empty() && (detail.back() == u'\n' || detail.back() == u' ')) detail.pop_back();
  switch (e ? e->code : 0) {
    case XML_ERR_DOCUMENT_EMPTY:
      return {static_cast<long>(0xC00CE558), u"XML 文書には最上位の要素が必要です。"};
    case XML_ERR_TAG_NAME_MISMATCH:
      return {static_cast<long>(0xC00CE56D), u"終了タグが開始タグと一致しません。"};
    case XML_ERR_DOCUMENT_END:
      return {static_cast<long>(0xC00CE555), u"XML 文書で許可される最上位の要素は一つだけです。"};
    case XML_ERR_INVALID_CHAR:
    case XML_ERR_INVALID_CHARREF:
      return {static_cast<long>(0xC00CE508), u"テキストの内容に無効な文字が見つかりました。"};
    case XML_ERR_TAG_NOT_FINISHED:
      return {static_cast<long>(0xC00CE569), u"閉じられていないタグがあります。"};
    case XML_ERR_UNDECLARED_ENTITY:
      return {static_cast<long>(0xC00CE002), u"宣言されていないエンティティが参照されています。"};
    default:
      return {static_cast<long>(0xC00CE501), u"XML 文書の書式が正しくありません。(" + detail + u")"};
  }
}

// The line `line` (1-based) of the source.
std::u16string sourceLine(std::string_view bytes, long line) {
  size_t start = 0;
  for (long l = 1; l < line && start < bytes.size(); ++l) {
    size_t nl = bytes.find('\n', start);
    if (nl == std::string_view::npos) return {};
    start = nl + 1;
  }
  size_t end = bytes.find('\n', start);
  std::string_view text =
      bytes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  return utf8ToWide(text);
}

bool isBlank(const xmlChar* s) {
  if (!s) return true;
  for (; *s; ++s)
    if (*s != ' ' && *s != '\t' && *s != '\n' && *s != '\r') return false;
  return true;
}

// Drops text nodes of white space only, as a document that does not keep white space shows them;
// the node after one remembers it, for the spaces of `text`.
void stripBlanks(xmlNodePtr n, bool preserve) {
  xmlNodePtr c = n->children;
  while (c) {
    xmlNodePtr next = c->next;
    if (c->type == XML_TEXT_NODE && !preserve && isBlank(c->content)) {
      if (next) next->extra |= kSpaceBefore;
      xmlUnlinkNode(c);
      xmlFreeNode(c);
    } else if (c->type == XML_ELEMENT_NODE) {
      bool keep = preserve;
      if (xmlChar* sp = xmlGetNsProp(c, BAD_CAST "space", XML_XML_NAMESPACE)) {
        keep = xmlStrEqual(sp, BAD_CAST "preserve");
        xmlFree(sp);
      }
      stripBlanks(c, keep);
    }
    c = next;
  }
}

// The pseudo-attributes of an XML declaration at the start of `utf8`, if there is one.
std::optional<std::string> declarationOf(std::string_view utf8) {
  if (utf8.substr(0, 3) == "\xEF\xBB\xBF") utf8.remove_prefix(3);
  if (utf8.size() < 6 || utf8.substr(0, 5) != "<?xml" || !std::strchr(" \t\r\n", utf8[5]))
    return std::nullopt;
  size_t end = utf8.find("?>");
  if (end == std::string_view::npos) return std::nullopt;
  std::string_view body = utf8.substr(5, end - 5);
  while (!body.empty() && std::strchr(" \t\r\n", body.front())) body.remove_prefix(1);
  while (!body.empty() && std::strchr(" \t\r\n", body.back())) body.remove_suffix(1);
  return std::string(body);
}

std::string lower(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c += 32;
  return s;
}

// The encoding named by a declaration's pseudo-attributes ("" when none).
std::string encodingOf(std::string_view decl) {
  size_t p = decl.find("encoding");
  if (p == std::string_view::npos) return {};
  size_t q = decl.find_first_of("\"'", p);
  if (q == std::string_view::npos) return {};
  size_t e = decl.find(decl[q], q + 1);
  if (e == std::string_view::npos) return {};
  return lower(std::string(decl.substr(q + 1, e - q - 1)));
}

bool isShiftJis(const std::string& enc) {
  return enc == "shift_jis" || enc == "shift-jis" || enc == "x-sjis" || enc == "sjis" ||
         enc == "windows-31j" || enc == "cp932" || enc == "ms932";
}

}  // namespace

HRESULT Document::loadBytes(std::string_view input, bool fromString, std::u16string_view source) {
  parse = ParseInfo{};
  parse.url = std::u16string(source);
  // Japanese documents are read with the Windows code page, which the parser's converter lacks.
  std::string converted;
  std::string_view bytes = input;
  const char* forced = fromString ? "UTF-8" : nullptr;
  if (!fromString && input.size() >= 2 && !(static_cast<unsigned char>(input[0]) >= 0xFE)) {
    if (auto decl = declarationOf(input); decl && isShiftJis(encodingOf(*decl))) {
      converted = wideToUtf8(acpToWide(input));
      bytes = converted;
      forced = "UTF-8";
    }
  }

  if (bytes.empty()) {
    // Nothing was read: no position.
    parse.errorCode = static_cast<long>(0xC00CE558);
    parse.reason = u"XML 文書には最上位の要素が必要です。\r\n";
    replaceTree(xmlNewDoc(BAD_CAST "1.0"));
    return S_FALSE;
  }
  xmlParserCtxtPtr ctxt = xmlCreateMemoryParserCtxt(bytes.data(), static_cast<int>(bytes.size()));
  if (!ctxt) return E_OUTOFMEMORY;
  // White space only text is left out while parsing; what the parser's rule keeps goes later.
  xmlCtxtUseOptions(ctxt, XML_PARSE_NOENT | XML_PARSE_NONET | XML_PARSE_BIG_LINES |
                              (forced ? XML_PARSE_IGNORE_ENC : 0) |
                              (settings.preserveWhiteSpace ? 0 : XML_PARSE_NOBLANKS));
  if (forced) xmlSwitchEncoding(ctxt, XML_CHAR_ENCODING_UTF8);
  GuardState st;
  st.entityDecl = ctxt->sax->entityDecl;
  st.getEntity = ctxt->sax->getEntity;
  ctxt->sax->entityDecl = guardEntityDecl;
  ctxt->sax->getEntity = guardGetEntity;
  ctxt->sax->resolveEntity = refuseResolve;
  ctxt->sax->externalSubset = noExternalSubset;
  ctxt->sax->serror = firstError;
  if (!settings.preserveWhiteSpace) ctxt->sax->ignorableWhitespace = blankSkipped;
  ctxt->_private = &st;
  xmlParseDocument(ctxt);
  xmlDocPtr doc = ctxt->myDoc;
  ctxt->myDoc = nullptr;
  const bool ok = doc && ctxt->wellFormed && !st.refused;
  if (!ok) {
    if (st.haveError) st.first.message = st.firstMessage.data();
    const xmlError* e = st.haveError ? &st.first : xmlCtxtGetLastError(ctxt);
    if (st.refused) {
      parse.errorCode = static_cast<long>(0xC00CE501);
      parse.reason = st.refusedText;
    } else {
      Mapped m = mapError(e);
      parse.errorCode = m.code;
      parse.reason = m.reason;
    }
    parse.reason += u"\r\n";
    if (e) {
      parse.line = e->line;
      parse.linepos = e->int2;
      parse.srcText = sourceLine(bytes, e->line);
    }
    if (ctxt->input) parse.filepos = static_cast<long>(ctxt->input->cur - ctxt->input->base);
    if (doc) xmlFreeDoc(doc);
    xmlFreeParserCtxt(ctxt);
    replaceTree(xmlNewDoc(BAD_CAST "1.0"));
    return S_FALSE;
  }
  xmlFreeParserCtxt(ctxt);
  // The node after white space the parser left out remembers it, for the spaces of `text`.
  for (auto [parent, last] : st.skipped)
    if (xmlNodePtr next = last ? last->next : parent->children) next->extra |= kSpaceBefore;
  stripBlanks(reinterpret_cast<xmlNodePtr>(doc), settings.preserveWhiteSpace);
  // The declaration is a node of the document, as callers see it.
  std::string_view head = bytes;
  std::string headUtf8;
  if (head.size() >= 2 && (static_cast<unsigned char>(head[0]) >= 0xFE)) {
    // UTF-16 input: look at its start as UTF-8.
    std::u16string w;
    bool le = static_cast<unsigned char>(head[0]) == 0xFF;
    for (size_t i = 2; i + 1 < head.size() && w.size() < 400; i += 2)
      w.push_back(le ? static_cast<char16_t>((unsigned char)head[i] | ((unsigned char)head[i + 1] << 8))
                     : static_cast<char16_t>(((unsigned char)head[i] << 8) | (unsigned char)head[i + 1]));
    headUtf8 = wideToUtf8(w);
    head = headUtf8;
  }
  if (auto decl = declarationOf(head)) {
    xmlNodePtr pi = xmlNewDocPI(doc, BAD_CAST "xml", X(*decl));
    xmlNodePtr root = reinterpret_cast<xmlNodePtr>(doc);
    if (root->children)
      xmlAddPrevSibling(root->children, pi);
    else
      xmlAddChild(root, pi);
  }
  replaceTree(doc);
  url = std::u16string(source);
  return S_OK;
}

// The native path of what `load` and `save` name: a path or a "file:" address.
std::string localPath(std::u16string_view where) {
  std::u16string w(where);
  if (w.size() >= 7 && (w.compare(0, 7, u"file://") == 0 || w.compare(0, 7, u"FILE://") == 0)) {
    w.erase(0, 7);
    if (w.size() >= 3 && w[0] == u'/' && w[2] == u':') w.erase(0, 1);
    // %XX escapes of the address.
    std::u16string out;
    for (size_t i = 0; i < w.size(); ++i) {
      if (w[i] == u'%' && i + 2 < w.size() && isxdigit(w[i + 1]) && isxdigit(w[i + 2])) {
        out.push_back(
            static_cast<char16_t>(std::stoi(std::string{char(w[i + 1]), char(w[i + 2])}, nullptr, 16)));
        i += 2;
      } else {
        out.push_back(w[i]);
      }
    }
    w = out;
  }
  return nativePath(w);
}

bool isRemote(std::u16string_view where) {
  size_t colon = where.find(u"://");
  if (colon == std::u16string_view::npos || colon < 2) return false;
  std::string scheme = lower(narrow(where.substr(0, colon)));
  return scheme != "file";
}

bool readFile(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream s;
  s << in.rdbuf();
  out = s.str();
  return true;
}

// The bytes `save` writes: the document's text in its declared encoding.
std::string savedBytes(const Node& n) {
  std::u16string text;
  std::string enc;
  if (n.domType() == NODE_DOCUMENT) {
    for (xmlNodePtr c = n.xml()->children; c; c = c->next) {
      if (c->type == XML_PI_NODE && xmlStrEqual(c->name, BAD_CAST "xml")) {
        std::string decl = c->content ? reinterpret_cast<const char*>(c->content) : "";
        enc = encodingOf(decl);
        text += u"<?xml " + utf8ToWide(decl) + u"?>\r\n";
      } else {
        text += xmlOf(c) + u"\r\n";
      }
    }
  } else {
    text = xmlOf(n.xml());
  }
  if (isShiftJis(enc)) return wideToAcp(text);
  if (enc == "utf-16" || enc == "unicode") {
    std::string out = "\xFF\xFE";
    for (char16_t c : text) {
      out.push_back(static_cast<char>(c & 0xFF));
      out.push_back(static_cast<char>(c >> 8));
    }
    return out;
  }
  return wideToUtf8(text);
}

}  // namespace qebo::msxml

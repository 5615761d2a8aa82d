// The `xml` and `text` forms of nodes.
#include <libxml/tree.h>
#include <winapi/winnls.h>

#include "Dom.h"

namespace qebo::msxml {

namespace {

// Namespace declarations in scope while writing: (prefix, uri) pairs.
using Scope = std::vector<std::pair<std::string, std::string>>;

const char* str(const xmlChar* s) { return s ? reinterpret_cast<const char*>(s) : ""; }

void escapeInto(std::string& out, const xmlChar* s, bool attribute) {
  for (const char* p = str(s); *p; ++p) {
    switch (*p) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        if (attribute)
          out += '>';
        else
          out += "&gt;";
        break;
      case '"':
        if (attribute)
          out += "&quot;";
        else
          out += '"';
        break;
      case '\n':
        out += attribute ? "&#xA;" : "\r\n";
        break;
      case '\r':
        out += attribute ? "&#xD;" : "\r";
        break;
      case '\t':
        out += attribute ? "&#x9;" : "\t";
        break;
      default:
        out += *p;
    }
  }
}

std::string qname(xmlNodePtr n) {
  std::string q;
  if (n->ns && n->ns->prefix) {
    q = str(n->ns->prefix);
    q += ':';
  }
  return q + str(n->name);
}

bool declared(const Scope& scope, const std::string& prefix, const std::string& uri) {
  for (auto it = scope.rbegin(); it != scope.rend(); ++it)
    if (it->first == prefix) return it->second == uri;
  return prefix.empty() && uri.empty();
}

void declare(std::string& out, Scope& scope, const std::string& prefix, const std::string& uri) {
  out += prefix.empty() ? " xmlns" : " xmlns:" + prefix;
  out += "=\"";
  escapeInto(out, BAD_CAST uri.c_str(), true);
  out += '"';
  scope.emplace_back(prefix, uri);
}

void attrValue(std::string& out, xmlNodePtr a) {
  for (xmlNodePtr c = a->children; c; c = c->next) {
    if (c->type == XML_TEXT_NODE) {
      escapeInto(out, c->content, true);
    } else if (c->type == XML_ENTITY_REF_NODE) {
      out += '&';
      out += str(c->name);
      out += ';';
    }
  }
}

void write(std::string& out, xmlNodePtr n, Scope& scope);

void writeChildren(std::string& out, xmlNodePtr n, Scope& scope) {
  for (xmlNodePtr c = n->children; c; c = c->next) write(out, c, scope);
}

void writeElement(std::string& out, xmlNodePtr n, Scope& scope) {
  size_t mark = scope.size();
  std::string name = qname(n);
  out += '<';
  out += name;
  for (xmlNsPtr d = n->nsDef; d; d = d->next) declare(out, scope, str(d->prefix), str(d->href));
  if (n->ns && !declared(scope, str(n->ns->prefix), str(n->ns->href)))
    declare(out, scope, str(n->ns->prefix), str(n->ns->href));
  else if (!n->ns && !declared(scope, "", ""))
    declare(out, scope, "", "");
  for (xmlAttrPtr a = n->properties; a; a = a->next) {
    auto* an = reinterpret_cast<xmlNodePtr>(a);
    if (a->ns && a->ns->prefix && !xmlStrEqual(a->ns->prefix, BAD_CAST "xml") &&
        !declared(scope, str(a->ns->prefix), str(a->ns->href)))
      declare(out, scope, str(a->ns->prefix), str(a->ns->href));
    out += ' ';
    out += qname(an);
    out += "=\"";
    attrValue(out, an);
    out += '"';
  }
  if (!n->children) {
    out += "/>";
  } else {
    out += '>';
    writeChildren(out, n, scope);
    out += "</";
    out += name;
    out += '>';
  }
  scope.resize(mark);
}

void write(std::string& out, xmlNodePtr n, Scope& scope) {
  switch (n->type) {
    case XML_ELEMENT_NODE:
      writeElement(out, n, scope);
      break;
    case XML_ATTRIBUTE_NODE:
      out += qname(n);
      out += "=\"";
      attrValue(out, n);
      out += '"';
      break;
    case XML_TEXT_NODE:
      escapeInto(out, n->content, false);
      break;
    case XML_CDATA_SECTION_NODE:
      out += "<![CDATA[";
      out += str(n->content);
      out += "]]>";
      break;
    case XML_COMMENT_NODE:
      out += "<!--";
      out += str(n->content);
      out += "-->";
      break;
    case XML_PI_NODE:
      out += "<?";
      out += str(n->name);
      if (n->content && *n->content) {
        out += ' ';
        out += str(n->content);
      }
      out += "?>";
      break;
    case XML_ENTITY_REF_NODE:
      out += '&';
      out += str(n->name);
      out += ';';
      break;
    case XML_DTD_NODE: {
      auto* d = reinterpret_cast<xmlDtdPtr>(n);
      out += "<!DOCTYPE ";
      out += str(d->name);
      if (d->ExternalID) {
        out += " PUBLIC \"";
        out += str(d->ExternalID);
        out += "\" \"";
        out += str(d->SystemID);
        out += '"';
      } else if (d->SystemID) {
        out += " SYSTEM \"";
        out += str(d->SystemID);
        out += '"';
      }
      out += '>';
      break;
    }
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
      for (xmlNodePtr c = n->children; c; c = c->next) {
        if (c->type == XML_PI_NODE && xmlStrEqual(c->name, BAD_CAST "xml")) {
          // The text of a document is Unicode: its declaration names no encoding.
          out += "<?xml ";
          std::string decl = str(c->content);
          size_t p = decl.find("encoding");
          if (p != std::string::npos) {
            size_t q = decl.find_first_of("\"'", p);
            size_t e = q == std::string::npos ? q : decl.find(decl[q], q + 1);
            if (e != std::string::npos) {
              size_t from = p;
              while (from > 0 && (decl[from - 1] == ' ' || decl[from - 1] == '\t')) --from;
              decl.erase(from, e + 1 - from);
            }
          }
          out += decl;
          out += "?>";
        } else {
          write(out, c, scope);
        }
        out += "\r\n";
      }
      break;
    case XML_DOCUMENT_FRAG_NODE:
      writeChildren(out, n, scope);
      break;
    default:
      break;
  }
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

struct TextJoin {
  std::string out;
  bool pendingSpace = false;
  void add(std::string_view s, bool preserve) {
    if (preserve) {
      out += s;
      return;
    }
    size_t b = 0, e = s.size();
    while (b < e && isSpace(s[b])) ++b;
    while (e > b && isSpace(s[e - 1])) --e;
    if (b == e) {
      if (!s.empty()) pendingSpace = true;
      return;
    }
    if (!out.empty() && (pendingSpace || b > 0)) out += ' ';
    out += s.substr(b, e - b);
    pendingSpace = e < s.size();
  }
};

void collectText(TextJoin& j, xmlNodePtr n, bool preserve) {
  for (xmlNodePtr c = n->children; c; c = c->next) {
    if (c->extra & kSpaceBefore) j.pendingSpace = true;
    switch (c->type) {
      case XML_TEXT_NODE:
      case XML_CDATA_SECTION_NODE:
        j.add(str(c->content), preserve || c->type == XML_CDATA_SECTION_NODE);
        break;
      case XML_ELEMENT_NODE:
      case XML_ENTITY_REF_NODE:
        collectText(j, c, preserve);
        break;
      default:
        break;
    }
  }
}

}  // namespace

std::u16string xmlOf(xmlNodePtr n) {
  std::string out;
  Scope scope;
  // A node written alone declares the namespaces it uses (those in scope above it are not there).
  write(out, n, scope);
  return utf8ToWide(out);
}

std::u16string textOf(xmlNodePtr n, bool preserve) {
  switch (n->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE: {
      TextJoin j;
      j.add(str(n->content), preserve || n->type == XML_CDATA_SECTION_NODE);
      return utf8ToWide(j.out);
    }
    case XML_COMMENT_NODE:
    case XML_PI_NODE:
      return utf8ToWide(str(n->content));
    case XML_ATTRIBUTE_NODE: {
      xmlChar* v = xmlNodeGetContent(n);
      std::u16string s = utf8ToWide(str(v));
      xmlFree(v);
      return s;
    }
    case XML_DTD_NODE:
      return {};
    default: {
      TextJoin j;
      collectText(j, n, preserve);
      return utf8ToWide(j.out);
    }
  }
}

}  // namespace qebo::msxml

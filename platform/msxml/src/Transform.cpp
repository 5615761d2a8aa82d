// Transforms through libxslt, and the built-in style sheet that shows any document as a page.
#include <libxslt/security.h>
#include <libxslt/transform.h>
#include <libxslt/xsltInternals.h>
#include <libxslt/xsltutils.h>
#include <winapi/winnls.h>

#include "Dom.h"

namespace qebo::msxml {

namespace {

void clearMarks(xmlNodePtr n) {
  for (; n; n = n->next) {
    n->extra &= ~kSpaceBefore;
    if (n->type == XML_ELEMENT_NODE) clearMarks(n->children);
  }
}

// Drops our declaration nodes, which libxslt would take for processing instructions, and our
// marks in the nodes.
void dropDeclaration(xmlDocPtr d) {
  clearMarks(d->children);
  for (xmlNodePtr c = d->children; c;) {
    xmlNodePtr next = c->next;
    if (c->type == XML_PI_NODE && xmlStrEqual(c->name, BAD_CAST "xml")) {
      xmlUnlinkNode(c);
      xmlFreeNode(c);
    }
    c = next;
  }
}

// A copy the transform may change: the whole document, or a document made of the node alone.
xmlDocPtr sourceCopy(const Node& n) {
  xmlDocPtr d;
  if (n.domType() == NODE_DOCUMENT) {
    d = xmlCopyDoc(reinterpret_cast<xmlDocPtr>(n.xml()), 1);
  } else {
    d = xmlNewDoc(BAD_CAST "1.0");
    if (!d) throw std::bad_alloc();
    xmlNodePtr copy = xmlDocCopyNode(n.xml(), d, 1);
    if (!copy || copy->type != XML_ELEMENT_NODE) {
      if (copy) xmlFreeNode(copy);
      xmlFreeDoc(d);
      fail(E_INVALIDARG, u"この種類のノードは変換できません。");
    }
    xmlDocSetRootElement(d, copy);
  }
  if (!d) throw std::bad_alloc();
  dropDeclaration(d);
  return d;
}

struct Result {
  xsltStylesheetPtr style = nullptr;
  xmlDocPtr doc = nullptr;
  ~Result() {
    if (doc) xmlFreeDoc(doc);
    if (style) xsltFreeStylesheet(style);
  }
};

void quiet(void*, const char*, ...) {}

void run(const Node& source, const Node& styleNode, Result& r) {
  xmlDocPtr sd;
  if (styleNode.domType() == NODE_DOCUMENT) {
    sd = xmlCopyDoc(reinterpret_cast<xmlDocPtr>(styleNode.xml()), 1);
  } else {
    sd = sourceCopy(styleNode);
  }
  if (!sd) throw std::bad_alloc();
  dropDeclaration(sd);
  if (!xmlDocGetRootElement(sd)) {
    xmlFreeDoc(sd);
    fail(E_FAIL, u"スタイルシートが空です。");
  }
  xsltSetGenericErrorFunc(nullptr, quiet);
  r.style = xsltParseStylesheetDoc(sd);
  if (!r.style) {
    xmlFreeDoc(sd);
    fail(E_FAIL, u"スタイルシートが正しくありません。");
  }
  xmlDocPtr src = sourceCopy(source);
  xsltTransformContextPtr ctxt = xsltNewTransformContext(r.style, src);
  if (!ctxt) {
    xmlFreeDoc(src);
    throw std::bad_alloc();
  }
  // A style sheet reads nothing from the network and writes nothing anywhere.
  xsltSecurityPrefsPtr sec = xsltNewSecurityPrefs();
  xsltSetSecurityPrefs(sec, XSLT_SECPREF_WRITE_FILE, xsltSecurityForbid);
  xsltSetSecurityPrefs(sec, XSLT_SECPREF_CREATE_DIRECTORY, xsltSecurityForbid);
  xsltSetSecurityPrefs(sec, XSLT_SECPREF_READ_NETWORK, xsltSecurityForbid);
  xsltSetSecurityPrefs(sec, XSLT_SECPREF_WRITE_NETWORK, xsltSecurityForbid);
  xsltSetCtxtSecurityPrefs(sec, ctxt);
  xsltSetTransformErrorFunc(ctxt, nullptr, quiet);
  r.doc = xsltApplyStylesheetUser(r.style, src, nullptr, nullptr, nullptr, ctxt);
  const bool failed = ctxt->state == XSLT_STATE_ERROR || ctxt->state == XSLT_STATE_STOPPED;
  xsltFreeTransformContext(ctxt);
  xsltFreeSecurityPrefs(sec);
  xmlFreeDoc(src);
  if (!r.doc || failed) fail(E_FAIL, u"変換に失敗しました。");
}

}  // namespace

std::u16string transformToText(const Node& source, const Node& style) {
  Result r;
  run(source, style, r);
  xmlChar* buf = nullptr;
  int len = 0;
  if (xsltSaveResultToString(&buf, &len, r.doc, r.style) != 0) fail(E_FAIL, u"変換の結果を書き出せません。");
  std::string out(buf ? reinterpret_cast<const char*>(buf) : "", static_cast<size_t>(len));
  xmlFree(buf);
  const bool text = r.style->method && xmlStrEqual(r.style->method, BAD_CAST "text");
  if (!text && !out.empty() && out.back() == '\n') out.pop_back();
  // The result is Unicode text: its declaration says so.
  if (out.rfind("<?xml ", 0) == 0) {
    size_t end = out.find("?>");
    if (end != std::string::npos) {
      std::string decl = out.substr(0, end);
      size_t enc = decl.find(" encoding=");
      if (enc != std::string::npos) {
        size_t q = enc + 10;
        size_t e = decl.find(decl[q], q + 1);
        decl.replace(enc, e + 1 - enc, " encoding=\"UTF-16\"");
      } else {
        size_t ver = decl.find("version=");
        size_t e = ver == std::string::npos ? ver : decl.find(decl[ver + 8], ver + 9);
        if (e != std::string::npos) decl.insert(e + 1, " encoding=\"UTF-16\"");
      }
      out.replace(0, end, decl);
      size_t after = decl.size() + 2;
      if (out.size() > after && out[after] == '\n') out.erase(after, 1);
    }
  }
  return utf8ToWide(out);
}

void transformToDocument(const Node& source, const Node& style, Document& target) {
  Result r;
  run(source, style, r);
  xmlDocPtr d = r.doc;
  r.doc = nullptr;
  target.replaceTree(d);
  target.parse = ParseInfo{};
}

// Shows a document as a page: elements, attributes and text indented, markup in colour.
extern const char kDefaultStyleSheet[] = R"XSL(<?xml version="1.0"?>
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="UTF-8"/>
  <xsl:template match="/">
    <html>
      <head>
        <style>
          body { font-family: monospace; font-size: 10pt; }
          .e { margin-left: 1.5em; }
          .t { color: #990000; }
          .a { color: #990000; }
          .v { color: #000000; font-weight: bold; }
          .m { color: #0000ff; }
          .c { color: #888888; }
        </style>
      </head>
      <body><xsl:apply-templates/></body>
    </html>
  </xsl:template>
  <xsl:template match="processing-instruction()">
    <div class="e"><span class="m">&lt;?</span><span class="t"><xsl:value-of select="name()"/></span>
      <xsl:text> </xsl:text><span class="v"><xsl:value-of select="."/></span><span class="m">?&gt;</span></div>
  </xsl:template>
  <xsl:template match="comment()">
    <div class="e"><span class="c">&lt;!--<xsl:value-of select="."/>--&gt;</span></div>
  </xsl:template>
  <xsl:template match="@*">
    <xsl:text> </xsl:text><span class="a"><xsl:value-of select="name()"/></span><span class="m">="</span>
    <span class="v"><xsl:value-of select="."/></span><span class="m">"</span>
  </xsl:template>
  <xsl:template match="text()">
    <div class="e"><span class="v"><xsl:value-of select="."/></span></div>
  </xsl:template>
  <xsl:template match="*">
    <div class="e">
      <span class="m">&lt;</span><span class="t"><xsl:value-of select="name()"/></span>
      <xsl:apply-templates select="@*"/>
      <xsl:choose>
        <xsl:when test="node()">
          <span class="m">&gt;</span>
          <xsl:apply-templates/>
          <span class="m">&lt;/</span><span class="t"><xsl:value-of select="name()"/></span><span class="m">&gt;</span>
        </xsl:when>
        <xsl:otherwise><span class="m"> /&gt;</span></xsl:otherwise>
      </xsl:choose>
    </div>
  </xsl:template>
</xsl:stylesheet>
)XSL";

}  // namespace qebo::msxml

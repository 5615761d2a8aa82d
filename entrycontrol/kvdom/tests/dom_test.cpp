// Nodes, validation levels, content models, required content and undo, on declarations made
// by hand.
#include <gtest/gtest.h>

#include "kvdom.h"
#include "model.h"

namespace qebo::kvdom::test {
namespace {

// Builds an element of the given model with the children named in the list and asks the DFA.
bool Valid(const std::string& model, const std::vector<std::string>& children) {
  CDOMDocument doc;
  Declare(doc, "p", model);
  CDOMElement* p = doc.CreateElement(u"p");
  for (auto& c : children) {
    if (c == "#text")
      p->AppendChild(doc.CreateTextNode(u"x"));
    else if (c == "#cdata")
      p->AppendChild(doc.CreateCDATASection(u"x"));
    else if (c == "#comment")
      p->AppendChild(doc.CreateComment(u"x"));
    else
      p->AppendChild(doc.CreateElement(W(c)));
  }
  return doc.ValidateChildren(p) != 0;
}

TEST(ContentModel, AcceptsAndRejects) {
  struct Case {
    std::string model;
    std::vector<std::string> children;
    bool valid;
  } cases[] = {
      {"(a,b,c)", {"a", "b", "c"}, true},
      {"(a,b,c)", {"a", "c"}, false},
      {"(a,b,c)", {"a", "#comment", "b", "c"}, true},
      {"(a|b)+", {"a", "b", "a"}, true},
      {"(a|b)+", {}, false},
      {"(#PCDATA|a)*", {"#text", "a", "#text", "a"}, true},
      {"(#PCDATA|a)*", {}, true},
      {"(#PCDATA|a)*", {"#cdata", "a"}, true},
      {"(#PCDATA|a)*", {"b"}, false},
      {"(a,b?,(c|d)+)", {"a", "d", "c"}, true},
      {"(a,b?,(c|d)+)", {"a", "b"}, false},
      {"(a*,b)", {"a", "a", "a", "b"}, true},
      {"(a*,b)", {"b", "a"}, false},
      {"(a&b)", {"a", "b"}, false},
      {"(a&b)?", {}, true},
      {"EMPTY", {}, true},
      {"EMPTY", {"#text"}, false},
      {"CDATA", {"a"}, false},
      {"CDATA", {"#text"}, true},
      {"ANY", {"z", "#text"}, true},
  };
  for (auto& c : cases) EXPECT_EQ(Valid(c.model, c.children), c.valid) << c.model << " " << c.children.size();
}

TEST(ContentModel, RequiredContent) {
  struct Case {
    std::string model, built;
    int result;
  } cases[] = {
      {"(a,b?,(c|d),e+)", "a c e", 1},
      {"(a|b?)", "", 1},
      {"(#PCDATA|a)*", "", 1},
  };
  for (auto& c : cases) {
    CDOMDocument doc;
    Declare(doc, "p", c.model);
    for (auto n : {"a", "b", "c", "d", "e"}) Declare(doc, n, "(#PCDATA)");
    CDOMElement* p = doc.CreateElement(u"p");
    EXPECT_EQ(doc.BuildRequiredContent(p), c.result) << c.model;
    EXPECT_EQ(Children(p), c.built) << c.model;
  }
  // A model that needs its own element type ends with a failure; what was built stays.
  CDOMDocument doc;
  Declare(doc, "a", "(b)");
  Declare(doc, "b", "(b)");
  CDOMElement* a = doc.CreateElement(u"a");
  EXPECT_EQ(doc.BuildRequiredContent(a), 0);
  ASSERT_EQ(Children(a), "b");
  EXPECT_EQ(Children(a->GetFirstChild()), "b");
  EXPECT_EQ(doc.CreateElement(u"a", true), nullptr);
}

TEST(Level3, InsertOutsideTheModelIsRolledBack) {
  CDOMDocument doc;
  Declare(doc, "p", "(a,b,c)");
  for (auto n : {"a", "b", "c"}) Declare(doc, n, "EMPTY");
  CDOMElement* p = doc.CreateElement(u"p");
  CDOMElement* a = doc.CreateElement(u"a");
  CDOMElement* c = doc.CreateElement(u"c");
  p->AppendChild(a);
  p->AppendChild(c);
  size_t undoBefore = doc.History().UndoCount();
  doc.validationLevel = 3;
  // b after c breaks the model: code 13, the tree as before, no redo left.
  try {
    p->AppendChild(doc.CreateElement(u"b"));
    FAIL();
  } catch (const CDOMException& e) {
    EXPECT_EQ(e.GetCode(), 13);
    EXPECT_EQ(e.GetMessage(), u"内容モデルが不正です。");
  }
  EXPECT_EQ(Children(p), "a c");
  EXPECT_EQ(doc.History().UndoCount(), undoBefore);
  EXPECT_EQ(doc.History().RedoCount(), 0u);
  // b between them is accepted.
  EXPECT_NE(p->InsertBefore(doc.CreateElement(u"b"), c), nullptr);
  EXPECT_EQ(Children(p), "a b c");
  // A name the model does not know: code 12 with both names, nothing inserted.
  try {
    p->AppendChild(doc.CreateElement(u"x"));
    FAIL();
  } catch (const CDOMException& e) {
    EXPECT_EQ(e.GetCode(), 12);
    EXPECT_EQ(e.GetMessage(), u"p の子要素として x を持つことは出来ません。");
  }
  // Removing a required child is rolled back too.
  EXPECT_THROW(p->RemoveChild(a), CDOMException);
  EXPECT_EQ(Children(p), "a b c");
  // With recording off a broken insert is still taken back, and no older edit is undone.
  doc.recording = false;
  EXPECT_THROW(p->AppendChild(doc.CreateElement(u"a")), CDOMException);
  EXPECT_EQ(Children(p), "a b c");
}

TEST(Values, ChecksByLevel) {
  CDOMDocument doc;
  Declare(doc, "e", "(#PCDATA)");
  DeclareAttr(doc, "e", "c", CDOMAttlistDecl::CDATA);
  DeclareAttr(doc, "e", "n", CDOMAttlistDecl::NAME);
  DeclareAttr(doc, "e", "t", CDOMAttlistDecl::NMTOKENS);
  DeclareAttr(doc, "e", "g", CDOMAttlistDecl::NAME_TOKEN_GROUP, {"x", "y"});
  DeclareAttr(doc, "e", "r", CDOMAttlistDecl::IDREFS);
  CDOMComment* comment = doc.CreateComment(u"");
  CDOMProcessingInstruction* pi = doc.CreateProcessingInstruction(u"t", u"");
  comment->SetNodeValue(u"a--b");  // level 0: no check
  EXPECT_EQ(comment->GetNodeValue(), u"a--b");
  doc.validationLevel = 1;
  try {
    comment->SetNodeValue(u"x--y");
    FAIL();
  } catch (const CDOMException& e) {
    EXPECT_EQ(e.GetCode(), 5);
    EXPECT_EQ(e.GetMessage(), u"文字列に、不正な文字列が含まれています(\"--\")。");
  }
  EXPECT_EQ(comment->GetNodeValue(), u"a--b");
  EXPECT_THROW(pi->SetNodeValue(u"a>b"), CDOMException);
  CDOMElement* e = doc.CreateElement(u"e");
  e->SetNodeValue(u"ignored");
  EXPECT_EQ(e->GetNodeValue(), u"");

  doc.validationLevel = 2;
  struct Case {
    const char16_t* name;
    const char16_t* value;
    bool ok;
    const char16_t* stored;
  } cases[] = {
      {u"c", u"say \"hi\" it's", true, u"say &quot;hi&quot; it&apos;s"},
      {u"c", u"only \"one\"", true, u"only \"one\""},
      {u"n", u"名前1", true, u"名前1"},
      {u"n", u"1abc", false, nullptr},
      {u"t", u"1a b.c", true, u"1a b.c"},
      {u"t", u"a  b", false, nullptr},
      {u"g", u"y", true, u"y"},
      {u"g", u"z", false, nullptr},
      {u"r", u"a b", true, u"a b"},
      {u"r", u"a 1", false, nullptr},
      {u"undeclared", u"v", false, nullptr},
  };
  for (auto& c : cases) {
    CDOMElement* el = doc.CreateElement(u"e");
    if (c.ok) {
      EXPECT_NO_THROW(el->SetAttribute(c.name, c.value));
      EXPECT_EQ(el->GetAttribute(c.name), c.stored);
    } else {
      try {
        el->SetAttribute(c.name, c.value);
        ADD_FAILURE() << "accepted";
      } catch (const CDOMException& ex) {
        EXPECT_EQ(ex.GetCode(), 5);
        EXPECT_EQ(ex.GetMessage(), u"属性値が不正です。");
      }
      EXPECT_EQ(el->GetAttributeNode(c.name), nullptr);
    }
  }
  // An empty value removes an attribute and does nothing for an absent one.
  CDOMElement* el = doc.CreateElement(u"e");
  el->SetAttribute(u"c", u"v");
  el->SetAttribute(u"c", u"");
  el->SetAttribute(u"n", u"");
  EXPECT_TRUE(el->GetAttributes().empty());
}

TEST(DocumentType, Declarations) {
  struct Case {
    const char16_t* text;
    bool ok;
  } cases[] = {
      {u"<!DOCTYPE root SYSTEM \"root.dtd\">", true},
      {u"  <!DOCTYPE root PUBLIC \"-//X//DTD r//EN\" \"r.dtd\">\r\n", true},
      {u"<!DOCTYPE other SYSTEM \"root.dtd\">", false},
      {u"<!DOCTYPE root [<!ELEMENT root ANY>]>", false},
      {u"<!DOCTYPE root SYSTEM \"root.dtd\"", false},
      {u"<!ELEMENT root SYSTEM>", false},
  };
  for (auto& c : cases) {
    CDOMDocument doc;
    CDOMDocumentType* dt = doc.CreateDocumentType(u"root");
    if (c.ok) {
      dt->SetNodeValue(c.text);
      EXPECT_EQ(dt->GetNodeValue().front(), u'<');
      EXPECT_EQ(dt->GetNodeValue().back(), u'>');
    } else {
      try {
        dt->SetNodeValue(c.text);
        ADD_FAILURE();
      } catch (const CDOMException& e) {
        EXPECT_EQ(e.GetCode(), 14);
        EXPECT_EQ(e.GetMessage(), u"不正な文書型宣言です。");
      }
      EXPECT_EQ(dt->GetNodeValue(), u"");
    }
  }
  CDOMDocument doc;
  CDOMDocumentType* dt = doc.CreateDocumentType(u"");
  dt->SetNodeValue(u"<!DOCTYPE a SYSTEM \"a.dtd\">");
  dt->SetName(u"b");
  EXPECT_EQ(dt->GetNodeName(), u"b");
  EXPECT_EQ(dt->GetNodeValue(), u"<!DOCTYPE b SYSTEM \"a.dtd\">");
}

TEST(Declarations, TextForms) {
  CDOMDocument doc;
  EXPECT_EQ(Declare(doc, "a", "(#PCDATA|b)*")->GetText(), u"<!ELEMENT a (#PCDATA|b)*>");
  EXPECT_EQ(Declare(doc, "s", "(a,b?,(c|d)+)")->GetText(), u"<!ELEMENT s (a,b?,(c|d)+)>");
  EXPECT_EQ(Declare(doc, "e", "EMPTY")->GetText(), u"<!ELEMENT e EMPTY>");
  EXPECT_EQ(Declare(doc, "x", "ANY")->GetText(), u"<!ELEMENT x (#PCDATA)>");
  CDOMElementDecl* r = Declare(doc, "r", "(a,(b),c)");
  r->RemoveElement(u"b");
  EXPECT_EQ(r->GetText(), u"<!ELEMENT r (a,c)>");
  CDOMElementDecl* only = Declare(doc, "o", "(b)");
  only->RemoveElement(u"b");
  EXPECT_EQ(only->GetText(), u"<!ELEMENT o ()>");
  CDOMElementDecl* m = Declare(doc, "m", "(#PCDATA)");
  m->SetMixed(true);
  EXPECT_EQ(m->GetModelGroup()->members.size(), 1u);

  CDOMAttlistDecl t;
  t.SetName(u"t");
  t.SetDeclaredValue(CDOMAttlistDecl::NAME_TOKEN_GROUP);
  t.AllowedValues() = {u"x", u"y"};
  t.SetDefaultType(CDOMAttlistDecl::DEFAULTED);
  t.SetDefaultValue(u"x");
  EXPECT_EQ(t.GetText(), u"t (x|y) \"x\"");
  t.SetDeclaredValue(CDOMAttlistDecl::CDATA);
  EXPECT_TRUE(t.AllowedValues().empty());
  t.SetDefaultType(CDOMAttlistDecl::FIXED);
  EXPECT_EQ(t.GetText(), u"t CDATA #FIXED \"x\"");

  CDOMEntityDecl p;
  p.SetName(u"p");
  p.parameter = p.external = true;
  p.systemId = u"p.ent";
  EXPECT_EQ(p.GetText(), u"<!ENTITY % p SYSTEM \"p.ent\">");
  CDOMEntityDecl q;
  q.SetName(u"q");
  q.parameter = true;
  q.replacement = u"abc";
  EXPECT_EQ(q.GetText(), u"<!ENTITY % q \"abc\">");
  CDOMNotationDecl n;
  n.SetName(u"gif");
  n.publicId = u"-//G//NOTATION g//EN";
  n.systemId = u"g.exe";
  EXPECT_EQ(n.GetText(), u"<!NOTATION gif SYSTEM \"g.exe\">");
}

TEST(EnsureChild, CreatesWhatIsMissing) {
  CDOMDocument doc;
  Declare(doc, "r", "(h,a*,t?)");
  Declare(doc, "h", "(#PCDATA)");
  Declare(doc, "a", "(#PCDATA)");
  Declare(doc, "t", "(#PCDATA)");
  CDOMElement* r = doc.CreateElement(u"r");
  doc.validationLevel = 1;
  // An empty sequence parent first gets its required leaves.
  CDOMElement* a1 = CDOMDocument::EnsureChildElement(&doc, r, u"a", 1);
  ASSERT_NE(a1, nullptr);
  EXPECT_EQ(Children(r), "h a");
  CDOMElement* a3 = CDOMDocument::EnsureChildElement(&doc, r, u"a", 3);
  ASSERT_NE(a3, nullptr);
  EXPECT_EQ(Children(r), "h a a a");
  EXPECT_EQ(r->GetChild(3), a3);
  EXPECT_EQ(CDOMDocument::EnsureChildElement(&doc, r, u"a", 2), r->GetChild(2));
  CDOMElement* t = CDOMDocument::EnsureChildElement(&doc, r, u"t", 1);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(Children(r), "h a a a t");
  EXPECT_EQ(CDOMDocument::EnsureChildElement(&doc, r, u"zz", 1), nullptr);
  EXPECT_EQ(CDOMDocument::EnsureChildElement(&doc, r, u"a", 0), nullptr);
  EXPECT_EQ(Children(r), "h a a a t");
  EXPECT_EQ(doc.validationLevel, 1);
}

TEST(Undo, RestoresAndReplays) {
  CDOMDocument doc;
  CDOMElement* r = doc.CreateElement(u"r");
  CDOMElement* a = doc.CreateElement(u"a");
  CDOMElement* b = doc.CreateElement(u"b");
  CDOMComment* c = doc.CreateComment(u"old");
  r->AppendChild(a);
  r->AppendChild(c);
  r->InsertBefore(b, c);
  EXPECT_EQ(Children(r), "a b #comment");
  r->RemoveChild(a);
  c->SetNodeValue(u"new");
  r->SetAttribute(u"k", u"v");
  r->RemoveAttribute(u"k");
  EXPECT_EQ(doc.History().UndoCount(), 7u);
  struct Step {
    bool undo;
    std::string children;
    const char16_t* comment;
    bool hasK;
  } steps[] = {
      {true, "b #comment", u"new", true},   // the attribute is back
      {true, "b #comment", u"new", false},  // the attribute set is undone
      {true, "b #comment", u"old", false}, {false, "b #comment", u"new", false},
      {true, "b #comment", u"old", false}, {true, "a b #comment", u"old", false},
      {true, "a #comment", u"old", false}, {false, "a b #comment", u"old", false},
      {true, "a #comment", u"old", false}, {true, "a", u"old", false},
      {true, "", u"old", false},
  };
  for (auto& s : steps) {
    if (s.undo)
      EXPECT_TRUE(doc.History().Undo(doc));
    else
      EXPECT_TRUE(doc.History().Redo(doc));
    EXPECT_EQ(Children(r), s.children);
    EXPECT_EQ(c->GetNodeValue(), s.comment);
    EXPECT_EQ(r->GetAttributeNode(u"k") != nullptr, s.hasK);
  }
  EXPECT_FALSE(doc.History().Undo(doc));
  // A new edit empties the redo stack.
  EXPECT_GT(doc.History().RedoCount(), 0u);
  r->AppendChild(doc.CreateElement(u"z"));
  EXPECT_EQ(doc.History().RedoCount(), 0u);
  // Locked or not recording: nothing recorded.
  size_t n = doc.History().UndoCount();
  doc.recording = false;
  r->AppendChild(doc.CreateElement(u"z"));
  doc.recording = true;
  doc.locked = true;
  r->AppendChild(doc.CreateElement(u"z"));
  doc.locked = false;
  EXPECT_EQ(doc.History().UndoCount(), n);
}

TEST(Undo, DepthIsBounded) {
  CDOMDocument doc;
  CDOMElement* r = doc.CreateElement(u"r");
  for (int i = 0; i < 1025; ++i) r->AppendChild(doc.CreateElement(u"a"));
  EXPECT_EQ(doc.History().UndoCount(), 1024u);
  int undone = 0;
  while (doc.History().Undo(doc)) ++undone;
  EXPECT_EQ(undone, 1024);
  EXPECT_EQ(r->GetChildCount(), 1u);  // the oldest edit was dropped, so its child stays

  // A rolled-back insert on a full history leaves it one item shorter, the tree unchanged.
  CDOMDocument full;
  Declare(full, "r", "(a*)");
  Declare(full, "a", "EMPTY");
  CDOMElement* root = full.CreateElement(u"r");
  for (int i = 0; i < 1024; ++i) root->AppendChild(full.CreateElement(u"a"));
  full.validationLevel = 3;
  EXPECT_THROW(root->AppendChild(full.CreateTextNode(u"x")), CDOMException);
  full.validationLevel = 0;
  root->AppendChild(full.CreateElement(u"b"));
  full.validationLevel = 3;
  EXPECT_EQ(full.History().UndoCount(), 1024u);
  EXPECT_THROW(root->RemoveChild(root->GetFirstChild()), CDOMException);
  EXPECT_EQ(full.History().UndoCount(), 1023u);
  EXPECT_EQ(full.History().RedoCount(), 0u);
  EXPECT_EQ(root->GetChildCount(), 1025u);
}

TEST(Nodes, SiblingsAndReferences) {
  CDOMDocument doc;
  CDOMElement* r = doc.CreateElement(u"r");
  CDOMElement* a = doc.CreateElement(u"a");
  CDOMElement* b = doc.CreateElement(u"b");
  CDOMElement* stray = doc.CreateElement(u"s");
  r->AppendChild(a);
  EXPECT_EQ(r->InsertBefore(b, stray), nullptr);
  EXPECT_EQ(r->InsertAfter(b, stray), nullptr);
  EXPECT_EQ(r->RemoveChild(stray), nullptr);
  EXPECT_EQ(doc.History().UndoCount(), 1u);
  EXPECT_EQ(r->InsertAfter(b, a), b);
  EXPECT_EQ(a->GetNextSibling(), b);
  EXPECT_EQ(b->GetPreviousSibling(), a);
  EXPECT_EQ(a->GetPreviousSibling(), nullptr);
  EXPECT_EQ(r->GetChildAt(2), nullptr);
  EXPECT_EQ(r->RemoveChild(a), a);
  EXPECT_EQ(a->GetParentNode(), r);  // removal keeps the parent pointer
}

TEST(Exception, MessagesAndTemplates) {
  EXPECT_EQ(CDOMException(0).GetMessage(), u"例外の原因はありません。");
  EXPECT_EQ(CDOMException(3, u"own").GetMessage(), u"ヒエラルキーが異常です。");
  EXPECT_EQ(CDOMException(12, u"own").GetMessage(), u"own");
  EXPECT_EQ(CDOMException(11).GetMessageTemplate(), u"%s に %s の属性を指定することは出来ません。");
  EXPECT_EQ(CDOMException(5).GetMessageTemplate(), u"");
}

}  // namespace
}  // namespace qebo::kvdom::test

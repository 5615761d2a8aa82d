#include <gtest/gtest.h>

#include <atlbase.h>
#include <com/refcounted.h>
#include <com/text.h>
#include <oleauto.h>
#include <pvcommon/kroCodePage.h>

#include "fixtures.h"
#include "pvtemplatein.h"

namespace {

std::string U8(std::u16string_view t) { return qebo::pvcommon::kroWideToUtf8(t); }

struct ErrorReport {
  std::string description, source;
  GUID guid{};
};

ErrorReport LastError() {
  ErrorReport r;
  CComPtr<IErrorInfo> info;
  if (GetErrorInfo(0, &info) != S_OK || !info) return r;
  CComBSTR description, source;
  info->GetDescription(&description);
  info->GetSource(&source);
  info->GetGUID(&r.guid);
  r.description = U8(qebo::com::BstrView(description));
  r.source = U8(qebo::com::BstrView(source));
  return r;
}

CComVariant Flag(VARTYPE vt, LONG value) {
  CComVariant v;
  v.vt = vt;
  if (vt == VT_BOOL)
    v.boolVal = static_cast<VARIANT_BOOL>(value);
  else if (vt == VT_I4)
    v.lVal = value;
  return v;
}

class XfaServer : public ::testing::Test {
 protected:
  void SetUp() override {
    CoInitialize(nullptr);
    ASSERT_EQ(reader_.CoCreateInstance(CLSID_coXfapvobjmodel, nullptr, CLSCTX_INPROC_SERVER), S_OK);
  }
  void TearDown() override {
    reader_.Release();
    CoUninitialize();
  }
  HRESULT Get(std::u16string_view text, const VARIANT& rootOnly, CComPtr<IPropertyBag>& bag) {
    CComBSTR source(static_cast<int>(text.size()), text.data());
    bag.Release();
    return reader_->GetPropertyBag(source, rootOnly, &bag);
  }
  CComPtr<IXfapvobjmodel2> reader_;
};

TEST_F(XfaServer, ReadsATemplateIntoTheFormsBag) {
  CComPtr<IPropertyBag> bag;
  ASSERT_EQ(Get(Fixture("controls.xft"), Flag(VT_EMPTY, 0), bag), S_OK);
  CComVariant name;
  ASSERT_EQ(bag->Read(u"FormName", &name, nullptr), S_OK);
  EXPECT_EQ(U8(qebo::com::BstrView(name.bstrVal)), "Return");
  CComVariant page;
  ASSERT_EQ(bag->Read(u"Subform00", &page, nullptr), S_OK);
  EXPECT_EQ(page.vt, VT_UNKNOWN);
}

TEST_F(XfaServer, RootOnlyFlag) {
  // The header-only read builds the template with its desc, not its pages: the form then has
  // no "SubformCount" of its own.
  const std::u16string text = u"<xfa><template><subform name=\"p\"/><desc/></template></xfa>";
  struct Case {
    CComVariant flag;
    HRESULT count;
  } cases[] = {
      {Flag(VT_EMPTY, 0), S_OK},
      {Flag(VT_I4, 0), S_OK},
      {CComVariant(u"maybe"), S_OK},
      {Flag(VT_I4, 5), E_INVALIDARG},
      {Flag(VT_BOOL, VARIANT_TRUE), E_INVALIDARG},
  };
  for (const Case& c : cases) {
    CComPtr<IPropertyBag> bag;
    ASSERT_EQ(Get(text, c.flag, bag), S_OK);
    CComVariant count;
    EXPECT_EQ(bag->Read(u"SubformCount", &count, nullptr), c.count);
  }
  // With the flag a root other than "xfa" gives no template.
  CComPtr<IPropertyBag> bag;
  EXPECT_EQ(Get(u"<other><template><desc/></template></other>", Flag(VT_BOOL, VARIANT_TRUE), bag), E_FAIL);
  EXPECT_EQ(LastError().description, "The file contains no XFA template");
}

TEST_F(XfaServer, ErrorsOfBadTemplates) {
  struct Case {
    std::u16string text;
    std::string description;
  } cases[] = {
      {u"<xfa><config/></xfa>", "The file contains no XFA template"},
      {u"", "XML error: No elements in file (line 1, position 1)"},
      {u"<xfa>\n <template></templat>\n</xfa>", "XML error: Tag mismatch (line 2, position 14)"},
      {u"<xfa><template a=\"1\" a=\"2\"/></xfa>", "XML error: Duplicate attribute (line 1, position 22)"},
  };
  for (const Case& c : cases) {
    CComPtr<IPropertyBag> bag;
    EXPECT_EQ(Get(c.text, Flag(VT_EMPTY, 0), bag), E_FAIL) << c.description;
    EXPECT_EQ(bag, nullptr);
    ErrorReport error = LastError();
    EXPECT_EQ(error.description, c.description);
    EXPECT_EQ(error.source, "xfapvobjmodel.xfapvobjmodel.1");
    EXPECT_TRUE(IsEqualGUID(error.guid, __uuidof(IXfapvobjmodel2)));
  }
  CComPtr<IPropertyBag> bag;
  EXPECT_EQ(reader_->GetPropertyBag(nullptr, Flag(VT_EMPTY, 0), &bag), E_FAIL);
  EXPECT_EQ(LastError().description, "XML error: No elements in file (line 1, position 1)");
}

TEST_F(XfaServer, InterfacesServed) {
  struct Case {
    IID iid;
    HRESULT expected;
  } cases[] = {{IID_IUnknown, S_OK},
               {__uuidof(IDispatch), S_OK},
               {__uuidof(IXOContainer), S_OK},
               {__uuidof(IXOContainer2), S_OK},
               {__uuidof(IXfapvobjmodel), S_OK},
               {__uuidof(IXfapvobjmodel2), S_OK},
               {__uuidof(IXfapvobjmodel3), E_NOINTERFACE},
               {__uuidof(ISupportErrorInfo), E_NOINTERFACE}};
  for (const Case& c : cases) {
    CComPtr<IUnknown> p;
    EXPECT_EQ(reader_->QueryInterface(c.iid, reinterpret_cast<void**>(&p)), c.expected);
  }
  CComBSTR text(u"<xfa/>");
  EXPECT_EQ(reader_->OpenString(text, Flag(VT_EMPTY, 0)), E_NOTIMPL);
  CComBSTR saved;
  EXPECT_EQ(reader_->SaveString(&saved), E_NOTIMPL);
  EXPECT_EQ(saved.m_str, nullptr);

  CComPtr<IUnknown> outer;
  reader_->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&outer));
  CComPtr<IUnknown> aggregated;
  EXPECT_EQ(CoCreateInstance(CLSID_XFAPutRoot, outer, CLSCTX_INPROC_SERVER, IID_IUnknown,
                             reinterpret_cast<void**>(&aggregated)),
            CLASS_E_NOAGGREGATION);
}

TEST_F(XfaServer, SavesABagAsText) {
  struct Case {
    VARIANT_BOOL formatted;
    const char* expected;
  } cases[] = {
      {VARIANT_FALSE,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?xfa generator=\"Qlt99V310\" "
       "APIVersion=\"1.0.0.0\"?>\r\n"
       "<xfa><template><subform><layout><layoutStrategy><vertical/></layoutStrategy></layout></subform><desc>"
       "<text name=\"DC.Title\">a\r\nb</text></desc></template></xfa>"},
      {VARIANT_TRUE,
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<?xfa generator=\"Qlt99V310\" "
       "APIVersion=\"1.0.0.0\"?>\r\n"
       "<xfa>\r\n <template>\r\n  <subform>\r\n   <layout>\r\n    <layoutStrategy>\r\n     <vertical/>\r\n"
       "    </layoutStrategy>\r\n   </layout>\r\n  </subform>\r\n  <desc>\r\n   <text "
       "name=\"DC.Title\">a\r\nb</text>\r\n"
       "  </desc>\r\n </template>\r\n</xfa>"},
  };
  for (const Case& c : cases) {
    CComPtr<IPropertyBag> root;
    ASSERT_EQ(root.CoCreateInstance(CLSID_XFAPutRoot, nullptr, CLSCTX_INPROC_SERVER), S_OK);
    CComVariant title(u"a\r\nb");
    EXPECT_EQ(root->Write(u"FormName", &title), S_OK);
    CComVariant none;
    EXPECT_EQ(root->Read(u"FormName", &none, nullptr), E_NOTIMPL);
    EXPECT_EQ(reader_->put_Formatted(c.formatted), S_OK);
    CComBSTR text;
    ASSERT_EQ(reader_->PutPropertyBag(root, &text), S_OK);
    EXPECT_EQ(U8(qebo::com::BstrView(text)), c.expected);
  }
  // A bag that is no XFAPutRoot gives no text.
  CComPtr<IPropertyBag> form;
  ASSERT_EQ(Get(Fixture("controls.xft"), Flag(VT_EMPTY, 0), form), S_OK);
  CComBSTR old(u"old");
  BSTR text = old;  // the out-parameter is set, not freed
  EXPECT_EQ(reader_->PutPropertyBag(form, &text), E_NOINTERFACE);
  EXPECT_EQ(text, nullptr);
}

class Sink final : public qebo::com::RefCounted<Sink, IXfaOutStream> {
 public:
  STDMETHODIMP PutChar(WCHAR c) override {
    text += c;
    return S_OK;
  }
  STDMETHODIMP PutText(LPCOLESTR t) override {
    text += t;
    return S_OK;
  }
  std::u16string text;
};

TEST_F(XfaServer, PutModelNamesTheEncodingOnlyForTrue) {
  for (VARIANT_BOOL utf8 : {VARIANT_BOOL(1), VARIANT_TRUE}) {
    CComPtr<IXfaPutModel> root;
    ASSERT_EQ(root.CoCreateInstance(CLSID_XFAPutRoot, nullptr, CLSCTX_INPROC_SERVER), S_OK);
    CComPtr<Sink> sink;
    sink.Attach(new Sink);
    EXPECT_EQ(root->PutModel(sink, VARIANT_FALSE, utf8), S_OK);
    EXPECT_EQ(
        U8(sink->text.substr(0, sink->text.find(u'\n'))),
        utf8 == VARIANT_TRUE ? "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" : "<?xml version=\"1.0\"?>");
  }
}

}  // namespace

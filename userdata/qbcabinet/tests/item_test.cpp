// The item template through CLIItem: values, states, the XML forms of one item.
#include "StoreTestSupport.h"

using namespace storetest;

TEST(Item, ValueSetIsFixed) {
  auto name = NewItem(u"pfj.CLCItemName.1");
  CComVariant count = Get(name, u"個数");
  EXPECT_EQ(count.vt, VT_I4);
  EXPECT_EQ(count.lVal, 0);
  HRESULT hr;
  Get(name, u"無い", &hr);
  EXPECT_EQ(hr, E_INVALIDARG);
  EXPECT_EQ(SetText(name, u"無い", u"x"), E_INVALIDARG);
  EXPECT_EQ(name->IsDirty(), S_FALSE);  // a refused SetValue leaves the flag alone
  EXPECT_EQ(name->GetValue(nullptr, nullptr), E_OUTOFMEMORY);
}

TEST(Item, DirtyAndComplete) {
  auto sig = NewItem(u"pfj.CLCSignature.1");
  EXPECT_EQ(sig->IsDirty(), S_FALSE);
  EXPECT_EQ(sig->SetComplete(), S_FALSE);
  ASSERT_EQ(Set(sig, u"署名日時", CComVariant()), S_OK);  // the same value still makes it dirty
  EXPECT_EQ(sig->IsDirty(), S_OK);
  EXPECT_EQ(sig->SetComplete(), S_OK);
  EXPECT_EQ(sig->IsDirty(), S_FALSE);
  EXPECT_EQ(sig->SetComplete(), S_FALSE);
  EXPECT_EQ(sig->SetDirty(CComVariant(static_cast<int>(5))), S_OK);
  EXPECT_EQ(sig->IsDirty(), S_OK);
  EXPECT_EQ(sig->SetDirty(CComVariant(false)), S_OK);
  EXPECT_EQ(sig->IsDirty(), S_FALSE);
  EXPECT_NE(sig->SetDirty(TextVariant(u"x")), S_OK);
}

TEST(Item, ByReferenceValueIsStoredByValue) {
  auto sig = NewItem(u"pfj.CLCSignature.1");
  CComVariant target = TextVariant(u"山田");
  VARIANT ref;
  VariantInit(&ref);
  ref.vt = VT_BYREF | VT_VARIANT;
  ref.pvarVal = &target;
  CComBSTR n = TextBstr(u"署名者名");
  ASSERT_EQ(sig->SetValue(n, ref), S_OK);
  target = TextVariant(u"changed");
  CComVariant v = Get(sig, u"署名者名");
  ASSERT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(BstrView(v.bstrVal), u"山田");
}

TEST(Item, Properties) {
  auto sig = NewItem(u"pfj.CLCSignature.1");
  CComBSTR s;
  EXPECT_EQ(sig->get_Name(&s), S_OK);
  EXPECT_EQ(s.m_str, nullptr);
  EXPECT_EQ(sig->put_KeySave(7), S_OK);
  LONG keySave = 0;
  sig->get_KeySave(&keySave);
  EXPECT_EQ(keySave, 1);
  EXPECT_EQ(sig->put_Mode(TextVariant(u"12")), S_OK);
  CComVariant mode;
  sig->get_Mode(&mode);
  EXPECT_EQ(mode.vt, VT_I4);
  EXPECT_EQ(mode.lVal, 12);
  EXPECT_NE(sig->put_Mode(TextVariant(u"")), S_OK);
  sig->get_Mode(&mode);
  EXPECT_EQ(mode.lVal, 12);
  EXPECT_EQ(sig->put_Parent(nullptr), E_INVALIDARG);
  EXPECT_EQ(sig->get_Parent(nullptr), E_POINTER);
}

TEST(Item, VolatileValues) {
  auto sig = NewItem(u"pfj.CLCSignature.1");
  CComBSTR n = TextBstr(u"C100.組み込みDOM");
  CComVariant v;
  EXPECT_EQ(sig->GetVolatile(n, &v), S_OK);
  EXPECT_EQ(v.vt, VT_EMPTY);
  auto other = NewItem(u"pfj.CLCReport.1");
  EXPECT_EQ(sig->SetVolatile(n, CComVariant(other)), S_OK);
  EXPECT_EQ(sig->IsDirty(), S_FALSE);
  ASSERT_EQ(FromXml(sig, u"<itemclass><param name=\"署名者名\">x</param></itemclass>"), S_OK);
  EXPECT_EQ(sig->GetVolatile(n, &v), S_OK);
  EXPECT_EQ(v.vt, VT_DISPATCH);
  EXPECT_NE(ToXml(sig).find(u"署名者名"), std::u16string::npos);
  EXPECT_EQ(ToXml(sig).find(u"C100"), std::u16string::npos);
  EXPECT_EQ(sig->GetVolatile(n, nullptr), E_POINTER);
}

TEST(Item, SpecialEncodings) {
  auto sig = NewItem(u"pfj.CLCSignature.1");
  struct Case {
    std::u16string value;
    std::u16string encoded, decoded;
  } cases[] = {
      {u"a<b&c", u"a&lt;b&amp;c", u"a<b&c"},
      {u"<![CDATA[<x>]]>", u"<![CDATA[<x>]]>", u"<![CDATA[<x>]]>"},
      {u"a&amp;lt;", u"a&amp;amp;lt;", u"a&lt;"},
  };
  for (const auto& c : cases) {
    SetText(sig, u"署名者名", c.value);
    CComBSTR n = TextBstr(u"署名者名");
    CComVariant e, d;
    ASSERT_EQ(sig->GetValueSpecialEncoding(n, &e), S_OK);
    ASSERT_EQ(sig->GetValueSpecialDecoding(n, &d), S_OK);
    EXPECT_EQ(BstrView(e.bstrVal), c.encoded);
    EXPECT_EQ(BstrView(d.bstrVal), c.decoded);
  }
  auto cabinet = NewItem(u"pfj.CLCCabinet.1");
  CComBSTR n = TextBstr(u"申告等管理");
  CComVariant e;
  EXPECT_TRUE(FAILED(cabinet->GetValueSpecialEncoding(n, &e)));
}

TEST(ItemXml, SignatureExample) {
  auto sig = NewItem(u"pfj.CLCSignature.1");
  SetText(sig, u"署名者名", u"A&B");
  SetText(sig, u"署名利用者識別番号", u"U1");
  const std::string stringForm =
      "<itemclass name=\"署名\" progId=\"pfj.CLCSignature.1\">\n"
      "\t<param name=\"署名者名\">A&amp;B</param>\n"
      "\t<param name=\"署名日時\"></param>\n"
      "\t<param name=\"署名利用者識別番号\">U1</param>\n"
      "</itemclass>\n";
  EXPECT_EQ(Utf8(ToXml(sig)), stringForm);

  auto path = qebo::test::dataRoot() / "signature.xml";
  ASSERT_EQ(WriteUserFile(sig, path), S_OK);
  std::string fileForm = ReadBytes(path);
  EXPECT_EQ(fileForm,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<itemclass name=\"署名\" progId=\"pfj.CLCSignature.1\">\n"
            "\t<param name=\"署名者名\">A&amp;B</param>\n"
            "\t<param name=\"署名日時\"/>\n"
            "\t<param name=\"署名利用者識別番号\">U1</param>\n"
            "</itemclass>\n");

  for (const std::string& text : {stringForm, fileForm}) {
    auto back = NewItem(u"pfj.CLCSignature.1");
    ASSERT_EQ(FromXml(back, Wide(text)), S_OK);
    EXPECT_EQ(BstrView(Get(back, u"署名者名").bstrVal), u"A&B");
    EXPECT_EQ(Get(back, u"署名日時").vt, VT_EMPTY);
    EXPECT_EQ(BstrView(Get(back, u"署名利用者識別番号").bstrVal), u"U1");
    EXPECT_EQ(back->IsLoaded(), S_OK);
    EXPECT_EQ(back->IsDirty(), S_OK);
  }
}

TEST(ItemXml, EdgeCases) {
  auto name = NewItem(u"pfj.CLCItemName.1");
  Set(name, u"個数", CComVariant(static_cast<int>(5)));
  ASSERT_EQ(FromXml(name, ToXml(name)), S_OK);
  CComVariant v = Get(name, u"個数");
  ASSERT_EQ(v.vt, VT_BSTR);
  EXPECT_EQ(BstrView(v.bstrVal), u"5");

  // A value the class does not define fails the load after the values before it.
  auto sig = NewItem(u"pfj.CLCSignature.1");
  EXPECT_EQ(FromXml(sig,
                    u"<itemclass><param name=\"署名者名\">a</param><param name=\"x\">b</param>"
                    u"<param name=\"署名日時\">c</param></itemclass>"),
            E_INVALIDARG);
  EXPECT_EQ(GetText(sig, u"署名者名"), u"a");
  EXPECT_EQ(Get(sig, u"署名日時").vt, VT_EMPTY);
  EXPECT_EQ(sig->IsLoaded(), S_FALSE);

  for (auto bad : {u"", u"not xml", u"<itemclass>"}) {
    auto s = NewItem(u"pfj.CLCSignature.1");
    SetText(s, u"署名者名", u"kept?");
    EXPECT_EQ(FromXml(s, bad), E_FAIL);
    EXPECT_EQ(Get(s, u"署名者名").vt, VT_EMPTY);  // back to the initial value
  }
  EXPECT_EQ(sig->ToXmlFile(), E_FAIL);  // no save is running

  // Another class's progId is read all the same; Name and Key are left alone.
  auto named = NewItem(u"pfj.CLCSignature.1");
  CComBSTR key = TextBstr(u"K");
  named->put_Key(key);
  ASSERT_EQ(
      FromXml(named, u"<itemclass progId=\"pfj.CLCReport.1\"><param name=\"署名者名\">z</param></itemclass>"),
      S_OK);
  CComBSTR k;
  named->get_Key(&k);
  EXPECT_EQ(BstrView(k), u"K");
}

TEST(ItemXml, TypedValuesSurviveARoundTrip) {
  // Whatever a user types comes back exactly, in both forms.
  const std::u16string values[] = {
      u"名前<?x?>です",
      u"a]]>b",
      u"\"quoted\" & 'single'",
      u"<![CDATA[kept <b>]]> and <!-- note --> and <?pi data?>",
      u"<!-- a -- b --> <?xml version=\"1.0\"?> <![CDATA[x\ry]]>",
      u"line1\r\nline2\ttab",
      u"ctl\x01\x08\x0B\x0C\x1F end",
      u"\uFFFE\uFFFF",
      u"絵文字\U0001F600",
      u"&amp; &#38; &lt;",
      u"   ",
      u"<?qebo-char 0001?>",
  };
  for (const auto& value : values) {
    auto report = NewItem(u"pfj.CLCReport.1");
    // A data body keeps its text whole; an ordinary value too, apart from blanks at both ends.
    SetText(report, u"帳票データ", value);
    SetText(report, u"様式名称", u"x" + value + u"x");
    auto back = NewItem(u"pfj.CLCReport.1");
    ASSERT_EQ(FromXml(back, ToXml(report)), S_OK) << Utf8(value);
    EXPECT_EQ(GetText(back, u"帳票データ"), value) << Utf8(value);
    EXPECT_EQ(GetText(back, u"様式名称"), u"x" + value + u"x") << Utf8(value);

    auto path = qebo::test::dataRoot() / "report.xml";
    ASSERT_EQ(WriteUserFile(report, path), S_OK);
    std::u16string text;
    ASSERT_TRUE(ReadUserText(qebo::windowsPath(path.string()), text));
    auto fromFile = NewItem(u"pfj.CLCReport.1");
    ASSERT_EQ(FromXml(fromFile, text), S_OK) << Utf8(value);
    EXPECT_EQ(GetText(fromFile, u"帳票データ"), value) << Utf8(value);
  }
}

TEST(ItemXml, CertificatePasswordIsNeverWritten) {
  auto cert = NewItem(u"pfj.CLCCertificate.1");
  SetText(cert, u"パスワード", u"s3cret");
  SetText(cert, u"発行先", u"山田");
  std::u16string xml = ToXml(cert);
  EXPECT_EQ(xml.find(u"s3cret"), std::u16string::npos);
  EXPECT_NE(xml.find(u"<param name=\"パスワード\"></param>"), std::u16string::npos);
  auto path = qebo::test::dataRoot() / "cert.xml";
  ASSERT_EQ(WriteUserFile(cert, path), S_OK);
  std::string file = ReadBytes(path);
  EXPECT_EQ(file.find("s3cret"), std::string::npos);
  EXPECT_NE(file.find("<param name=\"パスワード\"/>"), std::string::npos);
  EXPECT_EQ(GetText(cert, u"パスワード"), u"s3cret");  // the object keeps it
}

TEST(ItemFile, SetAbortRereadsTheOwnFile) {
  auto sig = NewItem(u"pfj.CLCSignature.1");
  EXPECT_EQ(sig->SetAbort(), S_FALSE);  // never loaded
  auto path = qebo::test::dataRoot() / "own.xml";
  std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                           "<itemclass><param name=\"署名者名\">stored</param></itemclass>\n";
  CComBSTR file = TextBstr(qebo::windowsPath(path.string()));
  sig->put_FileName(file);
  ASSERT_EQ(sig->SetAbort(), S_FALSE);
  ASSERT_EQ(FromXml(sig, u"<itemclass/>"), S_OK);
  SetText(sig, u"署名者名", u"changed");
  EXPECT_EQ(sig->SetAbort(), S_OK);
  EXPECT_EQ(GetText(sig, u"署名者名"), u"stored");
  CComBSTR missing = TextBstr(u"/no/such/file.xml");
  sig->put_FileName(missing);
  EXPECT_EQ(sig->SetAbort(), E_FAIL);
}

TEST(ItemFile, FilesReadStreamedOrAsText) {
  // Plain UTF-8 XML goes to the parser from the file; a file with a NUL or another declared
  // encoding goes as its decoded text, and reads the same as before; what is not UTF-8 (or is
  // empty, or missing) is not read at all. A damaged file keeps what was read before the
  // damage, either way.
  struct Case {
    const char* name;
    std::string bytes;
    UserFileForm form;
    HRESULT abort;          // SetAbort after the value was changed
    const char16_t* value;  // the value afterwards
  } cases[] = {
      {"declared",
       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<itemclass><param "
       "name=\"署名者名\">甲</param></itemclass>",
       UserFileForm::Stream, S_OK, u"甲"},
      {"lower case, with a mark",
       "\xEF\xBB\xBF<?xml version='1.0' encoding='utf-8'?><itemclass><param "
       "name=\"署名者名\">乙</param></itemclass>",
       UserFileForm::Stream, S_OK, u"乙"},
      {"no declaration", "<itemclass><param name=\"署名者名\">丙</param></itemclass>", UserFileForm::Stream,
       S_OK, u"丙"},
      {"NUL after the root",
       std::string("<itemclass><param name=\"署名者名\">丁</param></itemclass>") + std::string(2, '\0'),
       UserFileForm::Text, S_OK, u"丁"},
      {"declared Shift_JIS",
       "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><itemclass><param "
       "name=\"署名者名\">戊</param></itemclass>",
       UserFileForm::Text, S_OK, u"戊"},
      {"damaged", "<itemclass><param name=\"署名者名\">己</param>", UserFileForm::Stream, E_FAIL, u"己"},
      {"not UTF-8", "<itemclass><param name=\"署名者名\">\x93\xfa</param></itemclass>", UserFileForm::Text,
       E_FAIL, u"changed"},
      {"empty", "", UserFileForm::Unreadable, E_FAIL, u"changed"},
  };
  auto path = qebo::test::dataRoot() / "forms.xml";
  CComBSTR file = TextBstr(qebo::windowsPath(path.string()));
  for (const auto& c : cases) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_EQ(CheckUserFile(BstrView(file)), c.form) << c.name;
    auto sig = NewItem(u"pfj.CLCSignature.1");
    ASSERT_EQ(FromXml(sig, u"<itemclass/>"), S_OK);
    sig->put_FileName(file);
    SetText(sig, u"署名者名", u"changed");
    EXPECT_EQ(sig->SetAbort(), c.abort) << c.name;
    EXPECT_EQ(GetText(sig, u"署名者名"), c.value) << c.name;
  }
  EXPECT_EQ(CheckUserFile(u"/no/such/file.xml"), UserFileForm::Unreadable);
}

#pragma once
// Helpers of the store's tests: objects by ProgID, values and texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "CLCXmlWriterToFile.h"
#include "StoreSupport.h"
#include "testsupport/testroot.h"

namespace storetest {

using namespace qebo::qbcabinet;

inline std::string Utf8(std::u16string_view s) { return qebo::wideToUtf8(s); }
inline std::u16string Wide(std::string_view s) { return qebo::utf8ToWide(s); }

inline CComPtr<IDispatch> Create(std::u16string_view progId) {
  CComPtr<IDispatch> d;
  EXPECT_EQ(CreateStoreObject(progId, &d), S_OK) << Utf8(progId);
  return d;
}
inline CComPtr<CLIItem> NewItem(std::u16string_view progId) { return CComQIPtr<CLIItem>(Create(progId).p); }
inline CComPtr<CLIContainer> NewContainer(std::u16string_view progId) {
  return CComQIPtr<CLIContainer>(Create(progId).p);
}

inline HRESULT Set(CLIItem* item, std::u16string_view name, const CComVariant& v) {
  CComBSTR n = TextBstr(name);
  return item->SetValue(n, v);
}
inline HRESULT SetText(CLIItem* item, std::u16string_view name, std::u16string_view text) {
  return Set(item, name, TextVariant(text));
}
inline CComVariant Get(CLIItem* item, std::u16string_view name, HRESULT* hr = nullptr) {
  CComBSTR n = TextBstr(name);
  CComVariant v;
  HRESULT r = item->GetValue(n, &v);
  if (hr) *hr = r;
  return v;
}
inline std::u16string GetText(CLIItem* item, std::u16string_view name) {
  std::u16string t;
  EXPECT_EQ(VariantToText(Get(item, name), t), S_OK);
  return t;
}
template <class I>
CComPtr<I> Child(CLIItem* item, std::u16string_view name) {
  CComVariant v = Get(item, name);
  EXPECT_EQ(v.vt, VT_DISPATCH);
  return CComQIPtr<I>(v.pdispVal);
}
inline CComPtr<CLIItem> AddItem(CLIContainer* c, std::u16string_view name, HRESULT* hr = nullptr) {
  CComBSTR n = TextBstr(name);
  CComPtr<IDispatch> d;
  HRESULT r = c->CreateItem(n, &d);
  if (hr) *hr = r;
  return CComQIPtr<CLIItem>(d);
}
inline std::u16string ToXml(CLIItem* item) {
  CComBSTR xml;
  EXPECT_EQ(item->ToXmlString(&xml), S_OK);
  return std::u16string(BstrView(xml));
}
inline std::u16string ToXml(CLIContainer* c) {
  CComBSTR xml;
  EXPECT_EQ(c->ToXmlString(&xml), S_OK);
  return std::u16string(BstrView(xml));
}
inline HRESULT FromXml(CLIItem* item, std::u16string_view xml) {
  CComBSTR b = TextBstr(xml);
  return item->FromXmlString(b);
}
inline HRESULT FromXml(CLIContainer* c, std::u16string_view xml) {
  CComBSTR b = TextBstr(xml);
  return c->FromXmlString(b);
}

inline std::string ReadBytes(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes an item as a user-data file: the declaration, a line feed and the file form.
inline HRESULT WriteUserFile(CLIItem* root, const std::filesystem::path& path) {
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  CLCXmlWriterToFile writer(path);
  HRESULT hr;
  {
    CLCXmlWriterToFile::Installation installed(writer);
    hr = root->ToXmlFile();
  }
  writer.Close();
  return hr;
}

}  // namespace storetest

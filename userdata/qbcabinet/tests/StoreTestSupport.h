#pragma once
// Helpers of the store's tests: objects by ProgID, values and texts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "CLCXmlWriterToFile.h"
#include "ComSupport.h"
#include "StoreSupport.h"
#include "testsupport/testroot.h"

namespace storetest {

using namespace qebo::cabinet;

inline std::string Utf8(std::u16string_view s) { return qebo::wideToUtf8(s); }
inline std::u16string Wide(std::string_view s) { return qebo::utf8ToWide(s); }

inline Ptr<IDispatch> Create(std::u16string_view progId) {
  Ptr<IDispatch> d;
  EXPECT_EQ(CreateStoreObject(progId, d.out()), S_OK) << Utf8(progId);
  return d;
}
inline Ptr<CLIItem> NewItem(std::u16string_view progId) { return Create(progId).As<CLIItem>(); }
inline Ptr<CLIContainer> NewContainer(std::u16string_view progId) {
  return Create(progId).As<CLIContainer>();
}

inline HRESULT Set(CLIItem* item, std::u16string_view name, const Variant& v) {
  Bstr n(name);
  return item->SetValue(n.get(), v.get());
}
inline HRESULT SetText(CLIItem* item, std::u16string_view name, std::u16string_view text) {
  return Set(item, name, Variant::Text(text));
}
inline Variant Get(CLIItem* item, std::u16string_view name, HRESULT* hr = nullptr) {
  Bstr n(name);
  Variant v;
  HRESULT r = item->GetValue(n.get(), v.out());
  if (hr) *hr = r;
  return v;
}
inline std::u16string GetText(CLIItem* item, std::u16string_view name) {
  std::u16string t;
  EXPECT_EQ(VariantToText(Get(item, name).get(), t), S_OK);
  return t;
}
template <class I>
Ptr<I> Child(CLIItem* item, std::u16string_view name) {
  Variant v = Get(item, name);
  EXPECT_EQ(v.get().vt, VT_DISPATCH);
  return Ptr<IDispatch>(v.get().pdispVal).As<I>();
}
inline Ptr<CLIItem> AddItem(CLIContainer* c, std::u16string_view name, HRESULT* hr = nullptr) {
  Bstr n(name);
  Ptr<IDispatch> d;
  HRESULT r = c->CreateItem(n.get(), d.out());
  if (hr) *hr = r;
  return d.As<CLIItem>();
}
inline std::u16string ToXml(CLIItem* item) {
  Bstr xml;
  EXPECT_EQ(item->ToXmlString(xml.out()), S_OK);
  return std::u16string(xml.view());
}
inline std::u16string ToXml(CLIContainer* c) {
  Bstr xml;
  EXPECT_EQ(c->ToXmlString(xml.out()), S_OK);
  return std::u16string(xml.view());
}
inline HRESULT FromXml(CLIItem* item, std::u16string_view xml) {
  Bstr b(xml);
  return item->FromXmlString(b.get());
}
inline HRESULT FromXml(CLIContainer* c, std::u16string_view xml) {
  Bstr b(xml);
  return c->FromXmlString(b.get());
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

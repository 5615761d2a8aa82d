#include "StoreSupport.h"

#include <windows.h>

#include <fstream>
#include <sstream>

#include "StoreClasses.h"
#include "qbresdefs.h"

namespace qebo::qbcabinet {

HRESULT CreateStoreObject(std::u16string_view progId, IDispatch** object) {
  *object = nullptr;
  for (const auto& c : StoreClasses()) {
    std::u16string_view versioned(c.progId);
    std::u16string_view independent = versioned.substr(0, versioned.size() - 2);  // without ".1"
    if (progId == versioned || progId == independent) {
      *object = c.create();
      return *object ? S_OK : E_OUTOFMEMORY;
    }
  }
  // Any other class through COM; a ProgID nothing answers to fails.
  CLSID clsid;
  std::u16string id(progId);
  if (FAILED(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(id.c_str()), &clsid))) return E_FAIL;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_ALL, IID_IDispatch, reinterpret_cast<void**>(object))))
    return E_FAIL;
  return S_OK;
}

void ForgetParentOf(const VARIANT& child, IUnknown* parentIdentity) {
  if (child.vt != VT_DISPATCH || !child.pdispVal) return;
  CComPtr<IStoreLink> link = CComQIPtr<IStoreLink>(child.pdispVal);
  if (link) link->ForgetParent(parentIdentity);
}

void WriteChildXml(IDispatch* child, CLCXmlWriter& parent) {
  if (CComQIPtr<IStoreLink> link(child); link) {
    ThrowIfFailed(link->WriteXml(parent));
    return;
  }
  CComBSTR xml;
  if (CComQIPtr<CLIItem> item(child); item)
    ThrowIfFailed(item->ToXmlString(&xml));
  else if (CComQIPtr<CLIContainer> c(child); c)
    ThrowIfFailed(c->ToXmlString(&xml));
  else
    ThrowError(E_POINTER);
  parent.AppendRaw(BstrView(xml));
}

std::u16string FolderOfFile(std::u16string_view fileName) {
  if (fileName.empty()) return {};
  size_t cut = fileName.find_last_of(u"\\/");
  std::u16string folder(cut == std::u16string_view::npos ? std::u16string_view() : fileName.substr(0, cut));
  if (folder.empty() || folder.back() != u'\\') folder += u'\\';
  return folder;
}

bool ReadUserText(std::u16string_view path, std::u16string& text) {
  std::ifstream in(qebo::nativePath(path), std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::string s = bytes.str();
  if (s.empty()) return false;
  if (s.starts_with("\xEF\xBB\xBF")) s.erase(0, 3);
  auto wide = qebo::tryUtf8ToWide(s);
  if (!wide) return false;
  text = std::move(*wide);
  return true;
}

bool LoadItemOnDemand(CLIItem* item) {
  CComBSTR file, key;
  item->get_FileName(&file);
  item->get_Key(&key);
  if (BstrView(file).empty() || item->IsLoaded() != S_FALSE) return true;
  std::u16string text;
  if (!ReadUserText(BstrView(file), text)) return false;
  CComBSTR xml = TextBstr(text);
  item->FromXmlString(xml);
  return true;
}

HRESULT CreateResourceReader(IDispatch** reader) {
  *reader = nullptr;
  return CoCreateInstance(CLSID_CLCResourceReader, nullptr, CLSCTX_ALL, IID_IDispatch,
                          reinterpret_cast<void**>(reader));
}

}  // namespace qebo::qbcabinet

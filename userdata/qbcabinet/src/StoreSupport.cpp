#include "StoreSupport.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <vector>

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
  // The bytes once, read straight into a string of the file's size.
  std::ifstream in(qebo::nativePath(path), std::ios::binary | std::ios::ate);
  if (!in) return false;
  std::streamoff size = in.tellg();
  if (size <= 0) return false;
  std::string s(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(s.data(), size)) return false;
  std::string_view bytes(s);
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  auto wide = qebo::tryUtf8ToWide(bytes);
  if (!wide) return false;
  text = std::move(*wide);
  return true;
}

namespace {

// Checks UTF-8 a piece at a time; `carry` keeps a sequence cut at the end of a piece.
class Utf8Check {
 public:
  // False at the first byte that cannot stand there, or at a NUL.
  bool Add(const unsigned char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      unsigned char c = p[i];
      if (need_ == 0) {
        if (c == 0) return false;
        if (c < 0x80) continue;
        if (c >= 0xC2 && c <= 0xDF) {
          need_ = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
          need_ = 2;
        } else if (c >= 0xF0 && c <= 0xF4) {
          need_ = 3;
        } else {
          return false;
        }
        lead_ = c;
        first_ = true;
        continue;
      }
      if ((c & 0xC0) != 0x80) return false;
      if (first_) {
        // Overlong forms, surrogates and code points past U+10FFFF.
        if ((lead_ == 0xE0 && c < 0xA0) || (lead_ == 0xED && c > 0x9F) || (lead_ == 0xF0 && c < 0x90) ||
            (lead_ == 0xF4 && c > 0x8F))
          return false;
        first_ = false;
      }
      --need_;
    }
    return true;
  }
  bool Complete() const { return need_ == 0; }

 private:
  int need_ = 0;
  unsigned char lead_ = 0;
  bool first_ = false;
};

// True when the start of the file declares no encoding or UTF-8.
bool DeclaresUtf8(std::string_view head) {
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  if (!head.starts_with("<?xml")) return true;
  size_t end = head.find("?>");
  if (end == std::string_view::npos) return false;
  std::string_view decl = head.substr(0, end);
  size_t at = decl.find("encoding");
  if (at == std::string_view::npos) return true;
  size_t quote = decl.find_first_of("\"'", at);
  if (quote == std::string_view::npos) return false;
  size_t close = decl.find(decl[quote], quote + 1);
  if (close == std::string_view::npos) return false;
  std::string_view name = decl.substr(quote + 1, close - quote - 1);
  if (name.size() != 5) return false;
  for (size_t i = 0; i < 5; ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != "utf-8"[i]) return false;
  return true;
}

}  // namespace

UserFileForm CheckUserFile(std::u16string_view path) {
  std::ifstream in(qebo::nativePath(path), std::ios::binary);
  if (!in) return UserFileForm::Unreadable;
  std::vector<char> piece(1 << 16);
  Utf8Check check;
  bool plain = true, any = false;
  std::string head;
  while (in) {
    in.read(piece.data(), static_cast<std::streamsize>(piece.size()));
    size_t n = static_cast<size_t>(in.gcount());
    if (n == 0) break;
    if (!any) head.assign(piece.data(), std::min<size_t>(n, 256));
    any = true;
    if (plain && !check.Add(reinterpret_cast<const unsigned char*>(piece.data()), n)) plain = false;
  }
  if (in.bad() || !any) return UserFileForm::Unreadable;
  if (plain && check.Complete() && DeclaresUtf8(head)) return UserFileForm::Stream;
  // A NUL, a declaration of another encoding: the text decides (which also refuses what is not
  // UTF-8 at all).
  return UserFileForm::Text;
}

bool LoadItemOnDemand(CLIItem* item) {
  CComBSTR file, key;
  item->get_FileName(&file);
  item->get_Key(&key);
  if (BstrView(file).empty() || item->IsLoaded() != S_FALSE) return true;
  if (CComQIPtr<IStoreLink> link(item); link) return link->LoadUserFile(file) != S_FALSE;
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

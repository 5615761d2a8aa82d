#include "CLCFileIO.h"

#include <winapi/qeboroot.h>

#include <objbase.h>

#include <cstdlib>
#include <cstring>
#include <vector>

namespace qebo::qbcabinet {

bool CLCCrypt::DecodeUtf8(std::u16string_view, const BYTE* bytes, size_t count, std::u16string& text) {
  if (!bytes || count == 0) return false;
  std::u16string decoded = qebo::utf8ToWide(std::string_view(reinterpret_cast<const char*>(bytes), count));
  if (decoded.empty()) return false;
  text = std::move(decoded);
  return true;
}

size_t CLCCrypt::EncodeUtf8(std::u16string_view, std::u16string_view text, BYTE** bytes) {
  if (!bytes) return 0;
  *bytes = nullptr;
  std::string body = qebo::wideToUtf8(text);
  size_t length = kUserDataDeclaration.size() + body.size();
  auto* block = static_cast<BYTE*>(CoTaskMemAlloc(length));
  if (!block) return 0;
  std::memcpy(block, kUserDataDeclaration.data(), kUserDataDeclaration.size());
  if (!body.empty()) std::memcpy(block + kUserDataDeclaration.size(), body.data(), body.size());
  *bytes = block;
  return length;
}

bool CLCFileIO::OpenForRead(std::u16string_view path, HANDLE& handle, DWORD& size) {
  std::u16string p(path);
  handle = CreateFileW(p.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  DWORD high = 0;
  size = GetFileSize(handle, &high);
  // Files of 4 GiB and more do not fit the 32-bit size.
  return size != INVALID_FILE_SIZE && high == 0;
}

bool CLCFileIO::ReadBytes(BYTE* buffer, HANDLE handle, DWORD size) {
  DWORD read = 0;
  return ReadFile(handle, buffer, size, &read, nullptr) && read == size;
}

bool CLCFileIO::DecodeBytes(std::u16string_view key, const BYTE* bytes, DWORD size, std::u16string& text) {
  return CLCCrypt::DecodeUtf8(key, bytes, size, text);
}

bool CLCFileIO::ReadAll(std::u16string_view path, std::u16string_view key, std::u16string& text) {
  HANDLE h = INVALID_HANDLE_VALUE;
  DWORD size = 0;
  if (!OpenForRead(path, h, size)) {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    return false;
  }
  std::vector<BYTE> buffer(size);
  bool ok = size > 0 && ReadBytes(buffer.data(), h, size);
  CloseHandle(h);
  return ok && DecodeBytes(key, buffer.data(), size, text);
}

bool CLCFileIO::WriteAll(std::u16string_view path, std::u16string_view key, std::u16string_view text) {
  BYTE* bytes = nullptr;
  size_t length = CLCCrypt::EncodeUtf8(key, text, &bytes);
  if (length < 1) return false;
  std::u16string p(path);
  DWORD attributes = GetFileAttributesW(p.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) attributes = FILE_ATTRIBUTE_NORMAL;
  HANDLE h = CreateFileW(p.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
  bool ok = false;
  if (h != INVALID_HANDLE_VALUE && length <= 0xFFFFFFFFu) {
    DWORD written = 0;
    ok = WriteFile(h, bytes, static_cast<DWORD>(length), &written, nullptr) && written == length;
  }
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  CoTaskMemFree(bytes);
  return ok;
}

std::u16string ProgramFolder() { return qebo::programFolder(); }

namespace {

// True when every character of the text takes one byte in the ANSI code page.
bool SingleByteOnly(std::u16string_view text) {
  for (char16_t c : text)
    if (qebo::wideToAcp(std::u16string_view(&c, 1)).size() != 1) return false;
  return true;
}

bool IsFolder(const std::u16string& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::u16string WorkFolder() {
  std::u16string folder = ProgramFolder();
  while (!folder.empty() && (folder.back() == u'\\' || folder.back() == u'/')) folder.pop_back();
  if (folder.empty()) return {};
  std::u16string candidate = folder + u"\\Temp";
  if (SingleByteOnly(candidate)) {
    if (IsFolder(candidate)) return candidate;
    if (CreateDirectoryW(candidate.c_str(), nullptr)) return candidate;
  }
  char16_t temp[MAX_PATH + 1] = {};
  DWORD n = GetTempPathW(MAX_PATH + 1, temp);
  if (n > 0 && n <= MAX_PATH) {
    std::u16string t(temp, n);
    if (SingleByteOnly(t)) return t;
  }
  for (char16_t letter = u'c'; letter <= u'z'; ++letter) {
    std::u16string root{letter, u':', u'\\'};
    if (IsFolder(root)) return root;
  }
  return {};
}

}  // namespace qebo::qbcabinet

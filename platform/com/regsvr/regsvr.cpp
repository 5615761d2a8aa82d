// regsvr: registers a COM server library in the registry of the data root, or removes it.
//   regsvr <library>       calls its DllRegisterServer
//   regsvr /u <library>    calls its DllUnregisterServer
// Exit code 0 on success; otherwise a message and a non-zero code.
#include <cstdio>
#include <cstring>
#include <string>

#include <com/activation.h>
#include <winapi/libloaderapi.h>
#include <winapi/winnls.h>

namespace {

std::u16string fromUtf8(const char* s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s, -1, nullptr, 0);
  std::u16string out(n > 0 ? n : 1, u'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s, -1, out.data(), n);
  out.resize(std::char_traits<char16_t>::length(out.c_str()));
  return out;
}

int usage() {
  std::fprintf(stderr, "使い方: regsvr [/u] [/s] <ライブラリ>\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool unregister = false;
  const char* library = nullptr;
  for (int k = 1; k < argc; ++k) {
    if (!std::strcmp(argv[k], "/u") || !std::strcmp(argv[k], "-u")) {
      unregister = true;
    } else if (!std::strcmp(argv[k], "/s") || !std::strcmp(argv[k], "-s")) {
      // Silent is the only mode: messages go to the terminal.
    } else if (!library) {
      library = argv[k];
    } else {
      return usage();
    }
  }
  if (!library) return usage();

  HMODULE module = LoadLibraryW(fromUtf8(library).c_str());
  if (!module) {
    std::fprintf(stderr, "regsvr: %s を読み込めませんでした。\n", library);
    return 3;
  }
  const char* entry = unregister ? "DllUnregisterServer" : "DllRegisterServer";
  auto fn = reinterpret_cast<HRESULT(STDAPICALLTYPE*)()>(
      reinterpret_cast<void (*)()>(GetProcAddress(module, entry)));
  if (!fn) {
    std::fprintf(stderr, "regsvr: %s に %s がありません。\n", library, entry);
    FreeLibrary(module);
    return 4;
  }
  HRESULT hr = fn();
  FreeLibrary(module);
  if (FAILED(hr)) {
    std::fprintf(stderr, "regsvr: %s の %s が失敗しました (0x%08X)。\n", library, entry,
                 static_cast<unsigned>(hr));
    return 5;
  }
  return 0;
}

// Test helper: runs one command given on its command line and exits with its result.
//   regwrite <subkey> <prefix> <count>  sets DWORD values <prefix>0..<prefix>count-1 under
//                                       HKCU\<subkey>, one call each
//   hold <path> <access> <share> <ready> <release>  keeps a file open (see hold())
//   exit <code>  exits with that code;  sleep <ms>  sleeps, then exits 0
//   report <file> [args...]  writes the current folder, the arguments and $QEBO_CHILD to <file>
//   event <name> <ready> <release>  holds a named event (see event())
//   regcheck <subkey> <name> <type> [hex]  exits 0 when that value has that type and bytes
#include <cstdio>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "windows.h"

namespace {

// Command-line words are ASCII.
std::u16string wide(const char* s) { return std::u16string(s, s + std::char_traits<char>::length(s)); }

int regWrite(const char* subkey, const char* prefix, int count) {
  HKEY key;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, wide(subkey).c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                      nullptr) != ERROR_SUCCESS)
    return 2;
  for (int i = 0; i < count; ++i) {
    DWORD v = static_cast<DWORD>(i);
    std::u16string name = wide(prefix) + wide(std::to_string(i).c_str());
    if (RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), sizeof v) !=
        ERROR_SUCCESS)
      return 3;
  }
  RegCloseKey(key);
  return 0;
}

int hexDigit(char c) { return c <= '9' ? c - '0' : (c | 32) - 'a' + 10; }

// Exits 0 when HKCU\<subkey> has value <name> of <type> with exactly the bytes <hex>.
int regCheck(const char* subkey, const char* name, int type, const std::string& hex) {
  HKEY key;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, wide(subkey).c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return 2;
  BYTE data[4096];
  DWORD size = sizeof data, actualType = 0;
  LSTATUS rc = RegQueryValueExW(key, wide(name).c_str(), nullptr, &actualType, data, &size);
  RegCloseKey(key);
  if (rc != ERROR_SUCCESS) return 3;
  if (static_cast<int>(actualType) != type) return 4;
  std::string want;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    want += static_cast<char>(hexDigit(hex[i]) * 16 + hexDigit(hex[i + 1]));
  if (want.size() != size || want.compare(0, size, reinterpret_cast<char*>(data), size) != 0) return 5;
  return 0;
}

bool exists(const std::string& path) {
  return GetFileAttributesW(wide(path.c_str()).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// Creates `path` (empty), then waits up to 30 s for `release` to exist.
void signalAndWait(const std::string& ready, const std::string& release) {
  HANDLE h = CreateFileW(wide(ready.c_str()).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  CloseHandle(h);
  for (int i = 0; i < 3000 && !exists(release); ++i) Sleep(10);
}

// Opens <path> with <access> ("r", "w", "rw") and <share> (letters r, w, d or "0"), says so
// through <ready>, and keeps it open until <release> exists. Exits 0 if it opened the file,
// 1 on a sharing violation, 2 on another error.
int hold(const char* path, const std::string& access, const std::string& share, const char* ready,
         const char* release) {
  DWORD a = (access.find('r') != std::string::npos ? GENERIC_READ : 0) |
            (access.find('w') != std::string::npos ? GENERIC_WRITE : 0);
  DWORD s = (share.find('r') != std::string::npos ? FILE_SHARE_READ : 0) |
            (share.find('w') != std::string::npos ? FILE_SHARE_WRITE : 0) |
            (share.find('d') != std::string::npos ? FILE_SHARE_DELETE : 0);
  HANDLE h = CreateFileW(wide(path).c_str(), a, s, nullptr, OPEN_ALWAYS, 0, nullptr);
  int rc = h != INVALID_HANDLE_VALUE ? 0 : GetLastError() == ERROR_SHARING_VIOLATION ? 1 : 2;
  signalAndWait(ready, release);
  if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  return rc;
}

// Creates the named event <name>, says so through <ready>, holds it until <release> exists.
// Exits 1 if the event already existed, 0 if this process made it.
int event(const char* name, const char* ready, const char* release) {
  HANDLE h = CreateEventW(nullptr, TRUE, FALSE, wide(name).c_str());
  if (!h) return 2;
  int rc = GetLastError() == ERROR_ALREADY_EXISTS ? 1 : 0;
  signalAndWait(ready, release);
  CloseHandle(h);
  return rc;
}

// Writes the current folder, each argument and $QEBO_CHILD, one a line, to <file>.
int report(int argc, char** argv) {
  std::FILE* f = std::fopen(argv[2], "wb");
  if (!f) return 2;
  char cwd[4096];
  std::fprintf(f, "%s\n", getcwd(cwd, sizeof cwd) ? cwd : "?");
  for (int i = 3; i < argc; ++i) std::fprintf(f, "%s\n", argv[i]);
  const char* child = std::getenv("QEBO_CHILD");
  std::fprintf(f, "%s\n", child ? child : "(unset)");
  std::fclose(f);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 100;
  std::string cmd = argv[1];
  if (cmd == "regwrite" && argc == 5) return regWrite(argv[2], argv[3], std::atoi(argv[4]));
  if (cmd == "exit" && argc == 3) return std::atoi(argv[2]);
  if (cmd == "sleep" && argc == 3) {
    Sleep(static_cast<DWORD>(std::atoi(argv[2])));
    return 0;
  }
  if (cmd == "report" && argc >= 3) return report(argc, argv);
  if (cmd == "event" && argc == 5) return event(argv[2], argv[3], argv[4]);
  if (cmd == "hold" && argc == 7) return hold(argv[2], argv[3], argv[4], argv[5], argv[6]);
  if (cmd == "regcheck" && argc >= 5)
    return regCheck(argv[2], argv[3], std::atoi(argv[4]), argc > 5 ? argv[5] : "");
  std::fprintf(stderr, "unknown command %s\n", cmd.c_str());
  return 100;
}

#pragma once
// User-data text files: UTF-8 on disk (written with the declaration line, no byte-order mark),
// UTF-16 in memory. Neither class keeps state; the key argument is accepted for the callers'
// sake and changes nothing. No operation logs or throws: callers turn false into their result.
#include <windows.h>

#include <string>
#include <string_view>

namespace qebo::qbcabinet {

// The declaration every user-data file starts with, followed by one line feed.
inline constexpr std::string_view kUserDataDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

class CLCCrypt {
 public:
  // UTF-8 bytes to text: invalid bytes become U+FFFD, a leading byte-order mark stays as
  // U+FEFF. False when no character results (zero bytes).
  static bool DecodeUtf8(std::u16string_view key, const BYTE* bytes, size_t count, std::u16string& text);
  // The declaration line and the text as UTF-8 in a new block of the COM task allocator
  // (freed by the caller with CoTaskMemFree); its length, or 0 (no block) on failure.
  static size_t EncodeUtf8(std::u16string_view key, std::u16string_view text, BYTE** bytes);
};

class CLCFileIO {
 public:
  // Reads a whole file (other readers allowed) and decodes it; text changes only on success.
  // False when the file cannot be opened, sized or read, or is empty.
  static bool ReadAll(std::u16string_view path, std::u16string_view key, std::u16string& text);
  // Encodes the text and replaces the whole file, keeping the attributes of a file already
  // there. False when encoding, creating or writing fails (a failed write can leave the file
  // empty or partly written).
  static bool WriteAll(std::u16string_view path, std::u16string_view key, std::u16string_view text);
  // Opens an existing file for reading and takes its size. The handle comes back also when only
  // the size failed; the caller closes it.
  static bool OpenForRead(std::u16string_view path, HANDLE& handle, DWORD& size);
  static bool ReadBytes(BYTE* buffer, HANDLE handle, DWORD size);
  // DecodeUtf8 of a caller's buffer; text changes only on success.
  static bool DecodeBytes(std::u16string_view key, const BYTE* bytes, DWORD size, std::u16string& text);
};

// The folder for temporary files: "Temp" beside the program when its path is plain ASCII
// (created when missing), else the system's temporary folder when plain, else the first drive
// root that exists; empty when none is usable. The folder of the program comes from
// QEBO_PROGRAM_DIR when that is set.
std::u16string WorkFolder();

// The running program's folder with a trailing backslash (QEBO_PROGRAM_DIR when set).
std::u16string ProgramFolder();

}  // namespace qebo::qbcabinet

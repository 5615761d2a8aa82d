#pragma once
// The English-to-Japanese message table: a Shift_JIS text file of lines "EN","JA" (CR LF). Each
// pair replaces every occurrence of its English phrase, pairs in file order; an empty Japanese
// field deletes the phrase. Read at the first translation; any problem leaves messages English.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace qebo::qbschemacheck {

class CLCEJDic {
 public:
  virtual ~CLCEJDic() = default;

  // A new file name: what was loaded is dropped.
  void setFileName(std::u16string name);
  // 1 when the table is usable afterwards, else 0.
  int load();
  // The message with the table applied; the message unchanged when the table cannot be used.
  std::u16string translate(const char16_t* text);

 private:
  std::u16string fileName_;
  std::optional<std::string> buffer_;                             // the file, once read
  std::vector<std::pair<std::u16string, std::u16string>> pairs_;  // English, Japanese
};

// True when a path component (or the last component up to a colon) has a reserved device name
// as its base name (AUX, CON, NUL, PRN, COM1-9, LPT1-9, CLOCK$), whatever the case.
bool HasReservedDeviceName(std::u16string_view path);

}  // namespace qebo::qbschemacheck

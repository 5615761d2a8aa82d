#pragma once
// The library's dictionary: names (held as CP932 bytes, ordered bytewise) to VARIANTs, with one
// enumeration cursor. Failures of VARIANT and string operations raise _com_error.
#include <oleauto.h>

#include <map>
#include <string>
#include <string_view>

namespace qebo::qbwire {

class CLCPropertyMap {
 public:
  CLCPropertyMap() = default;
  virtual ~CLCPropertyMap();
  CLCPropertyMap(const CLCPropertyMap&) = delete;
  CLCPropertyMap& operator=(const CLCPropertyMap&) = delete;

  // Adds a copy of the value; false (and nothing changed) when the name is present.
  bool SetValue(std::u16string_view name, const VARIANT& value);
  // Replaces the value of a present name (a by-reference value is stored dereferenced).
  bool UpdateValue(std::u16string_view name, const VARIANT& value);
  // Clears the output, then copies the value into it when the name is present.
  bool GetValue(std::u16string_view name, VARIANT* value) const;
  bool RemoveValue(std::u16string_view name);
  void RemoveAll();
  void ClearValues();
  unsigned GetCount() const { return static_cast<unsigned>(entries_.size()); }
  void MoveFirst();
  // The entry under the cursor, then the cursor moves on; false at the end (outputs untouched).
  bool GetNext(std::u16string& name, VARIANT* value);

  // A text value, empty when absent or not convertible.
  std::u16string Text(std::u16string_view name) const;

 private:
  struct Less {
    bool operator()(const std::string& a, const std::string& b) const {
      return std::string_view(a).compare(b) < 0;  // char_traits<char> compares as unsigned char
    }
  };
  using Entries = std::map<std::string, VARIANT, Less>;
  static std::string Key(std::u16string_view name);

  Entries entries_;
  Entries::iterator cursor_ = entries_.end();
  bool cursorSet_ = false;
};

}  // namespace qebo::qbwire

#pragma once
// What the reader fills: an item (values by name, children held as values) or a container
// (children created by name). The COM reader implements these over CLIItem and CLIContainer;
// keeping the parse apart from COM lets the rules be exercised on their own.
#include <memory>
#include <string>
#include <string_view>

#include <windows.h>

namespace qebo::qbresdefs {

class ReaderContainer;

// The attributes of a container entry, as the text gives them (absent = empty).
struct EntryAttributes {
  std::u16string fileName;
  std::u16string key;
  bool keySave = false;  // "keysave" is exactly "true"
  std::u16string mode;   // applied as the mode number; empty means 0
};

class ReaderItem {
 public:
  virtual ~ReaderItem() = default;
  // The named value as text (the standard conversion).
  virtual HRESULT GetValueText(std::u16string_view name, std::u16string& text) = 0;
  virtual HRESULT SetValueText(std::u16string_view name, std::u16string_view text) = 0;
  // The item or container that the item holds under the value name.
  virtual HRESULT ValueAsItem(std::u16string_view name, std::unique_ptr<ReaderItem>& child) = 0;
  virtual HRESULT ValueAsContainer(std::u16string_view name, std::unique_ptr<ReaderContainer>& child) = 0;
  virtual HRESULT ApplyEntry(const EntryAttributes& entry) = 0;
};

class ReaderContainer {
 public:
  virtual ~ReaderContainer() = default;
  // A new child under the name; a name already present is refused (the text is damaged).
  virtual HRESULT CreateItem(std::u16string_view name, std::unique_ptr<ReaderItem>& child) = 0;
};

}  // namespace qebo::qbresdefs

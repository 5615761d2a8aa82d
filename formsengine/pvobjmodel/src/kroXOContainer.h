#pragma once
// The document of the XO model: one definition, the root and shared objects read from a data
// file or a string, and an index of them by identifier. Reads and writes the line form.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <pvcommon/kroBufferedStream.h>

#include "kroXODefinition.h"

namespace qebo::pvobjmodel {

class kroXOContainer {
 public:
  kroXOContainer() = default;
  virtual ~kroXOContainer();
  kroXOContainer(const kroXOContainer&) = delete;
  kroXOContainer& operator=(const kroXOContainer&) = delete;

  size_t Count() const { return roots_.size(); }
  size_t CollectObjects(const std::function<void(kroXOObject*)>& collector) const;
  void Clear();
  // Reads a file (or, with fromString, the text itself); errors become one message
  // "Error Parsing Input File %s\nLine Number %d: %s". Objects read before an error stay.
  bool ParseFile(std::u16string_view source, bool rootOnly, bool fromString = false);
  bool ParseString(std::u16string_view text, bool rootOnly) { return ParseFile(text, rootOnly, true); }
  // Appends the shared objects (marked "^") and then the root objects.
  void WriteString(kroString& target);
  kroXOObject* AddObject(std::unique_ptr<kroXOObject> object, bool merge);
  kroXOObject* AddSharedObject(std::unique_ptr<kroXOObject> object, bool merge);
  bool Create(std::u16string_view fileName);
  // Rewrites a file, placing the objects after the line that holds `search`: with `start`
  // equal to `search` the old section up to the line holding `end` is replaced.
  bool WriteFile(std::u16string_view fileName, const std::u16string* buffer, std::u16string_view search,
                 std::u16string_view start, std::u16string_view end);
  kroXOObject* FindObjectById(int32_t id) const;
  bool DumpToFile(std::u16string_view fileName);
  void WriteAll(pvcommon::kroBufferedStream& stream);

  bool OpenDefinition(std::u16string_view fileName);
  // The only root object when there is exactly one and it is a widget object.
  kroXOObject* RootObject() const;
  void SetRootObject(std::unique_ptr<kroXOObject> object);
  kroXODefinition& Definition() { return definition_; }
  const std::vector<std::unique_ptr<kroXOObject>>& Roots() const { return roots_; }
  const std::vector<std::unique_ptr<kroXOObject>>& Shared() const { return shared_; }
  const kroString& SourceName() const { return source_; }
  int32_t LineNumber() const { return line_; }
  bool Holds(const kroXOObject* object) const;

 private:
  void ReadObjects(std::u16string_view source, bool rootOnly, bool fromString);
  void AdoptNestedObjects(kroXOObject& object, bool merge);
  void AdoptTarget(kroXOProperty& reference, bool merge);
  size_t LocateId(int32_t id, bool& found) const;
  void IndexObject(kroXOObject* object);
  kroString ObjectsText(const std::vector<std::unique_ptr<kroXOObject>>& list, bool mark, bool closing);
  void DumpObject(std::string& out, kroXOObject& object, int level);
  void DumpProperty(std::string& out, kroXOProperty& property, int level);
  void DumpArrayProperty(std::string& out, kroXOProperty& property, int level);

  kroString source_;
  kroXODefinition definition_;
  std::vector<std::unique_ptr<kroXOObject>> roots_;
  std::vector<std::unique_ptr<kroXOObject>> shared_;
  std::vector<kroXOObject*> index_;
  int32_t line_ = 0;
  bool sharedMark_ = false;
};

}  // namespace qebo::pvobjmodel

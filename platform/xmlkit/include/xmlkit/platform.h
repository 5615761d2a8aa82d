#pragma once
// The XML library's start and stop. The library must be started before any of its objects is
// made and stopped after the last is gone; starts and stops are counted, and this scope makes
// them safe from any thread.
//
//   qebo::xml::Platform xml;          // a member or a local, before the parser and documents
//   if (!xml.ok()) ... xml.error() ...
#include <string>

namespace qebo::xml {

class Platform {
 public:
  Platform();
  ~Platform();
  Platform(const Platform&) = delete;
  Platform& operator=(const Platform&) = delete;

  // False when the library could not start; nothing of it may be used then.
  bool ok() const { return ok_; }
  // Why it could not start (the library's text), or empty.
  const std::u16string& error() const { return error_; }

 private:
  bool ok_ = false;
  std::u16string error_;
};

}  // namespace qebo::xml

#pragma once
// The user file writer: one process-wide current instance, installed by the save for the
// time it writes the cabinet. It writes UTF-8 in the file layout: each start tag on a new
// line indented by one tab fewer than its depth (the root in column 0, at most 15 tabs), text
// on its tag's line, an element without content as "/>". The buffer goes to the file at
// every element boundary and before it would pass 1,048,576 characters.
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <winapi/diag.h>

#include "CLCXmlWriter.h"

namespace qebo::qbcabinet {

class CLCXmlWriterToFile {
 public:
  static constexpr size_t kBufferLimit = 1048576;

  // Opens the file for appending ("a+b"); throws std::runtime_error "利用者ファイルを開けません。".
  explicit CLCXmlWriterToFile(const std::filesystem::path& path);
  ~CLCXmlWriterToFile();
  CLCXmlWriterToFile(const CLCXmlWriterToFile&) = delete;
  CLCXmlWriterToFile& operator=(const CLCXmlWriterToFile&) = delete;

  // Each throws std::runtime_error with the writer's message when writing fails.
  void StartElement(std::u16string_view name);
  void WriteAttribute(std::u16string_view name, std::u16string_view value);
  void WriteString(std::u16string_view text);
  void EndElement(std::u16string_view name);
  // Flushes; the text answered is always empty.
  std::u16string GetXml();
  // Flushes and closes the file, reporting a failed write that the system held back.
  void Close();

  // One item or container being written, for the time of the scope. Throws ComError when the
  // nesting would pass kMaxObjectNesting (nothing of that object is written).
  class ObjectScope {
   public:
    explicit ObjectScope(CLCXmlWriterToFile& writer);
    ~ObjectScope() { --writer_.nesting_; }
    ObjectScope(const ObjectScope&) = delete;
    ObjectScope& operator=(const ObjectScope&) = delete;

   private:
    CLCXmlWriterToFile& writer_;
  };

  // The current writer. Set throws std::logic_error "Already set instance." when one is
  // installed; Get throws std::logic_error "not set up an instance yet." when none is.
  static void SetInstance(CLCXmlWriterToFile* writer);
  static CLCXmlWriterToFile& GetInstance();
  static void ReleaseInstance();

  // Installs a writer for a scope.
  class Installation {
   public:
    explicit Installation(CLCXmlWriterToFile& writer) { SetInstance(&writer); }
    ~Installation() { ReleaseInstance(); }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;
  };

 private:
  void Append(std::u16string_view s);
  void Flush();
  // Logs at the failing member and throws std::runtime_error(message).
  [[noreturn]] void Fail(const char* message, const qebo::diag::Where& where = qebo::diag::Where::current());

  std::FILE* file_ = nullptr;
  std::u16string buffer_;
  std::string bytes_;
  char16_t pendingHigh_ = 0;  // a high surrogate whose partner comes with the next piece
  size_t depth_ = 0;
  size_t nesting_ = 0;  // items and containers being written
  bool tagOpen_ = false;
  bool textWritten_ = false;
};

}  // namespace qebo::qbcabinet

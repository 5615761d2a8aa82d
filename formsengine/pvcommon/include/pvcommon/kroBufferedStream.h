#pragma once
// The library's file stream: 1000-byte buffers over a C runtime file, text lines with
// byte-order-mark detection and line-break conversion, a converter per stream, and the compact
// integer encoding of archives. Failures throw kroExFull with the file name as second entry.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include <pvcommon/kroCodePage.h>
#include <pvcommon/kroFileUrl.h>

namespace qebo::pvcommon {

struct kroOpenMode {
  int32_t access = 0;       // 0 read, 1 write, 2 read and write
  int32_t binary = 1;       // 1 binary, 0 text
  int32_t disposition = 0;  // 0 open or create, 1 must exist, 2 must not exist
  int32_t extra = 0;
};

class kroBufferedStream {
 public:
  static constexpr size_t kBufferSize = 1000;

  kroBufferedStream();
  ~kroBufferedStream();  // flushes, ignoring errors
  kroBufferedStream(const kroBufferedStream&) = delete;
  kroBufferedStream& operator=(const kroBufferedStream&) = delete;

  // The name goes through kroFileUrl: other schemes need the thread's URL handler.
  void Open(std::u16string_view name, kroOpenMode mode);
  void Close();
  bool IsOpen() const { return file_ != nullptr; }
  bool AtEnd() const { return atEnd_; }

  size_t Read(void* buffer, size_t n);
  void Write(const void* bytes, size_t n);
  int64_t Tell();
  void Seek(int64_t offset, int origin);
  void Flush();

  // A line without its end (LF, CR, CR LF or a zero unit); false at the end of data.
  bool ReadLine(std::u16string& line);
  // Every remaining line joined with "\n".
  std::u16string ReadText();
  // Text mode makes every line break CR LF; newline appends one (binary: LF only).
  void WriteText(std::u16string_view text, bool newline = false);
  void SetConverter(const kroCodePage& converter);
  const kroCodePage& Converter() const { return *converter_; }

  void WriteByte(uint8_t b) { Write(&b, 1); }
  uint8_t ReadByte();
  void WriteUInt(uint32_t value);
  uint32_t ReadUInt();
  void WriteInt(int32_t value);
  int32_t ReadInt();
  // Checked narrow reads of the compact forms: 16650 when the value does not fit.
  uint16_t ReadUInt16();
  int16_t ReadInt16();
  uint8_t ReadUInt8();
  int8_t ReadInt8();

  void CopyFrom(kroBufferedStream& other);

 private:
  [[noreturn]] void Fail(int32_t message, int error = 0) const;
  void LeaveReading();
  void FlushWrite();
  bool Fill();

  std::u16string name_;
  std::unique_ptr<kroFileUrl> url_;  // keeps a URL handler's local copy while the stream is open
  kroOpenMode mode_;
  std::FILE* file_ = nullptr;
  char read_[kBufferSize];
  size_t readIndex_ = 0, readCount_ = 0;
  std::string write_;
  bool atEnd_ = false;
  bool reading_ = false;
  bool defaultConverter_ = true;
  bool markWritten_ = false;
  std::unique_ptr<kroCodePage> converter_;
};

// Copies a file by name (read binary, write binary).
void kroCopyFile(std::u16string_view source, std::u16string_view target);

}  // namespace qebo::pvcommon

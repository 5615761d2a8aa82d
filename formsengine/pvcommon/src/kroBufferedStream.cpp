#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include <pvcommon/kroBufferedStream.h>
#include <pvcommon/kroException.h>
#include <pvcommon/kroFileUrl.h>
#include <winapi/winnls.h>

namespace qebo::pvcommon {

kroBufferedStream::kroBufferedStream()
    : converter_(kroCodePage::ForNumber(kroCodePage::Default().Number())) {}

kroBufferedStream::~kroBufferedStream() {
  try {
    Close();
  } catch (const kroException&) {
  }
}

void kroBufferedStream::Fail(int32_t message, int error) const {
  kroExFull ex(message);
  kroMessage file(kMsgFileName);
  ex.Add(kMsgFileName, file.Text() + name_);
  if (error > 0) {
    kroMessage system(kMsgSystemError);
    system << acpToWide(std::strerror(error));
    ex.Add(kMsgSystemError, system.Text());
  }
  throw ex;
}

void kroBufferedStream::Open(std::u16string_view name, kroOpenMode mode) {
  Close();
  name_.assign(name);
  if (name.empty()) Fail(kMsgNoFileName);
  auto url = std::make_unique<kroFileUrl>(name);
  std::string path = wideToUtf8(url->LocalPath());
  struct stat st {};
  bool exists = ::stat(path.c_str(), &st) == 0;
  if (mode.disposition == 1 && !exists) Fail(kMsgFileNotExist);
  if (mode.disposition == 2 && exists) Fail(kMsgFileMustNotExist);
  if (converter_->IsUtf16() && mode.binary && mode.access != 0) Fail(kMsgUtf16Binary);
  const char* how = mode.access == 0 ? "rb" : mode.access == 1 ? "wb" : exists ? "r+b" : "w+b";
  file_ = std::fopen(path.c_str(), how);
  if (!file_) Fail(kMsgOpenFailed, errno);
  url_ = std::move(url);
  mode_ = mode;
  readIndex_ = readCount_ = 0;
  write_.clear();
  atEnd_ = reading_ = markWritten_ = false;
}

void kroBufferedStream::Close() {
  if (!file_) return;
  std::FILE* f = file_;
  try {
    FlushWrite();
  } catch (...) {
    file_ = nullptr;
    std::fclose(f);
    throw;
  }
  file_ = nullptr;
  readIndex_ = readCount_ = 0;
  int closed = std::fclose(f);
  url_.reset();
  if (closed != 0) Fail(kMsgCloseFailed, errno);
}

void kroBufferedStream::FlushWrite() {
  if (write_.empty()) return;
  size_t want = write_.size();
  size_t n = std::fwrite(write_.data(), 1, want, file_);
  write_.clear();
  if (n != want) Fail(kMsgWriteFailed, errno);
}

void kroBufferedStream::Flush() {
  if (!file_) return;
  LeaveReading();
  FlushWrite();
  if (std::fflush(file_) != 0) Fail(kMsgFlushFailed, errno);
}

void kroBufferedStream::LeaveReading() {
  if (!reading_) return;
  // Buffered input is dropped and the file put back at the logical position.
  long back = static_cast<long>(readCount_ - readIndex_);
  readIndex_ = readCount_ = 0;
  reading_ = false;
  if (back && std::fseek(file_, -back, SEEK_CUR) != 0) Fail(kMsgSeekFailed, errno);
}

bool kroBufferedStream::Fill() {
  FlushWrite();
  readIndex_ = 0;
  readCount_ = std::fread(read_, 1, kBufferSize, file_);
  if (std::ferror(file_)) Fail(kMsgReadFailed, errno);
  reading_ = true;
  return readCount_ > 0;
}

size_t kroBufferedStream::Read(void* buffer, size_t n) {
  if (!file_) Fail(kMsgNoFileName);
  if (mode_.access == 1) Fail(kMsgReadWriteOnly);
  auto* out = static_cast<char*>(buffer);
  size_t done = 0;
  while (done < n) {
    if (readIndex_ == readCount_ && !Fill()) break;
    size_t take = std::min(n - done, readCount_ - readIndex_);
    std::memcpy(out + done, read_ + readIndex_, take);
    readIndex_ += take;
    done += take;
  }
  if (done < n) atEnd_ = true;
  return done;
}

void kroBufferedStream::Write(const void* bytes, size_t n) {
  if (!file_) Fail(kMsgNoFileName);
  if (mode_.access == 0) Fail(kMsgWriteReadOnly);
  LeaveReading();
  auto* in = static_cast<const char*>(bytes);
  if (!markWritten_ && converter_->IsUtf16() && Tell() == 0) {
    markWritten_ = true;
    bool hasMark = n >= 2 && ((in[0] == '\xFF' && in[1] == '\xFE') || (in[0] == '\xFE' && in[1] == '\xFF'));
    if (!hasMark) write_ += converter_->ByteOrder() == 1 ? "\xFF\xFE" : "\xFE\xFF";
  }
  for (size_t i = 0; i < n; ++i) {
    write_ += in[i];
    if (write_.size() == kBufferSize) FlushWrite();
  }
}

int64_t kroBufferedStream::Tell() {
  if (!file_) return 0;
  long at = std::ftell(file_);
  if (at < 0) Fail(kMsgSeekFailed, errno);
  if (reading_) return at - static_cast<long>(readCount_ - readIndex_);
  return at + static_cast<long>(write_.size());
}

void kroBufferedStream::Seek(int64_t offset, int origin) {
  if (!file_) Fail(kMsgNoFileName);
  if (reading_ && origin != 2) {
    int64_t here = Tell();
    int64_t target = origin == 0 ? offset : here + offset;
    int64_t bufferStart = here - static_cast<int64_t>(readIndex_);
    if (target >= bufferStart && target <= bufferStart + static_cast<int64_t>(readCount_)) {
      readIndex_ = static_cast<size_t>(target - bufferStart);
      atEnd_ = false;
      return;
    }
  }
  LeaveReading();
  FlushWrite();
  if (std::fseek(file_, static_cast<long>(offset),
                 origin == 0   ? SEEK_SET
                 : origin == 1 ? SEEK_CUR
                               : SEEK_END) != 0)
    Fail(kMsgSeekFailed, errno);
  atEnd_ = false;
}

void kroBufferedStream::SetConverter(const kroCodePage& converter) {
  if (converter.IsUtf16() && file_ && mode_.binary && mode_.access != 0) Fail(kMsgUtf16Binary);
  converter_ = kroCodePage::ForNumber(converter.Number());
  defaultConverter_ = false;
}

bool kroBufferedStream::ReadLine(std::u16string& line) {
  std::string bytes;
  line.clear();
  bool any = false;
  if (converter_->IsUtf16()) {
    for (;;) {
      char pair[2];
      if (Read(pair, 2) < 2) break;
      any = true;
      char16_t be = static_cast<char16_t>(static_cast<unsigned char>(pair[0]) << 8 |
                                          static_cast<unsigned char>(pair[1]));
      if (converter_->ByteOrder() == 2) {
        if (be == 0xFEFF || be == 0xFFFE) {
          converter_ = kroCodePage::ForNumber(be == 0xFEFF ? kCpUtf16BE : kCpUtf16LE);
          continue;
        }
        converter_ = kroCodePage::ForNumber(kCpUtf16BE);
      }
      char16_t unit = converter_->ByteOrder() == 1 ? static_cast<char16_t>(be >> 8 | (be & 0xFF) << 8) : be;
      if (unit == u'\n' || unit == 0) break;
      if (unit == u'\r') {
        char next[2];
        size_t got = Read(next, 2);
        if (got == 2) {
          char16_t n = converter_->ByteOrder() == 1
                           ? static_cast<char16_t>(static_cast<unsigned char>(next[1]) << 8 |
                                                   static_cast<unsigned char>(next[0]))
                           : static_cast<char16_t>(static_cast<unsigned char>(next[0]) << 8 |
                                                   static_cast<unsigned char>(next[1]));
          if (n != u'\n') Seek(-2, 1);
        }
        atEnd_ = false;
        break;
      }
      bytes.append(pair, 2);
    }
  } else {
    for (;;) {
      char c;
      if (Read(&c, 1) < 1) break;
      any = true;
      if (c == '\n' || c == '\0') break;
      if (c == '\r') {
        char next;
        if (Read(&next, 1) == 1 && next != '\n') Seek(-1, 1);
        atEnd_ = false;
        break;
      }
      bytes += c;
      // While the stream uses the default converter a byte-order mark at the start switches it.
      if (defaultConverter_ && Tell() == static_cast<int64_t>(bytes.size())) {
        if (bytes.size() == 2 && (bytes == "\xFF\xFE" || bytes == "\xFE\xFF")) {
          converter_ = kroCodePage::ForNumber(bytes[0] == '\xFF' ? kCpUtf16LE : kCpUtf16BE);
          defaultConverter_ = false;
          return ReadLine(line);
        }
        if (bytes.size() == 3 && bytes == "\xEF\xBB\xBF") {
          converter_ = kroCodePage::ForNumber(kCpUtf8);
          defaultConverter_ = false;
          bytes.clear();
        }
      }
    }
  }
  line = converter_->ToWide(bytes);
  return any;
}

std::u16string kroBufferedStream::ReadText() {
  std::u16string all, line;
  bool first = true;
  while (ReadLine(line)) {
    if (!first) all += u'\n';
    all += line;
    first = false;
  }
  return all;
}

void kroBufferedStream::WriteText(std::u16string_view text, bool newline) {
  std::u16string out;
  out.reserve(text.size() + 2);
  if (!mode_.binary) {
    for (size_t i = 0; i < text.size(); ++i) {
      char16_t c = text[i];
      if (c == u'\n' && (i == 0 || text[i - 1] != u'\r')) out += u'\r';
      out += c;
      if (c == u'\r' && (i + 1 >= text.size() || text[i + 1] != u'\n')) out += u'\n';
    }
  } else {
    out.assign(text);
  }
  if (newline) out += mode_.binary ? u"\n" : u"\r\n";
  std::string bytes = converter_->ToMultiByte(out);
  Write(bytes.data(), bytes.size());
}

uint8_t kroBufferedStream::ReadByte() {
  uint8_t b = 0;
  if (Read(&b, 1) != 1) Fail(kMsgUnexpectedEnd);
  return b;
}

void kroBufferedStream::WriteUInt(uint32_t value) {
  bool started = false;
  for (int shift = 28; shift > 0; shift -= 7) {
    uint8_t group = static_cast<uint8_t>((value >> shift) & 0x7F);
    if (group || started) {
      WriteByte(group | 0x80);
      started = true;
    }
  }
  WriteByte(static_cast<uint8_t>(value & 0x7F));
}

uint32_t kroBufferedStream::ReadUInt() {
  uint32_t value = 0;
  for (;;) {
    uint8_t b = ReadByte();
    value = value * 128 + (b & 0x7F);
    if (!(b & 0x80)) return value;
  }
}

void kroBufferedStream::WriteInt(int32_t value) {
  bool negative = value < 0;
  uint32_t v = negative ? static_cast<uint32_t>(-(value + 1)) : static_cast<uint32_t>(value);
  bool started = false;
  for (int shift = 27; shift > 0; shift -= 7) {
    uint8_t group = static_cast<uint8_t>((v >> shift) & 0x7F);
    if (group || started) {
      WriteByte(group | 0x80);
      started = true;
    }
  }
  WriteByte(static_cast<uint8_t>((negative ? 0x40 : 0) | (v & 0x3F)));
}

int32_t kroBufferedStream::ReadInt() {
  uint32_t value = 0;
  for (;;) {
    uint8_t b = ReadByte();
    if (b & 0x80) {
      value = value * 128 + (b & 0x7F);
      continue;
    }
    value = value * 64 + (b & 0x3F);
    return (b & 0x40) ? static_cast<int32_t>(~value) : static_cast<int32_t>(value);
  }
}

uint16_t kroBufferedStream::ReadUInt16() {
  uint32_t v = ReadUInt();
  if (v > 0xFFFF) Fail(kMsgTruncation);
  return static_cast<uint16_t>(v);
}

int16_t kroBufferedStream::ReadInt16() {
  int32_t v = ReadInt();
  if (v < INT16_MIN || v > INT16_MAX) Fail(kMsgTruncation);
  return static_cast<int16_t>(v);
}

uint8_t kroBufferedStream::ReadUInt8() {
  uint32_t v = ReadUInt();
  if (v > 0xFF) Fail(kMsgTruncation);
  return static_cast<uint8_t>(v);
}

int8_t kroBufferedStream::ReadInt8() {
  int32_t v = ReadInt();
  if (v < INT8_MIN || v > INT8_MAX) Fail(kMsgTruncation);
  return static_cast<int8_t>(v);
}

void kroBufferedStream::CopyFrom(kroBufferedStream& other) {
  char block[1024];
  for (;;) {
    size_t n = other.Read(block, sizeof block);
    if (!n) break;
    Write(block, n);
  }
}

void kroCopyFile(std::u16string_view source, std::u16string_view target) {
  kroBufferedStream in, out;
  in.Open(source, {0, 1, 1, 0});
  out.Open(target, {1, 1, 0, 0});
  out.CopyFrom(in);
  out.Close();
}

}  // namespace qebo::pvcommon

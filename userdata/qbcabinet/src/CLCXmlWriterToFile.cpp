#include "CLCXmlWriterToFile.h"

#include <com/guard.h>
#include <qbcommon.h>

#include <stdexcept>

#include "CLCXmlWriter.h"

namespace qebo::qbcabinet {
namespace {

constexpr const char* kOpenFailed = "利用者ファイルを開けません。";
constexpr const char* kStartFailed = "開始タグ設定に失敗しました。";
constexpr const char* kAttributeFailed = "属性値設定に失敗しました。";
constexpr const char* kContentFailed = "要素の内容設定に失敗しました。";
constexpr const char* kEndFailed = "終了タグ設定に失敗しました。";
constexpr const char* kOutputFailed = "利用者ファイルの出力に失敗しました。";

CLCXmlWriterToFile* current = nullptr;

// Writes c as UTF-8 at p; gives the end.
char* PutUtf8(char* p, char32_t c) {
  if (c < 0x80) {
    *p++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *p++ = static_cast<char>(0xC0 | (c >> 6));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *p++ = static_cast<char>(0xE0 | (c >> 12));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *p++ = static_cast<char>(0xF0 | (c >> 18));
    *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return p;
}

// Runs one writer operation; any failure other than the writer's own becomes its message.
template <class F>
void Guarded(const char* message, F&& f) {
  try {
    f();
  } catch (const std::runtime_error&) {
    throw;
  } catch (const std::exception&) {
    throw std::runtime_error(message);
  }
}

}  // namespace

CLCXmlWriterToFile::CLCXmlWriterToFile(const std::filesystem::path& path) {
  file_ = std::fopen(path.c_str(), "a+b");
  if (!file_) Fail(kOpenFailed);
}

CLCXmlWriterToFile::~CLCXmlWriterToFile() {
  if (file_) std::fclose(file_);
}

void CLCXmlWriterToFile::Fail(const char* message, const qebo::diag::Where& where) {
  CLCLOG::Log(CLLOG_ERRTYPE_FAIL, E_FAIL, message, where);
  throw std::runtime_error(message);
}

void CLCXmlWriterToFile::Flush() {
  if (buffer_.empty()) return;
  if (!file_) Fail(kOutputFailed);
  // The whole buffer at once: at most three bytes for each UTF-16 unit (a pair gives four for
  // two), one more for a high surrogate kept from the last buffer.
  size_t n = buffer_.size();
  bytes_.resize(n * 3 + 4);
  char* out = bytes_.data();
  const char16_t* in = buffer_.data();
  for (size_t i = 0; i < n; ++i) {
    char32_t c = in[i];
    if (c < 0x80 && !pendingHigh_) {
      *out++ = static_cast<char>(c);
      continue;
    }
    if (pendingHigh_) {
      if (c >= 0xDC00 && c <= 0xDFFF) {
        out = PutUtf8(out, 0x10000 + ((char32_t(pendingHigh_) - 0xD800) << 10) + (c - 0xDC00));
        pendingHigh_ = 0;
        continue;
      }
      out = PutUtf8(out, 0xFFFD);
      pendingHigh_ = 0;
    }
    if (c >= 0xD800 && c <= 0xDBFF) {
      pendingHigh_ = static_cast<char16_t>(c);
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      out = PutUtf8(out, 0xFFFD);
    } else {
      out = PutUtf8(out, c);
    }
  }
  bytes_.resize(static_cast<size_t>(out - bytes_.data()));
  buffer_.clear();
  if (!bytes_.empty() && std::fwrite(bytes_.data(), 1, bytes_.size(), file_) != bytes_.size())
    Fail(kOutputFailed);
}

void CLCXmlWriterToFile::Append(std::u16string_view s) {
  if (buffer_.size() + s.size() > kBufferLimit) Flush();
  if (s.size() > kBufferLimit) {
    // A piece larger than the buffer goes out in slices of its own.
    while (!s.empty()) {
      size_t take = std::min(s.size(), kBufferLimit);
      buffer_.append(s.substr(0, take));
      Flush();
      s.remove_prefix(take);
    }
    return;
  }
  buffer_ += s;
}

void CLCXmlWriterToFile::StartElement(std::u16string_view name) {
  Guarded(kStartFailed, [&] {
    if (tagOpen_) Append(u">\n");
    Flush();
    ++depth_;
    std::u16string head(IndentOf(depth_), u'\t');
    head += u'<';
    head += name;
    Append(head);
    tagOpen_ = true;
    textWritten_ = false;
  });
}

void CLCXmlWriterToFile::WriteAttribute(std::u16string_view name, std::u16string_view value) {
  Guarded(kAttributeFailed, [&] {
    std::u16string a;
    a.reserve(name.size() + value.size() + 4);
    a += u' ';
    a += name;
    a += u"=\"";
    a += value;
    a += u'"';
    Append(a);
  });
}

void CLCXmlWriterToFile::WriteString(std::u16string_view text) {
  Guarded(kContentFailed, [&] {
    if (tagOpen_) {
      Append(u">");
      tagOpen_ = false;
    }
    Append(text);
    textWritten_ = true;
  });
}

void CLCXmlWriterToFile::EndElement(std::u16string_view name) {
  Guarded(kEndFailed, [&] {
    std::u16string tail;
    if (tagOpen_) {
      tail = u"/>\n";
    } else {
      if (!textWritten_) tail.assign(IndentOf(depth_), u'\t');
      tail += u"</";
      tail += name;
      tail += u">\n";
    }
    Append(tail);
    Flush();
    tagOpen_ = false;
    textWritten_ = false;
    if (depth_ > 0) --depth_;
  });
}

std::u16string CLCXmlWriterToFile::GetXml() {
  Flush();
  return {};
}

void CLCXmlWriterToFile::Close() {
  Flush();
  if (pendingHigh_) {
    pendingHigh_ = 0;
    buffer_.assign(1, u'\uFFFD');
    Flush();
  }
  if (!file_) return;
  bool ok = std::fflush(file_) == 0;
  ok = std::fclose(file_) == 0 && ok;
  file_ = nullptr;
  if (!ok) Fail(kOutputFailed);
}

CLCXmlWriterToFile::ObjectScope::ObjectScope(CLCXmlWriterToFile& writer) : writer_(writer) {
  if (writer_.nesting_ >= kMaxObjectNesting)
    qebo::com::ThrowError(E_FAIL, u"フォルダなどの階層が深すぎるため、書き出せません。");
  ++writer_.nesting_;
}

void CLCXmlWriterToFile::SetInstance(CLCXmlWriterToFile* writer) {
  if (current) throw std::logic_error("Already set instance.");
  current = writer;
}

CLCXmlWriterToFile& CLCXmlWriterToFile::GetInstance() {
  if (!current) throw std::logic_error("not set up an instance yet.");
  return *current;
}

void CLCXmlWriterToFile::ReleaseInstance() { current = nullptr; }

}  // namespace qebo::qbcabinet

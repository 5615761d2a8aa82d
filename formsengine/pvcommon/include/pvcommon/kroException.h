#pragma once
// The engine's error model: exceptions carrying message numbers whose texts are loaded when
// they are shown, and printf-style formatting of message texts one argument at a time.
//   throw kroExFull(kMsgFileNotExist);
//   kroMessage m(kMsgRenameFailed); m << from << to; kroThrowMessage(m);
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qebo::pvcommon {

// Message numbers of the common library.
enum : int32_t {
  kMsgSlotTableFull = 16581,
  kMsgNoMemory = 16583,
  kMsgCloseFailed = 16584,
  kMsgOpenFailed = 16585,
  kMsgFileNotExist = 16587,
  kMsgFileMustNotExist = 16588,
  kMsgNoFileName = 16589,
  kMsgFlushFailed = 16644,
  kMsgSeekFailed = 16645,
  kMsgReadWriteOnly = 16646,
  kMsgWriteReadOnly = 16647,
  kMsgWriteFailed = 16648,
  kMsgReadFailed = 16649,
  kMsgTruncation = 16650,
  kMsgUnexpectedEnd = 16651,
  kMsgFileName = 16652,
  kMsgSetSizeFailed = 16653,
  kMsgNoUrlHandler = 16654,
  kMsgSystemError = 16655,
  kMsgNoStreamImpl = 16656,
  kMsgUtf16Binary = 16661,
  kMsgDeleteFailed = 16748,
  kMsgRenameFailed = 16749,
  kMsgSystemText = 16751,
  kMsgCopyFailed = 16753,
  kMsgCreateDirFailed = 16758,
  kMsgRemoveDirFailed = 16759,
  kMsgSetAttributesFailed = 16760,
  kMsgNoTempFolder = 16761,
  kMsgIteratorPosition = 16814,
  kMsgIteratorCollection = 16815,
  kMsgNotSupported = 17024,
  kMsgUndoClass = 17065,
  kMsgUnknownUnit = 17107,
  kMsgAngleRange = 17174,
};

// The text of a message number from the engine's English message table; empty when unknown.
std::u16string kroMessageText(int32_t number);

// A message text filled printf-style: each inserted argument consumes the next placeholder
// ('%' digits and points, an optional 'l', a type letter); "%%" is one '%', a final '%' drops.
class kroMessage {
 public:
  explicit kroMessage(int32_t number);
  explicit kroMessage(std::u16string_view format);

  kroMessage& operator<<(int32_t value);
  kroMessage& operator<<(uint32_t value);
  kroMessage& operator<<(double value);
  kroMessage& operator<<(char16_t value);
  kroMessage& operator<<(std::u16string_view text);
  kroMessage& operator<<(const char* text);

  int32_t Number() const { return number_; }
  const std::u16string& Text() const { return result_; }

 private:
  struct Placeholder {
    std::string digits;  // the digits and points between '%' and the type letter
    char16_t type = 0;   // 0: no placeholder left
  };
  Placeholder ReadPlaceholder();
  void CopyToPlaceholder();
  void Integer(bool isSigned, int64_t value);

  int32_t number_ = 0;
  std::u16string format_;
  std::u16string result_;
  size_t scan_ = 0;
};

// One entry of an exception: a message number and its text, loaded on demand.
struct kroMessageEntry {
  int32_t number = 0;
  std::u16string text;
  bool loaded = false;
  void LoadText();
};

class kroException {
 public:
  virtual ~kroException() = default;
  virtual void LoadTexts() = 0;
  virtual int Count() const = 0;
  virtual const kroMessageEntry& Entry(int index) const = 0;
};

// The usual exception: a list of message entries and a severity.
class kroExFull : public kroException {
 public:
  explicit kroExFull(int32_t number, int severity = 0);
  kroExFull(int32_t number, std::u16string text, int severity = 0);
  explicit kroExFull(const kroMessage& message, int severity = 0);

  void LoadTexts() override;
  int Count() const override { return static_cast<int>(entries_.size()); }
  const kroMessageEntry& Entry(int index) const override { return entries_.at(static_cast<size_t>(index)); }
  int Severity() const { return severity_; }
  // Appends the other's entries at the end, or (atEnd false) puts each at the front in turn.
  void Append(const kroException& other, bool atEnd = true);
  void Add(int32_t number, std::u16string text);
  // Every entry's text followed by "\n"; empty when there are no entries.
  std::u16string FullText();

 private:
  int severity_ = 0;
  std::vector<kroMessageEntry> entries_;
};

// Allocation failure: one static entry, so throwing it needs no memory.
class kroExMemory : public kroException {
 public:
  void LoadTexts() override {}
  int Count() const override { return 1; }
  const kroMessageEntry& Entry(int) const override;
};

[[noreturn]] void kroThrowHResult(int32_t number, int severity = 0);
[[noreturn]] void kroThrowMessage(const kroMessage& message, int severity = 0);
[[noreturn]] void kroThrowFull(int32_t number, std::u16string_view text);
// The message, "File name: " with the file, and the system's text of the error (errno; 0 means
// the current errno) when it has one.
[[noreturn]] void kroThrowSystemError(int error, int32_t number, std::u16string_view fileName);

}  // namespace qebo::pvcommon

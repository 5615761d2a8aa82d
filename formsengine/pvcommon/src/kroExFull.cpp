#include <cerrno>
#include <cstring>

#include <pvcommon/kroException.h>
#include <winapi/winnls.h>

namespace qebo::pvcommon {

void kroMessageEntry::LoadText() {
  if (loaded) return;
  text = kroMessageText(number);
  loaded = true;
}

kroExFull::kroExFull(int32_t number, int severity) : severity_(severity) {
  entries_.push_back({number, {}, false});
}

kroExFull::kroExFull(int32_t number, std::u16string text, int severity) : severity_(severity) {
  entries_.push_back({number, std::move(text), true});
}

kroExFull::kroExFull(const kroMessage& message, int severity) : severity_(severity) {
  entries_.push_back({message.Number(), message.Text(), true});
}

void kroExFull::LoadTexts() {
  for (auto& e : entries_) e.LoadText();
}

void kroExFull::Add(int32_t number, std::u16string text) {
  entries_.push_back({number, std::move(text), true});
}

void kroExFull::Append(const kroException& other, bool atEnd) {
  for (int i = 0; i < other.Count(); ++i) {
    if (atEnd)
      entries_.push_back(other.Entry(i));
    else
      entries_.insert(entries_.begin(), other.Entry(i));
  }
}

std::u16string kroExFull::FullText() {
  LoadTexts();
  std::u16string all;
  for (const auto& e : entries_) all += e.text + u"\n";
  return all;
}

const kroMessageEntry& kroExMemory::Entry(int) const {
  static const kroMessageEntry entry{kMsgNoMemory, u"Unable to allocate memory", true};
  return entry;
}

void kroThrowHResult(int32_t number, int severity) { throw kroExFull(number, severity); }

void kroThrowMessage(const kroMessage& message, int severity) { throw kroExFull(message, severity); }

void kroThrowFull(int32_t number, std::u16string_view text) {
  kroMessage m(number);
  m << text;
  throw kroExFull(m);
}

void kroThrowSystemError(int error, int32_t number, std::u16string_view fileName) {
  int code = error ? error : errno;
  kroExFull ex(number);
  kroMessage name(kMsgFileName);
  ex.Add(kMsgFileName, name.Text() + std::u16string(fileName));
  if (code) {
    kroMessage system(kMsgSystemText);
    system << acpToWide(std::strerror(code));
    ex.Add(kMsgSystemText, system.Text());
  }
  throw ex;
}

}  // namespace qebo::pvcommon

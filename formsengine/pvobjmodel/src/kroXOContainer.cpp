#include "kroXOContainer.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <unordered_map>

#include <pvcommon/kroCodePage.h>
#include <pvcommon/kroException.h>

#include "XoMessages.h"
#include "kroXOArrayProperty.h"
#include "kroXOLines.h"
#include "kroXOObjectReference.h"

namespace qebo::pvobjmodel {

namespace {

bool IsSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\f' || c == u'\v';
}

std::u16string Fill(std::u16string_view format, std::initializer_list<std::u16string_view> args) {
  std::u16string out;
  auto arg = args.begin();
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] == u'%' && i + 1 < format.size() && (format[i + 1] == u's' || format[i + 1] == u'd')) {
      if (arg != args.end()) out += *arg++;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

std::string Narrow(std::u16string_view text) { return pvcommon::kroWideToUtf8(text); }
std::u16string Wide(std::string_view text) {
  return pvcommon::kroCodePage::ForNumber(pvcommon::kCpUtf8)->ToWide(text);
}

// Objects being adopted by one AddObject: an outside target and the copy that stands for it.
struct Adoption {
  kroXOObject* copy;
  uint64_t serial;
};
thread_local std::unordered_map<const kroXOObject*, Adoption>* tAdopting = nullptr;

}  // namespace

kroXOContainer::~kroXOContainer() { Clear(); }

size_t kroXOContainer::CollectObjects(const std::function<void(kroXOObject*)>& collector) const {
  for (const auto& o : roots_) collector(o.get());
  return roots_.size();
}

void kroXOContainer::Clear() {
  index_.clear();
  roots_.clear();
  shared_.clear();
}

bool kroXOContainer::Holds(const kroXOObject* object) const {
  for (const auto& o : roots_)
    if (o.get() == object) return true;
  for (const auto& o : shared_)
    if (o.get() == object) return true;
  return false;
}

bool kroXOContainer::ParseFile(std::u16string_view source, bool rootOnly, bool fromString) {
  line_ = 0;
  try {
    ReadObjects(source, rootOnly, fromString);
  } catch (pvcommon::kroExFull& e) {
    std::u16string text =
        Fill(u"Error Parsing Input File %s\nLine Number %d: %s", {source, XoNumber(line_), e.FullText()});
    throw pvcommon::kroExFull(0, text);
  }
  return true;
}

void kroXOContainer::ReadObjects(std::u16string_view source, bool rootOnly, bool fromString) {
  Clear();
  std::unique_ptr<kroXOStringLineReader> strings;
  pvcommon::kroBufferedStream stream;
  if (fromString) {
    strings = std::make_unique<kroXOStringLineReader>(source);
  } else {
    source_ = kroString(source);
    stream.Open(source, {.access = 0, .binary = 1});
    char head = 0;
    size_t n = stream.Read(&head, 1);
    if (n == 1 && kroXODetectScramble(std::string_view(&head, 1)) != 0)
      throw pvcommon::kroExFull(0, u"Scrambled input files cannot be read");
    stream.Seek(0, SEEK_SET);
  }
  auto next = [&](kroString& line) {
    return strings ? strings->Next(line) : kroXOReadStreamLine(stream, line);
  };

  std::unique_ptr<kroXOObject> current;
  bool currentShared = false;
  int continuing = 0;
  auto finish = [&] {
    if (currentShared)
      AddSharedObject(std::move(current), false);
    else
      AddObject(std::move(current), false);
    current.reset();
  };
  kroString line;
  while (next(line)) {
    ++line_;
    size_t pos = 0;
    bool again = true;
    while (again) {
      again = false;
      bool wasContinuing = continuing != 0;
      if (!continuing) {
        if (line.empty()) break;
        sharedMark_ = line[0] == u'^';
        size_t p = sharedMark_ ? 1 : 0;
        if (rootOnly && sharedMark_) break;
        size_t n = 0;
        current = definition_.CreateObjectForLine(std::u16string_view(line).substr(p), n);
        if (!current) break;
        currentShared = sharedMark_;
        pos = p + n;
        while (pos < line.size() && IsSpace(line[pos])) ++pos;
      }
      size_t takenHere = 0;
      do {
        int state = continuing;
        size_t taken = 0;
        continuing = current->Parse(std::u16string_view(line).substr(pos), {}, {}, {}, state, taken);
        pos += taken;
        takenHere += taken;
        if (continuing && taken == 0) break;  // nothing more can be read from this line
      } while (continuing && pos < line.size());
      if (!continuing) {
        finish();
        if (wasContinuing && takenHere == 0) {
          pos = 0;
          again = true;
        }
      }
    }
  }
  if (current) finish();
}

kroXOObject* kroXOContainer::AddObject(std::unique_ptr<kroXOObject> object, bool merge) {
  AdoptNestedObjects(*object, merge);
  kroXOObject* raw = object.get();
  roots_.push_back(std::move(object));
  IndexObject(raw);
  return raw;
}

kroXOObject* kroXOContainer::AddSharedObject(std::unique_ptr<kroXOObject> object, bool merge) {
  if (kroXOObject* found = FindObjectById(object->Id())) return found;
  AdoptNestedObjects(*object, merge);
  if (merge) {
    for (const auto& s : shared_)
      if (s->Equals(*object)) return s.get();
  }
  kroXOObject* raw = object.get();
  shared_.push_back(std::move(object));
  IndexObject(raw);
  return raw;
}

void kroXOContainer::AdoptTarget(kroXOProperty& property, bool merge) {
  auto& reference = static_cast<kroXOObjectReference&>(property);
  kroXOObject* target = reference.Target();
  if (!target || Holds(target)) return;
  kroXOObject* kept = FindObjectById(target->Id());
  if (!kept && tAdopting) {
    auto it = tAdopting->find(target);
    if (it != tAdopting->end() && kroXOObject::IsAlive(it->second.copy, it->second.serial))
      kept = it->second.copy;
  }
  if (!kept) {
    // The target belongs to someone else: the container keeps a copy of its own.
    std::unique_ptr<kroXOObject> copy(static_cast<kroXOObject*>(target->Clone().release()));
    (*tAdopting)[target] = {copy.get(), copy->Serial()};
    kept = AddSharedObject(std::move(copy), merge);
  }
  if (kept->ObjectType() == reference.TargetType()) reference.SetTarget(kept);
}

void kroXOContainer::AdoptNestedObjects(kroXOObject& object, bool merge) {
  std::unordered_map<const kroXOObject*, Adoption> adopting;
  bool outermost = tAdopting == nullptr;
  if (outermost) tAdopting = &adopting;
  try {
    for (size_t i = 0; i < object.PropertyCount(); ++i) {
      kroXOProperty* p = object.PropertyAt(i);
      if (p->IsReference()) {
        AdoptTarget(*p, merge);
      } else if (p->IsArray()) {
        for (size_t k = 0; k < p->ElementCount(); ++k)
          if (p->Element(k)->IsReference()) AdoptTarget(*p->Element(k), merge);
      }
    }
  } catch (...) {
    if (outermost) tAdopting = nullptr;
    throw;
  }
  if (outermost) tAdopting = nullptr;
}

size_t kroXOContainer::LocateId(int32_t id, bool& found) const {
  size_t lo = 0, hi = index_.size();
  while (lo < hi) {
    size_t mid = (lo + hi) / 2;
    if (index_[mid]->CurrentId() < id)
      lo = mid + 1;
    else
      hi = mid;
  }
  found = lo < index_.size() && index_[lo]->CurrentId() == id;
  return lo;
}

void kroXOContainer::IndexObject(kroXOObject* object) {
  bool found = false;
  size_t at = LocateId(object->Id(), found);
  if (!found) index_.insert(index_.begin() + static_cast<ptrdiff_t>(at), object);
}

kroXOObject* kroXOContainer::FindObjectById(int32_t id) const {
  bool found = false;
  size_t at = LocateId(id, found);
  return found ? index_[at] : nullptr;
}

kroString kroXOContainer::ObjectsText(const std::vector<std::unique_ptr<kroXOObject>>& list, bool mark,
                                      bool closing) {
  kroString out;
  for (const auto& o : list) {
    if (mark) out += u'^';
    out += o->Identifier() + u" " + o->Text();
    if (closing) out += u"\r\n";
  }
  return out;
}

void kroXOContainer::WriteString(kroString& target) {
  target += ObjectsText(shared_, true, false);
  target += ObjectsText(roots_, false, false);
}

void kroXOContainer::WriteAll(pvcommon::kroBufferedStream& stream) {
  kroXOWriteStreamLine(stream, u"\r\n");
  kroXOWriteStreamLine(stream, ObjectsText(shared_, true, true));
  kroXOWriteStreamLine(stream, ObjectsText(roots_, false, true));
}

bool kroXOContainer::Create(std::u16string_view fileName) {
  pvcommon::kroBufferedStream stream;
  stream.Open(fileName, {.access = 1, .binary = 1});
  WriteAll(stream);
  stream.Close();
  return true;
}

bool kroXOContainer::WriteFile(std::u16string_view fileName, const std::u16string* buffer,
                               std::u16string_view search, std::u16string_view start,
                               std::u16string_view end) {
  if (buffer) {
    pvcommon::kroBufferedStream out;
    out.Open(fileName, {.access = 1, .binary = 1});
    out.WriteText(*buffer);
    out.Close();
  }
  // The temporary file is made beside the file (so that it can be renamed over it) under a
  // name no one can guess or plant beforehand.
  std::string narrow = Narrow(fileName);
  size_t slash = narrow.find_last_of("/\\");
  std::string pattern =
      (slash == std::string::npos ? std::string() : narrow.substr(0, slash + 1)) + "kroTempXXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) pvcommon::kroThrowSystemError(0, pvcommon::kMsgOpenFailed, Wide(pattern));
  close(fd);
  std::u16string tempName = Wide(pattern);
  try {
    pvcommon::kroBufferedStream temp;
    temp.Open(tempName, {.access = 1, .binary = 1});
    pvcommon::kroBufferedStream in;
    in.Open(fileName, {.access = 0, .binary = 1});
    bool skipping = false, found = false;
    kroString line;
    while (kroXOReadStreamLine(in, line)) {
      size_t at = 0;
      if (skipping) {
        if (line.FindNoCase(end, at)) skipping = false;
      } else {
        kroXOWriteStreamLine(temp, line + u"\r\n");
      }
      if (!found && line.FindNoCase(search, at)) {
        found = true;
        if (start != search)
          kroXOWriteStreamLine(temp, start);
        else
          skipping = true;
        WriteAll(temp);
        kroXOWriteStreamLine(temp, end);
      }
    }
    in.Close();
    temp.Close();
  } catch (...) {
    std::error_code ignored;
    std::filesystem::remove(pattern, ignored);
    throw;
  }
  std::error_code error;
  std::filesystem::remove(narrow, error);
  if (error) {
    std::filesystem::remove(pattern, error);
    throw pvcommon::kroExFull(0, Fill(u"Could not remove file %s", {fileName}));
  }
  std::filesystem::rename(pattern, narrow, error);
  if (error) throw pvcommon::kroExFull(0, Fill(u"Could not rename file %s to %s", {tempName, fileName}));
  return true;
}

bool kroXOContainer::OpenDefinition(std::u16string_view fileName) {
  Clear();
  return definition_.Open(fileName);
}

kroXOObject* kroXOContainer::RootObject() const {
  return roots_.size() == 1 && roots_[0]->IsWidget() ? roots_[0].get() : nullptr;
}

void kroXOContainer::SetRootObject(std::unique_ptr<kroXOObject> object) {
  Clear();
  AddObject(std::move(object), true);
}

namespace {

std::string Indent(int level) { return std::string(static_cast<size_t>(level > 0 ? level : 1), ' '); }

}  // namespace

void kroXOContainer::DumpObject(std::string& out, kroXOObject& object, int level) {
  out += Indent(level) + "Object: " + Narrow(object.ObjectType()) +
         ", Defined = " + (object.IsDefined() ? "1" : "0") + "\n";
  for (size_t i = 0; i < object.PropertyCount(); ++i) DumpProperty(out, *object.PropertyAt(i), level + 1);
}

void kroXOContainer::DumpProperty(std::string& out, kroXOProperty& property, int level) {
  out += Indent(level) + "Property Name = " + Narrow(property.Name()) +
         ", Defined = " + (property.IsDefined() ? "1" : "0") + ", Type = " + Narrow(property.TypeName());
  if (property.IsObject()) {
    out += "\n";
    DumpObject(out, static_cast<kroXOObject&>(property), level + 1);
  } else if (property.IsArray()) {
    out += "\n";
    DumpArrayProperty(out, property, level + 1);
  } else {
    out += ", Value = " + Narrow(property.Text()) + "\n";
  }
}

void kroXOContainer::DumpArrayProperty(std::string& out, kroXOProperty& property, int level) {
  out += Indent(level) + "Array Property Name = " + Narrow(property.Name()) +
         ", Type = " + Narrow(property.ArrayType()) + ", Count = " + std::to_string(property.ElementCount()) +
         "\n";
  for (size_t i = 0; i < property.ElementCount(); ++i) DumpProperty(out, *property.Element(i), level + 1);
}

bool kroXOContainer::DumpToFile(std::u16string_view fileName) {
  std::string out;
  for (const auto& o : roots_) {
    out += "\n";
    DumpObject(out, *o, 1);
  }
  pvcommon::kroBufferedStream stream;
  stream.Open(fileName, {.access = 1, .binary = 0});
  stream.Write(out.data(), out.size());
  stream.Close();
  return true;
}

}  // namespace qebo::pvobjmodel

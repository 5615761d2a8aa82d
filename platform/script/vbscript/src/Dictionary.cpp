// The dictionary scripts create as "Scripting.Dictionary": keys in the order they were added,
// numbers and strings as different keys, text compare when CompareMode is 1.
#include <cstdio>
#include <unordered_map>

#include "Runtime.h"

namespace qebo::vbscript {

namespace {

constexpr long kErrKeyExists = 457;
constexpr long kErrNotFound = 32811;

class Dictionary : public NativeObject {
 public:
  int memberIndex(const std::u16string& l) override { return names_.find(l); }
  int defaultMember() override { return 2; }
  Var call(int m, WORD flags, std::vector<Var>& args) override {
    const bool put = flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF);
    switch (m) {
      case 0: {  // Add key, item
        if (args.size() != 2) raise(kErrArgCount);
        std::u16string k = keyOf(args[0]);
        if (index_.count(k)) raise(kErrKeyExists);
        index_[k] = entries_.size();
        entries_.push_back({args[0], args[1]});
        return {};
      }
      case 1:  // Exists
        if (args.size() != 1) raise(kErrArgCount);
        return Var::boolean(index_.count(keyOf(args[0])) != 0);
      case 2: {  // Item: reading a missing key adds it
        if (args.size() != (put ? 2u : 1u)) raise(kErrArgCount);
        std::u16string k = keyOf(args[0]);
        auto it = index_.find(k);
        if (it == index_.end()) {
          it = index_.emplace(k, entries_.size()).first;
          entries_.push_back({args[0], Var()});
        }
        if (put) {
          entries_[it->second].item = args[1];
          return {};
        }
        return entries_[it->second].item;
      }
      case 3: {  // Key(old) = new
        if (!put || args.size() != 2) raise(kErrArgCount);
        auto it = index_.find(keyOf(args[0]));
        if (it == index_.end()) raise(kErrNotFound);
        std::u16string nk = keyOf(args[1]);
        if (index_.count(nk)) raise(kErrKeyExists);
        size_t pos = it->second;
        index_.erase(it);
        index_[nk] = pos;
        entries_[pos].key = args[1];
        return {};
      }
      case 4: {  // Keys
        std::vector<Var> out;
        for (auto& e : entries_) out.push_back(e.key);
        return makeArray(out);
      }
      case 5: {  // Items
        std::vector<Var> out;
        for (auto& e : entries_) out.push_back(e.item);
        return makeArray(out);
      }
      case 6: {  // Remove
        if (args.size() != 1) raise(kErrArgCount);
        auto it = index_.find(keyOf(args[0]));
        if (it == index_.end()) raise(kErrNotFound);
        size_t pos = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<long>(pos));
        for (auto& kv : index_)
          if (kv.second > pos) --kv.second;
        return {};
      }
      case 7:  // RemoveAll
        entries_.clear();
        index_.clear();
        return {};
      case 8:  // Count
        return Var::i4(static_cast<LONG>(entries_.size()));
      case 9: {  // CompareMode: only while empty
        if (!put) return Var::i4(compareMode_);
        long mode = toLong(args.back());
        if (mode < 0) raise(kErrInvalidCall);
        if (!entries_.empty()) raise(kErrInvalidCall);
        compareMode_ = mode;
        return {};
      }
      case 10:
        return Var::str(u"Dictionary");
    }
    raise(kErrNoMember);
  }
  bool items(std::vector<Var>& out) override {
    for (auto& e : entries_) out.push_back(e.key);
    return true;
  }

 private:
  // Keys of different kinds never meet: the number 1 and the text "1" are two keys.
  std::u16string keyOf(const Var& k) const {
    switch (k.vt()) {
      case VT_EMPTY:
        return u"e";
      case VT_BSTR: {
        std::u16string s(strView(k));
        return u"s" + (compareMode_ == 1 ? lower(s) : s);
      }
      case VT_DISPATCH:
      case VT_UNKNOWN: {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%p", static_cast<void*>(k.v.punkVal));
        std::u16string s = u"o";
        for (const char* p = buf; *p; ++p) s += static_cast<char16_t>(*p);
        return s;
      }
      default: {
        if (k.vt() & VT_ARRAY) raise(kErrTypeMismatch);
        if (k.vt() == VT_NULL) return u"n";
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", toDouble(k));
        std::u16string s = u"d";
        for (const char* p = buf; *p; ++p) s += static_cast<char16_t>(*p);
        return s;
      }
    }
  }

  struct Entry {
    Var key, item;
  };
  std::vector<Entry> entries_;
  std::unordered_map<std::u16string, size_t> index_;
  long compareMode_ = 0;
  static inline const MemberNames names_{{u"Add", u"Exists", u"Item", u"Key", u"Keys", u"Items", u"Remove",
                                          u"RemoveAll", u"Count", u"CompareMode", u"\x01typename"}};
};

}  // namespace

Var newDictionary() { return Var::adopt(new Dictionary()); }

}  // namespace qebo::vbscript

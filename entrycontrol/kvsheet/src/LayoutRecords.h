// The sheet's shared layout records (fonts, hatchings, margins, rule and separator lines,
// regions, keys, scripts), each read from one keyword line, and the collection that holds them:
// equal records are shared, a number already in use is replaced by the next free one.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace qebo::kvsheet {

class FieldReader;

struct ClsFont {
  int32_t number = 0;
  int32_t width = 0, height = 0;  // hundredths of a point
  int32_t escapement = 0;
  uint8_t bold = 0, italic = 0, underline = 0, strikeout = 0;
  std::u16string face;
  void Read(FieldReader& r);
  // Equal fonts: same face, same width and height in whole tenths of a point, same styles.
  auto Key() const { return std::tuple(face, width / 10, height / 10, bold, italic, underline, strikeout); }
  // Lengths in tenths of a millimetre.
  int HalfWidth() const;
  int FullWidth() const;
  int Height() const;
};

struct ClsHatch {
  int32_t number = 0, style = 0, colour = 0;
  void Read(FieldReader& r);
  auto Key() const { return std::tuple(style, colour); }
};

struct ClsMargin {
  int32_t number = 0, left = 0, top = 0, right = 0, bottom = 0;
  void Read(FieldReader& r);
  auto Key() const { return std::tuple(left, top, right, bottom); }
};

struct ClsRuleLine {
  int32_t number = 0, style = 0, width = 0, colour = 0;
  void Read(FieldReader& r);
  auto Key() const { return std::tuple(style, width, colour); }
};

struct ClsSepLine {
  int32_t number = 0, offset = 0, interval = 0, style = 0, colour = 0;
  void Read(FieldReader& r);
  auto Key() const { return std::tuple(offset, interval, style, colour); }
};

struct ClsSeparate {
  int32_t number = 0;
  std::u16string name;
  int32_t colour = 0;
  void Read(FieldReader& r);
  auto Key() const { return std::tuple(name, colour); }
};

struct ClsKey {
  int16_t command = 0, modifier = 0, keyCode = 0;
  void Read(FieldReader& r);
};

struct CSheetScript {
  int32_t mark = 0, offset = 0, further[2] = {};
  std::u16string text1;
  int32_t event = 0;
  std::u16string text2;
};

// Converts a point size in hundredths of a point to tenths of a millimetre, rounded.
int PointsToLength(int hundredthsOfPoint);
// A decimal text times 100 (or 10), truncated.
int32_t ScaledDecimal(std::u16string_view text, int scale);

template <typename Record>
class LayoutCollection {
 public:
  const Record* Find(int32_t number) const {
    for (const auto& r : records_) {
      if (r->number == number) return r.get();
    }
    return nullptr;
  }
  // Adds the record unless an equal one is there; returns the record now in the collection.
  const Record* AddShared(std::unique_ptr<Record> record) {
    for (const auto& r : records_) {
      if (r->Key() == record->Key()) return r.get();
    }
    if (Find(record->number)) {
      int32_t top = 0;
      for (const auto& r : records_) top = std::max(top, numberOf(r->number));
      record->number = top + 1;
    }
    records_.push_back(std::move(record));
    return records_.back().get();
  }
  const Record* AddLine(FieldReader& r) {
    auto record = std::make_unique<Record>();
    record->Read(r);
    return AddShared(std::move(record));
  }
  size_t Count() const { return records_.size(); }
  const Record& At(size_t i) const { return *records_[i]; }
  void Clear() { records_.clear(); }

 private:
  static int32_t numberOf(int32_t n) {
    if constexpr (std::is_same_v<Record, ClsSepLine>) return int16_t(n);  // compared in 16 bits
    return n;
  }
  std::vector<std::unique_ptr<Record>> records_;
};

// KEY lines are never shared: each appends a binding.
class Keys {
 public:
  void AddLine(FieldReader& r);
  void Add(int16_t keyCode, int16_t modifier, int16_t command);
  int16_t Lookup(int keyCode, int modifier) const;
  size_t Count() const { return keys_.size(); }
  void Clear() { keys_.clear(); }

 private:
  std::vector<ClsKey> keys_;
};

}  // namespace qebo::kvsheet

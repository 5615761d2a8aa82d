#include "CMultPrec.h"

#include <algorithm>
#include <cstring>

#include "BigNum.h"

namespace qebo::kvsheet {

namespace {

constexpr int32_t kRound = 2;
constexpr int32_t kRoundUp = 1;
constexpr int32_t kRoundDown = 0;

// 2^240 - 1 and -2^240: the range of a stored mantissa.
const BigNum& maxValue() {
  static const BigNum v = [] {
    BigNum b = BigNum::fromInt(1);
    for (int i = 0; i < 240; i += 30) b = b * BigNum::fromInt(1 << 30);
    return b - BigNum::fromInt(1);
  }();
  return v;
}

bool inRange(const BigNum& v) {
  if (v.negative()) return BigNum::compareMag(v, maxValue() + BigNum::fromInt(1)) <= 0;
  return BigNum::compareMag(v, maxValue()) <= 0;
}

// The value times 10^n (n may be negative: truncating division); false on overflow.
bool scale(BigNum& v, int64_t n) {
  if (n > 0 && v.isZero()) return true;
  if (n > 400) return false;
  if (n < -400) {
    v = BigNum();
    return true;
  }
  return v.mulPow10(int(n)) && inRange(v);
}

// Divides the magnitude by 10^n; tells whether anything non-zero was dropped.
bool dropDigits(BigNum& m, int64_t n) {
  bool dropped = false;
  for (; n > 0 && !m.isZero(); --n) dropped |= m.divSmall(10) != 0;
  return dropped;
}

}  // namespace

CMultPrec::CMultPrec() = default;
CMultPrec::CMultPrec(const CMultPrec& other) { Assign(other); }
CMultPrec& CMultPrec::operator=(const CMultPrec& other) { return Assign(other); }
CMultPrec::~CMultPrec() = default;

CMultPrec& CMultPrec::Assign(const CMultPrec& other) {
  if (this != &other) {
    count_ = other.count_;
    std::memcpy(limbs_, other.limbs_, sizeof limbs_);
    decimals_ = other.decimals_;
  }
  return *this;
}

BigNum CMultPrec::value() const { return BigNum::fromLimbs(limbs_, count_); }

void CMultPrec::setValue(const BigNum& v) {
  if (!inRange(v) || !v.toLimbs(limbs_, count_, kMaxLimbs)) SetError();
}

void CMultPrec::SetError() {
  count_ = kMaxLimbs;
  std::fill(std::begin(limbs_), std::end(limbs_), uint16_t(0x7FFF));
}

int CMultPrec::IsError() const {
  return count_ == kMaxLimbs &&
         std::all_of(std::begin(limbs_), std::end(limbs_), [](uint16_t l) { return l == 0x7FFF; });
}

CMultPrec& CMultPrec::SetLong(int32_t value) {
  decimals_ = 0;
  setValue(BigNum::fromInt(value));
  return *this;
}

CMultPrec& CMultPrec::SetString(std::u16string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == u' ' || text[i] == u'\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) negative = text[i++] == u'-';
  BigNum m;
  int32_t decimals = 0;
  bool inDecimals = false;
  for (; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'.' && !inDecimals) {
      inDecimals = true;
      continue;
    }
    if (c < u'0' || c > u'9') break;
    bool fits = m.mulAdd(10, c - u'0');
    if (inDecimals) ++decimals;
    if (!fits || BigNum::compareMag(m, maxValue()) > 0) {
      decimals_ = decimals;
      SetError();
      return *this;
    }
  }
  decimals_ = decimals;
  setValue(negative ? -m : m);
  return *this;
}

CMultPrec& CMultPrec::SetDigits(std::u16string_view text, int length) {
  size_t n = std::min<size_t>(text.size(), size_t(std::max(length, 0)));
  bool negative = false;
  bool inDecimals = false;
  int32_t decimals = 0;
  BigNum m;
  for (size_t i = 0; i < n; ++i) {
    char16_t c = text[i];
    if (i == 0 && c == u'-') {
      negative = true;
      continue;
    }
    if (c == u'.' && !inDecimals) {
      inDecimals = true;
      continue;
    }
    bool fits = m.mulAdd(10, int(c) - int(u'0'));
    if (inDecimals) ++decimals;
    if (!fits || !inRange(m)) {
      decimals_ = decimals;
      SetError();
      return *this;
    }
  }
  decimals_ = decimals;
  setValue(negative ? -m : m);
  return *this;
}

CMultPrec& CMultPrec::Add(const CMultPrec& other) {
  int32_t dec = std::max(decimals_, other.decimals_);
  BigNum a = value(), b = other.value();
  bool err = IsError() || other.IsError() || !scale(a, int64_t(dec) - decimals_) ||
             !scale(b, int64_t(dec) - other.decimals_);
  decimals_ = dec;
  if (err) {
    SetError();
  } else {
    setValue(a + b);
  }
  return *this;
}

CMultPrec& CMultPrec::Sub(const CMultPrec& other) {
  CMultPrec negated;
  if (other.IsError()) {
    negated = other;
  } else {
    negated.decimals_ = other.decimals_;
    negated.setValue(-other.value());
  }
  return Add(negated);
}

CMultPrec& CMultPrec::Mul(const CMultPrec& other) {
  int64_t dec = int64_t(decimals_) + other.decimals_;
  bool err = IsError() || other.IsError() || count_ + other.count_ > 17 || dec > INT32_MAX;
  BigNum product;
  if (!err) product = value() * other.value();
  decimals_ = int32_t(std::min<int64_t>(dec, INT32_MAX));
  if (err) {
    SetError();
  } else {
    setValue(product);
  }
  return *this;
}

CMultPrec& CMultPrec::Div(const CMultPrec& other) {
  BigNum a = value();
  bool err = IsError() || other.IsError() || !scale(a, int64_t(other.decimals_) - decimals_ + 15);
  decimals_ = 15;
  if (err) {
    SetError();
    return *this;
  }
  BigNum q;
  BigNum::divMod(a, other.value(), &q, nullptr);
  setValue(q);
  return *this;
}

CMultPrec& CMultPrec::Mod(const CMultPrec& other) {
  int64_t dec = int64_t(decimals_) + other.decimals_;
  BigNum a = value(), b = other.value();
  bool err =
      IsError() || other.IsError() || dec > INT32_MAX || !scale(a, other.decimals_) || !scale(b, decimals_);
  decimals_ = int32_t(std::min<int64_t>(dec, INT32_MAX));
  if (err) {
    SetError();
    return *this;
  }
  BigNum r;
  BigNum::divMod(a, b, nullptr, &r);
  setValue(r);
  return *this;
}

CMultPrec CMultPrec::Quotient(const CMultPrec& other) const { return CMultPrec(*this).Div(other); }
CMultPrec CMultPrec::Remainder(const CMultPrec& other) const { return CMultPrec(*this).Mod(other); }

CMultPrec CMultPrec::Abs() const {
  CMultPrec r(*this);
  if (!IsError() && GetSign() < 0) r.setValue(value().abs());
  return r;
}

CMultPrec CMultPrec::rounded(int32_t places, int mode) const {
  CMultPrec r;
  if (IsError()) {
    r.SetError();
    return r;
  }
  if (places >= decimals_) return CMultPrec(*this);
  BigNum v = value();
  BigNum m = v.abs();
  int64_t drop = int64_t(decimals_) - places;
  const BigNum one = BigNum::fromInt(1);
  if (mode == kRoundDown) {
    dropDigits(m, drop);
  } else if (mode == kRoundUp) {
    if (dropDigits(m, drop)) m = m + one;
  } else {
    dropDigits(m, drop - 1);
    m = m + BigNum::fromInt(5);
    if (!inRange(m)) {
      r.SetError();
      return r;
    }
    m.divSmall(10);
  }
  if (places < 0) {
    r.decimals_ = 0;
    if (!scale(m, -int64_t(places))) {
      r.SetError();
      return r;
    }
  } else {
    r.decimals_ = places;
  }
  r.setValue(v.negative() ? -m : m);
  return r;
}

CMultPrec CMultPrec::RoundUp(int32_t places) const { return rounded(places, kRoundUp); }
CMultPrec CMultPrec::RoundDown(int32_t places) const { return rounded(places, kRoundDown); }
CMultPrec CMultPrec::Round(int32_t places) const { return rounded(places, kRound); }

int CMultPrec::compareAligned(const CMultPrec& other) const {
  int32_t dec = std::max(decimals_, other.decimals_);
  BigNum a = value(), b = other.value();
  bool aErr = IsError() || !scale(a, int64_t(dec) - decimals_);
  bool bErr = other.IsError() || !scale(b, int64_t(dec) - other.decimals_);
  if (aErr) return 2;
  if (bErr) return -2;
  return BigNum::compare(a, b);
}

int CMultPrec::IsEqual(const CMultPrec& other) const {
  int c = compareAligned(other);
  return c == 0 ? 1 : 0;
}
int CMultPrec::IsNotEqual(const CMultPrec& other) const { return IsEqual(other) ? 0 : 1; }
int CMultPrec::IsGreater(const CMultPrec& other) const { return compareAligned(other) > 0 ? 1 : 0; }
int CMultPrec::IsGreaterEqual(const CMultPrec& other) const { return compareAligned(other) >= 0 ? 1 : 0; }
int CMultPrec::IsLess(const CMultPrec& other) const { return compareAligned(other) < 0 ? 1 : 0; }
int CMultPrec::IsLessEqual(const CMultPrec& other) const { return compareAligned(other) <= 0 ? 1 : 0; }

int CMultPrec::GetSign() const {
  if (count_ == 0) return 0;
  return int16_t(limbs_[count_ - 1]) < 0 ? -1 : 1;
}

const char16_t* CMultPrec::GetString() {
  BigNum v = value();
  std::string digits = v.decimal();
  int64_t dec = decimals_;
  while (dec > 0 && digits.size() > 1 && digits.back() == '0') {
    digits.pop_back();
    --dec;
  }
  std::string out;
  if (v.negative()) out = "-";
  if (digits == "0") {
    out = "0";
  } else if (dec == 0) {
    out += digits;
  } else if (int64_t(digits.size()) > dec) {
    out += digits.substr(0, digits.size() - size_t(dec)) + "." + digits.substr(digits.size() - size_t(dec));
  } else {
    out += "0." + std::string(size_t(dec) - digits.size(), '0') + digits;
  }
  text_ = std::make_unique<char16_t[]>(out.size() + 1);
  std::copy(out.begin(), out.end(), text_.get());
  return text_.get();
}

}  // namespace qebo::kvsheet

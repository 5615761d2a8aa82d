#include "BigNum.h"

#include <algorithm>

namespace qebo::kvsheet {

BigNum BigNum::fromInt(int64_t v) {
  BigNum b;
  uint64_t m = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
  b.w_[0] = uint32_t(m);
  b.w_[1] = uint32_t(m >> 32);
  b.neg_ = v < 0;
  return b;
}

bool BigNum::isZero() const {
  return std::all_of(w_.begin(), w_.end(), [](uint32_t x) { return x == 0; });
}

BigNum BigNum::abs() const {
  BigNum b = *this;
  b.neg_ = false;
  return b;
}

BigNum BigNum::operator-() const {
  BigNum b = *this;
  b.neg_ = !isZero() && !neg_;
  return b;
}

int BigNum::compareMag(const BigNum& a, const BigNum& b) {
  for (int i = kWords - 1; i >= 0; --i) {
    if (a.w_[i] != b.w_[i]) return a.w_[i] < b.w_[i] ? -1 : 1;
  }
  return 0;
}

int BigNum::compare(const BigNum& a, const BigNum& b) {
  bool an = a.negative(), bn = b.negative();
  if (an != bn) return an ? -1 : 1;
  int c = compareMag(a, b);
  return an ? -c : c;
}

BigNum BigNum::addMag(const BigNum& a, const BigNum& b) {
  BigNum r;
  uint64_t carry = 0;
  for (int i = 0; i < kWords; ++i) {
    uint64_t s = uint64_t(a.w_[i]) + b.w_[i] + carry;
    r.w_[i] = uint32_t(s);
    carry = s >> 32;
  }
  return r;  // callers keep operands far below the width, so no carry is lost
}

BigNum BigNum::subMag(const BigNum& a, const BigNum& b) {
  BigNum r;
  int64_t borrow = 0;
  for (int i = 0; i < kWords; ++i) {
    int64_t s = int64_t(a.w_[i]) - b.w_[i] - borrow;
    borrow = s < 0 ? 1 : 0;
    r.w_[i] = uint32_t(s + (borrow << 32));
  }
  return r;
}

BigNum BigNum::operator+(const BigNum& o) const {
  bool an = negative(), bn = o.negative();
  BigNum r;
  if (an == bn) {
    r = addMag(*this, o);
    r.neg_ = an;
  } else if (compareMag(*this, o) >= 0) {
    r = subMag(*this, o);
    r.neg_ = an;
  } else {
    r = subMag(o, *this);
    r.neg_ = bn;
  }
  if (r.isZero()) r.neg_ = false;
  return r;
}

BigNum BigNum::operator-(const BigNum& o) const { return *this + (-o); }

BigNum BigNum::operator*(const BigNum& o) const {
  BigNum r;
  for (int i = 0; i < kWords; ++i) {
    if (!w_[i]) continue;
    uint64_t carry = 0;
    for (int j = 0; i + j < kWords; ++j) {
      uint64_t p = uint64_t(w_[i]) * o.w_[j] + r.w_[i + j] + carry;
      r.w_[i + j] = uint32_t(p);
      carry = p >> 32;
    }
  }
  r.neg_ = !r.isZero() && (negative() != o.negative());
  return r;
}

bool BigNum::mulSmall(uint32_t m) {
  uint64_t carry = 0;
  for (int i = 0; i < kWords; ++i) {
    uint64_t p = uint64_t(w_[i]) * m + carry;
    w_[i] = uint32_t(p);
    carry = p >> 32;
  }
  return carry == 0;
}

uint32_t BigNum::divSmall(uint32_t d) {
  uint64_t rem = 0;
  for (int i = kWords - 1; i >= 0; --i) {
    uint64_t cur = (rem << 32) | w_[i];
    w_[i] = uint32_t(cur / d);
    rem = cur % d;
  }
  if (isZero()) neg_ = false;
  return uint32_t(rem);
}

bool BigNum::mulPow10(int n) {
  if (n < 0) {
    for (; n < 0 && !isZero(); ++n) divSmall(10);
    return true;
  }
  if (isZero()) return true;
  // Keep the top word free so that a product never wraps unnoticed.
  for (; n > 0; --n) {
    if (!mulSmall(10) || w_[kWords - 1] != 0) return false;
  }
  return true;
}

bool BigNum::mulAdd(uint32_t m, int64_t a) {
  BigNum r = *this;
  bool ok = r.mulSmall(m) && r.w_[kWords - 1] == 0;
  if (!ok) return false;
  *this = r + fromInt(a);
  return true;
}

namespace {
// Two's complement of a word array in place.
template <size_t N>
void negateWords(std::array<uint32_t, N>& w) {
  uint64_t carry = 1;
  for (auto& x : w) {
    uint64_t v = uint64_t(uint32_t(~x)) + carry;
    x = uint32_t(v);
    carry = v >> 32;
  }
}
}  // namespace

namespace {

template <size_t N>
void orBits(std::array<uint32_t, N>& w, int at, uint32_t value) {
  size_t word = size_t(at / 32);
  int shift = at % 32;
  if (word < N) w[word] |= value << shift;
  if (shift && word + 1 < N) w[word + 1] |= value >> (32 - shift);
}

template <size_t N>
uint32_t getBits(const std::array<uint32_t, N>& w, int at, int width) {
  size_t word = size_t(at / 32);
  int shift = at % 32;
  uint64_t v = word < N ? w[word] : 0;
  if (word + 1 < N) v |= uint64_t(w[word + 1]) << 32;
  return uint32_t(v >> shift) & ((1u << width) - 1);
}

// Whether every bit from `from` upwards equals `one`.
template <size_t N>
bool restIs(const std::array<uint32_t, N>& w, int from, bool one) {
  const uint32_t fill = one ? 0xFFFFFFFFu : 0;
  size_t word = size_t(from / 32);
  if (word >= N) return true;
  uint32_t mask = 0xFFFFFFFFu << (from % 32);
  if ((w[word] & mask) != (fill & mask)) return false;
  for (size_t i = word + 1; i < N; ++i) {
    if (w[i] != fill) return false;
  }
  return true;
}

}  // namespace

BigNum BigNum::fromLimbs(const uint16_t* limbs, int count) {
  BigNum b;
  if (count <= 0) return b;
  bool negative = limbs[count - 1] & 0x8000;
  // 15 bits per limb; the top limb's 16 bits sign-extend over the rest.
  std::array<uint32_t, kWords> w{};
  for (int i = 0; i < count - 1; ++i) orBits(w, 15 * i, limbs[i] & 0x7FFFu);
  int top = 15 * (count - 1);
  orBits(w, top, limbs[count - 1]);
  if (negative) {
    int from = top + 16;
    size_t word = size_t(from / 32);
    if (word < w.size()) w[word] |= 0xFFFFFFFFu << (from % 32);
    for (size_t i = word + 1; i < w.size(); ++i) w[i] = 0xFFFFFFFFu;
    negateWords(w);
  }
  b.w_ = w;
  b.neg_ = negative;
  return b;
}

bool BigNum::toLimbs(uint16_t* limbs, int16_t& count, int maxLimbs) const {
  if (isZero()) {
    count = 0;
    for (int i = 0; i < maxLimbs; ++i) limbs[i] = 0;
    return true;
  }
  std::array<uint32_t, kWords> w = w_;
  bool negative = this->negative();
  if (negative) negateWords(w);
  // The fewest limbs n whose top 16-bit digit, sign-extended, gives back the value.
  for (int n = 1; n <= maxLimbs; ++n) {
    int top = 15 * (n - 1);
    uint32_t topDigit = getBits(w, top, 16);
    if (bool(topDigit & 0x8000) != negative || !restIs(w, top + 16, negative)) continue;
    for (int i = 0; i < n - 1; ++i) limbs[i] = uint16_t(getBits(w, 15 * i, 15));
    limbs[n - 1] = uint16_t(topDigit);
    for (int i = n; i < maxLimbs; ++i) limbs[i] = 0;
    count = int16_t(n);
    return true;
  }
  return false;
}

int BigNum::bits() const {
  for (int i = kWords - 1; i >= 0; --i) {
    if (w_[i]) return i * 32 + 32 - __builtin_clz(w_[i]);
  }
  return 0;
}

void BigNum::divMod(const BigNum& a, const BigNum& b, BigNum* q, BigNum* r) {
  BigNum quo, rem;
  if (!b.isZero()) {
    for (int bit = a.bits() - 1; bit >= 0; --bit) {
      // rem = rem * 2 + bit
      for (int i = kWords - 1; i > 0; --i) rem.w_[i] = (rem.w_[i] << 1) | (rem.w_[i - 1] >> 31);
      rem.w_[0] = (rem.w_[0] << 1) | ((a.w_[bit / 32] >> (bit % 32)) & 1);
      if (compareMag(rem, b) >= 0) {
        rem = subMag(rem, b);
        quo.w_[bit / 32] |= 1u << (bit % 32);
      }
    }
    quo.neg_ = !quo.isZero() && (a.negative() != b.negative());
    rem.neg_ = !rem.isZero() && a.negative();
  }
  if (q) *q = quo;
  if (r) *r = rem;
}

std::string BigNum::decimal() const {
  BigNum m = abs();
  std::string out;
  do {
    out.push_back(char('0' + m.divSmall(10)));
  } while (!m.isZero());
  std::reverse(out.begin(), out.end());
  return out;
}

}  // namespace qebo::kvsheet

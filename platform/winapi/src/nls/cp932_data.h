#pragma once
// The CP932 table's pairs as published: byte code -> UTF-16 and UTF-16 -> byte code.
#include <cstddef>
#include <cstdint>

namespace qebo::nls {

struct CodePair {
  std::uint16_t from;
  std::uint16_t to;
};

// Single bytes (MBTABLE): byte -> unit.
extern const CodePair kCp932Single[];
extern const std::size_t kCp932SingleCount;
// Double bytes (DBCSTABLE): lead << 8 | trail -> unit.
extern const CodePair kCp932Double[];
extern const std::size_t kCp932DoubleCount;
// UTF-16 to bytes (WCTABLE), best-fit mappings included: unit -> code (one or two bytes).
extern const CodePair kCp932Wide[];
extern const std::size_t kCp932WideCount;

}  // namespace qebo::nls

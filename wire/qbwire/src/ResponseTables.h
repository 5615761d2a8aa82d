#pragma once
// The response classes as data: the class table, the field maps and the routing, read once from
// the tables built into the library.
#include <winapi/guiddef.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qebo::qbwire {

enum class Read;

enum class ResponseKind { Xml, Json, Empty };

struct FieldEntry {
  std::u16string name;
  std::u16string path;
};

struct RoutedName {
  std::u16string name;
  Read read;
};

struct ResponseClassRow {
  std::u16string name;      // "CLCHttpResponseSU00S090"
  std::u16string progId;    // "pfj.CLCHttpResponseSU00S090"
  std::u16string progIdV1;  // "pfj.CLCHttpResponseSU00S090.1"
  std::u16string description;
  CLSID clsid{};
  std::u16string service;  // "SU00S090", "JSON", "JznChkKekka"
  std::u16string root;     // "XU00S090"; empty for JSON and error-screen classes
  ResponseKind kind = ResponseKind::Xml;
  size_t declaredCount = 0;         // the entry count the map's header line gives
  std::vector<FieldEntry> entries;  // the whole map, block entries and variants included
  std::vector<RoutedName> routing;
};

// Every response class, in the order of the class table.
const std::vector<ResponseClassRow>& ResponseClassRows();
const ResponseClassRow* FindResponseClass(std::u16string_view service);
const ResponseClassRow* FindResponseClass(const CLSID& clsid);

// Registers every response class with the library's class table (once, at load).
bool AddResponseClassEntries();

}  // namespace qebo::qbwire

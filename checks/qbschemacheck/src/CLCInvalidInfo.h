#pragma once
// One message of a validation run: a parser warning, error or fatal error, the over-limit
// record, or a parser exception that escaped the parse of a file.
#include <optional>
#include <string>
#include <vector>

#include "CLCElementInfo.h"

namespace qebo::qbschemacheck {

enum InvalidType { kWarning = 0, kError = 1, kFatalError = 2, kUnknown = 3 };

struct CLCInvalidInfo {
  int code = 0;
  int type = kUnknown;
  long line = -1;
  long column = -1;
  std::optional<std::u16string> publicId, systemId, message;  // absent when empty
  std::vector<CLCElementInfo> context;                        // outermost first

  // Sets every field; an empty text leaves its field absent.
  void setData(int type, long line, long column, const char16_t* publicId, const char16_t* systemId,
               const char16_t* message, int code);
  // The record type of a parser exception's code.
  static int TypeOfCode(int code);
};

}  // namespace qebo::qbschemacheck

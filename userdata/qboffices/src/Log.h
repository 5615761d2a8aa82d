#pragma once
// One error-log entry of this server at the caller's line: kind and code open the entry, the
// member ("Class::Method") and an optional message place it.
#include <qbcommon.h>

#define QBOFFICES_LOG(kind, code, method, ...)                                                            \
  do {                                                                                                    \
    CLCLOG::EntryErrorInfo(kind, static_cast<int>(code));                                                 \
    CLCLOG::AddFileInfo("CLCTaxOfficeManager", __LINE__, method, ::qebo::qboffices::LogText(__VA_ARGS__), \
                        0);                                                                               \
  } while (0)

namespace qebo::qboffices {
inline const char* LogText() { return nullptr; }
inline const char* LogText(const char* message) { return message; }
inline const char* LogText(const std::string& message) { return message.c_str(); }
}  // namespace qebo::qboffices

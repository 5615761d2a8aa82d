#include "CabinetLog.h"

#include <qbcommon.h>

#include <string>

namespace qebo::cabinet {

void CabinetLog(int errorType, std::string_view source, std::string_view where, std::string_view detail) {
  // Entries carry the member and a fixed detail text; values of the user file are never logged.
  std::string file(source), function(where), message(detail);
  if (errorType != 0) CLCLOG::EntryErrorInfo(errorType, 0);
  CLCLOG::AddFileInfo(file.c_str(), 0, function.c_str(), message.empty() ? nullptr : message.c_str(), 0);
}

}  // namespace qebo::cabinet

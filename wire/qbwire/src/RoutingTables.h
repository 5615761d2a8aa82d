#pragma once
// The fixed tables of the routing maps: the business areas of the service URL file and the
// download-parameter names.
#include <cstddef>

namespace qebo::qbwire {

struct BusinessArea {
  const char* section;   // section of the service URL file
  const char16_t* name;  // business name, the key of the business URL map
};
extern const BusinessArea kBusinessAreas[26];

struct DownloadParamName {
  const char16_t* key;   // raw screen id, "_" and the screen's parameter name
  const char16_t* name;  // the name the download request posts
};
extern const DownloadParamName kDownloadParamNames[23];

}  // namespace qebo::qbwire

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

struct ActionRow {
  const char16_t* action;   // the name a screen gives an action
  const char16_t* service;  // the service whose reply offers it
  const char16_t* link;     // the link id that becomes the request id
};
extern const ActionRow kActions[301];

struct LinkRow {
  const char16_t* link;  // link id
  const char16_t* name;  // the reply field that carries the link
};
extern const LinkRow kLinkNames[291];

}  // namespace qebo::qbwire

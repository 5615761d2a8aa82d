// Fetching a web address into a local file. The transfer itself is installed by the HTTP layer;
// until one is installed every download fails.
#pragma once

#include <string>
#include <string_view>

namespace qebo::kvsheet {

using DownloadFunction = bool (*)(std::u16string_view url, std::u16string_view localPath);

void SetDownloadFunction(DownloadFunction fn);
// Downloads the address into the file; false when it fails or no transfer is installed.
bool DownloadToFile(std::u16string_view url, std::u16string_view localPath);

}  // namespace qebo::kvsheet

#include "Download.h"

#include <atomic>

namespace qebo::kvsheet {

namespace {
std::atomic<DownloadFunction> g_download{nullptr};
}

void SetDownloadFunction(DownloadFunction fn) { g_download = fn; }

bool DownloadToFile(std::u16string_view url, std::u16string_view localPath) {
  DownloadFunction fn = g_download;
  return fn && fn(url, localPath);
}

}  // namespace qebo::kvsheet

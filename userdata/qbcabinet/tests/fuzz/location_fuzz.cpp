// Restoring an item by a location text as the trash box stores it: the first byte chooses the
// overwrite mode (0, 1 or 2), the rest is the location as UTF-8, walked over a new user file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "CLCResourceManager.h"

using namespace qebo::qbcabinet;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  // One user file for the run, removed with its backup at the end.
  static const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("resmgr-location-" + std::to_string(getpid()) + ".xml");
  static const struct Cleanup {
    ~Cleanup() {
      std::error_code ec;
      std::filesystem::remove(file, ec);
      std::filesystem::remove(file.string() + ".bak", ec);
    }
  } cleanup;
  static const std::u16string path = qebo::windowsPath(file.string());
  CComObject<CLCResourceManager>* made = nullptr;
  if (FAILED(CComObject<CLCResourceManager>::CreateInstance(&made))) return 0;
  CComPtr<CLIResourceManager> rm(made);
  CComVariant fresh(true);
  LONG status = 0;
  if (rm->CabinetOpen(CComBSTR(path.c_str()), fresh, &status) != S_OK) return 0;
  std::u16string location =
      qebo::utf8ToWide(std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
  CComVariant mode(static_cast<LONG>(data[0] % 3));
  rm->RestoreItem(CComBSTR(location.c_str()), CComBSTR(u"<itemclass/>"), mode);
  rm->CabinetCloseWithoutSave();
  return 0;
}

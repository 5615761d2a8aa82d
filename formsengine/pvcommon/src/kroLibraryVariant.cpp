#include <atomic>

#include <pvcommon/kroLibraryVariant.h>

namespace qebo::pvcommon {

namespace {
std::atomic<kroLibraryVariant> gVariant{kroLibraryVariant::Common};
}

kroLibraryVariant kroGetLibraryVariant() { return gVariant.load(); }
void kroSetLibraryVariant(kroLibraryVariant variant) { gVariant.store(variant); }

}  // namespace qebo::pvcommon

// Test programs run in a data root of their own: a fresh copy of the build-tree root (which
// holds the registry the build registered its COM servers into), removed when they end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "testsupport/testroot.h"

namespace fs = std::filesystem;

namespace {
fs::path g_root;
}

namespace qebo::test {

fs::path dataRoot() { return g_root; }

fs::path sourceDir() {
  const char* dir = std::getenv("QEBO_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::current_path();
}

}  // namespace qebo::test

int main(int argc, char** argv) {
  std::string templ = (fs::temp_directory_path() / "qebo-test-XXXXXX").string();
  if (!mkdtemp(templ.data())) {
    perror("mkdtemp");
    return 2;
  }
  g_root = templ;
  if (const char* seed = std::getenv("QEBO_SEED_ROOT"); seed && fs::is_directory(seed)) {
    std::error_code ec;
    fs::copy(seed, g_root, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
  }
  setenv("QEBO_ROOT", g_root.c_str(), 1);

  ::testing::InitGoogleTest(&argc, argv);
  int rc = RUN_ALL_TESTS();

  if (!std::getenv("QEBO_KEEP_TEST_ROOT")) {
    std::error_code ec;
    fs::remove_all(g_root, ec);
  }
  return rc;
}

#pragma once
// The data root a test program runs in, and where the sources' fixtures are.
#include <filesystem>

namespace qebo::test {

// The private data root ($QEBO_ROOT) made for this test program.
std::filesystem::path dataRoot();

// The source tree's top folder, for fixtures under testdata/ and next to the tests.
std::filesystem::path sourceDir();

}  // namespace qebo::test

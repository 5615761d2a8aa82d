#pragma once
// The template fixtures of the tests, read as UTF-16 text.
#include <fstream>
#include <iterator>
#include <string>

#include <pvcommon/kroCodePage.h>
#include <testsupport/testroot.h>

inline std::u16string Fixture(const char* name) {
  std::ifstream in(qebo::test::sourceDir() / "testdata/forms" / name, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  return qebo::pvcommon::kroCodePage::ForNumber(qebo::pvcommon::kCpUtf8)->ToWide(bytes);
}

// The tag scanner: where wanted elements start and end, what it passes over, and the two error
// texts of malformed data.
#include <gtest/gtest.h>

#include <string>

#include <winapi/winnls.h>
#include "CLCTagScanner.h"

namespace {

using qebo::qbcharcheck::CLCTagNode;
using qebo::qbcharcheck::CLCTagScanner;
using qebo::qbcharcheck::TagScanError;

// NAME[<,>,<,>](children...) for every node, in order.
std::string Render(const std::vector<CLCTagNode>& nodes) {
  std::string out;
  for (const CLCTagNode& n : nodes) {
    out += qebo::wideToUtf8(n.name) + "[" + std::to_string(n.startLt) + "," + std::to_string(n.startGt) +
           "," + std::to_string(n.endLt) + "," + std::to_string(n.endGt) + "]";
    if (!n.children.empty()) out += "(" + Render(n.children) + ")";
  }
  return out;
}

std::string Scan(const std::vector<std::u16string>& wanted, std::string_view data) {
  try {
    return Render(CLCTagScanner(wanted).Scan(reinterpret_cast<const uint8_t*>(data.data()), data.size()));
  } catch (const TagScanError& e) {
    return std::string("!") + e.what();
  }
}

struct Case {
  const char* data;
  std::vector<std::u16string> wanted;
  const char* expected;  // the tree, or "!" and the error text
};

TEST(TagScanner, FindsWantedElementsOrFails) {
  const Case cases[] = {
      // 0         1         2
      // 0123456789012345678901234567890
      {"<A><B x=\"a>b\"/></A>", {u"A", u"B"}, "A[0,2,15,18](B[3,14,0,0])"},
      {"<A><B>t</B></A>", {u"B"}, "B[3,5,7,10]"},
      {"<A>x > y & z</A>", {u"A"}, "A[0,2,12,15]"},
      {"<A><!-- <B></B> --><![CDATA[<B></B>]]></A>", {u"B"}, ""},
      {"<A><B>open", {u"A", u"B"}, "A[0,2,0,0](B[3,5,0,0])"},
      {"<?xml version=\"1.0\" x='?>'?><A/>", {u"A"}, "A[28,31,0,0]"},
      {"<!DOCTYPE A [<!ENTITY e \"x\">]><A></A>", {u"A"}, "A[30,32,33,36]"},
      {"<A\tk='1'\r\n></A>", {}, "A[0,10,11,14]"},
      {"<X><A></A></X><A/>", {u"A"}, "A[3,5,6,9]A[14,17,0,0]"},
      {"\xE3\x81\x82<A>\xE3\x81\x82</A>", {u"A"}, "A[3,5,9,12]"},
      {"", {u"A"}, ""},
      // Errors.
      {"<A></a>", {u"A"}, "!XML error."},
      {"<A></A >", {u"A"}, "!XML error."},
      {"< A/>", {u"A"}, "!XML error"},
      {"<A>x<", {u"A"}, "!XML error"},
      {"<A><!-- open", {u"A"}, "!XML error"},
      {"<!X>", {u"A"}, "!XML error"},
      {"<!-x-->", {u"A"}, "!XML error"},
      {"<A", {u"A"}, "!XML error."},
      {"<A x/y>", {u"A"}, "!XML error."},
      {"<A x='1>", {u"A"}, "!XML error"},
      {"<A/x>", {u"A"}, "!XML error."},
      {"<A></A", {u"A"}, "!XML error"},
      {"<A></", {u"A"}, "!XML error"},
      {"<!DOCTYPE A <<", {u"A"}, "!XML error."},
      {"<!DOCTYPE A>", {u"A"}, "!XML error."},
      {"</A>", {u"A"}, "!XML error."},
  };
  for (const Case& c : cases) EXPECT_EQ(Scan(c.wanted, c.data), c.expected) << c.data;
}

TEST(TagScanner, DeepNestingNeedsNoStack) {
  std::string data;
  for (int i = 0; i < 200000; ++i) data += "<E>";
  EXPECT_EQ(Scan({u"A"}, data), "");
}

}  // namespace

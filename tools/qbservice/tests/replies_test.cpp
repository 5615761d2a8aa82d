// The reply builder: elements made from field-map paths, repeated groups, line breaks and the
// standard block, written as exact XML.
#include <gtest/gtest.h>

#include <qbservice/replies.h>

using qebo::qbservice::AddStandardBlock;
using qebo::qbservice::ReplyBuilder;

TEST(Replies, PathsGroupsAndBreaks) {
  ReplyBuilder reply("XU00S090");
  AddStandardBlock(reply, "XI", "SU00S090", "tok&1", "一覧");
  reply.set("XU00S090/XIC000/XIC020", "line 1\n<line> 2");
  reply.set("XU00S090/XIC000/XIC070/XIC160/XIC170", "1");
  reply.repeat("XU00S090/XIC000/XIC070/XIC160");
  reply.set("XU00S090/XIC000/XIC070/XIC160/XIC170", "2");
  reply.at("XU00SH40/WNC490,WNC630").attributes = {{"type", "a\"b"}};
  EXPECT_EQ(reply.xml(),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><XU00S090>"
            "<XIA000>/xsl/XU00S090.xsl</XIA000>"
            "<XIB000><XIB010>SU00S090</XIB010><XIB020>tok&amp;1</XIB020></XIB000>"
            "<XIC000><XIC010>一覧</XIC010><XIC020>line 1<br/>&lt;line&gt; 2</XIC020>"
            "<XIC070><XIC160><XIC170>1</XIC170></XIC160><XIC160><XIC170>2</XIC170></XIC160></XIC070>"
            "</XIC000><status>0</status>"
            "<XU00SH40><WNC490><WNC630 type=\"a&quot;b\"></WNC630></WNC490></XU00SH40></XU00S090>");
}

#pragma once
// Replies of the local filing service: an XML page built element by element from the paths of a
// screen's field map ("XU00S090/XIC000/XIC020"), with line breaks as "br" elements, repeated
// groups and the standard block (style sheet, service id, hand-over token, title, status).
#include <list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qebo::qbservice {

struct ReplyNode {
  std::string name;
  // Text of the element: the pieces with a "br" element between each two. Left empty for an
  // element that has children.
  std::vector<std::string> lines;
  std::vector<std::pair<std::string, std::string>> attributes;
  std::list<ReplyNode> children;  // a list: references to elements stay valid while one grows
};

class ReplyBuilder {
 public:
  explicit ReplyBuilder(std::string root);

  // The element at `path`, a path from the root ("XU00S090/XIC000/XIC020"; a part after ","
  // continues below the part before it). Missing elements are made; of several elements of one
  // name the last is followed, so that fields set after `repeat` land in the new group.
  ReplyNode& at(std::string_view path);
  // A further element at `path`, after the others of its name below the same parent: one more
  // record of a repeated group.
  ReplyNode& repeat(std::string_view path);
  // Sets the text of the element at `path`; each "\n" becomes a "br" element.
  ReplyNode& set(std::string_view path, std::string_view text);

  const ReplyNode& root() const { return root_; }
  // The reply as UTF-8 XML with its declaration.
  std::string xml() const;

 private:
  ReplyNode& walk(std::string_view path, bool repeatLast);
  ReplyNode root_;
};

// The standard block of a screen with element code `code` ("XI"): the style sheet "CCA000", the
// service id "CCB000/CCB010", the hand-over token "CCB020", the title "CCC000/CCC010" and "status".
void AddStandardBlock(ReplyBuilder& reply, std::string_view code, std::string_view serviceId,
                      std::string_view handover, std::string_view title, std::string_view status = "0");

}  // namespace qebo::qbservice

#include "qbservice/replies.h"

namespace qebo::qbservice {

namespace {

std::vector<std::string_view> Split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t at = text.find(by);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

void Escape(std::string& out, std::string_view text, bool attribute) {
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += attribute ? "&quot;" : "\"";
        break;
      default:
        out += c;
    }
  }
}

void Write(std::string& out, const ReplyNode& node) {
  out += '<';
  out += node.name;
  for (const auto& [name, value] : node.attributes) {
    out += ' ';
    out += name;
    out += "=\"";
    Escape(out, value, true);
    out += '"';
  }
  out += '>';
  for (size_t i = 0; i < node.lines.size(); ++i) {
    if (i) out += "<br/>";
    Escape(out, node.lines[i], false);
  }
  for (const ReplyNode& child : node.children) Write(out, child);
  out += "</";
  out += node.name;
  out += '>';
}

}  // namespace

ReplyBuilder::ReplyBuilder(std::string root) { root_.name = std::move(root); }

ReplyNode& ReplyBuilder::walk(std::string_view path, bool repeatLast) {
  std::vector<std::string_view> steps;
  for (std::string_view part : Split(path, ','))
    for (std::string_view step : Split(part, '/'))
      if (!step.empty()) steps.push_back(step);
  // The first step is the root itself.
  size_t first = !steps.empty() && steps.front() == root_.name ? 1 : 0;
  ReplyNode* node = &root_;
  for (size_t i = first; i < steps.size(); ++i) {
    const bool last = i + 1 == steps.size();
    ReplyNode* found = nullptr;
    for (ReplyNode& child : node->children)
      if (child.name == steps[i]) found = &child;
    if (!found || (last && repeatLast)) {
      // A new element goes after the last one of its name, or at the end.
      auto where = node->children.end();
      for (auto it = node->children.begin(); it != node->children.end(); ++it)
        if (it->name == steps[i]) where = std::next(it);
      found = &*node->children.insert(where, ReplyNode{std::string(steps[i]), {}, {}, {}});
    }
    node = found;
  }
  return *node;
}

ReplyNode& ReplyBuilder::at(std::string_view path) { return walk(path, false); }

ReplyNode& ReplyBuilder::repeat(std::string_view path) { return walk(path, true); }

ReplyNode& ReplyBuilder::set(std::string_view path, std::string_view text) {
  ReplyNode& node = at(path);
  node.lines.clear();
  for (std::string_view line : Split(text, '\n')) node.lines.emplace_back(line);
  return node;
}

std::string ReplyBuilder::xml() const {
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";
  Write(out, root_);
  return out;
}

void AddStandardBlock(ReplyBuilder& reply, std::string_view code, std::string_view serviceId,
                      std::string_view handover, std::string_view title, std::string_view status) {
  const std::string c(code), r = reply.root().name + "/";
  reply.set(r + c + "A000", "/xsl/" + reply.root().name + ".xsl");
  reply.set(r + c + "B000/" + c + "B010", serviceId);
  reply.set(r + c + "B000/" + c + "B020", handover);
  reply.set(r + c + "C000/" + c + "C010", title);
  reply.set(r + "status", status);
}

}  // namespace qebo::qbservice

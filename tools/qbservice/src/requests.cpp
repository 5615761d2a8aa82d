#include "requests.h"

#include <httplib.h>

#include <string_view>

namespace qebo::qbservice {

namespace {

constexpr std::string_view kServices[] = {
    "JSON",     "SU00S010", "SU00S020", "SU00S030", "SU00S040", "SU00S050", "SU00S060", "SU00S070",
    "SU00S080", "SU00S090", "SU00S100", "SU00S140", "SU00S150", "SU00S160", "SU00S180", "SU00S190",
    "SU00S200", "SU00S210", "SU00S240", "SU00S250", "SU00S280", "SU00S290", "SU00S300", "SU00S310",
    "SU00S330", "SU00S340", "SU00S350", "SU00S360", "SU00S400", "SU00S420", "SU00S430", "SU00S450",
    "SU00S490", "SU00S660", "SU00S670", "SU00S680", "SU00S690", "SU00S700", "SU00S710", "SU00S750",
    "SU00S760", "SU00S770", "SU00S780", "SU00S790", "SU00S800", "SU00S810", "SU00S820", "SU00S830",
    "SU00S870", "SU00S880", "SU00S890", "SU00S900", "SU00S910", "SU00S920", "SU00S930", "SU00S940",
    "SU00S970", "SU00S980", "SU00SA10", "SU00SA20", "SU00SA30", "SU00SB10", "SU00SB20", "SU00SB30",
    "SU00SB40", "SU00SB50", "SU00SB60", "SU00SD10", "SU00SG10", "SU00SG20", "SU00SH10", "SU00SH20",
    "SU00SH30", "SU00SH40", "SU00SH50", "SU00SI10", "SU00SI20", "SU00SI30", "SU00SJ10", "SU00SK10",
    "SU00SK20", "SU00SK30", "SU00SM10", "SU00SM20", "SU00SM30", "SU00SO10", "XE00S010",
};

// Form pairs in the order they arrived, decoded as a form body decodes.
std::string DescribeForm(const std::string& body) {
  std::string out;
  size_t start = 0;
  while (start <= body.size()) {
    size_t end = body.find('&', start);
    if (end == std::string::npos) end = body.size();
    const std::string pair = body.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;
    const size_t eq = pair.find('=');
    const std::string name = pair.substr(0, eq);
    const std::string value = eq == std::string::npos ? std::string() : pair.substr(eq + 1);
    out += httplib::detail::decode_url(name, true) + "=" + httplib::detail::decode_url(value, true) + "\n";
  }
  return out;
}

}  // namespace

const std::vector<Flow>& RequestFlows() {
  static const std::vector<Flow> flows = [] {
    static std::vector<std::string> paths;
    for (std::string_view service : kServices) paths.push_back("/svc/request/" + std::string(service));
    std::vector<Flow> rows;
    for (const std::string& path : paths)
      rows.push_back({"POST", path, Handler::Received, 200, "text/plain; charset=UTF-8", "", ""});
    return rows;
  }();
  return flows;
}

std::string DescribeReceived(const httplib::Request& req) {
  if (!req.is_multipart_form_data()) return "form\n" + DescribeForm(req.body);
  std::string out = "multipart\n";
  for (const auto& [name, part] : req.files) {
    if (part.filename.empty() && part.content_type.empty())
      out += name + "=" + part.content + "\n";
    else
      out += name + "; filename=" + part.filename + "; type=" + part.content_type +
             "; size=" + std::to_string(part.content.size()) + "; content=" + part.content + "\n";
  }
  return out;
}

}  // namespace qebo::qbservice

#pragma once
// The service's answers to the request of every service: one address per service,
// "/svc/request/<service id>", whose answer lists what arrived, one line per parameter.
#include <string>
#include <vector>

#include "flows.h"

namespace httplib {
struct Request;
}

namespace qebo::qbservice {

// One row per service id (and "JSON" for the request that has none).
const std::vector<Flow>& RequestFlows();
// "form" or "multipart" and then, for a form body, "<name>=<value>" per pair in arrival order
// (values decoded); for a multipart body "<name>=<value>" per text part and
// "<name>; filename=<name>; type=<type>; size=<n>; content=<bytes>" per file part.
std::string DescribeReceived(const httplib::Request& req);

}  // namespace qebo::qbservice

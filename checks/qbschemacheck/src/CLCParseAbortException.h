#pragma once
// Thrown by a handler to stop a parse (limit reached, signature met); the run ends quietly.

namespace qebo::qbschemacheck {

struct CLCParseAbortException {
  virtual ~CLCParseAbortException() = default;
};

}  // namespace qebo::qbschemacheck

#pragma once
// The plain error handler of a validation run: one record per parser warning, error and fatal
// error, in order, up to the maximum error count (then one over-limit record ends the run). It
// also owns the message table used when the records are shown.
#include <xercesc/sax2/DefaultHandler.hpp>

#include <memory>
#include <vector>

#include "CLCEJDic.h"
#include "CLCInvalidInfo.h"

namespace qebo::qbschemacheck {

class CLCXSValidateHandler : public xercesc::DefaultHandler {
 public:
  ~CLCXSValidateHandler() override = default;

  void warning(const xercesc::SAXParseException& e) override;
  void error(const xercesc::SAXParseException& e) override;
  void fatalError(const xercesc::SAXParseException& e) override;

  // Called before every run.
  virtual void clearInvalidInfo() { records_.clear(); }

  void setMaxErrorCount(long max) { max_ = max; }
  long maxErrorCount() const { return max_; }
  // An empty name deletes the table; otherwise the table is (re)made with the name.
  void setDictionary(const std::u16string& fileName);
  CLCEJDic* dictionary() const { return dictionary_.get(); }

  const std::vector<CLCInvalidInfo>& records() const { return records_; }
  void addRecord(CLCInvalidInfo record) { records_.push_back(std::move(record)); }

 protected:
  // The limit check, the record (with `context`) and the log line; true when the parse goes on.
  void report(const xercesc::SAXParseException& e, int type, const char* where,
              std::vector<CLCElementInfo> context = {});

 private:
  long max_ = -1;  // -1: no limit
  std::vector<CLCInvalidInfo> records_;
  std::unique_ptr<CLCEJDic> dictionary_;
};

}  // namespace qebo::qbschemacheck

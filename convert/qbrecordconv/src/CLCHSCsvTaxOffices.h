#pragma once
// The process's table of tax offices (the library's tax-office data): whether an office code
// exists and whether a name goes with a code. Only rows of OfficeType "5" take part.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qebo::qbrecordconv {

class CLCHSCsvTaxOffices {
 public:
  static CLCHSCsvTaxOffices& GetInstance();
  static void Release();
  virtual ~CLCHSCsvTaxOffices() = default;

  // Loads the table once; throws int -1 when it cannot be read.
  void Initialize();
  // Both throw int -1 when the table is not loaded.
  bool IsExistCode(std::string_view code) const;
  bool IsValidName(std::string_view code, std::string_view name) const;

 private:
  bool loaded_ = false;
  std::unordered_map<std::string, std::string> names_;  // office code -> name of its first row (CP932)
};

}  // namespace qebo::qbrecordconv

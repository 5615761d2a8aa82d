#include "CLCHSCsvTaxOffices.h"

#include "CLCHSCsvXDOM.h"
#include "Log.h"
#include "Resources.h"

namespace qebo::qbrecordconv {

namespace {
std::unique_ptr<CLCHSCsvTaxOffices>& Instance() {
  static std::unique_ptr<CLCHSCsvTaxOffices> instance;
  return instance;
}
}  // namespace

CLCHSCsvTaxOffices& CLCHSCsvTaxOffices::GetInstance() {
  auto& p = Instance();
  if (!p) p = std::make_unique<CLCHSCsvTaxOffices>();
  return *p;
}

void CLCHSCsvTaxOffices::Release() { Instance().reset(); }

void CLCHSCsvTaxOffices::Initialize() {
  if (loaded_) return;
  CLCHSCsvXDOM dom;
  if (dom.Initialize() != 0 || dom.LoadBytes(LoadXmlDatResource(203)) != 0) {
    QBRC_LOG("CLCHSCsvTaxOffices::Initialize", "TaxOffices.xmlの読み込みでエラーが発生しました。");
    QBRC_LOG("CLCHSCsvTaxOffices::Initialize", "想定外エラーが発生しました。");
    throw -1;
  }
  for (int rc = dom.MoveFirstChild(); rc == 0; rc = dom.MoveNextSibling()) {
    if (dom.GetNodeName() != "TaxOffice" || dom.GetAttribute(u"OfficeType") != "5") continue;
    names_.emplace(dom.GetAttribute(u"OfficeCode"), dom.GetAttribute(u"OfficeName"));
  }
  loaded_ = true;
}

bool CLCHSCsvTaxOffices::IsExistCode(std::string_view code) const {
  if (!loaded_) {
    QBRC_LOG("CLCHSCsvTaxOffices::IsExistCode", "DOMの操作に失敗しました。");
    throw -1;
  }
  return names_.count(std::string(code)) != 0;
}

bool CLCHSCsvTaxOffices::IsValidName(std::string_view code, std::string_view name) const {
  if (!loaded_) {
    QBRC_LOG("CLCHSCsvTaxOffices::IsValidName", "DOMの操作に失敗しました。");
    throw -1;
  }
  auto it = names_.find(std::string(code));
  return it != names_.end() && it->second == name;
}

}  // namespace qebo::qbrecordconv

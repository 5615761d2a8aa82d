#include "InvoiceForms.h"

namespace qebo::qbcharcheck {

const std::map<std::u16string, std::vector<std::u16string>>& InvoiceForms::Table() {
  static const std::map<std::u16string, std::vector<std::u16string>> table{
      {u"SHY010", {u"DAA00070", u"DAA00160", u"DAD00000"}},
      {u"SHY100", {u"DDA00180", u"DDE00160"}},
      {u"SHY200",
       {u"DGB00090", u"DGB00100", u"DGB00110", u"DGB00120", u"DGB00150", u"DGB00160", u"DGB00170",
        u"DGB00180"}},
      {u"SHY250",
       {u"DLB00060", u"DLB00100", u"DLB00150", u"DLB00200", u"DLB00320", u"DLB00330", u"DLB00360",
        u"DLB00370", u"DLB00410", u"DLB00420", u"DLB00450", u"DLB00460"}},
      {u"SHY300", {u"DNB00080"}},
      {u"SHY310", {u"DOB00010"}},
      {u"SHC015", {u"CID00500", u"CID00510", u"CID00580", u"CID00590"}},
      {u"SHC025", {u"CJD00600", u"CJD00610", u"CJD00680", u"CJD00690"}},
      {u"SHY020", {u"DBA00070", u"DBA00160", u"DBC00000"}},
      {u"SHY110", {u"DEA00180", u"DED00200"}},
      {u"KOA110", {u"AIK00020", u"AIK00030", u"AIL00020", u"AIL00030"}},
      {u"KOA210", {u"AMF02240", u"AMF02250", u"AMF02340", u"AMF02350"}},
      {u"HOI020", {u"HBB00100"}},
      {u"HOI030", {u"HCB00210", u"HCB00220"}},
      {u"HOI040", {u"HDB01210", u"HDB01220", u"HDC01100", u"HDC01200"}},
      {u"HOI070", {u"HGB00650", u"HGB00660"}},
      {u"HOI080", {u"HHB00100"}},
      {u"HOI090", {u"HIB00210", u"HIB00220"}},
      {u"HOI100", {u"HJB01210", u"HJB01220"}},
      {u"HOI120", {u"HLB00610", u"HLB00620"}},
      {u"HOI150", {u"HOB14000", u"HOB15000", u"HOB21000", u"HOB22000", u"HOC12000", u"HOC13000"}},
      {u"HOI160", {u"HPB00300", u"HPB00400", u"HPC00300", u"HPC00400"}},
  };
  return table;
}

const std::vector<std::u16string>& InvoiceForms::WantedNames() {
  static const std::vector<std::u16string> names = [] {
    std::vector<std::u16string> out;
    for (const auto& [form, items] : Table()) {
      out.push_back(form);
      out.insert(out.end(), items.begin(), items.end());
    }
    return out;
  }();
  return names;
}

}  // namespace qebo::qbcharcheck

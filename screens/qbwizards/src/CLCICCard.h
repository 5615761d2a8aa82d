#pragma once
// Installation data the certificate screens read: the IC-card services the installation
// registers (CLCICCard) and the issuers of public individual-authentication certificates
// (CLCJPKIIssuer).
#include <string>
#include <vector>

namespace qebo::qbwizards {

// One card service: the provider, the certificate authority it serves, its key container, its
// display order (-1 when unreadable) and its authentication flag.
struct CardEntry {
  std::string csp;
  std::string ca;
  std::string container;
  int order = -1;
  int authFlag = 0;
};

// The card services under HKEY_LOCAL_MACHINE "Software\pfj\pfj\iccard\<CSP>\<CA>" (values
// "szKey", "szOrder", "szAuthFlag"), sorted by order, and the authority the user chose last
// ("szSelectedIC" under the application key).
class CLCICCard {
 public:
  virtual ~CLCICCard() = default;
  // Reads the registry once: nothing happens while the lists are filled.
  void GetCSP();
  std::vector<CardEntry> GetCSPList();
  std::u16string GetSelectedCaName();
  void SetSelectedCaName(const std::u16string& caName);

  // Parallel lists in display order (empty until GetCSP ran).
  std::vector<std::u16string> m_cspNames, m_caNames, m_containers;

 private:
  std::vector<CardEntry> m_entries;
};

// The governor issuers of the 47 prefectures and the number-card issuer, from HKEY_LOCAL_MACHINE
// "Software\ravar\Issuer\...", value "Issuer".
class CLCJPKIIssuer {
 public:
  CLCJPKIIssuer() { SetJPKIIssuers(); }
  virtual ~CLCJPKIIssuer() = default;
  // Reloads both; a governor missing or empty leaves the governor list empty.
  void SetJPKIIssuers();
  // 0 the issuer is one of the governors, 1 none of them, -1 no list or the comparison failed.
  int IsJPKI(const std::u16string& issuer);
  // 0 the issuer is the number-card issuer, 1 it is not, -1 the comparison failed.
  int IsJPKI_Bango(const std::u16string& issuer);

  std::vector<std::u16string> m_governors;
  std::u16string m_numberCardIssuer;
};

}  // namespace qebo::qbwizards

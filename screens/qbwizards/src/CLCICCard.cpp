// The IC-card service list and the public certificate issuers.
#include "CLCICCard.h"

#include <algorithm>
#include <cstdlib>

#include <atlbase.h>
#include <qbcommon.h>
#include <qbsigner.h>

#include <winapi/winnls.h>
#include <winapi/winreg.h>

#include "CertDisplay.h"

namespace qebo::qbwizards {

namespace {

void logCard(int line, const char* message) {
  CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, 0);
  CLCLOG::AddFileInfo("CLCICCard", line, "CLCICCard::GetCSP", message, 0);
}

// A REG_SZ value: 0 read, 1 missing or unreadable, 2 of another type.
int readString(HKEY key, const char* name, size_t limit, std::string& out) {
  DWORD type = 0;
  std::string buf(limit, '\0');
  DWORD size = static_cast<DWORD>(limit);
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buf.data()), &size) !=
      ERROR_SUCCESS)
    return 1;
  if (type != REG_SZ) return 2;
  buf.resize(std::min<size_t>(size, limit));
  while (!buf.empty() && buf.back() == '\0') buf.pop_back();
  out = buf;
  return 0;
}

std::u16string wide(const std::string& ansi) { return qebo::acpToWide(ansi); }

}  // namespace

void CLCICCard::GetCSP() {
  if (!m_cspNames.empty()) return;
  HKEY root = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\pfj\\pfj\\iccard", 0, KEY_READ, &root) != ERROR_SUCCESS) {
    CLCLOG::AddFileInfo("CLCICCard", 85, "CLCICCard::GetCSP", "使用可能なICカードが登録されていません", 0);
    return;
  }
  m_entries.clear();
  char cspName[1025];
  LSTATUS cspStatus = ERROR_SUCCESS;
  for (DWORD i = 0;; ++i) {
    DWORD length = sizeof cspName;
    cspStatus = RegEnumKeyExA(root, i, cspName, &length, nullptr, nullptr, nullptr, nullptr);
    if (cspStatus != ERROR_SUCCESS) break;
    HKEY csp = nullptr;
    if (RegOpenKeyExA(root, cspName, 0, KEY_READ, &csp) != ERROR_SUCCESS) {
      logCard(121, "CSP名のオープンに失敗しました");
      continue;
    }
    char caName[1025];
    LSTATUS caStatus = ERROR_SUCCESS;
    for (DWORD j = 0;; ++j) {
      DWORD caLength = sizeof caName;
      caStatus = RegEnumKeyExA(csp, j, caName, &caLength, nullptr, nullptr, nullptr, nullptr);
      if (caStatus != ERROR_SUCCESS) break;
      HKEY ca = nullptr;
      if (RegOpenKeyExA(csp, caName, 0, KEY_READ, &ca) != ERROR_SUCCESS) {
        logCard(165, "CA名のオープンに失敗しました");
        continue;
      }
      CardEntry e{cspName, caName, {}, -1, 0};
      std::string text;
      switch (readString(ca, "szKey", 1024, text)) {
        case 0:
          e.container = text;
          break;
        case 1:
          logCard(180, "Container値の取得に失敗しました");
          logCard(185, "Container値の属性が正しくありません");
          break;
        default:
          logCard(185, "Container値の属性が正しくありません");
      }
      switch (readString(ca, "szOrder", 100, text)) {
        case 0:
          e.order = std::atoi(text.c_str());
          break;
        case 1:
          logCard(204, "Order値の取得に失敗しました");
          break;
        default:
          logCard(210, "Order値の属性が正しくありません");
      }
      if (readString(ca, "szAuthFlag", 100, text) == 0) e.authFlag = std::atoi(text.c_str());
      m_entries.push_back(e);
      RegCloseKey(ca);
    }
    if (caStatus != ERROR_NO_MORE_ITEMS) logCard(147, "CA名取得時にエラーが発生しました");
    RegCloseKey(csp);
  }
  if (cspStatus != ERROR_NO_MORE_ITEMS) logCard(105, "CSP名取得時にエラーが発生しました");
  RegCloseKey(root);
  std::stable_sort(m_entries.begin(), m_entries.end(),
                   [](const CardEntry& a, const CardEntry& b) { return a.order < b.order; });
  for (const CardEntry& e : m_entries) {
    m_cspNames.push_back(wide(e.csp));
    m_caNames.push_back(wide(e.ca));
    m_containers.push_back(wide(e.container));
  }
}

std::vector<CardEntry> CLCICCard::GetCSPList() {
  GetCSP();
  return m_entries;
}

std::u16string CLCICCard::GetSelectedCaName() {
  BSTR value = nullptr;
  long r = CLCRegistryKey::GetValueSZ("", "szSelectedIC", &value);
  std::u16string out;
  if (r == 0 && value) out.assign(value, SysStringLen(value));
  if (value) CLCRegistryKey::UnuseBstr(value);
  if (r != 0 && r != -1) {
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, static_cast<int>(r));
    CLCLOG::AddFileInfo("CLCICCard", 436, "CLCICCard::GetSelectedCaName",
                        "初期選択認証局サービス名を取得できません", 0);
  }
  return out;
}

void CLCICCard::SetSelectedCaName(const std::u16string& caName) {
  if (CLCRegistryKey::SetValueSZ("", "szSelectedIC", caName.c_str(), 1) != 0) {
    CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, 0);
    CLCLOG::AddFileInfo("CLCICCard", 456, "CLCICCard::SetSelectedCaName",
                        "選択された認証局サービス名を保存できません", 0);
  }
}

namespace {

constexpr const char* kPrefectures[] = {
    "Aichi-ken",    "Akita-ken",     "Aomori-ken",   "Chiba-ken",     "Ehime-ken",     "Fukui-ken",
    "Fukuoka-ken",  "Fukushima-ken", "Gifu-ken",     "Gunma-ken",     "Hiroshima-ken", "Hokkaido",
    "Hyogo-ken",    "Ibaraki-ken",   "Ishikawa-ken", "Iwate-ken",     "Kagawa-ken",    "Kagoshima-ken",
    "Kanagawa-ken", "Kochi-ken",     "Kumamoto-ken", "Kyoto-fu",      "Mie-ken",       "Miyagi-ken",
    "Miyazaki-ken", "Nagano-ken",    "Nagasaki-ken", "Nara-ken",      "Niigata-ken",   "Oita-ken",
    "Okayama-ken",  "Okinawa-ken",   "Osaka-fu",     "Saga-ken",      "Saitama-ken",   "Shiga-ken",
    "Shimane-ken",  "Shizuoka-ken",  "Tochigi-ken",  "Tokushima-ken", "Tokyo-to",      "Tottori-ken",
    "Toyama-ken",   "Wakayama-ken",  "Yamagata-ken", "Yamaguchi-ken", "Yamanashi-ken",
};

long readIssuer(const std::string& key, std::u16string& out) {
  BSTR value = nullptr;
  long r = CLCRegistryKey::GetValueSZ(HKEY_LOCAL_MACHINE, key.c_str(), "Issuer", &value);
  out.clear();
  if (r == 0 && value) out.assign(value, SysStringLen(value));
  if (value) CLCRegistryKey::UnuseBstr(value);
  return r;
}

// The signer library's comparison: 0 the same issuer, 1 another, -1 a failure (logged).
int compareIssuer(const std::u16string& given, const std::vector<std::u16string>& listed, int line,
                  const char* function) {
  CComPtr<ICLCSignerUtility> utility;
  HRESULT hr = CoCreateInstance(CLSID_CLCSignerUtility, nullptr, CLSCTX_ALL, IID_ICLCSignerUtility,
                                reinterpret_cast<void**>(&utility));
  for (size_t i = 0; SUCCEEDED(hr) && i < listed.size(); ++i) {
    CComBSTR a(given.c_str()), b(listed[i].c_str());
    LONG same = 1;
    hr = utility->CompareName(a, b, &same);
    if (SUCCEEDED(hr) && same == 0) return 0;
  }
  if (SUCCEEDED(hr)) return 1;
  CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, hr);
  CLCLOG::AddFileInfo("CLCJPKIIssuer", line, function, nullptr, hr);
  return -1;
}

}  // namespace

void CLCJPKIIssuer::SetJPKIIssuers() {
  readIssuer("Software\\ravar\\Issuer\\Japan Agency for Local Authority Information Systems",
             m_numberCardIssuer);
  m_governors.clear();
  for (const char* prefecture : kPrefectures) {
    std::u16string issuer;
    long r =
        readIssuer(std::string("Software\\ravar\\Issuer\\Governor\\the Governor of ") + prefecture, issuer);
    if (r != 0 || issuer.empty()) {
      m_governors.clear();
      std::string message = std::string(r == -1   ? "レジストリ未存在エラー"
                                        : r == -2 ? "領域不足エラー"
                                                  : "その他エラー") +
                            "(the Governor of " + prefecture + ")";
      CLCLOG::AddFileInfo("CLCJPKIIssuer", 150, "CLCJPKIIssuer::SetJPKIIssuers", message.c_str(),
                          static_cast<int>(GetLastError()));
      CLCLOG::EntryErrorInfo(CLLOG_ERRTYPE_FAIL, 0);
      return;
    }
    m_governors.push_back(issuer);
  }
}

int CLCJPKIIssuer::IsJPKI(const std::u16string& issuer) {
  if (m_governors.empty()) return -1;
  return compareIssuer(issuer, m_governors, 58, "CLCJPKIIssuer::IsJPKI");
}

int CLCJPKIIssuer::IsJPKI_Bango(const std::u16string& issuer) {
  return compareIssuer(issuer, {m_numberCardIssuer}, 86, "CLCJPKIIssuer::IsJPKI_Bango");
}

}  // namespace qebo::qbwizards

#pragma once
// The login facts every session object of the process shares: card login and message-box
// authority, the results of the authentication exchange, the card user id, the user information
// and the data of the last download into memory.
#include <atlbase.h>

#include <mutex>
#include <string>

namespace qebo::qbwire {

struct LoginRecord {
  std::mutex lock;  // held for each read or write of a field
  HRESULT failStatus = S_OK;
  bool myNumberCard = false;
  bool messageBoxAuthority = false;
  CComVariant downloadData;
  std::u16string authResult, authErrorCode, authErrorMessage;
  std::u16string cardUserId;
  std::u16string hktgInf, mnmbCAId;
  std::u16string userInfo;
  std::u16string certFile, certPassword, cspName;

  static LoginRecord& Get();
};

}  // namespace qebo::qbwire

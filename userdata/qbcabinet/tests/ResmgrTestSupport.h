#pragma once
// Helpers of the resource manager's tests: a manager made from the library itself (so that the
// tests' save hooks reach it), a folder of its own per test, files and IDispatch calls.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "CLCResourceManager.h"
#include "StoreTestSupport.h"
#include "UserFileSave.h"

namespace resmgrtest {

using namespace storetest;
namespace fs = std::filesystem;

inline CComPtr<CLIResourceManager> NewManager() {
  CComObject<CLCResourceManager>* made = nullptr;
  EXPECT_EQ(CComObject<CLCResourceManager>::CreateInstance(&made), S_OK);
  return CComPtr<CLIResourceManager>(made);
}

// A fresh, empty folder for one test.
inline fs::path Folder(const std::string& name) {
  fs::path p = qebo::test::dataRoot() / "resmgr" / name;
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

inline std::u16string WinPath(const fs::path& p) { return qebo::windowsPath(p.string()); }

inline void WriteBytes(const fs::path& p, std::string_view bytes) {
  std::ofstream(p, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline fs::path Fixture(const char* name) { return qebo::test::sourceDir() / "testdata" / "resmgr" / name; }

inline VARIANT Missing() {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

inline HRESULT Open(CLIResourceManager* rm, const fs::path& p, LONG* status, VARIANT vtNew = Missing()) {
  CComBSTR path = TextBstr(WinPath(p));
  return rm->CabinetOpen(path, vtNew, status);
}

// The names in a folder, sorted.
inline std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> out;
  for (auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
  std::sort(out.begin(), out.end());
  return out;
}

// The taxpayer's user ID of the open user file.
inline std::u16string UserId(CLIResourceManager* rm) {
  CComPtr<IDispatch> profile;
  EXPECT_EQ(rm->GetActiveProfile(&profile), S_OK);
  CComQIPtr<CLIItem> item(profile);
  return item ? GetText(item, u"利用者識別番号") : u"";
}
inline void SetUserId(CLIResourceManager* rm, std::u16string_view id) {
  CComPtr<IDispatch> profile;
  ASSERT_EQ(rm->GetActiveProfile(&profile), S_OK);
  CComQIPtr<CLIItem> item(profile);
  ASSERT_EQ(SetText(item, u"利用者識別番号", id), S_OK);
}

// The user ID a user file on disk holds, read by a manager of its own; empty when it does not
// open with status 0.
inline std::u16string UserIdOnDisk(const fs::path& p) {
  auto rm = NewManager();
  LONG status = -1;
  Open(rm, p, &status);
  std::u16string id = status == 0 ? UserId(rm) : u"";
  rm->CabinetCloseWithoutSave();
  return id;
}

}  // namespace resmgrtest

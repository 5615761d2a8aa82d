#include "CLCResourceManager.h"

#include <cstdio>

#include "CLCCabinet.h"
#include "CLCFileIO.h"
#include "CLCNamingManager.h"
#include "UserFileSave.h"

namespace qebo::qbcabinet {
namespace {

constexpr LPCOLESTR kSource = u"pfj.CLCResourceManager";
constexpr std::u16string_view kRevisionTag = u"<param name=\"リビジョン\">";
constexpr std::u16string_view kParamEnd = u"</param>";

CLCResourceManager::Clock clock = nullptr;

VARIANT YesNo(bool yes) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I2;
  v.iVal = yes ? -1 : 0;
  return v;
}

// vtNew asks for a new user file only when it holds a true value; a missing or empty argument,
// false, 0 or a value that is no yes-or-no opens the file that is there.
bool AsksForNew(const VARIANT& v) {
  if (v.vt == VT_ERROR || v.vt == VT_EMPTY) return false;
  CComVariant b;
  if (FAILED(VariantChangeType(&b, &v, 0, VT_BOOL))) return false;
  return b.boolVal != VARIANT_FALSE;
}

bool FileExists(const std::u16string& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

HRESULT CopyText(const std::u16string& text, BSTR* pVal) {
  *pVal = text.empty() ? nullptr : MakeBstr(text);
  return text.empty() || *pVal ? S_OK : E_OUTOFMEMORY;
}

}  // namespace

int CompareDllVersion(std::u16string_view first, std::u16string_view second) {
  auto fields = [](std::u16string_view s, bool check) {
    std::vector<uint64_t> out;
    size_t i = 0;
    while (out.size() < 4 && i <= s.size()) {
      size_t dot = s.find(u'.', i);
      std::u16string_view f =
          s.substr(i, dot == std::u16string_view::npos ? std::u16string_view::npos : dot - i);
      i = dot == std::u16string_view::npos ? s.size() + 1 : dot + 1;
      if (f.empty()) continue;  // consecutive dots count as one separator
      uint64_t n = 0;
      for (char16_t c : f) {
        if (c < u'0' || c > u'9') {
          if (check) break;
          n = 0;
          break;
        }
        n = std::min<uint64_t>(n * 10 + (c - u'0'), 0xFFFFFFFFu);
      }
      if (check && f.find_first_not_of(u"0123456789") != std::u16string_view::npos) {
        QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"バージョンの比較に失敗しました。");
        ThrowError(E_FAIL);
      }
      out.push_back(n);
    }
    if (check && out.size() < 4) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"バージョンの比較に失敗しました。");
      ThrowError(E_FAIL);
    }
    out.resize(4, 0);
    return out;
  };
  auto a = fields(first, true), b = fields(second, false);
  for (int k = 0; k < 4; ++k)
    if (a[k] != b[k]) return a[k] < b[k] ? -1 : 1;
  return 0;
}

bool CheckRevision(std::u16string_view text) {
  size_t start = text.find(kRevisionTag);
  if (start == std::u16string_view::npos) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"利用者ファイル・リビジョン開始タグなし");
    ThrowError(E_FAIL);
  }
  start += kRevisionTag.size();
  size_t end = text.find(kParamEnd, start);
  if (end == std::u16string_view::npos) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"利用者ファイル・リビジョン終了タグなし");
    ThrowError(E_FAIL);
  }
  std::u16string_view revision = text.substr(start, end - start);
  if (CompareDllVersion(revision, kUserFileRevision) < 1) return true;
  QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"利用者ファイル・リビジョン不正");
  QEBO_LOG(CLLOG_ERRTYPE_FAIL, 0, u"利用者ファイルリビジョン：" + std::u16string(revision));
  return false;
}

void CLCResourceManager::SetClock(Clock c) { clock = c; }

void CLCResourceManager::FinalRelease() {
  ReleaseLock();
  styles_.Release();
  settings_.Release();
  if (cabinet_) {
    if (CabinetClose() == S_OK) DeleteBakupFile();
    // A user file that could not be saved is left as it is on disk, with its backup.
    cabinet_.Release();
  }
  for (const auto& f : temporaryFiles_) DeleteFileW(f.c_str());
  temporaryFiles_.clear();
  namingManager_.Release();
  validator_.Release();
}

bool CLCResourceManager::TakeLock(const std::u16string& path) {
  ReleaseLock();
  lock_ = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0,
                      nullptr);
  return lock_ != INVALID_HANDLE_VALUE;
}

void CLCResourceManager::ReleaseLock() {
  if (lock_ != INVALID_HANDLE_VALUE) CloseHandle(lock_);
  lock_ = INVALID_HANDLE_VALUE;
}

// ---- The user file -------------------------------------------------------------------------

STDMETHODIMP CLCResourceManager::CabinetOpen(BSTR bstrFileName, VARIANT vtNew, LONG* status) {
  LONG result = 0;
  auto answer = [&](LONG s) {
    result = s;
    if (status) *status = s;
    return s <= 1 ? S_OK : S_FALSE;
  };
  if (status) *status = 0;
  if (cabinet_ && FAILED(CabinetClose())) {
    // The open user file could not be saved: it stays open rather than losing its changes.
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"開いている利用者ファイルを保存できません");
    answer(4);
    return E_FAIL;
  }
  const std::u16string path(BstrView(bstrFileName));
  CComPtr<IDispatch> created;
  if (FAILED(CreateStoreObject(u"pfj.CLCCabinet", &created)) || !created) {
    QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY);
    return answer(2);
  }
  CComQIPtr<CLIItem> cabinet(created);
  if (!cabinet) {
    QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, E_NOINTERFACE);
    return answer(2);
  }
  cabinet->put_Parent(nullptr);

  const bool existed = FileExists(path);
  const bool open = existed && !AsksForNew(vtNew);
  bool readOnly = false;
  if (open) {
    std::u16string text;
    if (!CLCFileIO::ReadAll(path, {}, text)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"利用者ファイルを読めません: " + path);
      return answer(3);
    }
    bool current = false;
    HRESULT hr = com::Guard(kSource, [&] {
      current = CheckRevision(text);
      if (!current) return S_OK;
      CComBSTR xml = TextBstr(text);
      text.clear();
      HRESULT loaded = cabinet->FromXmlString(xml);
      if (FAILED(loaded)) return loaded;
      // The inheritance tax block is completed from the general block of the profile read.
      cabinet_ = cabinet;
      try {
        CopyRequiredItemForKS();
      } catch (...) {
        cabinet_.Release();
        throw;
      }
      cabinet_.Release();
      return loaded;
    });
    if (SUCCEEDED(hr) && !current) return answer(7);
    if (hr == STG_E_NOTCURRENT) {
      // Newer than this build: kept to be shown, never written.
      CComBSTR name = TextBstr(path);
      cabinet->put_FileName(name);
      cabinet_ = cabinet;
      readOnly_ = true;
      saveFailed_ = false;
      return answer(kRevisionMessage.empty() ? 4 : 6);
    }
    if (FAILED(hr)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr, u"利用者ファイルを読み込めません: " + path);
      return answer(hr == STG_E_INVALIDHEADER ? 5 : 4);
    }
  } else {
    CComBSTR revisionName(u"リビジョン");
    cabinet->SetValue(revisionName, CComVariant(std::u16string(kUserFileRevision).c_str()));
  }
  CComBSTR name = TextBstr(path);
  cabinet->put_FileName(name);
  cabinet_ = cabinet;
  saveFailed_ = false;
  if (!TakeLock(path)) {
    // Another program writes the file, or it may not be written: it is only read.
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, static_cast<int>(GetLastError()),
             u"利用者ファイルをロックできません。保存できません: " + path);
    readOnly = true;
  }
  readOnly_ = readOnly;
  // A new user file holds an empty cabinet from the start, so that it opens even if the
  // program ends before the first save.
  if (!existed && !readOnly_ && FAILED(Save()))
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"新しい利用者ファイルを書き込めません: " + path);
  return answer(open ? 0 : 1);
}

HRESULT CLCResourceManager::SaveCabinet() {
  if (!cabinet_) return S_OK;
  if (readOnly_) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"この利用者ファイルは保存できません（読み取り専用）");
    return E_FAIL;
  }
  namingManager_.Release();
  HRESULT hr = WriteUserFile(cabinet_, backupPath_);
  saveFailed_ = FAILED(hr);
  return hr;
}

STDMETHODIMP CLCResourceManager::Save() {
  ReleaseLock();
  HRESULT hr = SaveCabinet();
  if (cabinet_ && !readOnly_) {
    CComBSTR name;
    cabinet_->get_FileName(&name);
    if (!BstrView(name).empty()) TakeLock(std::u16string(BstrView(name)));
  }
  return FAILED(hr) ? E_FAIL : S_OK;
}

STDMETHODIMP CLCResourceManager::CabinetClose() {
  ReleaseLock();
  if (!cabinet_) return S_OK;
  if (!readOnly_ && FAILED(SaveCabinet())) {
    // The changes are not on disk: the user file stays open (and locked) for another try or
    // for closing without saving.
    CComBSTR name;
    cabinet_->get_FileName(&name);
    TakeLock(std::u16string(BstrView(name)));
    return E_FAIL;
  }
  cabinet_.Release();
  readOnly_ = false;
  return S_OK;
}

STDMETHODIMP CLCResourceManager::CabinetCloseWithoutSave() {
  ReleaseLock();
  cabinet_.Release();
  readOnly_ = false;
  return S_OK;
}

STDMETHODIMP CLCResourceManager::IsCabinetOpened(VARIANT* pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  *pVal = YesNo(cabinet_ != nullptr);
  return S_OK;
}

STDMETHODIMP CLCResourceManager::GetCabinetFileName(BSTR* pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY);
    return E_OUTOFMEMORY;
  }
  *pVal = nullptr;
  if (!cabinet_) return S_OK;
  CComBSTR name;
  if (FAILED(cabinet_->get_FileName(&name))) return E_FAIL;
  std::u16string_view path = BstrView(name);
  size_t cut = path.find_last_of(u"\\/:");
  return CopyText(std::u16string(cut == std::u16string_view::npos ? path : path.substr(cut + 1)), pVal);
}

STDMETHODIMP CLCResourceManager::GetAbsoluteCabinetFilePath(BSTR* pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY);
    return E_OUTOFMEMORY;
  }
  *pVal = nullptr;
  if (!cabinet_) return S_OK;
  CComBSTR name;
  if (FAILED(cabinet_->get_FileName(&name))) return E_FAIL;
  *pVal = name.Detach();
  return S_OK;
}

STDMETHODIMP CLCResourceManager::GetRevisionMessage(BSTR* pVal) {
  if (!pVal) return S_FALSE;
  *pVal = MakeBstr(kRevisionMessage);
  return *pVal ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CLCResourceManager::GetNamingManager(IDispatch** pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY);
    return E_OUTOFMEMORY;
  }
  *pVal = nullptr;
  if (!cabinet_) return S_FALSE;
  if (!namingManager_) {
    CComObject<CLCNamingManager>* made = nullptr;
    HRESULT hr = CComObject<CLCNamingManager>::CreateInstance(&made);
    if (FAILED(hr)) {
      QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, hr);
      return hr;
    }
    CComPtr<CLINamingManager> manager(made);
    CComBSTR revisionName(u"リビジョン");
    CComVariant revision;
    cabinet_->GetValue(revisionName, &revision);
    CComBSTR text(revision.vt == VT_BSTR ? revision.bstrVal : u"");
    CComQIPtr<IDispatch> root(cabinet_);
    hr = manager->Initialize(text, root);
    if (FAILED(hr)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr);
      return hr;
    }
    namingManager_ = manager;
  }
  return namingManager_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pVal));
}

HRESULT CLCResourceManager::CabinetObject(std::u16string_view name, IDispatch** pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  *pVal = nullptr;
  if (!cabinet_) return S_FALSE;
  CComBSTR n = TextBstr(name);
  CComVariant v;
  HRESULT hr = cabinet_->GetValue(n, &v);
  if (FAILED(hr)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr);
    return E_FAIL;
  }
  if (v.vt == VT_DISPATCH && v.pdispVal) {
    *pVal = v.pdispVal;
    (*pVal)->AddRef();
  }
  return S_OK;
}

STDMETHODIMP CLCResourceManager::GetActiveProfile(IDispatch** pVal) {
  return CabinetObject(u"納税者等情報", pVal);
}
STDMETHODIMP CLCResourceManager::GetActiveAttachedItem(IDispatch** pVal) {
  return CabinetObject(u"添付書類管理", pVal);
}
STDMETHODIMP CLCResourceManager::GetActiveTrashBox(IDispatch** pVal) {
  return CabinetObject(u"ゴミ箱", pVal);
}

STDMETHODIMP CLCResourceManager::GetLocation(IDispatch* pItem, BSTR* pLocation) {
  if (!pLocation || !pItem) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  *pLocation = nullptr;
  std::u16string location;
  CComPtr<IDispatch> current(pItem);
  // A tree is never deeper than this; a longer chain is a loop of parents.
  for (int depth = 0; current; ++depth) {
    if (depth > 4096) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"親のつながりが循環しています");
      return E_FAIL;
    }
    CComBSTR name;
    CComPtr<IDispatch> parent;
    std::u16string step;
    HRESULT hr;
    if (CComQIPtr<CLIItem> item(current); item) {
      hr = item->get_Name(&name);
      if (SUCCEEDED(hr)) hr = item->get_Parent(&parent);
      step = u"Item:'" + std::u16string(BstrView(name)) + u"'";
    } else if (CComQIPtr<CLIContainer> container(current); container) {
      hr = container->get_Name(&name);
      if (SUCCEEDED(hr)) hr = container->get_Parent(&parent);
      step = u"Container:'" + std::u16string(BstrView(name)) + u"'";
    } else {
      hr = E_NOINTERFACE;
    }
    if (FAILED(hr)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr);
      return hr;
    }
    location = location.empty() ? step : step + u"/" + location;
    current = parent;
  }
  *pLocation = MakeBstr(location);
  return S_OK;
}

STDMETHODIMP CLCResourceManager::ClearTrashBox() {
  if (!cabinet_) return S_FALSE;
  return com::Guard(kSource,
                    [&] {
                      CComPtr<IDispatch> box;
                      ThrowIfFailed(CabinetObject(u"ゴミ箱", &box));
                      CComQIPtr<CLIContainer> trash(box);
                      if (!trash) ThrowError(E_FAIL);
                      LONG count = 0;
                      ThrowIfFailed(trash->get_Count(&count));
                      for (LONG i = 0; i < count; ++i) {
                        CComPtr<IDispatch> first;
                        if (trash->Item(0, &first) != S_OK || !first) continue;
                        CComQIPtr<CLIItem> item(first);
                        CComBSTR name;
                        if (item) ThrowIfFailed(item->get_Name(&name));
                        if (BstrView(name).empty()) continue;
                        ThrowIfFailed(trash->DeleteItem(name));
                        ThrowIfFailed(trash->SetComplete());
                      }
                      return S_OK;
                    }) == S_OK
             ? S_OK
             : E_FAIL;
}

STDMETHODIMP CLCResourceManager::DeleteBakupFile() {
  // After a failed save the backup is the last safe copy of the user's work: it stays.
  if (!backupPath_.empty() && !saveFailed_) DeleteFileW(backupPath_.c_str());
  return S_OK;
}

STDMETHODIMP CLCResourceManager::LoadXml(BSTR bstrFileName, BSTR* bstrXml) {
  if (!bstrXml) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  *bstrXml = nullptr;
  std::u16string text;
  if (!CLCFileIO::ReadAll(BstrView(bstrFileName), {}, text)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"ファイルを読めません: " + std::u16string(BstrView(bstrFileName)));
    return E_FAIL;
  }
  *bstrXml = MakeBstr(text);
  return *bstrXml ? S_OK : E_FAIL;
}

STDMETHODIMP CLCResourceManager::SaveToFile(BSTR bstrFileName, BSTR bstrBuffer) {
  std::string bytes = qebo::wideToUtf8(BstrView(bstrBuffer));
  if (bytes.empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_NONE, 0, u"書き込むデータがありません");
    return E_FAIL;
  }
  std::u16string path(BstrView(bstrFileName));
  DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) attributes = FILE_ATTRIBUTE_NORMAL;
  HANDLE h = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, attributes, nullptr);
  if (h == INVALID_HANDLE_VALUE) return E_FAIL;
  DWORD written = 0;
  bool ok = bytes.size() <= 0xFFFFFFFFu &&
            WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size();
  CloseHandle(h);
  return ok ? S_OK : E_FAIL;
}

// ---- Clock, notification and held state -----------------------------------------------------

STDMETHODIMP CLCResourceManager::Now(VARIANT* pValue) {
  if (!pValue) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, 0);
    return E_POINTER;
  }
  SYSTEMTIME t{};
  if (clock)
    clock(&t);
  else
    GetLocalTime(&t);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02u %02u:%02u:%02u", t.wYear % 10000u, t.wMonth % 100u,
                t.wDay % 100u, t.wHour % 100u, t.wMinute % 100u, t.wSecond % 100u);
  VariantClear(pValue);
  pValue->vt = VT_BSTR;
  pValue->bstrVal = MakeBstr(qebo::utf8ToWide(text));
  return pValue->bstrVal ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CLCResourceManager::SendNotify(LONG nReserved) {
  // Each listener is held for its call; what it answers does not stop the others.
  ForEachSink<CLIDataNotify>([&](CLIDataNotify* sink) { sink->OnDataNotify(nReserved); });
  return S_OK;
}

STDMETHODIMP CLCResourceManager::SetProductVersion(BSTR bstrProductVersion) {
  productVersion_ = BstrView(bstrProductVersion);
  return S_OK;
}

STDMETHODIMP CLCResourceManager::ReleaseValidaterInstance() {
  validator_.Release();
  return S_OK;
}

// ---- Properties ----------------------------------------------------------------------------

STDMETHODIMP CLCResourceManager::get_BasePath(BSTR* pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  return CopyText(basePath_, pVal);
}

STDMETHODIMP CLCResourceManager::put_BasePath(BSTR newVal) {
  basePath_ = BstrView(newVal);
  return S_OK;
}

STDMETHODIMP CLCResourceManager::get_SchemaPath(BSTR* pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  return CopyText(schemaPath_, pVal);
}

STDMETHODIMP CLCResourceManager::put_SchemaPath(BSTR newVal) {
  schemaPath_ = BstrView(newVal);
  return S_OK;
}

STDMETHODIMP CLCResourceManager::put_DetarCrtBlankPage(VARIANT_BOOL newVal) {
  blankPage_ = newVal;
  return S_OK;
}

STDMETHODIMP CLCResourceManager::get_RefmakeTaxInfoVR(BSTR* pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  return CopyText(refmakeVersion_, pVal);
}

STDMETHODIMP CLCResourceManager::get_ActiveStatements(IDispatch** pVal) {
  HRESULT hr = CabinetObject(u"申告等管理", pVal);
  return hr == E_POINTER || hr == S_FALSE ? hr : (FAILED(hr) ? E_FAIL : S_OK);
}

STDMETHODIMP CLCResourceManager::get_AppIni(IDispatch** pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  *pVal = nullptr;
  if (!settings_) {
    CComPtr<IDispatch> created;
    if (FAILED(CreateStoreObject(u"pfj.CLCAppIni.1", &created)) || !created) {
      QEBO_LOG(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY);
      return E_OUTOFMEMORY;
    }
    settings_ = CComQIPtr<CLIItem>(created);
    if (!settings_) return E_OUTOFMEMORY;
    const std::u16string path = ProgramFolder() + u"pfjclient.ini";
    if (FileExists(path)) {
      std::u16string text;
      if (!CLCFileIO::ReadAll(path, {}, text)) {
        QEBO_LOG(CLLOG_ERRTYPE_FAIL, E_FAIL, u"設定ファイルを読めません: " + path);
        return E_FAIL;
      }
      CComBSTR xml = TextBstr(text);
      settings_->FromXmlString(xml);
    }
  }
  return settings_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pVal));
}

}  // namespace qebo::qbcabinet

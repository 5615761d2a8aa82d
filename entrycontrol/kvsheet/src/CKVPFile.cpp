#include "CKVPFile.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "CLocalException.h"
#include "CStdioFileEx.h"
#include "Download.h"
#include "PathUtil.h"

namespace qebo::kvsheet {

namespace {

constexpr std::u16string_view kHeader = u"KIVO-ENTRY/WRITER Sheet Definition File, Format Version ";
std::atomic<PackageModelFactory> g_factory{nullptr};

// Writes text as UTF-16LE with a byte order mark and CR LF line ends.
bool writeUtf16(const std::u16string& path, std::u16string_view text) {
  std::u16string body = u"\uFEFF";
  for (size_t i = 0; i < text.size(); ++i) {
    char16_t c = text[i];
    if (c == u'\r' || c == u'\n') {
      if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
      body += u"\r\n";
    } else {
      body.push_back(c);
    }
  }
  std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
  for (char16_t c : body) {
    char b[2] = {char(c & 0xFF), char(c >> 8)};
    out.write(b, 2);
  }
  return bool(out.flush());
}

// A DTD file name that stays in the folder it is written to: no folders, drives or dots.
bool isPlainFileName(std::u16string_view name) {
  return !name.empty() && name != u"." && name != u".." &&
         name.find_first_of(u"\\/:") == std::u16string_view::npos;
}

}  // namespace

void CKVPFile::SetModelFactory(PackageModelFactory factory) { g_factory = factory; }

uint32_t CKVPFile::HeaderVersion(std::u16string_view line) {
  size_t at = line.find(kHeader);
  if (at == std::u16string_view::npos) return 0;
  uint64_t v = 0;
  size_t tail = line.size() > kHeader.size() ? line.size() - kHeader.size() : 0;
  for (char16_t c : line.substr(line.size() - tail)) {
    if (c >= u'0' && c <= u'9') v = std::min<uint64_t>(v * 10 + (c - u'0'), UINT32_MAX);
  }
  return uint32_t(v);
}

void CKVPFile::Reset() {
  dcl_.reset();
  dtd_.reset();
  design_.reset();
  relation_.reset();
  database_.reset();
  model_.reset();
  path_.clear();
  localPath_.clear();
  version_ = 0;
  isPackage_ = 0;
}

int CKVPFile::LoadFile(std::u16string_view path) {
  Reset();
  path_ = localPath_ = path;
  downloaded_ = false;
  CStdioFileEx file;
  if (!file.Open(path, CStdioFileEx::modeRead | CStdioFileEx::shareDenyNone)) return kFailed;
  int rc = parse(file);
  if (rc) path_.clear(), localPath_.clear();
  return rc;
}

int CKVPFile::LoadFromServer(std::u16string_view url) {
  Reset();
  path_ = url;
  std::u16string temp;
  if (!GetTempFileNameWithExt(u"kvp", temp)) return kDownloadFailed;
  if (!DownloadToFile(url, temp)) {
    unlink(NativePath(temp).c_str());
    return kDownloadFailed;
  }
  downloaded_ = true;
  localPath_ = temp;
  std::u16string companion = temp.substr(0, temp.size() - 3) + u"kvx";
  bool haveCompanion =
      url.size() >= 3 && DownloadToFile(std::u16string(url.substr(0, url.size() - 3)) + u"kvx", companion);
  int rc;
  {
    CStdioFileEx file;
    rc =
        file.Open(temp, CStdioFileEx::modeRead | CStdioFileEx::shareDenyNone) ? parse(file) : kDownloadFailed;
  }
  // The downloaded copies are private and never outlive the load.
  unlink(NativePath(temp).c_str());
  if (haveCompanion) unlink(NativePath(companion).c_str());
  downloaded_ = false;
  if (rc) path_.clear(), localPath_.clear();
  return rc;
}

int CKVPFile::parse(CStdioFileEx& file) {
  try {
    std::u16string first;
    if (!file.ReadString(first)) return kFailed;
    if (first.find(kHeader) == std::u16string::npos) {
      file.Close();
      design_ = std::make_unique<CSheetDesignInfo>(this);
      isPackage_ = 0;
      auto param = std::make_unique<CSheetParam>();
      param->SetFileNames(localPath_);
      param->keys.Clear();
      if (param->Load() != 0) return kFailed;
      design_->SetSheetParam(std::move(param));
      return kLoaded;
    }
    dcl_ = std::make_unique<CDclInfo>(this);
    dtd_ = std::make_unique<CDTDInfo>(this);
    design_ = std::make_unique<CSheetDesignInfo>(this);
    relation_ = std::make_unique<CRelationInfo>(this);
    database_ = std::make_unique<CDatabaseInfo>(this);
    isPackage_ = 1;
    version_ = HeaderVersion(first);
    if (version_ < 700 || version_ > 799) return kBadVersion;
    for (CSerializable* section : std::initializer_list<CSerializable*>{dcl_.get(), dtd_.get(), design_.get(),
                                                                        relation_.get(), database_.get()}) {
      if (!section->Read(file)) return kMarkerMissing;
    }
  } catch (const CFileException&) {
    return kFailed;
  } catch (const CLocalException&) {
    return kFailed;
  }
  file.Close();
  if (!createDocument()) return kFailed;
  if (!model_->BuildTree()) return kNoRoot;
  if (!model_->CreateRoot()) return kNoRoot;
  if (!relation_->ResolvePairs(*model_, design_->GetSheetParam()->items)) return kFailed;
  return kLoaded;
}

bool CKVPFile::createDocument() {
  PackageModelFactory factory = g_factory;
  if (!factory) return false;
  TempFolderGuard guard;
  if (!guard.ok()) return false;
  const std::u16string& folder = guard.path();
  std::u16string dcl = folder + u"temp.dcl";
  if (!writeUtf16(dcl, dcl_->GetText())) return false;
  std::u16string systemId = dcl_->GetSystemId();
  if (!systemId.empty()) {
    // The name comes from the package: it must not lead the DTD out of the private folder.
    if (!isPlainFileName(systemId)) return false;
    if (!writeUtf16(folder + systemId, dtd_->GetText())) return false;
  }
  model_ = factory();
  if (!model_) return false;
  int rc = model_->LoadDocument(dcl);
  return rc != 0 && rc != 3 && rc != 5 && rc != 8;
}

}  // namespace qebo::kvsheet

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <random>

#include "Codec.h"
#include "SpParserApp.h"
#include "kvdom.h"

namespace qebo::kvdom {

namespace fs = std::filesystem;

namespace {

const text kPseudoRoot = u"XCPseudoRoot";

std::string Upper(std::string s) {
  for (char& c : s) c = char(std::toupper(uint8_t(c)));
  return s;
}

std::string Extension(const std::string& path) { return Upper(fs::path(path).extension().string()); }

std::string Folder(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec).parent_path();
  return p.string();
}

// A private folder of our own for the wrapper of a DTD load; removed with everything in it.
struct TempFolder {
  std::string path;
  TempFolder() {
    std::string templ = (fs::temp_directory_path() / "kvdomXXXXXX").string();
    if (mkdtemp(templ.data())) path = templ;
  }
  ~TempFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// A new file beside path named path + "." + random hex + ".xml", created exclusively.
std::string CreateWorkingCopyName(const std::string& path) {
  std::random_device rd;
  std::mt19937 rng(rd());
  for (int tries = 0; tries < 100; ++tries) {
    char hex[16];
    std::snprintf(hex, sizeof hex, "%x", unsigned(rng() & 0x7FFF));
    std::string name = path + "." + hex + ".xml";
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
  }
  return {};
}

std::string CatalogFor(int kind) {
  if (kind == 1 || kind == 2 || kind == 4 || kind == 6) return KVDOM_XML_CATALOG;
  return {};
}

// The system identifier written into the wrapper: the DTD's file name only.
bool WriteDoctypeWrapper(const std::string& path, const std::string& folder) {
  std::error_code ec;
  fs::path name = fs::path(path).filename();
  if (name.empty() || folder.empty()) return false;
  fs::path copy = fs::path(folder) / name;
  if (!fs::copy_file(path, copy, fs::copy_options::overwrite_existing, ec)) return false;
  std::string nameUtf8 = name.string();
  text wide;
  FromCodePage(nameUtf8, 65001, wide);
  text wrapper = u"<!DOCTYPE " + kPseudoRoot + u" SYSTEM \"" + wide + u"\">";
  // With its byte order mark: the parser tells UTF-16 without one only from "<?xml".
  return WriteFileBytes((fs::path(folder) / "temp.dcl").string(), ToUtf16Bytes(wrapper, true));
}

// The working copy is UTF-16: its XML declaration must say so, or the parser follows the
// declared encoding instead of the byte order mark.
void MarkUtf16(text& content) {
  if (content.compare(0, 5, u"<?xml") != 0) return;
  size_t end = content.find(u"?>");
  size_t at = content.find(u"encoding", 0);
  if (end == text::npos || at == text::npos || at > end) return;
  size_t open = content.find_first_of(u"\"'", at);
  if (open == text::npos || open > end) return;
  size_t close = content.find(content[open], open + 1);
  if (close == text::npos || close > end) return;
  content.replace(open + 1, close - open - 1, u"UTF-16");
}

std::string PrepareErrorFile(const std::string& errorFile) {
  if (errorFile.empty()) return {};
  FILE* f = std::fopen(errorFile.c_str(), "wb");
  if (!f) return {};
  std::fclose(f);
  return errorFile;
}

// The parse of one file: the catalogue of the kind, and files read only from the folder of
// folderOf, the extra folder (when not empty), the catalogue's folder and the document's own.
ParseSetup SetupFor(const CDOMDocument& doc, const std::string& parsePath, const std::string& folderOf,
                    int kind, const std::string& extraFolder) {
  ParseSetup setup;
  setup.path = parsePath;
  setup.kind = kind;
  setup.catalog = CatalogFor(kind);
  setup.searchDirs.push_back(Folder(folderOf));
  if (!extraFolder.empty()) setup.searchDirs.push_back(extraFolder);
  if (!setup.catalog.empty()) setup.searchDirs.push_back(Folder(setup.catalog));
  for (auto& dir : doc.searchDirs) setup.searchDirs.push_back(dir);
  setup.errorFile = PrepareErrorFile(doc.errorFile);
  return setup;
}

// Runs the parse at level 0. A DOM exception clears the document and answers false; the
// document is then at level 1 with recording on.
bool ParseInto(CDOMDocument& doc, const ParseSetup& setup, int& errors) {
  doc.validationLevel = 0;
  doc.unreadableInput = false;
  try {
    errors = RunParse(doc, setup);
    return true;
  } catch (const CDOMException&) {
    doc.recording = true;
    doc.Clear();
    doc.validationLevel = 1;
    return false;
  }
}

}  // namespace

int CDOMDocument::DetectDocumentKind(const std::string& path) {
  std::string ext = Extension(path);
  if (ext == ".XML") return 1;
  if (ext == ".SGM" || ext == ".SGML" || ext == ".HTM" || ext == ".HTML") return 3;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return 0;
  unsigned char buffer[12] = {};
  size_t got = std::fread(buffer, 1, sizeof buffer, f);
  bool failed = std::ferror(f);
  std::fclose(f);
  if (failed) return 0;
  (void)got;
  auto is = [&](const char* bytes, size_t n) {
    return std::equal(bytes, bytes + n, reinterpret_cast<char*>(buffer));
  };
  if (is("\xFE\xFF\0<\0?\0x\0m\0l", 12) || is("\xFF\xFE<\0?\0x\0m\0l\0", 12) || is("\xEF\xBB\xBF<?xml", 8) ||
      is("\0<\0?\0x\0m\0l", 10) || is("<\0?\0x\0m\0l\0", 10) || is("<?xml", 5))
    return 1;
  return 3;
}

int CDOMDocument::LoadFile(const std::string& path, int kind, const text& doctype) {
  {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return 5;
    std::fclose(f);
  }
  if (kind == 0) kind = DetectDocumentKind(path);
  int result = 0;
  TempFolder temp;
  std::string parsePath = path, workingCopy;
  switch (kind) {
    case 1:
    case 2:
    case 6:
      result = 1;
      xmlDocument = true;
      break;
    case 3:
      result = 2;
      xmlDocument = false;
      break;
    case 4:
    case 5:
      result = kind == 4 ? 9 : 10;
      xmlDocument = kind == 4;
      if (temp.path.empty()) return 8;
      WriteDoctypeWrapper(path, temp.path);
      parsePath = (fs::path(temp.path) / "temp.dcl").string();
      break;
    default:
      return 0;
  }
  if (kind == 1 || kind == 2) {
    std::string bytes;
    text content;
    workingCopy = CreateWorkingCopyName(path);
    if (workingCopy.empty() || !ReadFileBytes(path, bytes) || !DecodeXml(bytes, content)) {
      if (!workingCopy.empty()) std::remove(workingCopy.c_str());
      return 8;
    }
    MarkUtf16(content);
    if (!doctype.empty()) InsertDoctype(content, doctype);
    if (!WriteFileBytes(workingCopy, ToUtf16Bytes(content, true))) {
      std::remove(workingCopy.c_str());
      return 8;
    }
    parsePath = workingCopy;
  }

  ParseSetup setup = SetupFor(*this, parsePath, path, kind, temp.path);
  setup.prologOnly = kind == 4 || kind == 5;
  setup.keepDoctypeText = !setup.prologOnly;
  recording = false;
  fileName = parsePath;
  int errors = 0;
  if (!ParseInto(*this, setup, errors)) {
    if (!workingCopy.empty()) std::remove(workingCopy.c_str());
    return 3;
  }
  fileName = path;
  if (!workingCopy.empty()) std::remove(workingCopy.c_str());
  recording = true;
  validationLevel = 1;
  if (unreadableInput) return 8;
  if (kind == 4 || kind == 5) {
    doctype_ = CreateDocumentType(u"");
    RemovePseudoRoot(kPseudoRoot);
  }
  if (root_) {
    if (errors && (kind == 1 || kind == 2)) return 6;
    if (errors && kind == 3) return 7;
    return result;
  }
  if (kind == 5) return 10;
  if (kind == 4) return 9;
  return 4;
}

int CDOMDocument::NewDocumentFromDefinition(const std::string& definition, const std::string& output,
                                            int kind) {
  int result = 0;
  bool xml = false;
  if (kind == 1 || kind == 2 || kind == 6) {
    result = 1;
    xml = true;
  } else if (kind == 3) {
    result = 2;
  } else {
    return 0;
  }
  {
    FILE* f = std::fopen(definition.c_str(), "rb");
    if (!f) return 5;
    std::fclose(f);
  }
  xmlDocument = xml;
  fileName = definition;
  recording = false;
  ParseSetup setup = SetupFor(*this, definition, definition, kind, {});
  setup.prologOnly = true;
  setup.keepDoctypeText = true;
  int errors = 0;
  if (!ParseInto(*this, setup, errors)) return 3;
  if (unreadableInput) {
    recording = true;
    validationLevel = 1;
    return 8;
  }
  if (errors) result = kind == 3 ? 7 : 6;
  int outcome = 3;
  if (doctype_) {
    root_ = CreateElement(doctype_->GetNodeName(), true);
    if (root_ && SaveFile(output, 3, 2)) outcome = result;
  }
  recording = true;
  validationLevel = 1;
  return outcome;
}

int CDOMDocument::SaveFile(const std::string& path, int form, int encoding) {
  fileName = path;
  if (form == 3) {
    std::string ext = Extension(path);
    if (ext == ".XML")
      form = 1;
    else if (ext == ".SGM" || ext == ".SGML" || ext == ".HTM" || ext == ".HTML")
      form = 0;
    else
      form = xmlDocument ? 1 : 0;
  }
  CDOMWriter writer(this, encoding);
  return writer.Write(path, form);
}

}  // namespace qebo::kvdom

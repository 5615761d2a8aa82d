#include "ResponseTables.h"

#include <atlcom.h>
#include <winapi/winnls.h>

#include <deque>
#include <stdexcept>

#include "CLCHttpResponseBase.h"
#include "ResponseData.inc"  // kResponsesTsv, kFieldMapsTsv, kRoutingTsv: the data files

namespace qebo::qbwire {

namespace {

std::vector<std::string_view> Split(std::string_view text, char by) {
  std::vector<std::string_view> parts;
  for (;;) {
    const size_t at = text.find(by);
    parts.push_back(text.substr(0, at));
    if (at == std::string_view::npos) return parts;
    text.remove_prefix(at + 1);
  }
}

// The rows of a table: comment and empty lines skipped, fields split at tabs.
std::vector<std::vector<std::string_view>> Rows(std::string_view table) {
  std::vector<std::vector<std::string_view>> rows;
  for (std::string_view line : Split(table, '\n')) {
    if (line.empty() || line.front() == '#') continue;
    rows.push_back(Split(line, '\t'));
  }
  return rows;
}

std::u16string Wide(std::string_view text) { return utf8ToWide(std::string(text)); }

Read ReadOf(std::string_view kind) {
  static constexpr std::pair<std::string_view, Read> kKinds[] = {
      {"count", Read::Count}, {"index", Read::Index},   {"tags", Read::BreakTag}, {"codes", Read::BreakCode},
      {"type", Read::Type},   {"count2", Read::Count2}, {"index2", Read::Index2}, {"type2", Read::Type2},
  };
  for (const auto& [name, read] : kKinds)
    if (name == kind) return read;
  throw std::runtime_error("unknown lookup kind");
}

// Insert only: a block entry that the table repeats to give its variants keeps its one entry.
void AddEntry(ResponseClassRow& row, const std::u16string& name, const std::u16string& path) {
  for (const FieldEntry& entry : row.entries)
    if (entry.name == name) return;
  row.entries.push_back({name, path});
}

void AddBlock(ResponseClassRow& row, std::string_view code, std::string_view block) {
  if (block == "none" || block == "json") return;
  const std::u16string r = row.root, c = Wide(code);
  const std::pair<const char16_t*, std::u16string> kBlock[] = {
      {u"スタイルシート", r + u"/" + c + u"A000"},
      {u"画面ＩＤ", r + u"/" + c + u"B000/" + c + u"B010"},
      {u"引継ぎ情報", r + u"/" + c + u"B000/" + c + u"B020"},
      {u"タイトル", r + u"/" + c + u"C000/" + c + u"C010"},
      {u"ステータス", r + u"/status"},
  };
  std::vector<std::u16string> missing;
  if (block.starts_with("without:"))
    for (std::string_view name : Split(block.substr(8), ',')) missing.push_back(Wide(name));
  for (const auto& [name, path] : kBlock)
    if (std::find(missing.begin(), missing.end(), name) == missing.end()) AddEntry(row, name, path);
}

std::vector<ResponseClassRow> LoadRows() {
  std::vector<ResponseClassRow> rows;
  for (const auto& f : Rows(kResponsesTsv)) {
    if (f.size() != 4) throw std::runtime_error("bad class row");
    ResponseClassRow row;
    row.name = Wide(f[0]);
    row.progId = u"pfj." + row.name;
    row.progIdV1 = row.progId + u".1";
    row.description = row.name + u" Class";
    row.clsid = qebo_guid(std::string(f[1]).c_str());
    row.service = Wide(f[2]);
    row.kind = f[3] == "json"    ? ResponseKind::Json
               : f[3] == "empty" ? ResponseKind::Empty
                                 : ResponseKind::Xml;
    rows.push_back(std::move(row));
  }
  auto byName = [&](std::string_view name) -> ResponseClassRow& {
    const std::u16string wide = Wide(name);
    for (ResponseClassRow& row : rows)
      if (row.name == wide) return row;
    throw std::runtime_error("unknown class");
  };
  ResponseClassRow* current = nullptr;
  for (const auto& f : Rows(kFieldMapsTsv)) {
    if (f.size() == 7 && f[0] == "class") {
      current = &byName(f[1]);
      current->declaredCount = std::stoul(std::string(f[6]));
      current->root = Wide(f[3]);
      AddBlock(*current, f[4], f[5]);
      if (current->kind == ResponseKind::Json) current->root.clear();
      continue;
    }
    if (!current || f.size() != 3) throw std::runtime_error("bad field row");
    const std::u16string name = Wide(f[0]), path = Wide(f[1]);
    AddEntry(*current, name, path);
    if (!f[2].empty())
      for (std::string_view suffix : Split(f[2], ',')) AddEntry(*current, name + Wide(suffix), path);
  }
  for (const auto& f : Rows(kRoutingTsv)) {
    if (f.size() != 3) throw std::runtime_error("bad routing row");
    byName(f[0]).routing.push_back({Wide(f[2]), ReadOf(f[1])});
  }
  for (ResponseClassRow& row : rows)
    if (row.root.empty() && row.kind == ResponseKind::Xml) row.root = u"XU00S" + row.service.substr(5);
  return rows;
}

// The class factory of one row: makes objects of that class.
class ATL_NO_VTABLE ResponseFactory : public CComClassFactory {
 public:
  const ResponseClassRow* row = nullptr;
  STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObj) override {
    if (!ppvObj) return E_POINTER;
    *ppvObj = nullptr;
    if (pUnkOuter) return CLASS_E_NOAGGREGATION;
    return CLCHttpResponse::Create(*row, riid, ppvObj);
  }
};

struct ResponseEntry : com::atl::ObjectEntry {
  const ResponseClassRow* row;
  ResponseEntry(const ResponseClassRow* r, HRESULT (*update)(BOOL))
      : ObjectEntry(&r->clsid, &GetClassObject, update), row(r) {}

  static HRESULT GetClassObject(com::atl::ObjectEntry& entry, REFIID riid, void** ppv) {
    std::lock_guard<std::mutex> guard(entry.lock);
    if (!entry.factory) {
      CComObject<ResponseFactory>* factory = nullptr;
      HRESULT hr = CComObject<ResponseFactory>::CreateInstance(&factory);
      if (FAILED(hr)) return hr;
      factory->row = static_cast<ResponseEntry&>(entry).row;
      factory->AddRef();
      entry.factory = static_cast<IClassFactory*>(factory);
    }
    return entry.factory->QueryInterface(riid, ppv);
  }
};

// One entry registers the keys of every class; the others have nothing of their own to write.
HRESULT UpdateAll(BOOL bRegister) {
  BSTR path = nullptr;
  HRESULT hr = bRegister ? com::atl::ThisModulePath(&path) : S_OK;
  for (const ResponseClassRow& row : ResponseClassRows()) {
    if (FAILED(hr)) break;
    com::ClassRegistration reg{&row.clsid,
                               row.progIdV1.c_str(),
                               row.progId.c_str(),
                               row.description.c_str(),
                               u"Apartment",
                               &LIBID_QBWIRELib,
                               true};
    hr = bRegister ? com::RegisterClassKeys(reg, path) : com::UnregisterClassKeys(reg);
  }
  SysFreeString(path);
  return hr;
}
HRESULT UpdateNone(BOOL) { return S_OK; }

}  // namespace

const std::vector<ResponseClassRow>& ResponseClassRows() {
  static const std::vector<ResponseClassRow> rows = LoadRows();
  return rows;
}

const ResponseClassRow* FindResponseClass(std::u16string_view service) {
  for (const ResponseClassRow& row : ResponseClassRows())
    if (row.service == service) return &row;
  return nullptr;
}

const ResponseClassRow* FindResponseClass(const CLSID& clsid) {
  for (const ResponseClassRow& row : ResponseClassRows())
    if (row.clsid == clsid) return &row;
  return nullptr;
}

bool AddResponseClassEntries() {
  // The entries live as long as the library's class table, which outlives every static here.
  static auto* entries = new std::deque<ResponseEntry>;
  bool first = true;
  for (const ResponseClassRow& row : ResponseClassRows()) {
    entries->emplace_back(&row, first ? &UpdateAll : &UpdateNone);
    first = false;
  }
  return true;
}

}  // namespace qebo::qbwire

namespace {
// Every binary that links the library's classes offers the response classes from its class table.
const bool kResponseEntries = qebo::qbwire::AddResponseClassEntries();
}  // namespace

#include "RequestClasses.h"

#include <atlcom.h>
#include <com/activation.h>
#include <winapi/winnls.h>

#include <charconv>
#include <deque>
#include <memory>

#include "CLCHttpRequestBase.h"

namespace qebo::qbwire {

namespace {

constexpr std::string_view kTableText =
#include "RequestTable.inc"
    ;

std::vector<std::string_view> Fields(std::string_view line) {
  std::vector<std::string_view> fields;
  for (size_t start = 0;;) {
    const size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab - start));
    if (tab == std::string_view::npos) return fields;
    start = tab + 1;
  }
}

bool IsName(std::string_view name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.'))
      return false;
  return true;
}

std::u16string Wide(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

}  // namespace

std::vector<RequestClass> ParseRequestTable(std::string_view text, std::string* error) {
  std::vector<RequestClass> rows;
  size_t number = 0;
  auto fail = [&](const std::string& why) {
    if (error) *error = "line " + std::to_string(number) + ": " + why;
    return std::vector<RequestClass>();
  };
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    const std::vector<std::string_view> f = Fields(line);
    const std::string_view kind = f[0];
    auto arity = [&](size_t n) { return f.size() == n + 1; };
    if (kind == "class") {
      if (!arity(3) || !IsName(f[1]) || !IsName(f[2]) || !f[1].starts_with("CLCHttpRequest") ||
          f[1].size() <= 14)
        return fail("a class needs a name, a ProgID and a CLSID");
      RequestClass row;
      row.name = Wide(f[1]);
      row.progId = Wide(f[2]);
      const std::u16string clsid = Wide(f[3]);
      if (f[3].size() != 38 || FAILED(CLSIDFromString(clsid.c_str(), &row.clsid)))
        return fail("not a CLSID: " + std::string(f[3]));
      rows.push_back(std::move(row));
      continue;
    }
    if (rows.empty()) return fail("a row before the first class");
    RequestClass& row = rows.back();
    if (kind == "param" && arity(2) && IsName(f[1]) && IsName(f[2])) {
      row.params.emplace_back(Wide(f[1]), Wide(f[2]));
    } else if (kind == "multipart" && arity(0)) {
      row.multipart = true;
    } else if (kind == "file" && arity(1) && IsName(f[1])) {
      row.files.emplace_back(f[1]);
    } else if (kind == "typed" && arity(2) && IsName(f[1])) {
      unsigned vt = 0;
      auto [at, ec] = std::from_chars(f[2].data(), f[2].data() + f[2].size(), vt);
      if (ec != std::errc() || at != f[2].data() + f[2].size() || vt > 0xFFFF) return fail("not a VARTYPE");
      row.typed.emplace_back(std::string(f[1]), static_cast<VARTYPE>(vt));
    } else if (kind == "exclude" && arity(2) && IsName(f[1]) && IsName(f[2])) {
      row.excluded.emplace_back(f[1], f[2]);
    } else if (kind == "filename" && arity(2) && IsName(f[1]) && IsName(f[2])) {
      row.fileNames.emplace_back(f[1], f[2]);
    } else {
      return fail("not a row of the table: " + std::string(line));
    }
  }
  if (error) error->clear();
  return rows;
}

std::string_view RequestTableText() { return kTableText; }

const std::vector<RequestClass>& RequestClassTable() {
  static const std::vector<RequestClass> table = ParseRequestTable(kTableText, nullptr);
  return table;
}

const RequestClass* FindRequestClass(REFCLSID clsid) {
  for (const RequestClass& row : RequestClassTable())
    if (row.clsid == clsid) return &row;
  return nullptr;
}

const RequestClass* FindRequestClassByService(std::u16string_view service) {
  for (const RequestClass& row : RequestClassTable())
    if (row.service() == service) return &row;
  return nullptr;
}

namespace {

// The class object of one row: the library's class factory, creating objects of that row.
class ATL_NO_VTABLE RequestClassFactory : public CComClassFactory {
 public:
  STDMETHOD(CreateInstance)(IUnknown* pUnkOuter, REFIID riid, void** ppvObj) override {
    if (!ppvObj) return E_POINTER;
    *ppvObj = nullptr;
    return row ? CreateRequestObject(*row, pUnkOuter, riid, ppvObj) : E_UNEXPECTED;
  }
  const RequestClass* row = nullptr;
};

HRESULT GetRequestClassObject(com::atl::ObjectEntry& entry, REFIID riid, void** ppv) {
  std::lock_guard<std::mutex> guard(entry.lock);
  if (!entry.factory) {
    const RequestClass* row = FindRequestClass(*entry.clsid);
    if (!row) return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new (std::nothrow) CComObjectNoLock<RequestClassFactory>();
    if (!factory) return E_OUTOFMEMORY;
    factory->row = row;
    factory->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&entry.factory));
  }
  return entry.factory->QueryInterface(riid, ppv);
}

// Registration has no way to tell one entry from another, so the first entry writes (or removes)
// the keys of every row.
HRESULT UpdateAllRows(BOOL bRegister) {
  HRESULT hr = S_OK;
  for (const RequestClass& row : RequestClassTable()) {
    const std::u16string versioned = row.progId + u".1", description = row.name + u" Class";
    com::ClassRegistration reg{&row.clsid,
                               versioned.c_str(),
                               row.progId.c_str(),
                               description.c_str(),
                               com::atl::ThreadingModelName(THREADFLAGS_APARTMENT),
                               com::atl::moduleState().libid,
                               true};
    if (!bRegister) {
      hr = com::UnregisterClassKeys(reg);
    } else {
      BSTR path = nullptr;
      hr = com::atl::ThisModulePath(&path);
      if (SUCCEEDED(hr)) hr = com::RegisterClassKeys(reg, path);
      SysFreeString(path);
    }
    if (FAILED(hr)) return hr;
  }
  return hr;
}

HRESULT UpdateNothing(BOOL) { return S_OK; }

}  // namespace

void RegisterRequestClasses() {
  // Kept to the end of the process: the library's class-object list points into it.
  static auto* const entries = new std::deque<com::atl::ObjectEntry>();
  if (!entries->empty()) return;
  bool first = true;
  for (const RequestClass& row : RequestClassTable()) {
    entries->emplace_back(&row.clsid, &GetRequestClassObject, first ? &UpdateAllRows : &UpdateNothing);
    first = false;
  }
}

}  // namespace qebo::qbwire

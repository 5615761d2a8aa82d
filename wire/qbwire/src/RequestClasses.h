#pragma once
// The request classes: every class is one row of the table kept in data/requests.tsv (its name,
// ProgID, CLSID, declarations and, for the upload services, its file hooks), served by the one
// request template. The rows register as COM classes of the library under their own CLSIDs.
#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qebo::qbwire {

struct RequestClass {
  std::u16string name;    // "CLCHttpRequestSU00S010"
  std::u16string progId;  // version-independent; the versioned one adds ".1"
  CLSID clsid{};
  std::vector<std::pair<std::u16string, std::u16string>> params;  // caller -> wire, declaration order
  bool multipart = false;
  // The hook tables of the upload services; names compare without regard to ASCII case.
  std::vector<std::string> files;
  std::vector<std::pair<std::string, VARTYPE>> typed;
  std::vector<std::pair<std::string, std::string>> excluded;   // name, partner
  std::vector<std::pair<std::string, std::string>> fileNames;  // data parameter, file-name parameter

  std::u16string service() const { return name.substr(14); }  // after "CLCHttpRequest"
};

// Reads the table text; on a malformed line, stops and tells which line and why.
std::vector<RequestClass> ParseRequestTable(std::string_view text, std::string* error);
// The compiled-in table, and its text.
const std::vector<RequestClass>& RequestClassTable();
std::string_view RequestTableText();
const RequestClass* FindRequestClass(REFCLSID clsid);
const RequestClass* FindRequestClassByService(std::u16string_view service);

// A new request object of the row (an aggregated one when `outer` is given, which then must ask for
// IUnknown).
HRESULT CreateRequestObject(const RequestClass& row, IUnknown* outer, REFIID riid, void** ppv);

// Adds every row to this library's class objects and registration; once, by the server.
void RegisterRequestClasses();

}  // namespace qebo::qbwire

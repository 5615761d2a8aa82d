#pragma once
// Shared pieces of the report data DOM manager's tests: the manager and its documents driven by
// member name, a user-data item double, and the log entries and error boxes a call leaves.
#include <gtest/gtest.h>
#include <uitest.h>
#include <windows.h>

#include <com/refcounted.h>
#include <com/text.h>
#include <qbcommon.h>
#include <winapi/qeboroot.h>
#include <winapi/winnls.h>

#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

#include "FakeItem.h"
#include "qbreportdom.h"

namespace qebo::qbreportdom::test {

inline std::string U8(std::u16string_view s) { return wideToUtf8(std::u16string(s)); }

// A by-name caller of an automation object.
struct Auto {
  CComPtr<IDispatch> p;

  HRESULT Invoke(const char16_t* name, WORD flags, std::initializer_list<CComVariant> args,
                 CComVariant* result = nullptr) const {
    if (result) result->Clear();
    if (!p) return E_POINTER;
    LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
    DISPID id = DISPID_UNKNOWN;
    HRESULT hr = p->GetIDsOfNames(IID_NULL, names, 1, 0, &id);
    if (FAILED(hr)) return hr;
    std::vector<VARIANT> reversed;
    for (auto it = args.end(); it != args.begin();) reversed.push_back(*--it);
    DISPID put = DISPID_PROPERTYPUT;
    DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr,
                      static_cast<UINT>(reversed.size()), 0};
    if (flags & DISPATCH_PROPERTYPUT) {
      params.rgdispidNamedArgs = &put;
      params.cNamedArgs = 1;
    }
    CComVariant ignored;
    return p->Invoke(id, IID_NULL, 0, flags, &params, result ? result : &ignored, nullptr, nullptr);
  }
  // A method's HRESULT; the result goes to *out when given.
  HRESULT Call(const char16_t* name, std::initializer_list<CComVariant> args = {},
               CComVariant* out = nullptr) const {
    return Invoke(name, DISPATCH_METHOD, args, out);
  }
  CComVariant Get(const char16_t* name, std::initializer_list<CComVariant> args = {}) const {
    CComVariant r;
    EXPECT_EQ(Invoke(name, DISPATCH_METHOD | DISPATCH_PROPERTYGET, args, &r), S_OK) << U8(name);
    return r;
  }
  HRESULT Put(const char16_t* name, CComVariant value) const {
    return Invoke(name, DISPATCH_PROPERTYPUT, {value});
  }
  std::u16string Text(const char16_t* name, std::initializer_list<CComVariant> args = {}) const {
    CComVariant v = Get(name, args);
    return v.vt == VT_BSTR ? com::BstrText(v.bstrVal) : u"<not text>";
  }
  Auto Node(const char16_t* name, std::initializer_list<CComVariant> args = {}) const {
    CComVariant v = Get(name, args);
    return Auto{v.vt == VT_DISPATCH ? v.pdispVal : nullptr};
  }
};

inline CComVariant Missing() {
  CComVariant v;
  v.vt = VT_ERROR;
  v.scode = DISP_E_PARAMNOTFOUND;
  return v;
}

inline CComVariant Disp(IDispatch* d) { return CComVariant(d); }

// A VT_ARRAY | VT_BSTR of the texts.
inline CComVariant Strings(std::initializer_list<std::u16string_view> texts) {
  SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
  LONG i = 0;
  for (std::u16string_view t : texts) {
    BSTR b = com::MakeBstr(t);
    SafeArrayPutElement(array, &i, b);
    SysFreeString(b);
    ++i;
  }
  CComVariant v;
  v.vt = VT_ARRAY | VT_BSTR;
  v.parray = array;
  return v;
}

// What one call left in the log: its entries (function and message) and the error boxes it showed.
class LogWatch {
 public:
  struct Entry {
    std::string function;
    std::u16string message;
    bool operator==(const Entry&) const = default;
    friend void PrintTo(const Entry& e, std::ostream* os) {
      *os << e.function << " \"" << U8(e.message) << "\"";
    }
  };

  LogWatch() : start_(Size()) {
    CLCLOG::ResetErrorInfo();
    Answer();
  }
  // Starts watching afresh: earlier entries and boxes are forgotten.
  void Mark() {
    CLCLOG::ResetErrorInfo();
    start_ = Size();
    shown_.clear();
  }
  ~LogWatch() { qebo::ui::clearModalHandlers(); }

  // The kinds shown in error boxes so far, in order.
  const std::vector<int>& Shown() const { return shown_; }
  // The kind of the entry still pending (0 when none); it is dropped.
  int Pending() {
    const size_t before = shown_.size();
    CLCLOG::OutputErrorMsg(nullptr);
    if (shown_.size() == before) return 0;
    const int kind = shown_.back();
    shown_.pop_back();
    return kind;
  }
  std::vector<Entry> Entries() const {
    std::ifstream in(Path(), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(start_));
    std::vector<Entry> out;
    std::string line;
    while (std::getline(in, line)) {
      // stamp,file,line,function,message,code
      size_t f = line.find(',') + 1, l = line.find(',', f) + 1, m = line.find(',', l) + 1,
             msg = line.find(',', m) + 1, code = line.rfind(',');
      std::string function = line.substr(m, msg - 1 - m);
      if (function == "CLCLOG::OutputErrorMsg") continue;
      out.push_back({function, utf8ToWide(line.substr(msg, code - msg))});
    }
    return out;
  }

 private:
  void Answer() {
    qebo::ui::onNextModal([this](HWND box) {
      WCHAR buffer[512] = {};
      GetDlgItemTextW(box, 0xFFFF, buffer, 512);
      const std::u16string text = buffer;
      const size_t at = text.find(u"エラー種別: ");
      shown_.push_back(at == std::u16string::npos ? -1 : std::stoi(U8(text.substr(at + 7))));
      EndDialog(box, IDOK);
      Answer();
    });
  }
  static std::filesystem::path Path() { return qebo::nativePath(CLCLOG::LogFilePath()); }
  static uintmax_t Size() {
    std::error_code ec;
    uintmax_t n = std::filesystem::file_size(Path(), ec);
    return ec ? 0 : n;
  }
  uintmax_t start_;
  std::vector<int> shown_;
};

// Every test answers the error boxes the members show and can read what they logged.
struct DomTest : ::testing::Test {
  LogWatch log;
};

// The manager, created by its ProgID.
inline Auto NewManager() {
  Auto m;
  EXPECT_EQ(m.p.CoCreateInstance(u"pfj.CLCMSXML"), S_OK);
  return m;
}

// One row of a failure table: the call, its result, the entries it logs, the kinds of the
// error boxes it shows and the kind it leaves pending.
struct Failure {
  const char16_t* member;
  std::vector<CComVariant> args;
  HRESULT hr;
  std::vector<LogWatch::Entry> entries;
  std::vector<int> shown;  // kinds shown in error boxes
  int pending;             // kind left pending
};

inline void Check(const Auto& m, const Failure& c, LogWatch& watch) {
  watch.Mark();
  HRESULT hr = E_UNEXPECTED;
  switch (c.args.size()) {
    case 0:
      hr = m.Call(c.member);
      break;
    case 1:
      hr = m.Call(c.member, {c.args[0]});
      break;
    case 2:
      hr = m.Call(c.member, {c.args[0], c.args[1]});
      break;
    case 4:
      hr = m.Call(c.member, {c.args[0], c.args[1], c.args[2], c.args[3]});
      break;
    case 5:
      hr = m.Call(c.member, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]});
      break;
  }
  EXPECT_EQ(hr, c.hr) << U8(c.member);
  EXPECT_EQ(watch.Entries(), c.entries) << U8(c.member);
  EXPECT_EQ(watch.Shown(), c.shown) << U8(c.member);
  EXPECT_EQ(watch.Pending(), c.pending) << U8(c.member);
}

// A document's text without the repeated declarations of the root's default namespace that the
// XML object writes on elements copied or moved in from another document (they change nothing).
inline std::u16string Canon(std::u16string text) {
  const size_t first = text.find(u" xmlns=\"");
  if (first == std::u16string::npos) return text;
  const std::u16string decl = text.substr(first, text.find(u'"', first + 8) + 1 - first);
  for (size_t at = text.find(decl, first + decl.size()); at != std::u16string::npos; at = text.find(decl, at))
    text.erase(at, decl.size());
  return text;
}

inline std::u16string Xml(const CComVariant& document) {
  Auto d{document.vt == VT_DISPATCH ? document.pdispVal : nullptr};
  return d.p ? Canon(d.Text(u"xml")) : u"<no document>";
}

inline std::u16string Text(const CComVariant& text) {
  return text.vt == VT_BSTR ? Canon(com::BstrText(text.bstrVal)) : u"<not text>";
}

// A report data document's text as the XML object writes it.
constexpr char16_t kData[] =
    u"<DATA xmlns=\"http://xml.example.invalid/XSD/hoteishiryo\" "
    u"xmlns:gen=\"http://xml.example.invalid/XSD/general\" "
    u"xmlns:kyo=\"http://xml.example.invalid/XSD/kyotsu\" "
    u"xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
    u"id=\"DATA\">";

inline std::u16string Doc(std::u16string_view contents) {
  return u"<?xml version=\"1.0\"?>\r\n" + std::u16string(kData) +
         (contents.empty() ? u"<CONTENTS id=\"CONTENTS\"/>"
                           : u"<CONTENTS id=\"CONTENTS\">" + std::u16string(contents) + u"</CONTENTS>") +
         u"</DATA>\r\n";
}

// A manager initialised without the taxpayer block, holding two reports and an attachment block.
struct Filled {
  Auto m = NewManager();
  Filled(bool withBlock = false) {
    EXPECT_EQ(m.Call(u"Initialize", {CComVariant(withBlock)}), S_OK);
    EXPECT_EQ(m.Call(u"SetReportData", {Str(u"HOA110"), Str(u"HOA110-1"),
                                        Str(u"<HOA110 id=\"HOA110-1\"><a>1</a></HOA110>"), Missing()}),
              S_OK);
    EXPECT_EQ(
        m.Call(u"SetReportDataforAttach",
               {Str(u"HOB200"), Str(u"HOB200-1"), Str(u"ATTACH"),
                Str(u"<HOB200 id=\"HOB200-1\"><b>2</b></HOB200><ATTACH><f>x.pdf</f></ATTACH>"), Missing()}),
        S_OK);
  }
  std::u16string RollBack() const {
    CComVariant d;
    EXPECT_EQ(m.Call(u"GetRollBackDOM", {}, &d), S_OK);
    return Xml(d);
  }
  CComVariant Report(std::u16string_view ident, CComVariant reserved = CComVariant(true)) const {
    CComVariant d;
    EXPECT_EQ(m.Call(u"GetReportDOM", {Str(ident), reserved}, &d), S_OK);
    return d;
  }
};

}  // namespace qebo::qbreportdom::test

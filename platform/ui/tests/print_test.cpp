// Printers: device contexts and their metrics, jobs written to PDF files or captured as page
// images, enumeration, the default printer, DEVMODE, and the print dialog answered by messages.
#include <gtest/gtest.h>
#include <unistd.h>
#include <windows.h>
#include <commdlg.h>
#include <winspool.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "testwindows.h"
#include <winapi/qeboroot.h>

namespace fs = std::filesystem;
using namespace qebo::ui;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Page objects of a PDF file ("/Type /Page", not "/Type /Pages").
int pdfPages(const std::string& pdf) {
  int n = 0;
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1))
    if (at + 11 >= pdf.size() || pdf[at + 11] != 's') ++n;
  return n;
}

std::u16string profileDevice() {
  char16_t buf[256] = {};
  GetProfileStringW(u"windows", u"Device", u"", buf, 256);
  return buf;
}

struct Printing : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("qebo_print_" + std::to_string(::getpid()));
  void SetUp() override {
    // Only the built-in printer, whatever the machine's print service has.
    setenv("QEBO_NO_SYSTEM_PRINTERS", "1", 1);
    fs::create_directories(dir);
    WriteProfileStringW(u"windows", u"Device", nullptr);
  }
  void TearDown() override {
    setPrintedPageHandler({});
    fs::remove_all(dir);
  }
};

HDC pdfPrinter(const DEVMODEW* dm = nullptr) { return CreateDCW(u"WINSPOOL", kPdfPrinterName, nullptr, dm); }

TEST_F(Printing, AJobToAFileIsAPdfWithItsPages) {
  HDC dc = pdfPrinter();
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetObjectType(dc), static_cast<DWORD>(OBJ_DC));
  std::u16string out = (dir / "job.pdf").u16string();
  DOCINFOW di{sizeof di, u"申告書", out.c_str(), nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  EXPECT_EQ(StartDocW(dc, &di), SP_ERROR);  // one document at a time
  for (int page = 0; page < 3; ++page) {
    ASSERT_GT(StartPage(dc), 0);
    SetMapMode(dc, MM_LOMETRIC);
    Rectangle(dc, 100, -100, 1000, -500);
    TextOutW(dc, 100, -600, u"第1表", 4);
    ASSERT_GT(EndPage(dc), 0);
  }
  EXPECT_EQ(EndPage(dc), SP_ERROR);  // no page open
  // A file is written once: the copies are left to the caller.
  int escape = SETCOPYCOUNT, copies = 3, actual = 0;
  EXPECT_EQ(Escape(dc, QUERYESCSUPPORT, sizeof escape, reinterpret_cast<LPCSTR>(&escape), nullptr), 1);
  EXPECT_EQ(Escape(dc, SETCOPYCOUNT, sizeof copies, reinterpret_cast<LPCSTR>(&copies), &actual), 1);
  EXPECT_EQ(actual, 1);
  ASSERT_GT(EndDoc(dc), 0);
  EXPECT_TRUE(DeleteDC(dc));
  std::string pdf = readFile(dir / "job.pdf");
  ASSERT_GE(pdf.size(), 5u);
  EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
  EXPECT_EQ(pdfPages(pdf), 3);
}

TEST_F(Printing, AnsiCallsTakeAnAnsiDevMode) {
  DEVMODEA dm{};
  dm.dmSize = sizeof dm;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
  dm.dmOrientation = DMORIENT_LANDSCAPE;
  dm.dmPaperSize = DMPAPER_A3;
  HDC dc = CreateDCA("WINSPOOL", "Qebo PDF", nullptr, &dm);
  ASSERT_NE(dc, nullptr);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), MulDiv(4200, 600, 254));
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), MulDiv(2970, 600, 254));
  dm.dmOrientation = DMORIENT_PORTRAIT;
  EXPECT_EQ(ResetDCA(dc, &dm), dc);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), MulDiv(2970, 600, 254));
  std::string out = (dir / "ansi.pdf").string();
  DOCINFOA di{sizeof di, "ansi", out.c_str(), nullptr, 0};
  ASSERT_GT(StartDocA(dc, &di), 0);
  StartPage(dc);
  EndPage(dc);
  // The paper changes between pages.
  dm.dmOrientation = DMORIENT_LANDSCAPE;
  ResetDCA(dc, &dm);
  StartPage(dc);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), MulDiv(4200, 600, 254));
  EndPage(dc);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);
  EXPECT_EQ(pdfPages(readFile(dir / "ansi.pdf")), 2);
}

TEST_F(Printing, WithoutAnOutputFileThePdfGoesIntoThePrintedFolder) {
  fs::path printed = qebo::dataRoot() / "printed";
  std::error_code ec;
  fs::remove_all(printed, ec);
  HDC dc = pdfPrinter();
  DOCINFOW di{sizeof di, u"a/b:c", nullptr, nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  StartPage(dc);
  EndPage(dc);
  EndDoc(dc);
  DeleteDC(dc);
  std::vector<fs::path> files;
  for (auto& e : fs::directory_iterator(printed, ec)) files.push_back(e.path());
  ASSERT_EQ(files.size(), 1u);
  // The document name cannot reach outside the folder.
  EXPECT_EQ(files[0].filename().string().rfind("a_b_c_", 0), 0u) << files[0];
  EXPECT_EQ(pdfPages(readFile(files[0])), 1);
}

TEST_F(Printing, AnAbortedJobLeavesNoFileAndAnAbortProcCanStopIt) {
  HDC dc = pdfPrinter();
  std::u16string out = (dir / "aborted.pdf").u16string();
  DOCINFOW di{sizeof di, u"x", out.c_str(), nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  StartPage(dc);
  EXPECT_GT(AbortDoc(dc), 0);
  EXPECT_FALSE(fs::exists(dir / "aborted.pdf"));
  EXPECT_EQ(AbortDoc(dc), SP_ERROR);

  static int calls;
  calls = 0;
  SetAbortProc(dc, [](HDC, int) -> BOOL { return ++calls < 2; });
  ASSERT_GT(StartDocW(dc, &di), 0);
  StartPage(dc);
  EXPECT_GT(EndPage(dc), 0);
  StartPage(dc);
  EXPECT_EQ(EndPage(dc), SP_APPABORT);
  EXPECT_EQ(EndDoc(dc), SP_ERROR);
  EXPECT_FALSE(fs::exists(dir / "aborted.pdf"));
  DeleteDC(dc);

  DOCINFOW bad{sizeof bad, u"x", u"/nonexistent-folder/x.pdf", nullptr, 0};
  dc = pdfPrinter();
  EXPECT_EQ(StartDocW(dc, &bad), SP_ERROR);
  DeleteDC(dc);
}

TEST_F(Printing, CapturedPagesShowLinesAndTextWhereTheMappingPutsThem) {
  std::vector<PrintedPage> pages;
  setPrintedPageHandler([&](const PrintedPage& p) { pages.push_back(p); });
  DEVMODEW dm{};
  dm.dmSize = sizeof dm;
  dm.dmFields = DM_PRINTQUALITY | DM_PAPERSIZE;
  dm.dmPrintQuality = 300;
  dm.dmPaperSize = DMPAPER_A5;
  HDC dc = pdfPrinter(&dm);
  ASSERT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
  int offX = GetDeviceCaps(dc, PHYSICALOFFSETX), offY = GetDeviceCaps(dc, PHYSICALOFFSETY);
  std::u16string out = (dir / "captured.pdf").u16string();
  DOCINFOW di{sizeof di, u"帳票", out.c_str(), nullptr, 0};
  ASSERT_GT(StartDocW(dc, &di), 0);
  ASSERT_GT(StartPage(dc), 0);
  SetMapMode(dc, MM_LOMETRIC);
  // 10 mm down from the printable corner, from 10 mm to 110 mm across.
  MoveToEx(dc, 100, -100, nullptr);
  LineTo(dc, 1100, -100);
  LOGFONTW lf{};
  lf.lfHeight = -80;  // 8 mm
  lf.lfCharSet = SHIFTJIS_CHARSET;
  std::u16string face = u"ＭＳ 明朝";
  std::copy(face.begin(), face.end(), lf.lfFaceName);
  HFONT font = CreateFontIndirectW(&lf);
  HGDIOBJ old = SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  TextOutW(dc, 200, -300, u"申告", 2);  // 20 mm, 30 mm
  SelectObject(dc, old);
  DeleteObject(font);
  ASSERT_GT(EndPage(dc), 0);
  ASSERT_GT(EndDoc(dc), 0);
  DeleteDC(dc);

  ASSERT_EQ(pages.size(), 1u);
  const PrintedPage& p = pages[0];
  EXPECT_EQ(p.document, u"帳票");
  EXPECT_EQ(p.number, 1);
  EXPECT_EQ(p.dpiX, 300);
  EXPECT_EQ(p.width, MulDiv(1480, 300, 254));
  EXPECT_EQ(p.height, MulDiv(2100, 300, 254));
  auto dark = [&](int x, int y) { return (p.pixels[static_cast<size_t>(y) * p.width + x] & 0xFF) < 128; };
  int row = offY + 118;  // 10 mm at 300 dpi is 118.1 pixels
  EXPECT_TRUE(dark(offX + 600, row));
  EXPECT_FALSE(dark(offX + 600, row - 3));
  EXPECT_FALSE(dark(offX + 600, row + 3));
  EXPECT_TRUE(dark(offX + 120, row));
  EXPECT_FALSE(dark(offX + 114, row));   // the line starts at 118 pixels
  EXPECT_FALSE(dark(offX + 1303, row));  // and ends at 1299
  // The text lies in its 16 mm by 8 mm box at 20 mm, 30 mm; nothing is drawn just outside it.
  int x0 = offX + MulDiv(200, 300, 254), y0 = offY + MulDiv(300, 300, 254);
  int cx = MulDiv(160, 300, 254), cy = MulDiv(80, 300, 254);
  int inside = 0, outside = 0;
  for (int y = y0 - 20; y < y0 + cy + 20; ++y)
    for (int x = x0 - 20; x < x0 + cx + 20; ++x) {
      bool in = x >= x0 && x < x0 + cx && y >= y0 && y < y0 + cy;
      if (dark(x, y)) ++(in ? inside : outside);
    }
  EXPECT_GT(inside, 200);
  EXPECT_EQ(outside, 0);
  EXPECT_EQ(pdfPages(readFile(dir / "captured.pdf")), 1);
}

TEST_F(Printing, DeviceCapsOfTheBuiltInPrinter) {
  HDC dc = pdfPrinter();
  HDC ic = CreateICW(u"WINSPOOL", kPdfPrinterName, nullptr, nullptr);
  ASSERT_NE(ic, nullptr);
  struct Cap {
    int index;
    int value;
  };
  // A4 at 600 dots per inch, a sixth of an inch unprintable on each side.
  const Cap caps[] = {
      {TECHNOLOGY, DT_RASPRINTER},
      {LOGPIXELSX, 600},
      {LOGPIXELSY, 600},
      {PHYSICALWIDTH, 4961},
      {PHYSICALHEIGHT, 7016},
      {PHYSICALOFFSETX, 100},
      {PHYSICALOFFSETY, 100},
      {HORZRES, 4761},
      {VERTRES, 6816},
      {HORZSIZE, 202},
      {VERTSIZE, 289},
      {NUMCOLORS, -1},
  };
  for (auto& c : caps) {
    EXPECT_EQ(GetDeviceCaps(dc, c.index), c.value) << c.index;
    EXPECT_EQ(GetDeviceCaps(ic, c.index), c.value) << c.index;
  }
  // The metric mapping modes are exact at the printer's resolution.
  SetMapMode(dc, MM_LOMETRIC);
  POINT pt{1000, -1000};
  LPtoDP(dc, &pt, 1);
  EXPECT_EQ(pt.x, 2362);
  EXPECT_EQ(pt.y, 2362);
  SetMapMode(dc, MM_TWIPS);
  pt = {1440, -2880};
  LPtoDP(dc, &pt, 1);
  EXPECT_EQ(pt.x, 600);
  EXPECT_EQ(pt.y, 1200);
  // So does a memory context made for it.
  HDC mem = CreateCompatibleDC(dc);
  SetMapMode(mem, MM_LOMETRIC);
  pt = {254, -254};
  LPtoDP(mem, &pt, 1);
  EXPECT_EQ(pt.x, 600);
  EXPECT_EQ(pt.y, 600);
  DeleteDC(mem);
  // An information context prints nothing.
  DOCINFOW di{sizeof di, u"x", nullptr, nullptr, 0};
  EXPECT_EQ(StartDocW(ic, &di), SP_ERROR);
  // Landscape B4 through ResetDC.
  DEVMODEW dm{};
  dm.dmSize = sizeof dm;
  dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
  dm.dmOrientation = DMORIENT_LANDSCAPE;
  dm.dmPaperSize = DMPAPER_B4;
  EXPECT_EQ(ResetDCW(dc, &dm), dc);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), MulDiv(3640, 600, 254));
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), MulDiv(2570, 600, 254));
  SetMapMode(dc, MM_LOMETRIC);
  pt = {254, 0};
  LPtoDP(dc, &pt, 1);
  EXPECT_EQ(pt.x, 600);
  DeleteDC(dc);
  DeleteDC(ic);
  // Unknown printers make no context.
  EXPECT_EQ(CreateDCW(u"WINSPOOL", u"どこにもないプリンタ", nullptr, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), 1801u);
}

TEST_F(Printing, EnumPrintersAsksForTheSizeFirstAtEveryLevel) {
  for (bool wide : {true, false}) {
    for (DWORD level : {1u, 2u, 4u, 5u}) {
      SCOPED_TRACE(testing::Message() << "level " << level << (wide ? " W" : " A"));
      DWORD needed = 0, returned = 99;
      DWORD flags = PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS;
      BOOL ok = wide ? EnumPrintersW(flags, nullptr, level, nullptr, 0, &needed, &returned)
                     : EnumPrintersA(flags, nullptr, level, nullptr, 0, &needed, &returned);
      EXPECT_FALSE(ok);
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
      EXPECT_EQ(returned, 0u);
      ASSERT_GT(needed, 0u);
      std::vector<BYTE> buf(needed + 4);
      ok = wide ? EnumPrintersW(flags, nullptr, level, buf.data(), needed - 1, &needed, &returned)
                : EnumPrintersA(flags, nullptr, level, buf.data(), needed - 1, &needed, &returned);
      EXPECT_FALSE(ok);
      ok = wide ? EnumPrintersW(flags, nullptr, level, buf.data(), needed, &needed, &returned)
                : EnumPrintersA(flags, nullptr, level, buf.data(), needed, &needed, &returned);
      ASSERT_TRUE(ok);
      ASSERT_EQ(returned, 1u);
      auto w = [](void* p) { return std::u16string(static_cast<char16_t*>(p)); };
      auto a = [](void* p) { return std::string(static_cast<char*>(p)); };
      switch (level) {
        case 1: {
          auto* r = reinterpret_cast<PRINTER_INFO_1W*>(buf.data());
          if (wide)
            EXPECT_EQ(w(r->pName), u"Qebo PDF");
          else
            EXPECT_EQ(a(r->pName), "Qebo PDF");
          break;
        }
        case 2: {
          if (wide) {
            auto* r = reinterpret_cast<PRINTER_INFO_2W*>(buf.data());
            EXPECT_EQ(w(r->pPrinterName), u"Qebo PDF");
            EXPECT_EQ(w(r->pPortName), u"FILE:");
            EXPECT_EQ(r->pServerName, nullptr);
            ASSERT_NE(r->pDevMode, nullptr);
            EXPECT_EQ(std::u16string(r->pDevMode->dmDeviceName), u"Qebo PDF");
            EXPECT_EQ(r->pDevMode->dmPaperSize, DMPAPER_A4);
          } else {
            auto* r = reinterpret_cast<PRINTER_INFO_2A*>(buf.data());
            EXPECT_EQ(a(r->pPrinterName), "Qebo PDF");
            EXPECT_EQ(a(r->pPortName), "FILE:");
            ASSERT_NE(r->pDevMode, nullptr);
            EXPECT_EQ(std::string(reinterpret_cast<char*>(r->pDevMode->dmDeviceName)), "Qebo PDF");
            EXPECT_EQ(r->pDevMode->dmSize, sizeof(DEVMODEA));
          }
          break;
        }
        case 4: {
          auto* r = reinterpret_cast<PRINTER_INFO_4W*>(buf.data());
          EXPECT_TRUE(r->Attributes & PRINTER_ATTRIBUTE_LOCAL);
          EXPECT_TRUE(r->Attributes & PRINTER_ATTRIBUTE_DEFAULT);  // the only one is the default
          break;
        }
        case 5: {
          auto* r = reinterpret_cast<PRINTER_INFO_5W*>(buf.data());
          if (wide)
            EXPECT_EQ(w(r->pPortName), u"FILE:");
          else
            EXPECT_EQ(a(r->pPortName), "FILE:");
          break;
        }
      }
      // Everything the records point to lies in the buffer.
      auto* first = reinterpret_cast<char**>(buf.data());
      if (level != 4) {
        char* at = first[level <= 2 ? 1 : 0];
        EXPECT_TRUE(at >= reinterpret_cast<char*>(buf.data()) &&
                    at < reinterpret_cast<char*>(buf.data()) + needed);
      }
    }
  }
  DWORD needed = 0, returned = 0;
  EXPECT_FALSE(EnumPrintersW(PRINTER_ENUM_LOCAL, nullptr, 3, nullptr, 0, &needed, &returned));
  EXPECT_EQ(GetLastError(), 124u);  // ERROR_INVALID_LEVEL
}

TEST_F(Printing, TheDefaultPrinterIsTheProfileValue) {
  // Nothing in the profile: the built-in printer becomes the default and is written there.
  DWORD size = 0;
  EXPECT_FALSE(GetDefaultPrinterW(nullptr, &size));
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
  EXPECT_EQ(size, 9u);
  char16_t name[64];
  size = 64;
  ASSERT_TRUE(GetDefaultPrinterW(name, &size));
  EXPECT_EQ(std::u16string(name), u"Qebo PDF");
  EXPECT_EQ(profileDevice(), u"Qebo PDF,winspool,FILE:");
  // A profile value naming a printer that is gone is mended.
  WriteProfileStringW(u"windows", u"Device", u"Old Printer,winspool,LPT1:");
  size = 64;
  ASSERT_TRUE(GetDefaultPrinterW(name, &size));
  EXPECT_EQ(std::u16string(name), u"Qebo PDF");
  EXPECT_EQ(profileDevice(), u"Qebo PDF,winspool,FILE:");

  HWND top = uitest::topLevel();
  uitest::log().clear();
  WriteProfileStringW(u"windows", u"Device", nullptr);
  ASSERT_TRUE(SetDefaultPrinterW(u"qebo pdf"));
  EXPECT_EQ(profileDevice(), u"Qebo PDF,winspool,FILE:");
  std::vector<uitest::Logged> changes;
  for (auto& l : uitest::only(WM_SETTINGCHANGE))
    if (l.hwnd == top) changes.push_back(l);
  ASSERT_EQ(changes.size(), 1u);
  EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(changes[0].lParam)), u"windows");
  EXPECT_FALSE(SetDefaultPrinterW(u"Old Printer"));
  EXPECT_EQ(GetLastError(), 1801u);
  EXPECT_EQ(profileDevice(), u"Qebo PDF,winspool,FILE:");
  char ansi[64];
  DWORD asize = 64;
  ASSERT_TRUE(GetDefaultPrinterA(ansi, &asize));
  EXPECT_STREQ(ansi, "Qebo PDF");
  DestroyWindow(top);
}

TEST_F(Printing, DocumentPropertiesGivesAndTakesTheDevMode) {
  HANDLE printer = nullptr;
  char16_t name[] = u"Qebo PDF";
  ASSERT_TRUE(OpenPrinterW(name, &printer, nullptr));
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer, name, nullptr, nullptr, 0),
            static_cast<LONG>(sizeof(DEVMODEW)));
  DEVMODEW dm{};
  ASSERT_EQ(DocumentPropertiesW(nullptr, printer, name, &dm, nullptr, DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(std::u16string(dm.dmDeviceName), u"Qebo PDF");
  EXPECT_EQ(dm.dmSize, sizeof(DEVMODEW));
  EXPECT_EQ(dm.dmOrientation, DMORIENT_PORTRAIT);
  EXPECT_EQ(dm.dmPaperSize, DMPAPER_A4);
  EXPECT_EQ(dm.dmPaperWidth, 2100);
  EXPECT_EQ(dm.dmPaperLength, 2970);
  EXPECT_EQ(dm.dmCopies, 1);
  const DWORD wanted = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_COPIES |
                       DM_COLLATE | DM_DUPLEX | DM_SCALE | DM_DEFAULTSOURCE;
  EXPECT_EQ(dm.dmFields & wanted, wanted);

  struct Case {
    short paper, length, width;
    short expectLength, expectWidth;
  } cases[] = {
      {DMPAPER_B4, 2970, 2100, 3640, 2570},  // a known paper wins over stale sizes
      {DMPAPER_A3, 0, 0, 4200, 2970},
      {0, 1500, 1000, 1500, 1000},  // a size of its own
  };
  for (auto& c : cases) {
    DEVMODEW in = dm, out{};
    in.dmOrientation = DMORIENT_LANDSCAPE;
    in.dmPaperSize = c.paper;
    in.dmPaperLength = c.length;
    in.dmPaperWidth = c.width;
    in.dmCopies = 3;
    in.dmDuplex = DMDUP_VERTICAL;
    ASSERT_EQ(DocumentPropertiesW(nullptr, printer, name, &out, &in, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
    EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(out.dmPaperSize, c.paper);
    EXPECT_EQ(out.dmPaperLength, c.expectLength) << c.paper;
    EXPECT_EQ(out.dmPaperWidth, c.expectWidth) << c.paper;
    EXPECT_EQ(out.dmCopies, 3);
    EXPECT_EQ(out.dmDuplex, DMDUP_VERTICAL);
  }
  // Fields the caller does not name are left as the printer has them.
  DEVMODEW in = dm, out{};
  in.dmFields = DM_COPIES;
  in.dmCopies = 2;
  in.dmOrientation = DMORIENT_LANDSCAPE;
  DocumentPropertiesW(nullptr, printer, name, &out, &in, DM_IN_BUFFER | DM_OUT_BUFFER);
  EXPECT_EQ(out.dmCopies, 2);
  EXPECT_EQ(out.dmOrientation, DMORIENT_PORTRAIT);

  // Asking the user: the properties dialog, cancelled and then answered.
  onNextModal([](HWND props) { SendMessageW(props, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(
      DocumentPropertiesW(nullptr, printer, name, &out, &dm, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
      IDCANCEL);
  onNextModal([](HWND props) {
    EXPECT_EQ(IsDlgButtonChecked(props, rad1), static_cast<UINT>(BST_CHECKED));
    CheckRadioButton(props, rad1, rad2, rad2);
    SendMessageW(props, WM_COMMAND, IDOK, 0);
  });
  out = {};
  EXPECT_EQ(
      DocumentPropertiesW(nullptr, printer, name, &out, &dm, DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER),
      IDOK);
  EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(out.dmPaperSize, DMPAPER_A4);

  DWORD needed = 0;
  EXPECT_FALSE(GetPrinterW(printer, 2, nullptr, 0, &needed));
  std::vector<BYTE> buf(needed);
  ASSERT_TRUE(GetPrinterW(printer, 2, buf.data(), needed, &needed));
  EXPECT_EQ(std::u16string(reinterpret_cast<PRINTER_INFO_2W*>(buf.data())->pPortName), u"FILE:");
  EXPECT_TRUE(ClosePrinter(printer));
  EXPECT_FALSE(ClosePrinter(printer));
  EXPECT_EQ(DocumentPropertiesW(nullptr, printer, name, &out, nullptr, DM_OUT_BUFFER), -1);

  // The ANSI side.
  HANDLE pa = nullptr;
  char aname[] = "Qebo PDF";
  ASSERT_TRUE(OpenPrinterA(aname, &pa, nullptr));
  EXPECT_EQ(DocumentPropertiesA(nullptr, pa, aname, nullptr, nullptr, 0),
            static_cast<LONG>(sizeof(DEVMODEA)));
  DEVMODEA adm{};
  ASSERT_EQ(DocumentPropertiesA(nullptr, pa, aname, &adm, nullptr, DM_OUT_BUFFER), IDOK);
  EXPECT_STREQ(reinterpret_cast<char*>(adm.dmDeviceName), "Qebo PDF");
  adm.dmPaperSize = DMPAPER_B5;
  DEVMODEA aout{};
  ASSERT_EQ(DocumentPropertiesA(nullptr, pa, aname, &aout, &adm, DM_IN_BUFFER | DM_OUT_BUFFER), IDOK);
  EXPECT_EQ(aout.dmPaperWidth, 1820);
  ClosePrinter(pa);
  EXPECT_FALSE(OpenPrinterW(const_cast<LPWSTR>(u"ないプリンタ"), &printer, nullptr));
}

// The print dialog ------------------------------------------------------------------------------

std::u16string devNamesPart(HGLOBAL h, int which) {
  auto* p = static_cast<const char16_t*>(GlobalLock(h));
  auto* dn = reinterpret_cast<const DEVNAMES*>(p);
  WORD off = which == 0 ? dn->wDriverOffset : which == 1 ? dn->wDeviceOffset : dn->wOutputOffset;
  std::u16string s = p + off;
  GlobalUnlock(h);
  return s;
}

TEST_F(Printing, PrintDlgReturnsTheDefaultPrinterWithoutAsking) {
  PRINTDLGW pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
  ASSERT_TRUE(PrintDlgW(&pd));
  ASSERT_NE(pd.hDevMode, nullptr);
  ASSERT_NE(pd.hDevNames, nullptr);
  EXPECT_EQ(devNamesPart(pd.hDevNames, 0), u"winspool");
  EXPECT_EQ(devNamesPart(pd.hDevNames, 1), u"Qebo PDF");
  EXPECT_EQ(devNamesPart(pd.hDevNames, 2), u"FILE:");
  auto* dn = static_cast<DEVNAMES*>(GlobalLock(pd.hDevNames));
  EXPECT_EQ(dn->wDriverOffset, 4);  // characters
  EXPECT_EQ(dn->wDefault, DN_DEFAULTPRN);
  GlobalUnlock(pd.hDevNames);
  auto* dm = static_cast<DEVMODEW*>(GlobalLock(pd.hDevMode));
  EXPECT_EQ(std::u16string(dm->dmDeviceName), u"Qebo PDF");
  GlobalUnlock(pd.hDevMode);
  ASSERT_NE(pd.hDC, nullptr);
  EXPECT_EQ(GetDeviceCaps(pd.hDC, TECHNOLOGY), DT_RASPRINTER);
  DeleteDC(pd.hDC);

  // Handles given with PD_RETURNDEFAULT are refused.
  PRINTDLGW again = pd;
  again.Flags = PD_RETURNDEFAULT;
  EXPECT_FALSE(PrintDlgW(&again));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(PDERR_RETDEFFAILURE));
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);

  PRINTDLGW wrong{};
  wrong.lStructSize = sizeof wrong - 8;
  EXPECT_FALSE(PrintDlgW(&wrong));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_STRUCTSIZE));
}

struct HookLog {
  LPARAM initParam = 0;
  int copiesChanges = 0;
  bool refuseOk = false;
  int refusedOks = 0;
};
HookLog hookLog;

UINT_PTR CALLBACK printHook(HWND, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_INITDIALOG) hookLog.initParam = lParam;
  if (msg == WM_COMMAND && LOWORD(wParam) == edt3 && HIWORD(wParam) == EN_CHANGE) ++hookLog.copiesChanges;
  if (msg == WM_COMMAND && LOWORD(wParam) == IDOK && hookLog.refuseOk) {
    hookLog.refuseOk = false;
    ++hookLog.refusedOks;
    return TRUE;  // handled: the dialog stays
  }
  return 0;
}

TEST_F(Printing, PrintDlgAnsweredByMessagesWithAHook) {
  hookLog = {};
  hookLog.refuseOk = true;
  PRINTDLGW pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags =
      PD_PAGENUMS | PD_NOSELECTION | PD_RETURNDC | PD_HIDEPRINTTOFILE | PD_ENABLEPRINTHOOK | PD_COLLATE;
  pd.nFromPage = 1;
  pd.nToPage = 5;
  pd.nMinPage = 1;
  pd.nMaxPage = 5;
  pd.nCopies = 1;
  pd.lpfnPrintHook = printHook;
  static bool checked;
  static bool warned;
  checked = warned = false;
  onNextModal([](HWND dlg) {
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, chx1)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dlg, rad2)));
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(dlg, pshHelp)));
    EXPECT_EQ(IsDlgButtonChecked(dlg, rad3), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(IsDlgButtonChecked(dlg, chx2), static_cast<UINT>(BST_CHECKED));
    EXPECT_EQ(SendDlgItemMessageW(dlg, cmb4, CB_GETCOUNT, 0, 0), 1);
    char16_t text[64];
    GetDlgItemTextW(dlg, stc14, text, 64);
    EXPECT_EQ(std::u16string(text), u"FILE:");
    // The properties button shows the printer's orientation and paper.
    onNextModal([](HWND props) {
      CheckRadioButton(props, rad1, rad2, rad2);
      SendDlgItemMessageW(props, cmb1, CB_SETCURSEL, 3, 0);  // B4
      SendMessageW(props, WM_COMMAND, IDOK, 0);
    });
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(psh2, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dlg, psh2)));
    SendDlgItemMessageW(dlg, cmb4, CB_SETCURSEL, 0, 0);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(cmb4, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(GetDlgItem(dlg, cmb4)));
    SetDlgItemTextW(dlg, edt3, u"3");
    SetDlgItemTextW(dlg, edt1, u"2");
    SetDlgItemTextW(dlg, edt2, u"9");        // beyond the last page
    SendMessageW(dlg, WM_COMMAND, IDOK, 0);  // the hook keeps this one
    EXPECT_TRUE(IsWindow(dlg));
    onNextModal([](HWND) {
      warned = true;
      pressKey(VK_RETURN);
    });
    SendMessageW(dlg, WM_COMMAND, IDOK, 0);  // refused: the range is wrong
    EXPECT_TRUE(IsWindow(dlg));
    SetDlgItemTextW(dlg, edt2, u"3");
    checked = true;
    SendMessageW(dlg, WM_COMMAND, IDOK, 0);
  });
  ASSERT_TRUE(PrintDlgW(&pd));
  EXPECT_TRUE(checked);
  EXPECT_TRUE(warned);
  EXPECT_EQ(hookLog.initParam, reinterpret_cast<LPARAM>(&pd));
  EXPECT_GE(hookLog.copiesChanges, 1);
  EXPECT_EQ(hookLog.refusedOks, 1);
  EXPECT_EQ(pd.nCopies, 3);
  EXPECT_EQ(pd.nFromPage, 2);
  EXPECT_EQ(pd.nToPage, 3);
  EXPECT_TRUE(pd.Flags & PD_PAGENUMS);
  EXPECT_TRUE(pd.Flags & PD_COLLATE);
  EXPECT_FALSE(pd.Flags & PD_PRINTTOFILE);
  ASSERT_NE(pd.hDC, nullptr);
  EXPECT_EQ(GetObjectType(pd.hDC), static_cast<DWORD>(OBJ_DC));
  EXPECT_EQ(GetDeviceCaps(pd.hDC, PHYSICALWIDTH), MulDiv(3640, 600, 254));  // B4 across
  auto* dm = static_cast<DEVMODEW*>(GlobalLock(pd.hDevMode));
  EXPECT_EQ(dm->dmOrientation, DMORIENT_LANDSCAPE);
  EXPECT_EQ(dm->dmPaperSize, DMPAPER_B4);
  EXPECT_EQ(dm->dmCopies, 3);
  GlobalUnlock(pd.hDevMode);
  DeleteDC(pd.hDC);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);

  // Cancelled: FALSE with no error.
  PRINTDLGW cancel{};
  cancel.lStructSize = sizeof cancel;
  cancel.Flags = PD_NOPAGENUMS;
  onNextModal([](HWND) { pressKey(VK_ESCAPE); });
  EXPECT_FALSE(PrintDlgW(&cancel));
  EXPECT_EQ(CommDlgExtendedError(), 0u);
}

const HINSTANCE kModule = reinterpret_cast<HINSTANCE>(static_cast<uintptr_t>(0x5E10));

DialogTemplate customTemplate() {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  t.cx = 287;
  t.cy = 277;
  t.caption = u"帳票印刷設定";
  t.fontFace = u"MS UI Gothic";
  t.items = {
      {u"ComboBox", cmb4, u"", 70, 18, 150, 100, WS_TABSTOP | CBS_DROPDOWNLIST},
      {u"Button", psh2, u"プロパティ()...", 222, 17, 55, 14, WS_TABSTOP, 0, true},
      {u"Static", stc12, u"", 70, 34, 150, 8, SS_LEFT},
      {u"Edit", edt3, u"", 70, 60, 30, 12, WS_TABSTOP | ES_NUMBER},
      {u"Button", chx2, u"部単位で印刷(&O)", 110, 60, 90, 10, BS_AUTOCHECKBOX, 0, true},
      {u"ComboBox", 201, u"", 70, 80, 100, 60, CBS_DROPDOWNLIST},
      {u"Button", IDOK, u"印刷(&P)", 120, 250, 50, 14, BS_DEFPUSHBUTTON},
      {u"Button", IDCANCEL, u"キャンセル", 175, 250, 50, 14, 0},
      {u"Button", pshHelp, u"ヘルプ(&H)", 230, 250, 50, 14, 0},
  };
  return t;
}

UINT_PTR CALLBACK ansiHook(HWND dlg, UINT msg, WPARAM, LPARAM lParam) {
  if (msg == WM_INITDIALOG) {
    hookLog.initParam = lParam;
    SendDlgItemMessageW(dlg, 201, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"すべてのﾚｺｰﾄﾞ"));
  }
  return 0;
}

TEST_F(Printing, PrintDlgOnTheCallersTemplateAnsi) {
  registerDialog(kModule, PRINTDLGORD, customTemplate());
  hookLog = {};
  PRINTDLGA pd{};
  pd.lStructSize = sizeof pd;
  pd.Flags = PD_NOSELECTION | PD_NOPAGENUMS | PD_SHOWHELP | PD_USEDEVMODECOPIESANDCOLLATE |
             PD_HIDEPRINTTOFILE | PD_ENABLEPRINTTEMPLATE | PD_ENABLEPRINTHOOK;
  pd.hInstance = kModule;
  pd.lpPrintTemplateName = MAKEINTRESOURCEA(PRINTDLGORD);
  pd.lpfnPrintHook = ansiHook;
  static bool seen;
  seen = false;
  onNextModal([](HWND dlg) {
    char16_t caption[64];
    GetWindowTextW(dlg, caption, 64);
    EXPECT_EQ(std::u16string(caption), u"帳票印刷設定");
    EXPECT_EQ(SendDlgItemMessageW(dlg, 201, CB_GETCOUNT, 0, 0), 1);
    EXPECT_TRUE(IsWindowVisible(GetDlgItem(dlg, pshHelp)));
    char16_t copies[8];
    GetDlgItemTextW(dlg, edt3, copies, 8);
    EXPECT_EQ(std::u16string(copies), u"1");
    char16_t status[32];
    GetDlgItemTextW(dlg, stc12, status, 32);
    EXPECT_EQ(std::u16string(status), u"準備完了");
    SetDlgItemTextW(dlg, edt3, u"4");
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(pshHelp, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dlg, pshHelp)));
    seen = true;
    SendMessageW(dlg, WM_COMMAND, IDOK, 0);
  });
  HWND owner = uitest::topLevel();
  pd.hwndOwner = owner;
  uitest::log().clear();
  ASSERT_TRUE(PrintDlgA(&pd));
  EXPECT_TRUE(seen);
  // Help went to the owner as the registered help message.
  UINT helpMsg = RegisterWindowMessageW(u"commdlg_help");
  auto helps = uitest::only(helpMsg);
  ASSERT_EQ(helps.size(), 1u);
  EXPECT_EQ(helps[0].hwnd, owner);
  EXPECT_EQ(helps[0].lParam, reinterpret_cast<LPARAM>(&pd));
  DestroyWindow(owner);
  EXPECT_EQ(hookLog.initParam, reinterpret_cast<LPARAM>(&pd));
  // The printer makes the copies: they are in the device mode.
  EXPECT_EQ(pd.nCopies, 1);
  auto* dm = static_cast<DEVMODEA*>(GlobalLock(pd.hDevMode));
  EXPECT_EQ(dm->dmCopies, 4);
  EXPECT_STREQ(reinterpret_cast<char*>(dm->dmDeviceName), "Qebo PDF");
  GlobalUnlock(pd.hDevMode);
  auto* names = static_cast<char*>(GlobalLock(pd.hDevNames));
  auto* dn = reinterpret_cast<DEVNAMES*>(names);
  EXPECT_EQ(dn->wDriverOffset, 8);
  EXPECT_STREQ(names + dn->wDriverOffset, "winspool");
  EXPECT_STREQ(names + dn->wDeviceOffset, "Qebo PDF");
  EXPECT_STREQ(names + dn->wOutputOffset, "FILE:");
  GlobalUnlock(pd.hDevNames);
  GlobalFree(pd.hDevMode);
  GlobalFree(pd.hDevNames);

  // The same template given as a loaded resource, with an information context back.
  PRINTDLGW byHandle{};
  byHandle.lStructSize = sizeof byHandle;
  byHandle.Flags = PD_ENABLEPRINTTEMPLATEHANDLE | PD_RETURNIC | PD_NOPAGENUMS;
  byHandle.hPrintTemplate =
      LoadResource(kModule, FindResourceW(kModule, MAKEINTRESOURCEW(PRINTDLGORD), RT_DIALOG));
  ASSERT_NE(byHandle.hPrintTemplate, nullptr);
  static std::u16string caption;
  onNextModal([](HWND dlg) {
    char16_t text[64];
    GetWindowTextW(dlg, text, 64);
    caption = text;
    SendMessageW(dlg, WM_COMMAND, IDOK, 0);
  });
  ASSERT_TRUE(PrintDlgW(&byHandle));
  EXPECT_EQ(caption, u"帳票印刷設定");
  ASSERT_NE(byHandle.hDC, nullptr);
  DOCINFOW di{sizeof di, u"x", nullptr, nullptr, 0};
  EXPECT_EQ(StartDocW(byHandle.hDC, &di), SP_ERROR);  // an information context
  DeleteDC(byHandle.hDC);
  GlobalFree(byHandle.hDevMode);
  GlobalFree(byHandle.hDevNames);

  // A template that is not there.
  PRINTDLGA missing{};
  missing.lStructSize = sizeof missing;
  missing.Flags = PD_ENABLEPRINTTEMPLATE;
  missing.hInstance = kModule;
  missing.lpPrintTemplateName = MAKEINTRESOURCEA(4711);
  EXPECT_FALSE(PrintDlgA(&missing));
  EXPECT_EQ(CommDlgExtendedError(), static_cast<DWORD>(CDERR_FINDRESFAILURE));
}

}  // namespace

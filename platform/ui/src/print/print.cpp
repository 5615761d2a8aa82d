// Printers: the list of printers (the built-in PDF printer and those of the system's print
// service), their DEVMODE, the default printer kept in win.ini, printer device contexts and print
// jobs that write PDF files or go to a system printer.
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "internal.h"
#include <winapi/profileapi.h>
#include <winapi/qeboroot.h>

#include "print/printdc.h"

#ifndef ERROR_INVALID_LEVEL
#define ERROR_INVALID_LEVEL 124L
#endif
#ifndef ERROR_INVALID_PRINTER_NAME
#define ERROR_INVALID_PRINTER_NAME 1801L
#endif
#ifndef ERROR_PRINT_CANCELLED
#define ERROR_PRINT_CANCELLED 63L
#endif

namespace fs = std::filesystem;

// Callers allocate these by the sizes Windows has.
static_assert(sizeof(DEVMODEW) == 220 && sizeof(DEVMODEA) == 156);

namespace qebo::ui::detail {

namespace {

std::mutex& printMutex() {
  static auto* m = new std::mutex;
  return *m;
}
std::function<void(const PrintedPage&)>& pageHandler() {
  static auto* h = new std::function<void(const PrintedPage&)>;
  return *h;
}

struct PaperEntry {
  short code;
  short width, length;  // 0.1 mm, portrait
  const char16_t* form;
};
constexpr PaperEntry kPapers[] = {
    {DMPAPER_LETTER, 2159, 2794, u"Letter"}, {DMPAPER_LEGAL, 2159, 3556, u"Legal"},
    {DMPAPER_A3, 2970, 4200, u"A3"},         {DMPAPER_A4, 2100, 2970, u"A4"},
    {DMPAPER_A5, 1480, 2100, u"A5"},         {DMPAPER_B4, 2570, 3640, u"B4 (JIS)"},
    {DMPAPER_B5, 1820, 2570, u"B5 (JIS)"},
};
const PaperEntry* paperFor(short code) {
  for (auto& p : kPapers)
    if (p.code == code) return &p;
  return nullptr;
}

constexpr DWORD kFields = DM_ORIENTATION | DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH | DM_SCALE |
                          DM_COPIES | DM_DEFAULTSOURCE | DM_PRINTQUALITY | DM_COLOR | DM_DUPLEX |
                          DM_YRESOLUTION | DM_COLLATE | DM_FORMNAME;

bool equalNoCase(const std::u16string& a, const std::u16string& b) { return upper(a) == upper(b); }

std::u16string fromQ(const QString& s) {
  return std::u16string(reinterpret_cast<const char16_t*>(s.utf16()), s.size());
}
QString toQ(const std::u16string& s) {
  return QString::fromUtf16(s.data(), static_cast<qsizetype>(s.size()));
}

void copyName(WCHAR* dst, size_t cap, const std::u16string& s) {
  size_t n = std::min(s.size(), cap - 1);
  std::copy_n(s.data(), n, dst);
  std::fill(dst + n, dst + cap, 0);
}

struct PrinterHandle {
  std::u16string name;
  DEVMODEW devMode{};
};
std::map<uintptr_t, PrinterHandle>& handles() {
  static auto* h = new std::map<uintptr_t, PrinterHandle>;
  return *h;
}

std::atomic<int> jobCounter{0};

}  // namespace

std::vector<PrinterEntry> printers() {
  std::vector<PrinterEntry> list;
  PrinterEntry pdf;
  pdf.name = kPdfPrinterName;
  pdf.port = u"FILE:";
  pdf.driver = u"Qebo PDF Writer";
  pdf.comment = u"PDF ファイルに印刷します";
  pdf.location = u"";
  pdf.pdf = true;
  list.push_back(pdf);
  // The system's print service, when it has printers.
  if (qEnvironmentVariableIsEmpty("QEBO_NO_SYSTEM_PRINTERS")) {
    ensureApplication();
    for (const QPrinterInfo& info : QPrinterInfo::availablePrinters()) {
      PrinterEntry e;
      e.name = fromQ(info.printerName());
      if (e.name.empty() || equalNoCase(e.name, kPdfPrinterName)) continue;
      e.port = u"CUPS:" + e.name;
      e.driver = fromQ(info.makeAndModel());
      if (e.driver.empty()) e.driver = u"CUPS";
      e.comment = fromQ(info.description());
      e.location = fromQ(info.location());
      e.pdf = false;
      e.color = info.supportedColorModes().contains(QPrinter::Color);
      list.push_back(std::move(e));
    }
  }
  return list;
}

std::optional<PrinterEntry> findPrinter(const std::u16string& name) {
  for (auto& p : printers())
    if (equalNoCase(p.name, name)) return p;
  return std::nullopt;
}

DEVMODEW defaultDevMode(const PrinterEntry& p) {
  DEVMODEW dm{};
  copyName(dm.dmDeviceName, CCHDEVICENAME, p.name);
  dm.dmSpecVersion = DM_SPECVERSION;
  dm.dmDriverVersion = 0x0100;
  dm.dmSize = sizeof(DEVMODEW);
  dm.dmDriverExtra = 0;
  dm.dmFields = kFields;
  dm.dmOrientation = DMORIENT_PORTRAIT;
  dm.dmPaperSize = DMPAPER_A4;
  dm.dmPaperLength = 2970;
  dm.dmPaperWidth = 2100;
  dm.dmScale = 100;
  dm.dmCopies = 1;
  dm.dmDefaultSource = DMBIN_AUTO;
  dm.dmPrintQuality = 600;
  dm.dmYResolution = 600;
  dm.dmColor = p.color ? DMCOLOR_COLOR : DMCOLOR_MONOCHROME;
  dm.dmDuplex = DMDUP_SIMPLEX;
  dm.dmCollate = DMCOLLATE_TRUE;
  copyName(dm.dmFormName, CCHFORMNAME, u"A4");
  return dm;
}

void mergeDevMode(DEVMODEW& dm, const DEVMODEW& given) {
  // Read only what the caller's structure holds.
  DEVMODEW in{};
  size_t size = given.dmSize ? std::min<size_t>(given.dmSize, sizeof(DEVMODEW)) : sizeof(DEVMODEW);
  std::memcpy(&in, &given, size);
  DWORD f = in.dmFields & kFields;
  if ((f & DM_ORIENTATION) &&
      (in.dmOrientation == DMORIENT_PORTRAIT || in.dmOrientation == DMORIENT_LANDSCAPE))
    dm.dmOrientation = in.dmOrientation;
  if (f & DM_PAPERSIZE) {
    dm.dmPaperSize = in.dmPaperSize;
    if (auto* p = paperFor(in.dmPaperSize)) {
      dm.dmPaperWidth = p->width;
      dm.dmPaperLength = p->length;
      copyName(dm.dmFormName, CCHFORMNAME, p->form);
    }
  }
  // A size of its own counts when the paper is not one of the known ones.
  if (!paperFor(dm.dmPaperSize)) {
    if ((f & DM_PAPERLENGTH) && in.dmPaperLength > 0) dm.dmPaperLength = in.dmPaperLength;
    if ((f & DM_PAPERWIDTH) && in.dmPaperWidth > 0) dm.dmPaperWidth = in.dmPaperWidth;
    copyName(dm.dmFormName, CCHFORMNAME, u"User");
  }
  if ((f & DM_SCALE) && in.dmScale > 0) dm.dmScale = in.dmScale;
  if ((f & DM_COPIES) && in.dmCopies > 0) dm.dmCopies = in.dmCopies;
  if (f & DM_DEFAULTSOURCE) dm.dmDefaultSource = in.dmDefaultSource;
  if ((f & DM_PRINTQUALITY) && in.dmPrintQuality >= 72 && in.dmPrintQuality <= 1200) {
    dm.dmPrintQuality = in.dmPrintQuality;
    dm.dmYResolution = in.dmPrintQuality;  // square pixels only
  }
  if ((f & DM_COLOR) && (in.dmColor == DMCOLOR_COLOR || in.dmColor == DMCOLOR_MONOCHROME))
    dm.dmColor = in.dmColor;
  if ((f & DM_DUPLEX) && in.dmDuplex >= DMDUP_SIMPLEX && in.dmDuplex <= DMDUP_HORIZONTAL)
    dm.dmDuplex = in.dmDuplex;
  if ((f & DM_COLLATE) && (in.dmCollate == DMCOLLATE_TRUE || in.dmCollate == DMCOLLATE_FALSE))
    dm.dmCollate = in.dmCollate;
}

PrinterMetrics metricsFor(const PrinterEntry& p, const DEVMODEW& dm) {
  PrinterMetrics m;
  m.dpiX = m.dpiY = dm.dmPrintQuality > 0 ? dm.dmPrintQuality : 600;
  int w = dm.dmPaperWidth > 0 ? dm.dmPaperWidth : 2100;
  int l = dm.dmPaperLength > 0 ? dm.dmPaperLength : 2970;
  if (dm.dmOrientation == DMORIENT_LANDSCAPE) std::swap(w, l);
  m.physWidth = MulDiv(w, m.dpiX, 254);
  m.physHeight = MulDiv(l, m.dpiY, 254);
  // A sixth of an inch on every side cannot be printed on, as with most page printers.
  m.offsetX = m.dpiX / 6;
  m.offsetY = m.dpiY / 6;
  m.horzRes = m.physWidth - 2 * m.offsetX;
  m.vertRes = m.physHeight - 2 * m.offsetY;
  m.color = p.color && dm.dmColor != DMCOLOR_MONOCHROME;
  return m;
}

DEVMODEW toWide(const DEVMODEA& a) {
  DEVMODEA in{};
  size_t size = a.dmSize ? std::min<size_t>(a.dmSize, sizeof(DEVMODEA)) : sizeof(DEVMODEA);
  std::memcpy(&in, &a, size);
  DEVMODEW w{};
  std::string dev(reinterpret_cast<const char*>(in.dmDeviceName),
                  strnlen(reinterpret_cast<const char*>(in.dmDeviceName), CCHDEVICENAME));
  copyName(w.dmDeviceName, CCHDEVICENAME, fromAnsi(dev.c_str()));
  std::string form(reinterpret_cast<const char*>(in.dmFormName),
                   strnlen(reinterpret_cast<const char*>(in.dmFormName), CCHFORMNAME));
  copyName(w.dmFormName, CCHFORMNAME, fromAnsi(form.c_str()));
  // The fields between the names and after them have the same layout.
  std::memcpy(reinterpret_cast<char*>(&w) + offsetof(DEVMODEW, dmSpecVersion),
              reinterpret_cast<const char*>(&in) + offsetof(DEVMODEA, dmSpecVersion),
              offsetof(DEVMODEA, dmFormName) - offsetof(DEVMODEA, dmSpecVersion));
  std::memcpy(reinterpret_cast<char*>(&w) + offsetof(DEVMODEW, dmLogPixels),
              reinterpret_cast<const char*>(&in) + offsetof(DEVMODEA, dmLogPixels),
              sizeof(DEVMODEA) - offsetof(DEVMODEA, dmLogPixels));
  w.dmSize = sizeof(DEVMODEW);
  w.dmDriverExtra = 0;
  return w;
}

DEVMODEA toAnsi(const DEVMODEW& w) {
  DEVMODEA a{};
  auto put = [](BYTE* dst, size_t cap, const WCHAR* src, size_t srcCap) {
    std::u16string s(src, std::find(src, src + srcCap, 0));
    std::string n = toAnsi(s);
    if (n.size() > cap - 1) n.resize(cap - 1);
    std::memcpy(dst, n.data(), n.size());
  };
  put(a.dmDeviceName, CCHDEVICENAME, w.dmDeviceName, CCHDEVICENAME);
  put(a.dmFormName, CCHFORMNAME, w.dmFormName, CCHFORMNAME);
  std::memcpy(reinterpret_cast<char*>(&a) + offsetof(DEVMODEA, dmSpecVersion),
              reinterpret_cast<const char*>(&w) + offsetof(DEVMODEW, dmSpecVersion),
              offsetof(DEVMODEA, dmFormName) - offsetof(DEVMODEA, dmSpecVersion));
  std::memcpy(reinterpret_cast<char*>(&a) + offsetof(DEVMODEA, dmLogPixels),
              reinterpret_cast<const char*>(&w) + offsetof(DEVMODEW, dmLogPixels),
              sizeof(DEVMODEA) - offsetof(DEVMODEA, dmLogPixels));
  a.dmSize = sizeof(DEVMODEA);
  a.dmDriverExtra = 0;
  return a;
}

// The default printer: the profile value windows/Device ("name,driver,port"). When it is missing
// or names a printer that is gone, the system's default printer (or the PDF printer) is written.
std::optional<PrinterEntry> defaultPrinter() {
  char16_t buf[1024] = {};
  GetProfileStringW(u"windows", u"Device", u"", buf, 1024);
  std::u16string value = buf;
  std::u16string name = value.substr(0, value.find(u','));
  if (!name.empty())
    if (auto p = findPrinter(name)) return p;
  auto list = printers();
  if (list.empty()) return std::nullopt;
  PrinterEntry chosen = list.front();
  if (list.size() > 1) {
    QString sys = QPrinterInfo::defaultPrinterName();
    for (auto& p : list)
      if (!p.pdf && p.name == fromQ(sys)) chosen = p;
  }
  std::u16string device = chosen.name + u",winspool," + chosen.port;
  WriteProfileStringW(u"windows", u"Device", device.c_str());
  return chosen;
}

PrinterDC::~PrinterDC() {
  if (inDoc) abortJob(*this);
}

void abortJob(PrinterDC& p) {
  p.painter = nullptr;
  p.page.reset();
  if (auto* printer = dynamic_cast<QPrinter*>(p.device.get())) printer->abort();
  if (p.devicePainter && p.devicePainter->isActive()) p.devicePainter->end();
  p.devicePainter.reset();
  p.device.reset();
  std::error_code ec;
  if (!p.outputPath.empty()) fs::remove(p.outputPath, ec);
  p.inDoc = false;
  p.inPage = false;
}

}  // namespace qebo::ui::detail

using namespace qebo::ui::detail;
using namespace qebo::ui;

namespace qebo::ui {
void setPrintedPageHandler(std::function<void(const PrintedPage&)> handler) {
  std::lock_guard l(printMutex());
  pageHandler() = std::move(handler);
}
}  // namespace qebo::ui

namespace {

HDC createPrinter(const std::u16string& driver, const std::u16string& device, const DEVMODEW* dm, bool info) {
  if (equalNoCase(driver, u"DISPLAY") || equalNoCase(device, u"DISPLAY")) return GetDC(nullptr);
  std::optional<PrinterEntry> p;
  if (!device.empty()) p = findPrinter(device);
  if (!p && !driver.empty() && !equalNoCase(driver, u"WINSPOOL")) p = findPrinter(driver);
  if (!p) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return nullptr;
  }
  auto pdc = std::make_shared<PrinterDC>();
  pdc->infoOnly = info;
  pdc->printer = *p;
  pdc->devMode = defaultDevMode(*p);
  if (dm) mergeDevMode(pdc->devMode, *dm);
  pdc->m = metricsFor(*p, pdc->devMode);
  return createPrinterDC(pdc);
}

std::u16string wide(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(); }
std::u16string wideA(LPCSTR s) { return s ? fromAnsi(s) : std::u16string(); }

std::string safeFileName(const std::u16string& doc) {
  std::u16string n;
  for (char16_t c : doc)
    n += (c < 0x20 || std::u16string_view(u"\\/:*?\"<>|").find(c) != std::u16string_view::npos) ? u'_' : c;
  while (!n.empty() && (n.back() == u'.' || n.back() == u' ')) n.pop_back();
  if (n.size() > 80) n.resize(80);
  if (n.empty()) n = u"document";
  return QString::fromUtf16(n.data(), static_cast<qsizetype>(n.size())).toStdString();
}

QPageLayout layoutFor(const PrinterMetrics& m) {
  double w = m.physWidth * 25.4 / m.dpiX, h = m.physHeight * 25.4 / m.dpiY;
  bool landscape = w > h;
  QPageSize size(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter, QString(),
                 QPageSize::ExactMatch);
  return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// Starts the device's painter on the first page, or moves it to a new page.
bool beginDevicePage(PrinterDC& p) {
  if (!p.device) return false;
  if (!p.deviceStarted) {
    p.device->setPageLayout(layoutFor(p.m));
    if (auto* w = dynamic_cast<QPdfWriter*>(p.device.get())) w->setResolution(p.m.dpiX);
    if (auto* pr = dynamic_cast<QPrinter*>(p.device.get())) pr->setResolution(p.m.dpiX);
    p.devicePainter = std::make_unique<QPainter>();
    if (!p.devicePainter->begin(p.device.get())) return false;
    p.deviceStarted = true;
    return true;
  }
  p.device->setPageLayout(layoutFor(p.m));
  return p.device->newPage();
}

}  // namespace

HDC CreateDCW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const DEVMODEW* dm) {
  return createPrinter(wide(driver), wide(device), dm, false);
}
HDC CreateDCA(LPCSTR driver, LPCSTR device, LPCSTR, const DEVMODEA* dm) {
  DEVMODEW w;
  if (dm) w = qebo::ui::detail::toWide(*dm);
  return createPrinter(wideA(driver), wideA(device), dm ? &w : nullptr, false);
}
HDC CreateICW(LPCWSTR driver, LPCWSTR device, LPCWSTR, const DEVMODEW* dm) {
  return createPrinter(wide(driver), wide(device), dm, true);
}
HDC CreateICA(LPCSTR driver, LPCSTR device, LPCSTR, const DEVMODEA* dm) {
  DEVMODEW w;
  if (dm) w = qebo::ui::detail::toWide(*dm);
  return createPrinter(wideA(driver), wideA(device), dm ? &w : nullptr, true);
}

HDC ResetDCW(HDC hdc, const DEVMODEW* dm) {
  auto p = printerOf(hdc);
  if (!p || !dm) return nullptr;
  // The new settings count from the next page on.
  mergeDevMode(p->devMode, *dm);
  p->m = metricsFor(p->printer, p->devMode);
  if (!p->inPage) applyPrinterMetrics(hdc);
  return hdc;
}
HDC ResetDCA(HDC hdc, const DEVMODEA* dm) {
  if (!dm) return nullptr;
  DEVMODEW w = qebo::ui::detail::toWide(*dm);
  return ResetDCW(hdc, &w);
}

int StartDocW(HDC hdc, const DOCINFOW* info) {
  auto p = printerOf(hdc);
  if (!p || p->infoOnly || p->inDoc || !info) {
    SetLastError(p ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
    return SP_ERROR;
  }
  p->docName = wide(info->lpszDocName);
  std::u16string output = wide(info->lpszOutput);
  if (equalNoCase(output, u"FILE:")) output.clear();
  std::string path;
  if (!output.empty()) {
    path = qebo::nativePath(output);
  } else if (p->printer.pdf) {
    fs::path dir = qebo::dataRoot() / "printed";
    std::error_code ec;
    fs::create_directories(dir, ec);
    auto stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                     std::chrono::system_clock::now().time_since_epoch())
                     .count();
    path = (dir / (safeFileName(p->docName) + "_" + std::to_string(stamp) + "_" +
                   std::to_string(jobCounter.load() + 1) + ".pdf"))
               .string();
  }
  p->outputPath = path;
  p->deviceStarted = false;
  if (!path.empty()) {
    {
      std::ofstream probe(path, std::ios::binary | std::ios::trunc);
      if (!probe) {
        SetLastError(ERROR_ACCESS_DENIED);
        p->outputPath.clear();
        return SP_ERROR;
      }
    }
    auto writer = std::make_unique<QPdfWriter>(QString::fromStdString(path));
    writer->setCreator(QStringLiteral("Qebo"));
    writer->setTitle(toQ(p->docName));
    p->device = std::move(writer);
  } else {
    ensureApplication();
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setPrinterName(toQ(p->printer.name));
    printer->setDocName(toQ(p->docName));
    printer->setFullPage(true);
    printer->setCopyCount(std::max<int>(1, p->devMode.dmCopies));
    printer->setCollateCopies(p->devMode.dmCollate == DMCOLLATE_TRUE);
    printer->setDuplex(p->devMode.dmDuplex == DMDUP_VERTICAL     ? QPrinter::DuplexLongSide
                       : p->devMode.dmDuplex == DMDUP_HORIZONTAL ? QPrinter::DuplexShortSide
                                                                 : QPrinter::DuplexNone);
    printer->setColorMode(p->m.color ? QPrinter::Color : QPrinter::GrayScale);
    if (!printer->isValid()) {
      SetLastError(ERROR_INVALID_PRINTER_NAME);
      return SP_ERROR;
    }
    p->device = std::move(printer);
  }
  p->inDoc = true;
  p->pageNumber = 0;
  return ++jobCounter;
}
int StartDocA(HDC hdc, const DOCINFOA* info) {
  if (!info) return StartDocW(hdc, nullptr);
  std::u16string doc = wideA(info->lpszDocName), out = wideA(info->lpszOutput),
                 type = wideA(info->lpszDatatype);
  DOCINFOW w{sizeof(DOCINFOW), info->lpszDocName ? doc.c_str() : nullptr,
             info->lpszOutput ? out.c_str() : nullptr, info->lpszDatatype ? type.c_str() : nullptr,
             info->fwType};
  return StartDocW(hdc, &w);
}

int StartPage(HDC hdc) {
  auto p = printerOf(hdc);
  if (!p || !p->inDoc || p->inPage) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  applyPrinterMetrics(hdc);
  if (!beginDevicePage(*p)) {
    abortJob(*p);
    SetLastError(ERROR_OPEN_FAILED);
    return SP_ERROR;
  }
  bool capture;
  {
    std::lock_guard l(printMutex());
    capture = static_cast<bool>(pageHandler());
  }
  if (capture) {
    p->page = std::make_unique<QImage>(p->m.physWidth, p->m.physHeight, QImage::Format_RGB32);
    p->page->fill(Qt::white);
    p->painter = nullptr;
  } else {
    p->page.reset();
    p->painter = p->devicePainter.get();
  }
  p->inPage = true;
  ++p->pageNumber;
  return 1;
}

int EndPage(HDC hdc) {
  auto p = printerOf(hdc);
  if (!p || !p->inDoc || !p->inPage) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  if (p->page) {
    PrintedPage out;
    out.document = p->docName;
    out.number = p->pageNumber;
    out.dpiX = p->m.dpiX;
    out.dpiY = p->m.dpiY;
    out.width = p->page->width();
    out.height = p->page->height();
    out.pixels.resize(static_cast<size_t>(out.width) * out.height);
    for (int y = 0; y < out.height; ++y)
      std::memcpy(out.pixels.data() + static_cast<size_t>(y) * out.width, p->page->constScanLine(y),
                  static_cast<size_t>(out.width) * 4);
    std::function<void(const PrintedPage&)> handler;
    {
      std::lock_guard l(printMutex());
      handler = pageHandler();
    }
    if (handler) handler(out);
    if (p->devicePainter) p->devicePainter->drawImage(QRect(0, 0, p->m.physWidth, p->m.physHeight), *p->page);
    p->page.reset();
  }
  p->painter = nullptr;
  p->inPage = false;
  if (p->abortProc && !p->abortProc(hdc, 0)) {
    abortJob(*p);
    SetLastError(ERROR_PRINT_CANCELLED);
    return SP_APPABORT;
  }
  return 1;
}

int EndDoc(HDC hdc) {
  auto p = printerOf(hdc);
  if (!p || !p->inDoc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  if (p->inPage) EndPage(hdc);
  if (!p->inDoc) return SP_ERROR;  // the abort procedure stopped it
  bool ok = true;
  if (!p->deviceStarted) ok = beginDevicePage(*p);  // a document without pages still makes a file
  if (p->devicePainter && p->devicePainter->isActive()) ok = p->devicePainter->end() && ok;
  p->devicePainter.reset();
  p->device.reset();
  p->inDoc = false;
  p->deviceStarted = false;
  p->outputPath.clear();
  return ok ? 1 : SP_ERROR;
}

int AbortDoc(HDC hdc) {
  auto p = printerOf(hdc);
  if (!p || !p->inDoc) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return SP_ERROR;
  }
  abortJob(*p);
  return 1;
}

int SetAbortProc(HDC hdc, ABORTPROC proc) {
  auto p = printerOf(hdc);
  if (!p) return SP_ERROR;
  p->abortProc = proc;
  return 1;
}

int Escape(HDC hdc, int escape, int, LPCSTR in, LPVOID out) {
  auto p = printerOf(hdc);
  if (!p) return 0;
  switch (escape) {
    case QUERYESCSUPPORT: {
      int e = in ? *reinterpret_cast<const int*>(in) : 0;
      return e == QUERYESCSUPPORT || e == SETCOPYCOUNT ? 1 : 0;
    }
    case SETCOPYCOUNT: {
      int n = in ? std::max(1, *reinterpret_cast<const int*>(in)) : 1;
      // A PDF file is written once; a system printer makes the copies.
      if (auto* printer = dynamic_cast<QPrinter*>(p->device.get())) {
        if (!p->deviceStarted) printer->setCopyCount(n);
      } else {
        n = 1;
      }
      p->devMode.dmCopies = static_cast<short>(n);
      if (out) *static_cast<int*>(out) = n;
      return 1;
    }
  }
  return 0;
}

// Printer enumeration and information ----------------------------------------------------------

namespace {

// Lays out printer records and their strings in a caller's buffer: the records first, then the
// device modes, then the strings.
class Packer {
 public:
  Packer(bool wide, LPBYTE buffer, DWORD size) : wide_(wide), buffer_(buffer), size_(size) {}
  void reserve(size_t bytes) { fixed_ += bytes; }
  void finishFixed() { next_ = (fixed_ + 7) & ~size_t(7); }
  // Returns where the string goes (null while measuring).
  void* string(const std::u16string& s) {
    size_t bytes = wide_ ? (s.size() + 1) * 2 : toAnsi(s).size() + 1;
    return place(wide_ ? 2 : 1, bytes, [&](void* at) {
      if (wide_) {
        std::memcpy(at, s.c_str(), bytes);
      } else {
        std::memcpy(at, toAnsi(s).c_str(), bytes);
      }
    });
  }
  void* devMode(const DEVMODEW& dm) {
    if (wide_) return place(8, sizeof(DEVMODEW), [&](void* at) { std::memcpy(at, &dm, sizeof(DEVMODEW)); });
    DEVMODEA a = qebo::ui::detail::toAnsi(dm);
    return place(8, sizeof(DEVMODEA), [&](void* at) { std::memcpy(at, &a, sizeof(DEVMODEA)); });
  }
  size_t needed() const { return next_; }

 private:
  template <class F>
  void* place(size_t align, size_t bytes, F write) {
    next_ = (next_ + align - 1) & ~(align - 1);
    void* at = nullptr;
    if (buffer_ && next_ + bytes <= size_) {
      at = buffer_ + next_;
      write(at);
    }
    next_ += bytes;
    return at;
  }
  bool wide_;
  LPBYTE buffer_;
  DWORD size_;
  size_t fixed_ = 0, next_ = 0;
};

size_t recordSize(DWORD level, bool wide) {
  switch (level) {
    case 1:
      return wide ? sizeof(PRINTER_INFO_1W) : sizeof(PRINTER_INFO_1A);
    case 2:
      return wide ? sizeof(PRINTER_INFO_2W) : sizeof(PRINTER_INFO_2A);
    case 4:
      return wide ? sizeof(PRINTER_INFO_4W) : sizeof(PRINTER_INFO_4A);
    case 5:
      return wide ? sizeof(PRINTER_INFO_5W) : sizeof(PRINTER_INFO_5A);
  }
  return 0;
}

// Fills one record of the level; the W and A records have the same layout with other pointers.
void fillRecord(Packer& pk, DWORD level, const PrinterEntry& p, bool isDefault, LPBYTE rec) {
  DWORD attributes =
      PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_QUEUED | (isDefault ? PRINTER_ATTRIBUTE_DEFAULT : 0);
  switch (level) {
    case 1: {
      PRINTER_INFO_1W r{};
      r.Flags = 0x00800000;  // PRINTER_ENUM_ICON8: a printer
      r.pDescription = static_cast<LPWSTR>(pk.string(p.name + u"," + p.driver + u"," + p.location));
      r.pName = static_cast<LPWSTR>(pk.string(p.name));
      r.pComment = static_cast<LPWSTR>(pk.string(p.comment));
      if (rec) std::memcpy(rec, &r, sizeof r);
      break;
    }
    case 2: {
      PRINTER_INFO_2W r{};
      r.pServerName = nullptr;
      r.pPrinterName = static_cast<LPWSTR>(pk.string(p.name));
      r.pShareName = static_cast<LPWSTR>(pk.string(u""));
      r.pPortName = static_cast<LPWSTR>(pk.string(p.port));
      r.pDriverName = static_cast<LPWSTR>(pk.string(p.driver));
      r.pComment = static_cast<LPWSTR>(pk.string(p.comment));
      r.pLocation = static_cast<LPWSTR>(pk.string(p.location));
      r.pDevMode = static_cast<LPDEVMODEW>(pk.devMode(defaultDevMode(p)));
      r.pSepFile = static_cast<LPWSTR>(pk.string(u""));
      r.pPrintProcessor = static_cast<LPWSTR>(pk.string(u"winprint"));
      r.pDatatype = static_cast<LPWSTR>(pk.string(u"RAW"));
      r.pParameters = static_cast<LPWSTR>(pk.string(u""));
      r.Attributes = attributes;
      r.Priority = 1;
      r.DefaultPriority = 1;
      if (rec) std::memcpy(rec, &r, sizeof r);
      break;
    }
    case 4: {
      PRINTER_INFO_4W r{};
      r.pPrinterName = static_cast<LPWSTR>(pk.string(p.name));
      r.pServerName = nullptr;
      r.Attributes = attributes;
      if (rec) std::memcpy(rec, &r, sizeof r);
      break;
    }
    case 5: {
      PRINTER_INFO_5W r{};
      r.pPrinterName = static_cast<LPWSTR>(pk.string(p.name));
      r.pPortName = static_cast<LPWSTR>(pk.string(p.port));
      r.Attributes = attributes;
      r.DeviceNotSelectedTimeout = 15000;
      r.TransmissionRetryTimeout = 45000;
      if (rec) std::memcpy(rec, &r, sizeof r);
      break;
    }
  }
}

BOOL packPrinters(const std::vector<PrinterEntry>& list, DWORD level, bool wide, LPBYTE buffer, DWORD size,
                  LPDWORD needed, LPDWORD returned) {
  size_t rs = recordSize(level, wide);
  if (!rs) {
    SetLastError(ERROR_INVALID_LEVEL);
    return FALSE;
  }
  std::u16string def;
  if (auto d = defaultPrinter()) def = d->name;
  // First pass: measure.
  Packer measure(wide, nullptr, 0);
  measure.reserve(rs * list.size());
  measure.finishFixed();
  for (auto& p : list) fillRecord(measure, level, p, p.name == def, nullptr);
  DWORD need = static_cast<DWORD>(measure.needed());
  if (needed) *needed = need;
  if (returned) *returned = 0;
  if (!buffer || size < need) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  Packer pk(wide, buffer, size);
  pk.reserve(rs * list.size());
  pk.finishFixed();
  std::memset(buffer, 0, need);
  for (size_t i = 0; i < list.size(); ++i)
    fillRecord(pk, level, list[i], list[i].name == def, buffer + i * rs);
  if (returned) *returned = static_cast<DWORD>(list.size());
  return TRUE;
}

BOOL enumPrinters(DWORD flags, const std::u16string& name, DWORD level, bool wide, LPBYTE buffer, DWORD size,
                  LPDWORD needed, LPDWORD returned) {
  std::vector<PrinterEntry> list;
  if (flags & PRINTER_ENUM_DEFAULT) {
    if (auto d = defaultPrinter()) list.push_back(*d);
  } else if ((flags & (PRINTER_ENUM_LOCAL | PRINTER_ENUM_CONNECTIONS)) ||
             ((flags & PRINTER_ENUM_NAME) && name.empty())) {
    // Every printer is local here: the system's print service holds the connected ones.
    list = printers();
  }
  return packPrinters(list, level, wide, buffer, size, needed, returned);
}

PrinterHandle* handleOf(HANDLE h) {
  auto it = handles().find(reinterpret_cast<uintptr_t>(h));
  return it == handles().end() ? nullptr : &it->second;
}

BOOL openPrinter(const std::u16string& name, LPHANDLE out, const DEVMODEW* dm) {
  if (!out) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *out = nullptr;
  auto p = findPrinter(name);
  if (!p) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  PrinterHandle h{p->name, defaultDevMode(*p)};
  if (dm) mergeDevMode(h.devMode, *dm);
  std::lock_guard l(printMutex());
  uintptr_t id = newHandle();
  handles()[id] = h;
  *out = reinterpret_cast<HANDLE>(id);
  return TRUE;
}

BOOL getPrinter(HANDLE printer, DWORD level, bool wide, LPBYTE buffer, DWORD size, LPDWORD needed) {
  std::u16string name;
  {
    std::lock_guard l(printMutex());
    auto* h = handleOf(printer);
    if (!h) {
      SetLastError(ERROR_INVALID_HANDLE);
      return FALSE;
    }
    name = h->name;
  }
  auto p = findPrinter(name);
  if (!p) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  DWORD returned = 0;
  return packPrinters({*p}, level, wide, buffer, size, needed, &returned);
}

LONG documentProperties(HANDLE printer, const std::u16string& device, DEVMODEW* out, const DEVMODEW* in,
                        DWORD mode) {
  std::u16string name = device;
  if (printer) {
    std::lock_guard l(printMutex());
    auto* h = handleOf(printer);
    if (!h) {
      SetLastError(ERROR_INVALID_HANDLE);
      return -1;
    }
    name = h->name;
  }
  auto p = findPrinter(name);
  if (!p) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return -1;
  }
  if (mode == 0) return sizeof(DEVMODEW);
  DEVMODEW dm = defaultDevMode(*p);
  if ((mode & DM_IN_BUFFER) && in) mergeDevMode(dm, *in);
  if (mode & DM_IN_PROMPT) {
    if (!printerPropertiesDialog(nullptr, dm)) return IDCANCEL;
  }
  if ((mode & DM_OUT_BUFFER) && out) *out = dm;
  return IDOK;
}

}  // namespace

BOOL EnumPrintersW(DWORD flags, LPWSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                   LPDWORD returned) {
  return enumPrinters(flags, wide(name), level, true, buffer, size, needed, returned);
}
BOOL EnumPrintersA(DWORD flags, LPSTR name, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed,
                   LPDWORD returned) {
  return enumPrinters(flags, wideA(name), level, false, buffer, size, needed, returned);
}

BOOL OpenPrinterW(LPWSTR name, LPHANDLE printer, LPPRINTER_DEFAULTSW defaults) {
  return openPrinter(wide(name), printer, defaults ? defaults->pDevMode : nullptr);
}
BOOL OpenPrinterA(LPSTR name, LPHANDLE printer, LPPRINTER_DEFAULTSA defaults) {
  DEVMODEW w;
  bool has = defaults && defaults->pDevMode;
  if (has) w = qebo::ui::detail::toWide(*defaults->pDevMode);
  return openPrinter(wideA(name), printer, has ? &w : nullptr);
}
BOOL ClosePrinter(HANDLE printer) {
  std::lock_guard l(printMutex());
  if (!handles().erase(reinterpret_cast<uintptr_t>(printer))) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}
BOOL GetPrinterW(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  return getPrinter(printer, level, true, buffer, size, needed);
}
BOOL GetPrinterA(HANDLE printer, DWORD level, LPBYTE buffer, DWORD size, LPDWORD needed) {
  return getPrinter(printer, level, false, buffer, size, needed);
}

LONG DocumentPropertiesW(HWND, HANDLE printer, LPWSTR device, PDEVMODEW out, PDEVMODEW in, DWORD mode) {
  return documentProperties(printer, wide(device), out, in, mode);
}
LONG DocumentPropertiesA(HWND, HANDLE printer, LPSTR device, PDEVMODEA out, PDEVMODEA in, DWORD mode) {
  if (mode == 0) {
    LONG r = documentProperties(printer, wideA(device), nullptr, nullptr, 0);
    return r < 0 ? r : static_cast<LONG>(sizeof(DEVMODEA));
  }
  DEVMODEW win, wout{};
  if (in) win = qebo::ui::detail::toWide(*in);
  LONG r = documentProperties(printer, wideA(device), out ? &wout : nullptr, in ? &win : nullptr, mode);
  if (r == IDOK && out && (mode & DM_OUT_BUFFER)) *out = qebo::ui::detail::toAnsi(wout);
  return r;
}

BOOL GetDefaultPrinterW(LPWSTR buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto d = defaultPrinter();
  if (!d) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  DWORD need = static_cast<DWORD>(d->name.size() + 1);
  if (!buffer || *size < need) {
    *size = need;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::copy_n(d->name.c_str(), need, buffer);
  *size = need;
  return TRUE;
}
BOOL GetDefaultPrinterA(LPSTR buffer, LPDWORD size) {
  if (!size) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  auto d = defaultPrinter();
  if (!d) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return FALSE;
  }
  std::string a = toAnsi(d->name);
  DWORD need = static_cast<DWORD>(a.size() + 1);
  if (!buffer || *size < need) {
    *size = need;
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  std::memcpy(buffer, a.c_str(), need);
  *size = need;
  return TRUE;
}

BOOL SetDefaultPrinterW(LPCWSTR name) {
  std::optional<PrinterEntry> p;
  if (!name || !*name) {
    auto list = printers();
    if (!list.empty()) p = list.front();
  } else {
    // "name,driver,port" is taken as well, as the profile value holds it.
    std::u16string n = name;
    p = findPrinter(n.substr(0, n.find(u',')));
  }
  if (!p) {
    SetLastError(ERROR_INVALID_PRINTER_NAME);
    return FALSE;
  }
  std::u16string device = p->name + u",winspool," + p->port;
  if (!WriteProfileStringW(u"windows", u"Device", device.c_str())) return FALSE;
  static const char16_t kSection[] = u"windows";
  // Told to every top-level window without waiting for windows of other threads.
  for (HWND top : topLevelWindows())
    SendNotifyMessageW(top, WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(kSection));
  return TRUE;
}
BOOL SetDefaultPrinterA(LPCSTR name) {
  if (!name) return SetDefaultPrinterW(nullptr);
  std::u16string w = fromAnsi(name);
  return SetDefaultPrinterW(w.c_str());
}

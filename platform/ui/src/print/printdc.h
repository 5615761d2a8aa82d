#pragma once
// What a printer device context holds beyond an ordinary one: the printer, its settings, the
// device metrics that follow from them, and the document and page being printed.
#include <QImage>
#include <QPainter>
#include <QPagedPaintDevice>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <winspool.h>

namespace qebo::ui::detail {

struct PrinterMetrics {
  int dpiX = 600, dpiY = 600;
  int physWidth = 0, physHeight = 0;  // the paper, device pixels
  int offsetX = 0, offsetY = 0;       // printable area's corner on the paper
  int horzRes = 0, vertRes = 0;       // printable area
  bool color = true;
};

// One printer: the built-in PDF printer or one of the system's print service.
struct PrinterEntry {
  std::u16string name, port, driver, comment, location;
  bool pdf = false;
  bool color = true;
};

std::vector<PrinterEntry> printers();
std::optional<PrinterEntry> findPrinter(const std::u16string& name);
std::optional<PrinterEntry> defaultPrinter();
DEVMODEW defaultDevMode(const PrinterEntry& printer);
// Takes the fields the given DEVMODE sets (dmFields) and that make sense into dm.
void mergeDevMode(DEVMODEW& dm, const DEVMODEW& given);
PrinterMetrics metricsFor(const PrinterEntry& printer, const DEVMODEW& dm);
DEVMODEW toWide(const DEVMODEA& dm);
DEVMODEA toAnsi(const DEVMODEW& dm);
// The small model dialog of a printer's properties (orientation and paper); false when cancelled.
bool printerPropertiesDialog(HWND owner, DEVMODEW& dm);
// The error CommDlgExtendedError answers.
void setCommDlgError(DWORD code);

struct PrinterDC {
  ~PrinterDC();
  bool infoOnly = false;  // CreateIC: metrics only
  PrinterEntry printer;
  DEVMODEW devMode{};
  PrinterMetrics m;
  // The document.
  bool inDoc = false;
  bool inPage = false;
  int pageNumber = 0;
  std::u16string docName;
  std::string outputPath;                     // the PDF file being written, removed when the job is aborted
  std::unique_ptr<QPagedPaintDevice> device;  // PDF writer or system printer
  std::unique_ptr<QPainter> devicePainter;
  bool deviceStarted = false;
  ABORTPROC abortProc = nullptr;
  // The page: drawn straight on the device, or into an image when pages are captured.
  QPainter* painter = nullptr;
  std::unique_ptr<QImage> page;
};

void abortJob(PrinterDC& printer);

// Makes a printer device context / finds the printer part of one (null for other contexts).
HDC createPrinterDC(std::shared_ptr<PrinterDC> printer);
std::shared_ptr<PrinterDC> printerOf(HDC hdc);
// Sets the context's resolution after the printer's settings changed (ResetDC).
void applyPrinterMetrics(HDC hdc);

}  // namespace qebo::ui::detail

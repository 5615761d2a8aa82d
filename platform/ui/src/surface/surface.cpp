// The Qt surface: each visible top-level window of the GUI thread is shown in a real window
// that shows the picture our GDI painted and turns Qt's input into window messages. Also
// rendering a window to an image, headless.
#include <QCoreApplication>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRasterWindow>
#include <QThread>
#include <cstdlib>

#include "internal.h"

namespace qebo::ui {

void ensureApplication() {
  if (QCoreApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "qebo";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);  // lives as long as the process
}

bool hasDisplay() {
  auto app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (!app) return false;
  QString p = QGuiApplication::platformName();
  return p != QLatin1String("offscreen") && p != QLatin1String("minimal");
}

}  // namespace qebo::ui

namespace qebo::ui::detail {

namespace {

bool onGuiThread() {
  auto app = QCoreApplication::instance();
  return app && QThread::currentThread() == app->thread();
}

UINT vkFromQt(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  if (key >= Qt::Key_F1 && key <= Qt::Key_F12) return VK_F1 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return VK_RETURN;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return VK_TAB;
    case Qt::Key_Escape:
      return VK_ESCAPE;
    case Qt::Key_Backspace:
      return VK_BACK;
    case Qt::Key_Delete:
      return VK_DELETE;
    case Qt::Key_Insert:
      return VK_INSERT;
    case Qt::Key_Left:
      return VK_LEFT;
    case Qt::Key_Right:
      return VK_RIGHT;
    case Qt::Key_Up:
      return VK_UP;
    case Qt::Key_Down:
      return VK_DOWN;
    case Qt::Key_Home:
      return VK_HOME;
    case Qt::Key_End:
      return VK_END;
    case Qt::Key_PageUp:
      return VK_PRIOR;
    case Qt::Key_PageDown:
      return VK_NEXT;
    case Qt::Key_Space:
      return VK_SPACE;
    case Qt::Key_Shift:
      return VK_SHIFT;
    case Qt::Key_Control:
      return VK_CONTROL;
    case Qt::Key_Alt:
      return VK_MENU;
    case Qt::Key_Comma:
      return 0xBC;
    case Qt::Key_Period:
      return 0xBE;
    case Qt::Key_Minus:
      return 0xBD;
    case Qt::Key_Slash:
      return 0xBF;
  }
  return 0;
}

class Surface : public QRasterWindow {
 public:
  explicit Surface(HWND hwnd) : hwnd_(hwnd) {
    setFlag(Qt::FramelessWindowHint, true);  // the frame is ours, drawn by the window
    setFlag(Qt::WindowDoesNotAcceptFocus, false);
  }
  HWND hwnd() const { return hwnd_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Paints whatever is waiting before showing the picture.
    paintWindowTreeIfDirty();
    QPainter p(this);
    auto w = find(hwnd_);
    if (w && !w->surface.isNull()) p.drawImage(0, 0, w->surface);
  }
  void resizeEvent(QResizeEvent* e) override {
    RECT r;
    if (GetWindowRect(hwnd_, &r) &&
        (r.right - r.left != e->size().width() || r.bottom - r.top != e->size().height()))
      SetWindowPos(hwnd_, nullptr, 0, 0, e->size().width(), e->size().height(),
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void closeEvent(QCloseEvent* e) override {
    e->ignore();
    PostMessageW(hwnd_, WM_SYSCOMMAND, SC_CLOSE, 0);
  }
  void focusInEvent(QFocusEvent*) override {
    // A click that brought the focus decides activation itself, by WM_MOUSEACTIVATE, as it is read.
    if (IsWindow(hwnd_) && GetActiveWindow() != hwnd_ && IsWindowEnabled(hwnd_) && !pressWaiting(hwnd_))
      SetActiveWindow(hwnd_);
  }
  void keyPressEvent(QKeyEvent* e) override { key(e, true); }
  void keyReleaseEvent(QKeyEvent* e) override { key(e, false); }
  void mousePressEvent(QMouseEvent* e) override { mouse(e, true); }
  void mouseReleaseEvent(QMouseEvent* e) override { mouse(e, false); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { mouse(e, true, true); }
  void mouseMoveEvent(QMouseEvent* e) override {
    HWND target;
    POINT pt;
    if (!locate(e->position().toPoint(), &target, &pt)) return;
    postInput(target, WM_MOUSEMOVE, buttons(e), MAKELPARAM(pt.x, pt.y));
  }
  bool event(QEvent* e) override {
    if (e->type() == QEvent::InputMethod) {
      inputMethod(static_cast<QInputMethodEvent*>(e));
      return true;
    }
    if (e->type() == QEvent::InputMethodQuery) {
      auto q = static_cast<QInputMethodQueryEvent*>(e);
      if (q->queries() & Qt::ImEnabled) q->setValue(Qt::ImEnabled, true);
      if (q->queries() & Qt::ImCursorRectangle) {
        POINT p;
        GetCaretPos(&p);
        q->setValue(Qt::ImCursorRectangle, QRect(p.x, p.y, 1, 16));
      }
      q->accept();
      return true;
    }
    return QRasterWindow::event(e);
  }
  void inputMethod(QInputMethodEvent* e) {
    HWND target = GetFocus() ? GetFocus() : hwnd_;
    std::u16string pre = e->preeditString().toStdU16String();
    std::u16string commit = e->commitString().toStdU16String();
    if (!composing_ && !pre.empty()) {
      composing_ = true;
      SendMessageW(target, WM_IME_STARTCOMPOSITION, 0, 0);
    }
    if (!commit.empty()) {
      setComposition(u"", commit);
      if (!composing_) SendMessageW(target, WM_IME_STARTCOMPOSITION, 0, 0);
      SendMessageW(target, WM_IME_COMPOSITION, commit.empty() ? 0 : commit[0], GCS_RESULTSTR);
      composing_ = !pre.empty();
      if (!composing_) SendMessageW(target, WM_IME_ENDCOMPOSITION, 0, 0);
    }
    if (!pre.empty()) {
      setComposition(pre, u"");
      SendMessageW(target, WM_IME_COMPOSITION, pre[0], GCS_COMPSTR | GCS_CURSORPOS);
    } else if (composing_ && commit.empty()) {
      composing_ = false;
      setComposition(u"", u"");
      SendMessageW(target, WM_IME_ENDCOMPOSITION, 0, 0);
    }
    e->accept();
  }

 private:
  void paintWindowTreeIfDirty() {
    MSG m;
    // Paint messages for this window's tree run now, so the picture is current.
    for (int i = 0; i < 256 && PeekMessageW(&m, hwnd_, WM_PAINT, WM_PAINT, PM_NOREMOVE); ++i)
      DispatchMessageW(&m);
  }
  WPARAM buttons(QMouseEvent* e) {
    WPARAM b = 0;
    if (e->buttons() & Qt::LeftButton) b |= MK_LBUTTON;
    if (e->buttons() & Qt::RightButton) b |= MK_RBUTTON;
    if (e->buttons() & Qt::MiddleButton) b |= MK_MBUTTON;
    if (e->modifiers() & Qt::ShiftModifier) b |= MK_SHIFT;
    if (e->modifiers() & Qt::ControlModifier) b |= MK_CONTROL;
    return b;
  }
  bool locate(QPoint local, HWND* target, POINT* client) {
    RECT r;
    if (!GetWindowRect(hwnd_, &r)) return false;
    POINT screen{r.left + local.x(), r.top + local.y()};
    SetCursorPos(screen.x, screen.y);
    HWND t = GetCapture();
    if (!t) t = WindowFromPoint(screen);
    if (!t || topLevelOf(t) != hwnd_) t = hwnd_;
    *client = screen;
    ScreenToClient(t, client);
    *target = t;
    return true;
  }
  void mouse(QMouseEvent* e, bool down, bool dbl = false) {
    HWND target;
    POINT pt;
    if (!locate(e->position().toPoint(), &target, &pt)) return;
    if (!IsWindowEnabled(hwnd_)) return;
    UINT msg;
    switch (e->button()) {
      case Qt::RightButton:
        msg = dbl ? WM_RBUTTONDBLCLK : down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
        break;
      case Qt::MiddleButton:
        msg = dbl ? WM_MBUTTONDBLCLK : down ? WM_MBUTTONDOWN : WM_MBUTTONUP;
        break;
      default:
        msg = dbl ? WM_LBUTTONDBLCLK : down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
    }
    // Activation follows the window's answer to WM_MOUSEACTIVATE as the press is read.
    postInput(target, msg, buttons(e), MAKELPARAM(pt.x, pt.y));
  }
  void key(QKeyEvent* e, bool down) {
    UINT vk = vkFromQt(e->key());
    if (vk != VK_SHIFT && vk != VK_CONTROL && vk != VK_MENU) syncModifiers(e->modifiers());
    if (vk) {
      keybd_event(static_cast<BYTE>(vk), static_cast<BYTE>(e->nativeScanCode()), down ? 0 : KEYEVENTF_KEYUP,
                  0);
      return;
    }
    // Characters the key translation does not know arrive as they are; with Alt (and not
    // Ctrl) held they are system characters, as a translated key would be.
    if (down && !e->text().isEmpty()) {
      HWND target = GetFocus() ? GetFocus() : hwnd_;
      bool alt = GetAsyncKeyState(VK_MENU) < 0 && GetAsyncKeyState(VK_CONTROL) >= 0;
      for (QChar c : e->text())
        PostMessageW(target, alt ? WM_SYSCHAR : WM_CHAR, c.unicode(), alt ? (1 | (1 << 29)) : 1);
    }
  }
  // A modifier pressed or released while another window had the keyboard (Alt+Tab away and
  // back) is brought in step before the key, so that the key comes as a system key or not
  // exactly as it was typed.
  void syncModifiers(Qt::KeyboardModifiers mods) {
    struct Modifier {
      Qt::KeyboardModifier qt;
      BYTE vk, scan;
    };
    static const Modifier all[] = {{Qt::ShiftModifier, VK_SHIFT, 0x2A},
                                   {Qt::ControlModifier, VK_CONTROL, 0x1D},
                                   {Qt::AltModifier, VK_MENU, 0x38}};
    for (const auto& m : all) {
      bool want = mods & m.qt;
      bool have = GetAsyncKeyState(m.vk) < 0;
      if (want != have) keybd_event(m.vk, m.scan, want ? 0 : KEYEVENTF_KEYUP, 0);
    }
  }

  HWND hwnd_;
  bool composing_ = false;
};

std::map<HWND, Surface*>& surfaces() {
  static auto* s = new std::map<HWND, Surface*>;
  return *s;
}
bool pumping = false;

}  // namespace

bool displayActive() { return onGuiThread() && hasDisplay(); }

void displayWindowShown(HWND hwnd, bool shown) {
  if (!displayActive()) return;
  auto w = find(hwnd);
  if (!w || (w->style & WS_CHILD)) return;
  auto& s = surfaces();
  if (shown) {
    Surface*& surf = s[hwnd];
    if (!surf) {
      surf = new Surface(hwnd);
      surf->setFlag(Qt::Tool, w->owner != nullptr);
    }
    RECT r;
    GetWindowRect(hwnd, &r);
    surf->setGeometry(r.left, r.top, std::max<int>(1, r.right - r.left), std::max<int>(1, r.bottom - r.top));
    surf->setTitle(QString::fromStdU16String(w->text));
    surf->show();
    surf->requestActivate();
  } else if (auto it = s.find(hwnd); it != s.end()) {
    it->second->hide();
  }
}

void displayWindowDestroyed(HWND hwnd) {
  auto& s = surfaces();
  auto it = s.find(hwnd);
  if (it == s.end()) return;
  Surface* surf = it->second;
  s.erase(it);
  surf->hide();
  surf->deleteLater();
}

void notifyDisplay(HWND top) {
  auto& s = surfaces();
  auto it = s.find(top);
  if (it == s.end()) return;
  auto w = find(top);
  if (!w) return;
  RECT r = w->rect;
  QRect g(r.left, r.top, std::max<int>(1, r.right - r.left), std::max<int>(1, r.bottom - r.top));
  if (it->second->geometry() != g) it->second->setGeometry(g);
  it->second->setTitle(QString::fromStdU16String(w->text));
  it->second->update();
}

void pumpDisplay() {
  if (pumping || !displayActive()) return;
  pumping = true;
  QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  pumping = false;
}

void paintWindowTree(HWND hwnd) {
  auto w = find(hwnd);
  if (!w) return;
  {
    Lock l(mutex());
    w->update = QRegion(0, 0, w->client.right - w->client.left, w->client.bottom - w->client.top);
    w->erase = true;
    w->frameDirty = true;
  }
  SendMessageW(hwnd, WM_PAINT, 0, 0);
  std::vector<HWND> kids;
  {
    Lock l(mutex());
    kids = w->children;
  }
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {
    auto c = find(*it);
    if (c && (c->style & WS_VISIBLE)) paintWindowTree(*it);
  }
}

}  // namespace qebo::ui::detail

namespace qebo::ui {
using namespace detail;

Image renderWindow(HWND hwnd) {
  Image out;
  auto w = find(hwnd);
  if (!w) return out;
  HWND topH = topLevelOf(hwnd);
  auto top = find(topH);
  ensureSurface(*top);
  paintWindowTree(hwnd);
  RECT tr, wr;
  GetWindowRect(topH, &tr);
  GetWindowRect(hwnd, &wr);
  QImage img =
      top->surface.copy(QRect(wr.left - tr.left, wr.top - tr.top, wr.right - wr.left, wr.bottom - wr.top))
          .convertToFormat(QImage::Format_ARGB32);
  out.width = img.width();
  out.height = img.height();
  out.pixels.resize(static_cast<size_t>(out.width) * out.height);
  for (int y = 0; y < out.height; ++y)
    std::memcpy(out.pixels.data() + static_cast<size_t>(y) * out.width, img.constScanLine(y), out.width * 4);
  return out;
}

bool renderWindowToPng(HWND hwnd, const std::string& path) {
  Image img = renderWindow(hwnd);
  if (!img.width) return false;
  QImage q(reinterpret_cast<const uchar*>(img.pixels.data()), img.width, img.height, img.width * 4,
           QImage::Format_ARGB32);
  return q.save(QString::fromStdString(path), "PNG");
}

}  // namespace qebo::ui

// The Qt application lives as long as the process; fontconfig and the session bus keep their
// caches to the end: leak checks in programs that draw must not report them.
extern "C" __attribute__((visibility("default"), used)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libdbus-1.so\n";
}

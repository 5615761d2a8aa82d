// The screen test harness: scripted answers to modal windows and the console double.
#include "testsupport/screens.h"

#include <gtest/gtest.h>
#include <oleauto.h>
#include <winapi/winnls.h>

#include "uitest.h"

namespace qebo::test {

namespace {

std::u16string textOfWindow(HWND hwnd) {
  if (!hwnd) return {};
  int n = GetWindowTextLengthW(hwnd);
  std::u16string text(static_cast<size_t>(n) + 1, u'\0');
  GetWindowTextW(hwnd, text.data(), n + 1);
  text.resize(static_cast<size_t>(n));
  return text;
}

std::string utf8(const std::u16string& s) { return qebo::wideToUtf8(s); }

std::u16string bstrText(const VARIANT& v) {
  if (v.vt == VT_BSTR && v.bstrVal) return std::u16string(v.bstrVal, SysStringLen(v.bstrVal));
  VARIANT s;
  VariantInit(&s);
  std::u16string out;
  if (v.vt != VT_ERROR && v.vt != VT_EMPTY &&
      SUCCEEDED(VariantChangeType(&s, const_cast<VARIANT*>(&v), 0, VT_BSTR)) && s.bstrVal)
    out.assign(s.bstrVal, SysStringLen(s.bstrVal));
  VariantClear(&s);
  return out;
}

LONG longOf(const VARIANT& v) {
  VARIANT n;
  VariantInit(&n);
  if (v.vt == VT_ERROR || FAILED(VariantChangeType(&n, const_cast<VARIANT*>(&v), 0, VT_I4))) return 0;
  return n.lVal;
}

HRESULT answerI4(LONG value, VARIANT* out) {
  if (!out) return E_POINTER;
  VariantClear(out);
  out->vt = VT_I4;
  out->lVal = value;
  return S_OK;
}

}  // namespace

std::u16string windowCaption(HWND hwnd) { return textOfWindow(hwnd); }

std::u16string messageBoxText(HWND hwnd) { return textOfWindow(GetDlgItem(hwnd, 0xFFFF)); }

void pressDialogButton(HWND dialog, int id) {
  SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// ---- ModalScript ----------------------------------------------------------------------------

struct ModalScript::Step {
  std::u16string caption;
  std::u16string textPart;
  int button = 0;
  std::function<void(HWND)> action;
};

ModalScript::ModalScript() {
  ui::clearModalHandlers();
  ui::onUnexpectedModal([this](HWND modal) {
    std::u16string caption = windowCaption(modal);
    seen_.push_back(caption);
    ADD_FAILURE() << "unexpected modal window \"" << utf8(caption) << "\" " << utf8(messageBoxText(modal));
    pressDialogButton(modal, IDCANCEL);
    if (IsWindow(modal)) EndDialog(modal, IDCANCEL);
  });
}

ModalScript::~ModalScript() {
  verify();
  ui::onUnexpectedModal({});
  ui::clearModalHandlers();
}

ModalScript& ModalScript::expect(std::u16string caption, int button, std::u16string textPart) {
  steps_.push_back(new Step{std::move(caption), std::move(textPart), button, {}});
  arm();
  return *this;
}

ModalScript& ModalScript::expect(std::u16string caption, std::function<void(HWND)> action) {
  steps_.push_back(new Step{std::move(caption), {}, 0, std::move(action)});
  arm();
  return *this;
}

void ModalScript::arm() {
  ui::onNextModal([this](HWND modal) {
    if (steps_.empty()) return;
    Step* step = steps_.front();
    steps_.pop_front();
    std::u16string caption = windowCaption(modal);
    seen_.push_back(caption);
    EXPECT_EQ(utf8(caption), utf8(step->caption)) << "a modal window other than the one expected";
    if (!step->textPart.empty()) {
      std::u16string text = messageBoxText(modal);
      EXPECT_NE(text.find(step->textPart), std::u16string::npos)
          << "message \"" << utf8(text) << "\" lacks \"" << utf8(step->textPart) << "\"";
    }
    if (step->action)
      step->action(modal);
    else
      pressDialogButton(modal, step->button);
    delete step;
  });
}

void ModalScript::verify() {
  for (Step* step : steps_) {
    ADD_FAILURE() << "the modal window \"" << utf8(step->caption) << "\" never came";
    delete step;
  }
  steps_.clear();
  ui::clearModalHandlers();
}

// ---- ConsoleDouble --------------------------------------------------------------------------

CComPtr<ConsoleDouble> ConsoleDouble::Create() {
  CComObject<ConsoleDouble>* object = nullptr;
  CComObject<ConsoleDouble>::CreateInstance(&object);
  return CComPtr<ConsoleDouble>(object);
}

ConsoleDouble& ConsoleDouble::expectMessage(std::u16string code, LONG answer) {
  expectedMessages_.push_back({std::move(code), answer, {}});
  return *this;
}

ConsoleDouble& ConsoleDouble::expectDialog(std::u16string progId, LONG endCode) {
  expectedDialogs_.push_back({std::move(progId), endCode, {}});
  return *this;
}

ConsoleDouble& ConsoleDouble::expectDialog(std::u16string progId, std::function<LONG()> action) {
  expectedDialogs_.push_back({std::move(progId), 0, std::move(action)});
  return *this;
}

void ConsoleDouble::verify() {
  for (const Expected& e : expectedMessages_)
    ADD_FAILURE() << "the message " << utf8(e.key) << " was never shown";
  for (const Expected& e : expectedDialogs_)
    ADD_FAILURE() << "the dialog " << utf8(e.key) << " was never asked for";
  expectedMessages_.clear();
  expectedDialogs_.clear();
}

STDMETHODIMP ConsoleDouble::MessageBox(VARIANT vtMessage, VARIANT vtTitle, VARIANT vtType,
                                       VARIANT vtPerentWnd, VARIANT* pRetCode) {
  if (!pRetCode) return E_POINTER;
  ShownMessage shown;
  if (vtMessage.vt == (VT_ARRAY | VT_VARIANT) && vtMessage.parray) {
    LONG lo = 0, hi = -1;
    SafeArrayGetLBound(vtMessage.parray, 1, &lo);
    SafeArrayGetUBound(vtMessage.parray, 1, &hi);
    for (LONG i = lo; i <= hi; ++i) {
      VARIANT item;
      VariantInit(&item);
      if (FAILED(SafeArrayGetElement(vtMessage.parray, &i, &item))) return E_INVALIDARG;
      (i == lo ? shown.code : shown.inserts.emplace_back()) = bstrText(item);
      VariantClear(&item);
    }
  } else {
    shown.code = bstrText(vtMessage);
  }
  shown.title = bstrText(vtTitle);
  shown.type = longOf(vtType);
  shown.owner = longOf(vtPerentWnd);
  messages.push_back(shown);
  LONG answer = IDCANCEL;
  if (expectedMessages_.empty()) {
    ADD_FAILURE() << "unexpected message " << utf8(shown.code);
  } else {
    Expected e = std::move(expectedMessages_.front());
    expectedMessages_.pop_front();
    EXPECT_EQ(utf8(shown.code), utf8(e.key)) << "a message other than the one expected";
    answer = e.answer;
  }
  return answerI4(answer, pRetCode);
}

STDMETHODIMP ConsoleDouble::ShowDialog(BSTR bstrProgId, VARIANT, VARIANT* pRetCode) {
  if (!pRetCode) return E_POINTER;
  std::u16string progId =
      bstrProgId ? std::u16string(bstrProgId, SysStringLen(bstrProgId)) : std::u16string();
  dialogs.push_back(progId);
  LONG answer = IDCANCEL;
  if (expectedDialogs_.empty()) {
    ADD_FAILURE() << "unexpected dialog " << utf8(progId);
  } else {
    Expected e = std::move(expectedDialogs_.front());
    expectedDialogs_.pop_front();
    EXPECT_EQ(utf8(progId), utf8(e.key)) << "a dialog other than the one expected";
    answer = e.action ? e.action() : e.answer;
  }
  return answerI4(answer, pRetCode);
}

STDMETHODIMP ConsoleDouble::Navigate(BSTR bstrProgId, VARIANT, VARIANT) {
  navigation.push_back(bstrProgId ? std::u16string(bstrProgId, SysStringLen(bstrProgId)) : std::u16string());
  return S_OK;
}

STDMETHODIMP ConsoleDouble::Notify(LONG MessageId, VARIANT) {
  notices.push_back(MessageId);
  return S_OK;
}

}  // namespace qebo::test

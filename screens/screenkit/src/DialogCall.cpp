// The launchers' helpers and the wizard sheet.
#include "screenkit/CLCDialogCallBase.h"

#include <oleauto.h>

namespace qebo::screenkit {

HWND ClassLibraryOwner() {
  HWND active = ::GetActiveWindow();
  if (!active) return nullptr;
  HWND top = ::GetAncestor(active, GA_ROOT);
  HWND popup = ::GetLastActivePopup(top ? top : active);
  return popup ? popup : top;
}

bool ParentFromVariant(const VARIANT& v, HWND* parent) {
  if (v.vt == VT_ERROR) {
    *parent = ::GetDesktopWindow();
    return true;
  }
  VARIANT n;
  VariantInit(&n);
  if (FAILED(VariantChangeType(&n, const_cast<VARIANT*>(&v), 0, VT_I4))) return false;
  *parent = LongToHandle32(n.lVal);
  return true;
}

HRESULT AnswerI4(LONG result, VARIANT* pRetCode) {
  if (!pRetCode) return E_POINTER;
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = result;
  return VariantCopy(pRetCode, &v);
}

}  // namespace qebo::screenkit

INT_PTR CALLBACK CLCPropertyPageBase::PageProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* self = static_cast<CLCPropertyPageBase*>(qebo::ui::atl::boundObject(hwnd));
  if (msg == WM_INITDIALOG) {
    auto* desc = reinterpret_cast<const PROPSHEETPAGEW*>(lParam);
    self = desc ? reinterpret_cast<CLCPropertyPageBase*>(desc->lParam) : nullptr;
    if (!self) return FALSE;
    self->m_hWnd = hwnd;
    qebo::ui::atl::bindObject(hwnd, self);
  }
  if (!self) return FALSE;
  MSG current{hwnd, msg, wParam, lParam, 0, {0, 0}};
  const MSG* previous = self->m_pCurrentMsg;
  self->m_pCurrentMsg = &current;
  LRESULT result = 0;
  BOOL handled = self->ProcessWindowMessage(hwnd, msg, wParam, lParam, result, 0);
  self->m_pCurrentMsg = previous;
  if (msg == WM_NCDESTROY) {
    qebo::ui::atl::unbindObject(hwnd);
    self->m_hWnd = nullptr;
    return FALSE;
  }
  if (!handled) return FALSE;
  if (msg == WM_INITDIALOG) return static_cast<INT_PTR>(result);
  ::SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, result);
  return TRUE;
}

INT_PTR CLCPropertySheet::DoModal(HWND owner) {
  std::vector<PROPSHEETPAGEW> pages(m_pages.size());
  for (size_t i = 0; i < m_pages.size(); ++i) {
    PROPSHEETPAGEW& p = pages[i];
    p.dwSize = sizeof p;
    p.dwFlags = m_pages[i]->PageFlags();
    p.hInstance = m_pages[i]->TemplateModule();
    p.pszTemplate = MAKEINTRESOURCEW(m_pages[i]->TemplateId());
    p.pfnDlgProc = &CLCPropertyPageBase::PageProc;
    p.lParam = reinterpret_cast<LPARAM>(m_pages[i]);
  }
  PROPSHEETHEADERW header{};
  header.dwSize = sizeof header;
  header.dwFlags = m_flags | PSH_PROPSHEETPAGE;
  header.hwndParent = owner;
  header.pszCaption = m_caption.c_str();
  header.nPages = static_cast<UINT>(pages.size());
  header.ppsp = pages.data();
  INT_PTR result = ::PropertySheetW(&header);
  if (result < 0) return -1;
  return result > 0 ? IDOK : IDCANCEL;
}

#pragma once
// The manager in-process for the fuzz targets: documents come from the XML document object
// linked into the program, error boxes are not shown, members are called by name.
#include <atlbase.h>
#include <qbcommon.h>
#include <uitest.h>
#include <winuser.h>

#include <initializer_list>
#include <vector>

#include "CLCMSXML.h"
#include "Dom.h"
#include "XmlNode.h"

namespace qebo::qbreportdom::fuzz {

inline HRESULT NewDocument(IDispatch** document) {
  *document = msxml::Document::create();
  return S_OK;
}

// Answers every error box the members show.
inline void AnswerBoxes() {
  ui::onNextModal([](HWND box) {
    EndDialog(box, IDOK);
    AnswerBoxes();
  });
}

inline CComPtr<IDispatch> NewManager() {
  static const bool ready = [] {
    XmlNode::SetFactory(&NewDocument);
    CLCLOG::SetErrorInfo(0);
    AnswerBoxes();
    return true;
  }();
  (void)ready;
  CComObject<CLCMSXML>* object = nullptr;
  CComObject<CLCMSXML>::CreateInstance(&object);
  CComPtr<IDispatch> manager(static_cast<CLIMSXML*>(object));
  return manager;
}

inline HRESULT Call(IDispatch* object, const char16_t* name, std::initializer_list<CComVariant> args,
                    CComVariant* result = nullptr) {
  LPOLESTR names[] = {const_cast<LPOLESTR>(name)};
  DISPID id = DISPID_UNKNOWN;
  if (!object || FAILED(object->GetIDsOfNames(IID_NULL, names, 1, 0, &id))) return E_FAIL;
  std::vector<VARIANT> reversed;
  for (auto it = args.end(); it != args.begin();) reversed.push_back(*--it);
  DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), nullptr, static_cast<UINT>(reversed.size()),
                    0};
  CComVariant ignored;
  if (result) result->Clear();
  return object->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &params, result ? result : &ignored, nullptr,
                        nullptr);
}

}  // namespace qebo::qbreportdom::fuzz

#include "CLCNamingManager.h"

#include "NameSequence.h"

namespace qebo::qbcabinet {
namespace {
constexpr LPCOLESTR kSource = u"pfj.CLCNamingManager";

const char16_t* TableName(LONG type) {
  if (type & CL_CONTAINER_STATEMENT) return u"申告等名称管理";
  if (type & CL_CONTAINER_REPORT) return u"帳票名称管理";
  if (type & CL_CONTAINER_ATTACHMENT) return u"添付書類名称管理";
  if (type & CL_CONTAINER_TRASHBOX) return u"ごみ箱名称管理";
  return nullptr;
}
}  // namespace

STDMETHODIMP CLCNamingManager::Initialize(BSTR bsRev, IDispatch* pCabinet) {
  // The naming manager keeps its own reference; the caller releases its own as usual.
  cabinet_ = pCabinet ? CComQIPtr<CLIItem>(pCabinet) : CComPtr<CLIItem>();
  auto rev = BstrView(bsRev);
  tables_ = bsRev && !rev.empty() && rev != u"1.0.0.0" && rev != u"1.0.0.1";
  return S_OK;
}

STDMETHODIMP CLCNamingManager::CreateNamedItem(BSTR bstrName, IDispatch* pContainer,
                                               CL_CONTAINER_TYPE ContainerType, IDispatch** ppItem) {
  if (!ppItem || !bstrName || !pContainer) {
    QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
    return E_INVALIDARG;
  }
  *ppItem = nullptr;
  CComPtr<CLIContainer> container;
  HRESULT hr = pContainer->QueryInterface(__uuidof(CLIContainer), reinterpret_cast<void**>(&container));
  if (FAILED(hr)) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr);
    return hr;
  }
  return Guard(kSource, [&]() -> HRESULT {
    std::u16string_view name = BstrView(bstrName);
    int32_t counter = 1;
    CComPtr<CLIContainer> table;
    CComPtr<CLIItem> entry;
    const char16_t* tableName = TableName(ContainerType);
    if (tables_ && !(ContainerType & CL_CONTAINER_UNKNOWN) && tableName) {
      CComPtr<IDispatch> parentDisp;
      container->get_Parent(&parentDisp);
      CComPtr<CLIItem> parent = CComQIPtr<CLIItem>(parentDisp);
      if (!parentDisp && (ContainerType & (CL_CONTAINER_STATEMENT | CL_CONTAINER_TRASHBOX)))
        parent = cabinet_;
      if (parent) {
        CComBSTR n = TextBstr(tableName);
        CComVariant v;
        if (SUCCEEDED(parent->GetValue(n, &v)) && v.vt == VT_DISPATCH && v.pdispVal)
          table = CComQIPtr<CLIContainer>(v.pdispVal);
      }
      if (table) {
        CComPtr<IDispatch> found;
        if (SUCCEEDED(table->GetItem(bstrName, &found))) entry = CComQIPtr<CLIItem>(found);
        if (entry) {
          CComBSTR count = TextBstr(u"個数");
          CComVariant v;
          entry->GetValue(count, &v);
          if (v.vt == VT_I4) {
            counter = v.lVal + 1;
          } else if (v.vt == VT_BSTR) {
            if (!CounterFromText(BstrView(v.bstrVal), counter)) return DISP_E_TYPEMISMATCH;
          }
        }
      }
    }
    // A name is free when the container answers that it has no such child; a child it
    // holds but cannot hand out (its own file unreadable) still takes the name.
    FreeName free = FindFreeName(name, counter, [&](std::u16string_view candidate) {
      CComBSTR c = TextBstr(candidate);
      CComPtr<IDispatch> found;
      return container->GetItem(c, &found) != E_INVALIDARG;
    });
    CComBSTR chosen = TextBstr(free.name);
    hr = container->CreateItem(chosen, ppItem);
    if (FAILED(hr)) {
      QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr);
      return hr;
    }
    if (table) {
      if (!entry) {
        CComPtr<IDispatch> made;
        hr = table->CreateItem(bstrName, &made);
        if (SUCCEEDED(hr)) entry = CComQIPtr<CLIItem>(made);
        if (!entry) {
          QEBO_LOG(CLLOG_ERRTYPE_FAIL, FAILED(hr) ? hr : E_NOINTERFACE);
          return FAILED(hr) ? hr : E_NOINTERFACE;
        }
      }
      CComBSTR count = TextBstr(u"個数");
      entry->SetValue(count, CComVariant(static_cast<int>(free.number)));
    }
    return S_OK;
  });
}

}  // namespace qebo::qbcabinet

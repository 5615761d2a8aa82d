#include "CLCNamingManager.h"

#include "NameSequence.h"

namespace qebo::cabinet {
namespace {
constexpr const char* kSource = "CLCNamingManager";
constexpr const char* kWhere = "CLCNamingManager::CreateNamedItem";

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
  cabinet_ = pCabinet ? Ptr<IDispatch>(pCabinet).As<CLIItem>() : Ptr<CLIItem>();
  auto rev = View(bsRev);
  tables_ = bsRev && !rev.empty() && rev != u"1.0.0.0" && rev != u"1.0.0.1";
  return S_OK;
}

STDMETHODIMP CLCNamingManager::CreateNamedItem(BSTR bstrName, IDispatch* pContainer,
                                               CL_CONTAINER_TYPE ContainerType, IDispatch** ppItem) {
  if (!ppItem || !bstrName || !pContainer) {
    CabinetLog(3, kSource, kWhere);
    return E_INVALIDARG;
  }
  *ppItem = nullptr;
  Ptr<CLIContainer> container;
  HRESULT hr = pContainer->QueryInterface(__uuidof(CLIContainer), reinterpret_cast<void**>(container.out()));
  if (FAILED(hr)) {
    CabinetLog(8, kSource, kWhere);
    return hr;
  }
  return Guard(kSource, kWhere, [&]() -> HRESULT {
    std::u16string_view name = View(bstrName);
    int32_t counter = 1;
    Ptr<CLIContainer> table;
    Ptr<CLIItem> entry;
    const char16_t* tableName = TableName(ContainerType);
    if (tables_ && !(ContainerType & CL_CONTAINER_UNKNOWN) && tableName) {
      Ptr<IDispatch> parentDisp;
      container->get_Parent(parentDisp.out());
      Ptr<CLIItem> parent = parentDisp.As<CLIItem>();
      if (!parentDisp && (ContainerType & (CL_CONTAINER_STATEMENT | CL_CONTAINER_TRASHBOX)))
        parent = cabinet_;
      if (parent) {
        Bstr n(tableName);
        Variant v;
        if (SUCCEEDED(parent->GetValue(n.get(), v.out())) && v.get().vt == VT_DISPATCH && v.get().pdispVal)
          table = Ptr<IDispatch>(v.get().pdispVal).As<CLIContainer>();
      }
      if (table) {
        Ptr<IDispatch> found;
        if (SUCCEEDED(table->GetItem(bstrName, found.out()))) entry = found.As<CLIItem>();
        if (entry) {
          Bstr count(u"個数");
          Variant v;
          entry->GetValue(count.get(), v.out());
          if (v.get().vt == VT_I4) {
            counter = v.get().lVal + 1;
          } else if (v.get().vt == VT_BSTR) {
            if (!CounterFromText(View(v.get().bstrVal), counter)) return DISP_E_TYPEMISMATCH;
          }
        }
      }
    }
    // A name is free when the container answers that it has no such child; a child it
    // holds but cannot hand out (its own file unreadable) still takes the name.
    FreeName free = FindFreeName(name, counter, [&](std::u16string_view candidate) {
      Bstr c(candidate);
      Ptr<IDispatch> found;
      return container->GetItem(c.get(), found.out()) != E_INVALIDARG;
    });
    Bstr chosen(free.name);
    hr = container->CreateItem(chosen.get(), ppItem);
    if (FAILED(hr)) {
      CabinetLog(8, kSource, kWhere);
      return hr;
    }
    if (table) {
      if (!entry) {
        Ptr<IDispatch> made;
        hr = table->CreateItem(bstrName, made.out());
        if (SUCCEEDED(hr)) entry = made.As<CLIItem>();
        if (!entry) {
          CabinetLog(8, kSource, kWhere);
          return FAILED(hr) ? hr : E_NOINTERFACE;
        }
      }
      Bstr count(u"個数");
      entry->SetValue(count.get(), Variant::Number(free.number).get());
    }
    return S_OK;
  });
}

}  // namespace qebo::cabinet

// Restoring an item of the trash box by its location, and the report items of a statement:
// lookup by form, status, and the queries of the import.
#include <array>

#include "CLCResourceManager.h"
#include "ResourceSupport.h"

namespace qebo::qbcabinet {
namespace {

constexpr LPCOLESTR kSource = u"pfj.CLCResourceManager";

enum class StepKind { None, Container, Item, Invalid };
struct Step {
  StepKind kind = StepKind::None;
  std::u16string name;
};

// Reads one step of a location from the front of `rest`.
Step ReadStep(std::u16string_view& rest) {
  if (rest.empty()) return {};
  Step step;
  if (rest.starts_with(u"Container:'")) {
    step.kind = StepKind::Container;
    rest.remove_prefix(11);
  } else if (rest.starts_with(u"Item:'")) {
    step.kind = StepKind::Item;
    rest.remove_prefix(6);
  } else {
    return {StepKind::Invalid, {}};
  }
  size_t end = rest.find(u"'/");
  if (end != std::u16string_view::npos) {
    step.name = rest.substr(0, end);
    rest.remove_prefix(end + 2);
  } else {
    step.name = rest.substr(0, rest.empty() ? 0 : rest.size() - 1);
    rest = {};
  }
  return step;
}

[[noreturn]] void InvalidLocation() { ThrowError(E_INVALIDARG, u"指定されたロケーションが不正です。"); }

// The items of a container in index order; stops when `visit` answers true.
template <class Visit>
void ForEachItem(CLIContainer* container, Visit visit) {
  LONG count = 0;
  ThrowIfFailed(container->get_Count(&count));
  for (LONG i = 0; i < count; ++i) {
    CComPtr<IDispatch> item;
    ThrowIfFailed(container->Item(i, &item));
    if (visit(item.p)) return;
  }
}

// The report items of a statement's report container.
template <class Visit>
void ForEachReport(IDispatch* statement, Visit visit) {
  CComVariant held;
  CComQIPtr<CLIItem> item(statement);
  if (!item) ThrowError(E_POINTER);
  ThrowIfFailed(item->GetValue(TextBstr(u"帳票等管理"), &held));
  CComQIPtr<CLIContainer> reports(held.vt == VT_DISPATCH ? held.pdispVal : nullptr);
  if (!reports) ThrowError(E_POINTER);
  ForEachItem(reports, visit);
}

// The items of a report manager.
template <class Visit>
void ForEachManagedReport(IDispatch* manager, Visit visit) {
  CComQIPtr<CLIContainer> reports(manager);
  if (!reports) ThrowError(E_INVALIDARG);
  ForEachItem(reports, visit);
}

}  // namespace

STDMETHODIMP CLCResourceManager::RestoreItem(BSTR bstrLocation, BSTR bstrXml, VARIANT vtOverwrite) {
  return com::Guard(kSource, [&] {
    std::u16string_view rest = BstrView(bstrLocation);
    if (ReadStep(rest).kind != StepKind::Item) InvalidLocation();
    LONG mode = 1;
    if (!(vtOverwrite.vt == VT_ERROR && vtOverwrite.scode == DISP_E_PARAMNOTFOUND)) {
      CComVariant n;
      if (vtOverwrite.vt == VT_EMPTY)
        mode = 0;
      else if (SUCCEEDED(VariantChangeType(&n, &vtOverwrite, 0, VT_I4)))
        mode = n.lVal;
      else
        ThrowError(E_INVALIDARG);
    }
    CComPtr<CLIItem> item = cabinet_;
    CComPtr<CLIContainer> container;
    auto containerOf = [&](const std::u16string& name) {
      if (!item) ThrowError(E_POINTER);
      CComVariant v;
      ThrowIfFailed(item->GetValue(TextBstr(name), &v));
      if (v.vt == VT_EMPTY) InvalidLocation();
      CComQIPtr<CLIContainer> c(v.vt == VT_DISPATCH ? v.pdispVal : nullptr);
      if (!c) ThrowError(E_POINTER);
      return CComPtr<CLIContainer>(c);
    };
    for (;;) {
      Step step = ReadStep(rest);
      if (!rest.empty()) {
        if (step.kind == StepKind::Container) {
          container = containerOf(step.name);
        } else if (step.kind == StepKind::Item) {
          if (!container) ThrowError(E_POINTER);
          CComPtr<IDispatch> found;
          if (container->GetItem(TextBstr(step.name), &found) != S_OK || !found) InvalidLocation();
          item = CComQIPtr<CLIItem>(found);
          if (!item) ThrowError(E_POINTER);
        } else {
          InvalidLocation();
        }
        continue;
      }
      if (mode == 0) return S_OK;
      if (step.kind == StepKind::Container) {
        auto target = containerOf(step.name);
        LONG count = 0;
        ThrowIfFailed(target->get_Count(&count));
        if (count != 0 && mode != 2)
          ThrowError(HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS), u"指定されたコンテナはすでに存在しています。");
        target->FromXmlString(bstrXml);
        return S_OK;
      }
      if (step.kind == StepKind::Item) {
        if (!container) ThrowError(E_POINTER);
        CComPtr<IDispatch> found;
        CComBSTR name = TextBstr(step.name);
        if (container->GetItem(name, &found) == S_OK && found) {
          if (mode != 2)
            ThrowError(HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS),
                       u"指定されたアイテムはすでに存在しています。");
        } else {
          found.Release();
          ThrowIfFailed(container->CreateItem(name, &found));
        }
        CComQIPtr<CLIItem> target(found);
        if (!target) ThrowError(E_POINTER);
        target->FromXmlString(bstrXml);
        return S_OK;
      }
      InvalidLocation();
    }
  });
}

STDMETHODIMP CLCResourceManager::SearchReportName(IDispatch* pStatement, BSTR bstrReportID, BSTR bstrXtxIDs,
                                                  LONG* lpStatus, BSTR* pReportName) {
  if (!pStatement || !pReportName || !lpStatus) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, 0);
    return E_POINTER;
  }
  *lpStatus = -1;
  *pReportName = nullptr;
  std::u16string found;
  HRESULT hr = com::Guard(kSource, [&] {
    const std::u16string_view id = BstrView(bstrReportID), ids = BstrView(bstrXtxIDs);
    for (const auto& [key, kind] : {std::pair{u"様式ID", 0}, {u"次葉ID", 1}}) {
      const auto value = key;
      const LONG status = kind;
      ForEachReport(pStatement, [&](IDispatch* report) {
        if (ItemText(report, value) != id || ItemText(report, u"順序数").find(ids) == std::u16string::npos)
          return false;
        CComBSTR name;
        ThrowIfFailed(CComQIPtr<CLIItem>(report)->get_Name(&name));
        found = BstrView(name);
        *lpStatus = status;
        return true;
      });
      if (*lpStatus != -1) break;
    }
    return S_OK;
  });
  if (FAILED(hr)) return E_FAIL;
  *pReportName = MakeBstr(found);
  return S_OK;
}

STDMETHODIMP CLCResourceManager::SetActiveReportStatus(IDispatch* pActveReport, LONG lStatus) {
  if (!pActveReport) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 3);
    return E_INVALIDARG;
  }
  return com::Guard(kSource, [&] {
    const LONG current = ItemNumber(pActveReport, u"ステータス");
    if (current == 13) return S_OK;
    if (current == 11) {
      const std::u16string formId = ItemText(pActveReport, u"様式ID");
      LONG detailed = 0;
      ThrowIfFailed(IsDetailedStatement(TextBstr(formId), &detailed));
      if (detailed == 1 || formId == u"HOT010") return S_OK;
    }
    LONG status = lStatus;
    if (!ItemText(pActveReport, u"CSVデータ").empty()) {
      switch (lStatus) {
        case 1:
          status = 10;
          break;
        case 2:
          status = 11;
          break;
        case 3:
          status = 12;
          break;
        case 8:
          status = 13;
          break;
        default:
          break;
      }
    }
    SetItemValue(pActveReport, u"ステータス", CComVariant(status));
    return S_OK;
  });
}

STDMETHODIMP CLCResourceManager::IsDetailedStatement(BSTR bsReportId, LONG* pbRes) {
  if (!pbRes) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 3);
    return E_INVALIDARG;
  }
  static constexpr std::array<std::u16string_view, 16> kDetailed = {
      u"HOI010", u"HOI020", u"HOI030", u"HOI040", u"HOI050", u"HOI060", u"HOI070", u"HOI080",
      u"HOI090", u"HOI100", u"HOI110", u"HOI120", u"HOI130", u"HOI141", u"HOI150", u"HOI160"};
  *pbRes = 0;
  for (auto id : kDetailed)
    if (BstrView(bsReportId) == id) *pbRes = 1;
  return S_OK;
}

STDMETHODIMP CLCResourceManager::IsExistingCsvReport(IDispatch* pReportManager, LONG* pbRes) {
  if (!pbRes || !pReportManager) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 3);
    return E_INVALIDARG;
  }
  *pbRes = 0;
  return com::Guard(kSource, [&] {
    ForEachManagedReport(pReportManager, [&](IDispatch* report) {
      if (ItemNumber(report, u"帳票種別ノード作成用") != 8) return false;
      *pbRes = 1;
      return true;
    });
    return S_OK;
  });
}

STDMETHODIMP CLCResourceManager::IsExistingReportId(IDispatch* pReportManager, BSTR bsReportId, LONG* pbRes) {
  if (!pbRes || !pReportManager || BstrView(bsReportId).empty()) {
    QEBO_LOG(CLLOG_ERRTYPE_FAIL, 3);
    return E_INVALIDARG;
  }
  *pbRes = 0;
  return com::Guard(kSource, [&] {
    ForEachManagedReport(pReportManager, [&](IDispatch* report) {
      if (ItemText(report, u"様式ID") != BstrView(bsReportId)) return false;
      *pbRes = 1;
      return true;
    });
    return S_OK;
  });
}

}  // namespace qebo::qbcabinet

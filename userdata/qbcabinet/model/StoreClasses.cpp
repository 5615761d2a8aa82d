#include "StoreClasses.h"

#include "CLCAppIni.h"
#include "CLCNamingManager.h"

#include <array>

namespace qebo::cabinet {

bool CompareRevision(std::u16string_view a, std::u16string_view b, int& order) {
  auto parse = [](std::u16string_view s, std::array<uint32_t, 4>& parts) {
    size_t i = 0;
    for (int p = 0; p < 4; ++p) {
      if (i >= s.size() || s[i] < u'0' || s[i] > u'9') return false;
      uint64_t n = 0;
      while (i < s.size() && s[i] >= u'0' && s[i] <= u'9') {
        n = n * 10 + (s[i++] - u'0');
        if (n > 0xFFFFFFFFu) return false;
      }
      parts[p] = static_cast<uint32_t>(n);
      if (p < 3) {
        if (i >= s.size() || s[i] != u'.') return false;
        ++i;
      }
    }
    return i == s.size();
  };
  std::array<uint32_t, 4> x{}, y{};
  if (!parse(a, x) || !parse(b, y)) return false;
  order = x < y ? -1 : (x > y ? 1 : 0);
  return true;
}

STDMETHODIMP CLCCabinet::FromXmlString(BSTR bstrXml) {
  return Guard("CLCCabinet", "CLCItemBase::FromXmlString", [&]() -> HRESULT {
    Bstr progId;
    HRESULT hr = LoadFromXml(bstrXml, &progId);
    // A text whose root names another class is not a user file, however far it read.
    if (progId.get() && progId.view() != u"pfj.CLCCabinet.1") {
      // Not a user file: nothing of it is kept.
      ForgetChildren();
      values_ = std::make_unique<ValueMap>();
      InitValues();
      return STG_E_INVALIDHEADER;
    }
    ThrowIfFailed(hr);
    if (!progId.get()) {
      ForgetChildren();
      values_ = std::make_unique<ValueMap>();
      InitValues();
      return STG_E_INVALIDHEADER;
    }
    std::u16string revision;
    ThrowIfFailed(VariantToText(values_->Find(u"リビジョン")->get(), revision));
    int order = 0;
    if (!CompareRevision(revision, kUserFileRevision, order)) return E_FAIL;
    AttachChildren();
    loaded_ = true;
    return order > 0 ? STG_E_NOTCURRENT : S_OK;
  });
}

STDMETHODIMP CLCCabinet::get_Parent(IDispatch** pVal) {
  if (!pVal) {
    CabinetLog(5, "CLCCabinet", "CLCCabinet::get_Parent");
    return E_POINTER;
  }
  *pVal = parent_;
  if (!parent_) return S_FALSE;
  parent_->AddRef();
  return S_OK;
}

STDMETHODIMP CLCCabinet::put_Parent(IDispatch* newVal) {
  Ptr<IUnknown> identity;
  if (newVal) newVal->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void**>(identity.out()));
  parent_ = newVal;
  parentIdentity_ = identity.get();
  Guard("CLCCabinet", "CLCCabinet::put_Parent", [&] {
    AttachChildren();
    return S_OK;
  });
  return S_OK;
}

namespace {

template <class T>
IDispatch* Make() {
  try {
    IDispatch* d = nullptr;
    T::template CreateInstance<IDispatch>(&d);
    return d;
  } catch (...) {
    return nullptr;
  }
}

}  // namespace

std::span<const StoreClass> StoreClasses() {
  static const StoreClass classes[] = {
      {"CLCCabinet", CLSID_CLCCabinet, u"pfj.CLCCabinet.1", &Make<CLCCabinet>},
      {"CLCProfile", CLSID_CLCProfile, u"pfj.CLCProfile.1", &Make<CLCProfile>},
      {"CLCProfileContent", CLSID_CLCProfileContent, u"pfj.CLCProfileContent.1", &Make<CLCProfileContent>},
      {"CLCProfileContentForKS", CLSID_CLCProfileContentForKS, u"pfj.CLCProfileContentForKS.1",
       &Make<CLCProfileContentForKS>},
      {"CLCCertificate", CLSID_CLCCertificate, u"pfj.CLCCertificate.1", &Make<CLCCertificate>},
      {"CLCStatement", CLSID_CLCStatement, u"pfj.CLCStatement.1", &Make<CLCStatement>},
      {"CLCReport", CLSID_CLCReport, u"pfj.CLCReport.1", &Make<CLCReport>},
      {"CLCAttachedItem", CLSID_CLCAttachedItem, u"pfj.CLCAttachedItem.1", &Make<CLCAttachedItem>},
      {"CLCSignature", CLSID_CLCSignature, u"pfj.CLCSignature.1", &Make<CLCSignature>},
      {"CLCFolder", CLSID_CLCFolder, u"pfj.CLCFolder.1", &Make<CLCFolder>},
      {"CLCSubFolderItem", CLSID_CLCSubFolderItem, u"pfj.CLCSubFolderItem.1", &Make<CLCSubFolderItem>},
      {"CLCTrashItem", CLSID_CLCTrashItem, u"pfj.CLCTrashItem.1", &Make<CLCTrashItem>},
      {"CLCItemName", CLSID_CLCItemName, u"pfj.CLCItemName.1", &Make<CLCItemName>},
      {"CLCMenuItem", CLSID_CLCMenuItem, u"pfj.CLCMenuItem.1", &Make<CLCMenuItem>},
      {"CLCProfileManager", CLSID_CLCProfileManager, u"pfj.CLCProfileManager.1", &Make<CLCProfileManager>},
      {"CLCStatementManager", CLSID_CLCStatementManager, u"pfj.CLCStatementManager.1",
       &Make<CLCStatementManager>},
      {"CLCReportManager", CLSID_CLCReportManager, u"pfj.CLCReportManager.1", &Make<CLCReportManager>},
      {"CLCAttachedManager", CLSID_CLCAttachedManager, u"pfj.CLCAttachedManager.1",
       &Make<CLCAttachedManager>},
      {"CLCSignatureManager", CLSID_CLCSignatureManager, u"pfj.CLCSignatureManager.1",
       &Make<CLCSignatureManager>},
      {"CLCFolderManager", CLSID_CLCFolderManager, u"pfj.CLCFolderManager.1", &Make<CLCFolderManager>},
      {"CLCSubFolder", CLSID_CLCSubFolder, u"pfj.CLCSubFolder.1", &Make<CLCSubFolder>},
      {"CLCMailBox", CLSID_CLCMailBox, u"pfj.CLCMailBox.1", &Make<CLCMailBox>},
      {"CLCTrashBox", CLSID_CLCTrashBox, u"pfj.CLCTrashBox.1", &Make<CLCTrashBox>},
      {"CLCNameManager", CLSID_CLCNameManager, u"pfj.CLCNameManager.1", &Make<CLCNameManager>},
      {"CLCMenuManager", CLSID_CLCMenuManager, u"pfj.CLCMenuManager.1", &Make<CLCMenuManager>},
      {"CLCNamingManager", CLSID_CLCNamingManager, u"pfj.NamingManager.1", &Make<CLCNamingManager>},
      {"CLCAppIni", CLSID_CLCAppIni, u"pfj.CLCAppIni.1", &Make<CLCAppIni>},
  };
  return classes;
}

}  // namespace qebo::cabinet

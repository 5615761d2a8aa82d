#include "CLCCabinet.h"

#include <array>

namespace qebo::qbcabinet {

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

HRESULT CLCCabinet::Load(const Source& source) {
  return Guard(u"pfj.CLCCabinet", [&]() -> HRESULT {
    CComBSTR progId;
    HRESULT hr = LoadFromXml(source, &progId);
    // A text whose root names another class is not a user file, however far it read.
    if (progId && BstrView(progId) != u"pfj.CLCCabinet.1") {
      // Not a user file: nothing of it is kept.
      ForgetChildren();
      InitValues();
      return STG_E_INVALIDHEADER;
    }
    ThrowIfFailed(hr);
    if (!progId) {
      ForgetChildren();
      InitValues();
      return STG_E_INVALIDHEADER;
    }
    std::u16string revision;
    ThrowIfFailed(VariantToText(*values_->Find(u"リビジョン"), revision));
    int order = 0;
    if (!CompareRevision(revision, kUserFileRevision, order)) return E_FAIL;
    AttachChildren();
    loaded_ = true;
    return order > 0 ? STG_E_NOTCURRENT : S_OK;
  });
}

STDMETHODIMP CLCCabinet::get_Parent(IDispatch** pVal) {
  if (!pVal) {
    QEBO_LOG(CLLOG_ERRTYPE_POINTER, E_POINTER);
    return E_POINTER;
  }
  *pVal = parent_;
  if (!parent_) return S_FALSE;
  parent_->AddRef();
  return S_OK;
}

STDMETHODIMP CLCCabinet::put_Parent(IDispatch* newVal) {
  CComPtr<IUnknown> identity;
  if (newVal) newVal->QueryInterface(__uuidof(IUnknown), reinterpret_cast<void**>(&identity));
  parent_ = newVal;
  parentIdentity_ = identity;
  Guard(u"pfj.CLCCabinet", [&] {
    AttachChildren();
    return S_OK;
  });
  return S_OK;
}

}  // namespace qebo::qbcabinet

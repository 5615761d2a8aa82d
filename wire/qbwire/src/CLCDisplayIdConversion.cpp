#include "CLCDisplayIdConversion.h"

#include <comdef.h>
#include <com/text.h>

#include <iterator>

#include "OutputErrorLog.h"

namespace qebo::qbwire {

namespace {

struct Row {
  const char16_t* id;
  const char16_t* target;  // null: the id itself
};

constexpr Row kRows[] = {
    // Screens and dialog launchers of the client.
    {u"SU00S010", u"pfj.CLCA051Call"},
    {u"SU00S030", u"pfj.CLCI010Call"},
    {u"SU00S040", u"pfj.CLCA111Call"},
    {u"SU00S050", u"pfj.CLCG020_050Call"},
    {u"SU00S060", u"pfj.CLCK011Call"},
    {u"SU00S070", u"pfj.CLCG010"},
    {u"SU00S080", u"pfj.CLCG020Call"},
    {u"SU00S090", u"pfj.CLCK010"},
    {u"SU00S100", u"pfj.CLCK020"},
    {u"SU00S110", u"pfj.CLCL050"},
    {u"SU00S120", u"pfj.CLCL020"},
    {u"SU00S140", u"pfj.CLCK070Call"},
    {u"SU00S150", u"pfj.CLCL080Call"},
    {u"SU00S160", u"pfj.CLCI030Call"},
    {u"SU00S200", u"pfj.CLCG011Call"},
    {u"SU00S210", u"pfj.CLCA111Call"},
    {u"SU00S250", u"pfj.CLCA500Call"},
    {u"SU00S280", u"pfj.CLCK040Call"},
    {u"SU00S300", u"pfj.CLCL090Call"},
    {u"SU00S330", u"pfj.CLCI060Call"},
    {u"SU00S340", u"pfj.CLCA055Call"},
    {u"SU00S350", u"pfj.CLCA056Call"},
    {u"SU00S360", u"pfj.CLCI050Call"},
    {u"SU00S400", u"pfj.CLCG011Call"},
    {u"SU00S420", u"pfj.CLCG020Call"},
    {u"SU00S430", u"pfj.CLCG010"},
    {u"SU00S450", u"pfj.CLCG020Call"},
    {u"SU00S490", u"pfj.CLCK150"},
    {u"SU00S970", u"pfj.CLCL110Call"},
    {u"SU00S980", u"pfj.CLCL120Call"},
    {u"SU00SA10", u"pfj.CLCK400"},
    {u"SU00SA20", u"pfj.CLCK410"},
    {u"SU00SA30", u"pfj.CLCK411"},
    {u"SU00SB10", u"pfj.CLCK420"},
    {u"SU00SB20", u"pfj.CLCK421"},
    {u"SU00SB30", u"pfj.CLCK422"},
    {u"SU00SB40", u"pfj.CLCK430"},
    {u"SU00SB50", u"pfj.CLCK431"},
    {u"SU00SB60", u"pfj.CLCK432"},
    {u"SU00SG10", u"pfj.CLCK412"},
    {u"SU00SG20", u"pfj.CLCK413"},
    {u"SU00SI10", u"pfj.CLCK440"},
    {u"SU00SI20", u"pfj.CLCK441"},
    {u"SU00SI30", u"pfj.CLCK442"},
    {u"SU00SJ10", u"pfj.CLCK501"},
    {u"SU00SK10", u"pfj.CLCK450"},
    {u"SU00SK20", u"pfj.CLCK451"},
    {u"SU00SK30", u"pfj.CLCK452"},
    {u"SU00SM10", u"pfj.CLCK460"},
    {u"SU00SM20", u"pfj.CLCK461"},
    {u"SU00SM30", u"pfj.CLCK462"},
    {u"SU00SO10", u"pfj.CLCK401"},
    // Pseudo targets.
    {u"SU00S020", u"PFJ_MENU"},
    {u"SU00S180", u"PFJ_CLOSED"},
    {u"SU00S190", u"PFJ_MESSAGE"},
    // Replies the caller handles by id.
    {u"JSON", nullptr},
    {u"SU00S660", nullptr},
    {u"SU00S670", nullptr},
    {u"SU00S680", nullptr},
    {u"SU00S690", nullptr},
    {u"SU00S750", nullptr},
    {u"SU00S760", nullptr},
    {u"SU00S770", nullptr},
    {u"SU00S780", nullptr},
    {u"SU00S790", nullptr},
    {u"SU00S800", nullptr},
    {u"SU00S810", nullptr},
    {u"SU00S820", nullptr},
    {u"SU00S830", nullptr},
    {u"SU00S870", nullptr},
    {u"SU00S880", nullptr},
    {u"SU00S890", nullptr},
    {u"SU00S900", nullptr},
    {u"SU00S910", nullptr},
    {u"SU00S920", nullptr},
    {u"SU00S930", nullptr},
    {u"SU00S940", nullptr},
    {u"SU00SD10", nullptr},
    {u"SU00SH10", nullptr},
    {u"SU00SH20", nullptr},
    {u"SU00SH30", nullptr},
    {u"SU00SH40", nullptr},
    {u"SU00SH50", nullptr},
    {u"XE00S010", nullptr},
};

}  // namespace

size_t CLCDisplayIdConversion::RowCount() { return std::size(kRows); }

HRESULT CLCDisplayIdConversion::FinalConstruct() {
  try {
    for (const Row& row : kRows)
      m_mapDisplayId.SetValue(row.id, CComVariant(row.target ? row.target : row.id));
  } catch (const _com_error& e) {
    return e.Error();
  }
  return S_OK;
}

STDMETHODIMP CLCDisplayIdConversion::Convert(BSTR bstrSourceDisplayId, BSTR* pDestDisplayId) {
  if (!bstrSourceDisplayId) {
    if (pDestDisplayId) *pDestDisplayId = nullptr;
    WIRE_LOG("CLCDisplayIdConversion", "CLCDisplayIdConversion::Convert");
    return E_INVALIDARG;
  }
  try {
    CComVariant value;
    const bool found = m_mapDisplayId.GetValue(com::BstrView(bstrSourceDisplayId), &value);
    if (pDestDisplayId) {
      if (value.vt == VT_EMPTY) {
        *pDestDisplayId = SysAllocStringLen(u"", 0);
      } else {
        HRESULT hr = value.ChangeType(VT_BSTR);
        if (FAILED(hr)) return hr;
        *pDestDisplayId = com::CopyBstr(value.bstrVal);
        if (!*pDestDisplayId) *pDestDisplayId = SysAllocStringLen(u"", 0);
      }
    }
    return found ? S_OK : S_FALSE;
  } catch (const _com_error& e) {
    return e.Error();
  }
}

}  // namespace qebo::qbwire

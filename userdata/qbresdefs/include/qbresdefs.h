#pragma once
// Public interface of the resource-definition reader (qbresdefs).
#include <atlcom.h>
#include <com/comtypes.h>

struct CLIResourceReader : IDispatch {
  STDMETHOD(get_Resource)(IDispatch** pVal) PURE;
  STDMETHOD(put_Resource)(IDispatch* newVal) PURE;
  STDMETHOD(LoadFromFile)(BSTR bstrFileName) PURE;
  STDMETHOD(LoadFromString)(BSTR bstrXml) PURE;
  STDMETHOD(get_ProgId)(BSTR* pVal) PURE;
};
QEBO_DEFINE_IID(CLIResourceReader, "3C4B68BE-4DEB-4367-BB5F-DF5E2870EA4A");

namespace qebo::qbresdefs {
// The deepest nesting of items and containers a user-file text may carry (a sub-folder level is
// two: its container and its item); deeper text is damaged. The store builds and writes no
// deeper tree, so whatever it saves reads back.
inline constexpr size_t kMaxObjectNesting = 256;
}  // namespace qebo::qbresdefs

inline constexpr GUID LIBID_qbresdefs = qebo_guid("7859D4CB-E86B-4335-83CD-3170EFCC8CBA");
QEBO_DEFINE_CLSID(CLSID_CLCResourceReader, "0D88F7C5-DAC6-4D6A-9282-EDD8B739CAA0");

BEGIN_DISPATCH_TABLE(CLIResourceReader)
DISP_PROPERTY(1, u"Resource", &CLIResourceReader::get_Resource, &CLIResourceReader::put_Resource)
DISP_METHOD(2, u"LoadFromFile", &CLIResourceReader::LoadFromFile)
DISP_METHOD(3, u"LoadFromString", &CLIResourceReader::LoadFromString)
DISP_PROPGET(4, u"ProgId", &CLIResourceReader::get_ProgId)
END_DISPATCH_TABLE()

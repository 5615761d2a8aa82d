#pragma once
// The template reader's public interfaces and identifiers: the reader class that turns XFA
// template text into the form's property bag and a saved form back into text, and the bag the
// form saves itself into.
#include <atlcom.h>
#include <objidl.h>

#include "pvobjmodel.h"

struct IXfaOutStream : IUnknown {
  STDMETHOD(PutChar)(WCHAR c) PURE;
  STDMETHOD(PutText)(LPCOLESTR pcText) PURE;
};
QEBO_DEFINE_IID(IXfaOutStream, "1B6E82A0-93FA-11D2-930C-0090272316F6");

struct IXfaPutModel : IUnknown {
  STDMETHOD(PutModel)(IXfaOutStream* pIOutStream, VARIANT_BOOL bFormatted, VARIANT_BOOL bUtf8) PURE;
};
QEBO_DEFINE_IID(IXfaPutModel, "1B6E82A1-93FA-11D2-930C-0090272316F6");

struct IXfapvobjmodel : IXOContainer2 {
  STDMETHOD(put_Formatted)(VARIANT_BOOL bFormatted) PURE;
  STDMETHOD(GetPropertyBag)(BSTR pcSource, VARIANT bRootOnly, IPropertyBag** ppIPropertyBag) PURE;
};
QEBO_DEFINE_IID(IXfapvobjmodel, "58926B2E-1A8C-11D2-874A-A104CF9EE505");

struct IXfapvobjmodel2 : IXfapvobjmodel {
  STDMETHOD(PutPropertyBag)(IPropertyBag* pIPropertyBag, BSTR* psText) PURE;
};
QEBO_DEFINE_IID(IXfapvobjmodel2, "9F23E5A0-98B8-11D2-930C-0090272316F6");

// Declared for the type library; the reader class does not serve it.
struct IXfapvobjmodel3 : IXfapvobjmodel2 {
  STDMETHOD(GetPropertyBag3)(char* pcSource, VARIANT bRootOnly, IPropertyBag** ppIPropertyBag) PURE;
  STDMETHOD(PutPropertyBag3)(IPropertyBag* pIPropertyBag, char** psText) PURE;
};
QEBO_DEFINE_IID(IXfapvobjmodel3, "58BCEEA0-7039-11D3-A1C8-0090272316F6");

QEBO_DEFINE_CLSID(CLSID_coXfapvobjmodel, "58926B2F-1A8C-11D2-874A-A104CF9EE505");
QEBO_DEFINE_CLSID(CLSID_XFAPutRoot, "37C4AF01-934C-11D2-930C-0090272316F6");
inline constexpr GUID LIBID_pvtemplateinLib = qebo_guid("6D34CB13-98BD-11D1-A1D5-080009DF6ADA");

BEGIN_DISPATCH_TABLE_BASED(IXfapvobjmodel, IXOContainer2)
DISP_PROPPUT(0x60040000, u"Formatted", &IXfapvobjmodel::put_Formatted)
DISP_METHOD(0x60040001, u"GetPropertyBag", &IXfapvobjmodel::GetPropertyBag)
END_DISPATCH_TABLE()

BEGIN_DISPATCH_TABLE_BASED(IXfapvobjmodel2, IXfapvobjmodel)
DISP_METHOD(0x60050000, u"PutPropertyBag", &IXfapvobjmodel2::PutPropertyBag)
END_DISPATCH_TABLE()

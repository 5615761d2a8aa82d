#pragma once
// The bag the form saves itself into when it saves its template as text: every property goes to
// the writer model, which PutModel writes out as XFA.
#include <com/kit.h>

#include "kroXfaBagWriter.h"
#include "pvtemplatein.h"

namespace qebo::pvtemplatein {

class ATL_NO_VTABLE XFAPutRoot : public CComObjectRootEx<CComSingleThreadModel>,
                                 public CComCoClass<XFAPutRoot, &CLSID_XFAPutRoot>,
                                 public IPropertyBag,
                                 public IXfaPutModel {
 public:
  DECLARE_REGISTRY(XFAPutRoot, u"XFAPutRoot.XFAPutRoot.1", u"XFAPutRoot.XFAPutRoot", u"XFAPutRoot Class",
                   THREADFLAGS_APARTMENT)
  DECLARE_NOT_AGGREGATABLE(XFAPutRoot)
  BEGIN_COM_MAP(XFAPutRoot)
  COM_INTERFACE_ENTRY(IPropertyBag)
  COM_INTERFACE_ENTRY(IXfaPutModel)
  END_COM_MAP()

  STDMETHODIMP Read(LPCOLESTR, VARIANT*, IErrorLog*) override { return E_NOTIMPL; }
  STDMETHODIMP Write(LPCOLESTR pszPropName, VARIANT* pVar) override;
  STDMETHODIMP PutModel(IXfaOutStream* pIOutStream, VARIANT_BOOL bFormatted, VARIANT_BOOL bUtf8) override;

 private:
  kroXfaWriterModel model_;
};

}  // namespace qebo::pvtemplatein

#pragma once
// The creatable document classes: one per class identifier, all making the same object.
#include <atlcom.h>

#include "Dom.h"

namespace qebo::msxml {

template <const CLSID* Clsid>
class DocumentClassOf : public CComCoClass<DocumentClassOf<Clsid>, Clsid> {
 public:
  struct _CreatorClass {
    static HRESULT WINAPI CreateInstance(void* outer, REFIID riid, void** ppv) {
      if (!ppv) return E_POINTER;
      *ppv = nullptr;
      if (outer) return CLASS_E_NOAGGREGATION;
      Document* d = Document::create();
      HRESULT hr = d->QueryInterface(riid, ppv);
      d->Release();
      return hr;
    }
  };
};

class DocumentClass2 : public DocumentClassOf<&CLSID_DOMDocument2> {
 public:
  DECLARE_REGISTRY(DocumentClass2, kProgIdDocument, kProgIdDocument, u"XML DOM Document", THREADFLAGS_BOTH)
};
class DocumentClass30 : public DocumentClassOf<&CLSID_DOMDocument30> {
 public:
  DECLARE_REGISTRY(DocumentClass30, kProgIdDocument30, kProgIdDocument30, u"XML DOM Document 3.0",
                   THREADFLAGS_BOTH)
};
class DocumentClassXmlDom : public DocumentClassOf<&CLSID_DOMDocument> {
 public:
  DECLARE_REGISTRY(DocumentClassXmlDom, kProgIdXmlDom, kProgIdXmlDom, u"XML DOM Document", THREADFLAGS_BOTH)
};

}  // namespace qebo::msxml

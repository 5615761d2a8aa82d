// The document server: the document class under its three identities and the four entry points.
#include "DocumentClass.h"

using namespace qebo::msxml;

QEBO_COM_MODULE(nullptr, 3, 0, u"XML document object")
OBJECT_ENTRY_AUTO(CLSID_DOMDocument2, DocumentClass2)
OBJECT_ENTRY_AUTO(CLSID_DOMDocument30, DocumentClass30)
OBJECT_ENTRY_AUTO(CLSID_DOMDocument, DocumentClassXmlDom)

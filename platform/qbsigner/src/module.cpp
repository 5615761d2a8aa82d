// The signer library's server: its classes and the four entry points.
#include "CLCCertPathError.h"
#include "CLCCertificateInfo.h"
#include "CLCCertificateStore.h"
#include "CLCSignerUtility.h"
#include "CLCXtxSigner.h"
#include "CLISurface.h"

using namespace qebo::qbsigner;

QEBO_COM_MODULE(&LIBID_QBSIGNERLib, 1, 0, u"qbsigner 1.0 Type Library")
OBJECT_ENTRY_AUTO(CLSID_CLCXtxSigner, CLCXtxSigner)
OBJECT_ENTRY_AUTO(CLSID_CLCCertificateInfo, CLCCertificateInfo)
OBJECT_ENTRY_AUTO(CLSID_CLCCertPathError, CLCCertPathError)
OBJECT_ENTRY_AUTO(CLSID_CLCSignerUtility, CLCSignerUtility)
OBJECT_ENTRY_AUTO(CLSID_CLCCertificateStore, CLCCertificateStore)
OBJECT_ENTRY_AUTO(CLSID_CLISurface, CLISurface)

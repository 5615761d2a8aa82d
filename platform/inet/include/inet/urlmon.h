#pragma once
// URL-moniker downloads: a GET of an http(s) URL into a file, reported to the caller's
// IBindStatusCallback on the calling thread. Uses the same settings, CA list, proxy and cookie
// jar as the Internet functions (inet/wininet.h).
#include <com/comtypes.h>

struct IBinding : IUnknown {
  STDMETHOD(Abort)() PURE;
  STDMETHOD(Suspend)() PURE;
  STDMETHOD(Resume)() PURE;
  STDMETHOD(SetPriority)(LONG nPriority) PURE;
  STDMETHOD(GetPriority)(LONG* pnPriority) PURE;
  STDMETHOD(GetBindResult)
  (CLSID* pclsidProtocol, DWORD* pdwResult, LPOLESTR* pszResult, DWORD* pdwReserved) PURE;
};
QEBO_DEFINE_IID(IBinding, "79EAC9C0-BAF9-11CE-8C82-00AA004BA90B");

// The bind information a caller offers its callback (the fields callers here look at; the data
// medium and security fields of the platform's record are not carried). The data-format records
// are never filled here; their users declare them.
typedef struct _tagBINDINFO {
  ULONG cbSize;
  LPWSTR szExtraInfo;
  DWORD grfBindInfoF;
  DWORD dwBindVerb;
  LPWSTR szCustomVerb;
  DWORD cbstgmedData;
  DWORD dwOptions;
  DWORD dwOptionsFlags;
  DWORD dwCodePage;
} BINDINFO;
struct tagFORMATETC;
struct tagSTGMEDIUM;

struct IBindStatusCallback : IUnknown {
  STDMETHOD(OnStartBinding)(DWORD dwReserved, IBinding* pib) PURE;
  STDMETHOD(GetPriority)(LONG* pnPriority) PURE;
  STDMETHOD(OnLowResource)(DWORD reserved) PURE;
  STDMETHOD(OnProgress)(ULONG ulProgress, ULONG ulProgressMax, ULONG ulStatusCode, LPCWSTR szStatusText) PURE;
  STDMETHOD(OnStopBinding)(HRESULT hresult, LPCWSTR szError) PURE;
  STDMETHOD(GetBindInfo)(DWORD* grfBINDF, BINDINFO* pbindinfo) PURE;
  STDMETHOD(OnDataAvailable)
  (DWORD grfBSCF, DWORD dwSize, tagFORMATETC* pformatetc, tagSTGMEDIUM* pstgmed) PURE;
  STDMETHOD(OnObjectAvailable)(REFIID riid, IUnknown* punk) PURE;
};
typedef IBindStatusCallback* LPBINDSTATUSCALLBACK;
QEBO_DEFINE_IID(IBindStatusCallback, "79EAC9C1-BAF9-11CE-8C82-00AA004BA90B");

enum tagBINDSTATUS {
  BINDSTATUS_FINDINGRESOURCE = 1,
  BINDSTATUS_CONNECTING = 2,
  BINDSTATUS_REDIRECTING = 3,
  BINDSTATUS_BEGINDOWNLOADDATA = 4,
  BINDSTATUS_DOWNLOADINGDATA = 5,
  BINDSTATUS_ENDDOWNLOADDATA = 6,
  BINDSTATUS_SENDINGREQUEST = 11,
  BINDSTATUS_MIMETYPEAVAILABLE = 13,
  BINDSTATUS_CACHEFILENAMEAVAILABLE = 14,
};

#define INET_E_INVALID_URL _HRESULT_TYPEDEF_(0x800C0002L)
#define INET_E_NO_SESSION _HRESULT_TYPEDEF_(0x800C0003L)
#define INET_E_CANNOT_CONNECT _HRESULT_TYPEDEF_(0x800C0004L)
#define INET_E_RESOURCE_NOT_FOUND _HRESULT_TYPEDEF_(0x800C0005L)
#define INET_E_OBJECT_NOT_FOUND _HRESULT_TYPEDEF_(0x800C0006L)
#define INET_E_DATA_NOT_AVAILABLE _HRESULT_TYPEDEF_(0x800C0007L)
#define INET_E_DOWNLOAD_FAILURE _HRESULT_TYPEDEF_(0x800C0008L)
#define INET_E_CONNECTION_TIMEOUT _HRESULT_TYPEDEF_(0x800C000BL)
#define INET_E_SECURITY_PROBLEM _HRESULT_TYPEDEF_(0x800C000EL)
#define INET_E_UNKNOWN_PROTOCOL _HRESULT_TYPEDEF_(0x800C000DL)

// The file is created (or truncated) with mode 0600; a symbolic link at its place is refused.
// Windows-style paths are mapped as the rest of the layer maps them.
QEBO_API HRESULT URLDownloadToFileA(IUnknown* pCaller, LPCSTR szURL, LPCSTR szFileName, DWORD dwReserved,
                                    IBindStatusCallback* lpfnCB);
QEBO_API HRESULT URLDownloadToFileW(IUnknown* pCaller, LPCWSTR szURL, LPCWSTR szFileName, DWORD dwReserved,
                                    IBindStatusCallback* lpfnCB);
// Downloads into a new file of the cache folder ("inetcache/" in the temporary folder of the data
// root) and gives its path. The file's name comes from the URL's last path segment reduced to
// plain characters, never from the reply.
QEBO_API HRESULT URLDownloadToCacheFileA(IUnknown* lpUnkcaller, LPCSTR szURL, LPSTR szFileName,
                                         DWORD cchFileName, DWORD dwReserved, IBindStatusCallback* pBSC);
QEBO_API HRESULT URLDownloadToCacheFileW(IUnknown* lpUnkcaller, LPCWSTR szURL, LPWSTR szFileName,
                                         DWORD cchFileName, DWORD dwReserved, IBindStatusCallback* pBSC);
#define URLDownloadToFile URLDownloadToFileW
#define URLDownloadToCacheFile URLDownloadToCacheFileW

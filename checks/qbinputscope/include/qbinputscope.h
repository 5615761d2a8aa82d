#pragma once
// The input-mode object: interfaces, identifiers and dispatch table of the qbinputscope server.
#include <atlcom.h>

// The Japanese input modes of an edit field.
typedef enum {
  CLCIME_MODE_NONCONV = 0,
  CLCIME_MODE_HIRAGANA = 1,
  CLCIME_MODE_ZENKANA = 2,
  CLCIME_MODE_ZENEISU = 3,
  CLCIME_MODE_HANKANA = 4,
} CLCIME_MODE;

struct CLIIME : IDispatch {
  STDMETHOD(put_Mode)(CLCIME_MODE newVal) PURE;
  STDMETHOD(SetIMEStaus)(ULONG dwMode, ULONG dwSentence) PURE;
  STDMETHOD(GetIMEStaus)(ULONG* dwMode, ULONG* dwSentence) PURE;
};
QEBO_DEFINE_IID(CLIIME, "9B962676-54D5-4F30-9957-8E79FF29C5F4");

QEBO_DEFINE_CLSID(CLSID_CLCIME, "59E021AF-7FD9-11D6-9AB4-0002B30365B8");
inline constexpr GUID LIBID_QBINPUTSCOPELib = qebo_guid("57C93D66-C8C8-4CF9-9D68-CB15D342EB99");

BEGIN_DISPATCH_TABLE(CLIIME)
DISP_PROPPUT(1, u"Mode", &CLIIME::put_Mode, VT_I4)
DISP_METHOD_NORETVAL(2, u"SetIMEStaus", &CLIIME::SetIMEStaus)
DISP_METHOD_NORETVAL(3, u"GetIMEStaus", &CLIIME::GetIMEStaus)
END_DISPATCH_TABLE()

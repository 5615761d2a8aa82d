#pragma once
// A session object for the runner's tests, registered by them as "pfj.CLCNET". Like the real one
// every creation yields the same object. It keeps volatile properties, the filing data text and
// the error text as the session does, and shows no dialog: it notes the ProgID instead.
// Members for the tests only: "Calls" (get: what the runner asked, "Name(arg);" each),
// "FailNext"(member, hr) (that member's next call fails with hr) and "ResetDouble".
#include <com/comtypes.h>

QEBO_DEFINE_CLSID(CLSID_SessionDouble, "CA62E66C-829B-4643-A372-90DD6209F412");
#define SESSION_DOUBLE_PROGID u"pfj.CLCNET"

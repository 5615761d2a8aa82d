#pragma once
// Time: system and local time, file times, time zone, tick counts, sleeping.
//
// Local time follows the process's time zone (TZ). Converting between UTC and local file
// times uses the zone's offset at the instant converted.
#include <winapi/errhandlingapi.h>
#include <winapi/winerror.h>
#include <winapi/wintypes.h>

typedef struct _TIME_ZONE_INFORMATION {
  LONG Bias;
  WCHAR StandardName[32];
  SYSTEMTIME StandardDate;
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;
  LONG DaylightBias;
} TIME_ZONE_INFORMATION, *PTIME_ZONE_INFORMATION, *LPTIME_ZONE_INFORMATION;

#define TIME_ZONE_ID_INVALID ((DWORD)0xFFFFFFFF)
#define TIME_ZONE_ID_UNKNOWN 0
#define TIME_ZONE_ID_STANDARD 1
#define TIME_ZONE_ID_DAYLIGHT 2

QEBO_API void GetLocalTime(LPSYSTEMTIME lpSystemTime);
QEBO_API void GetSystemTime(LPSYSTEMTIME lpSystemTime);
QEBO_API void GetSystemTimeAsFileTime(LPFILETIME lpSystemTimeAsFileTime);
QEBO_API BOOL FileTimeToSystemTime(const FILETIME* lpFileTime, LPSYSTEMTIME lpSystemTime);
QEBO_API BOOL SystemTimeToFileTime(const SYSTEMTIME* lpSystemTime, LPFILETIME lpFileTime);
QEBO_API BOOL FileTimeToLocalFileTime(const FILETIME* lpFileTime, LPFILETIME lpLocalFileTime);
QEBO_API BOOL LocalFileTimeToFileTime(const FILETIME* lpLocalFileTime, LPFILETIME lpFileTime);
// With a null zone, the process's zone; with a given zone, its Bias and StandardBias.
QEBO_API BOOL SystemTimeToTzSpecificLocalTime(const TIME_ZONE_INFORMATION* lpTimeZoneInformation,
                                              const SYSTEMTIME* lpUniversalTime, LPSYSTEMTIME lpLocalTime);
// The zone's current offset and names; no transition dates (TIME_ZONE_ID_UNKNOWN for a zone
// without daylight saving time, else STANDARD or DAYLIGHT for now).
QEBO_API DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION lpTimeZoneInformation);
QEBO_API LONG CompareFileTime(const FILETIME* lpFileTime1, const FILETIME* lpFileTime2);

QEBO_API DWORD GetTickCount();
QEBO_API ULONGLONG GetTickCount64();
QEBO_API BOOL QueryPerformanceCounter(LARGE_INTEGER* lpPerformanceCount);
QEBO_API BOOL QueryPerformanceFrequency(LARGE_INTEGER* lpFrequency);
QEBO_API void Sleep(DWORD dwMilliseconds);
QEBO_API DWORD SleepEx(DWORD dwMilliseconds, BOOL bAlertable);

#pragma once
// qbcommon: the client's utility library. Error logging (CLCLOG), registry values
// (CLCRegistryKey), file helpers (CLCFileCore, CLCFileCoreInterFace), general helpers (CLCUtil),
// printing helpers (CLCPrintUtil) and the wait cursor (CLCWaitCursor). All members are static
// except the wait cursor's.
//
// Text conventions
// - Paths given as char* are in the ANSI code page (932), as the A functions give them.
// - Other narrow texts (log messages, message inserts) are read as UTF-8 when they are
//   well-formed UTF-8 (the form of string literals in our sources) and otherwise in the ANSI
//   code page (the form of texts the A functions and _bstr_t give).
// - Wide text is UTF-16 (WCHAR, BSTR).
//
// Ownership: every string, block or list handed out is new and goes back through the function
// named beside it (UnuseBstr, UnUseBstrPath, UnUseBstrPathToIf, FreeByteArray, Dealloc,
// ReleaseArray, ClearPrintData, or HeapFree(GetProcessHeap(), ...) for ReadFileData). BSTRs
// may also be freed with SysFreeString.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <comdef.h>

#include <winapi/diag.h>

// ---------------------------------------------------------------------------------------------
// Error logging
// ---------------------------------------------------------------------------------------------

// Kind of an error entry.
enum ENUM_CLLOG_ERRORTYPE {
  CLLOG_ERRTYPE_NONE = 0,
  CLLOG_ERRTYPE_OUTOFMEMORY = 2,  // memory or an object not obtained (E_OUTOFMEMORY)
  CLLOG_ERRTYPE_INVALIDARG = 3,   // an invalid argument or data (E_INVALIDARG)
  CLLOG_ERRTYPE_EXCEPTION = 4,    // a caught system exception
  CLLOG_ERRTYPE_POINTER = 5,      // a null required pointer (E_POINTER)
  CLLOG_ERRTYPE_NOTIMPL = 6,      // a member that is not implemented (E_NOTIMPL)
  CLLOG_ERRTYPE_FAIL = 8          // any other failure; the code carries its HRESULT or error
};

// The error log. Each thread has its own pending error: EntryErrorInfo opens it, AddFileInfo
// records where it happened (and may be called alone), OutputErrorMsg shows it to the user and
// ResetErrorInfo drops it.
//
// Every AddFileInfo appends one line to the daily log file "_PFJ_LOG_yyyymmdd.log" in the
// user's temporary folder (UTF-8, appends are serialised between threads):
//   yyyy/mm/dd hh:mm:ss,<source file name>,<line>,<Class::Method>,<message>,<code>
// The source is the file name without its folder; a null message is empty; line breaks in
// the message become blanks; the code is AddFileInfo's code, or the open entry's code when
// that is 0, written in decimal, or as 0xXXXXXXXX when negative (an HRESULT).
//
// OutputErrorMsg shows "処理中にエラーが発生しました。", the last message added (if any) and
// "(エラー種別: <kind>, エラーコード: <code>)" on three lines in an error message box (caption
// "エラー", OK only), and writes that text to the log (function "CLCLOG::OutputErrorMsg").
class CLCLOG {
 public:
  // Starts logging for the process; true when the log folder is usable.
  static bool Initialize();
  // 1 records errors (the default), 0 records nothing.
  static void SetErrorInfo(int record);
  // Ends logging; this thread's pending error is dropped.
  static void UnInitialize();

  // Opens this thread's error entry: kind and code (0, the last system error or an HRESULT).
  static void EntryErrorInfo(ENUM_CLLOG_ERRORTYPE type, int code);
  static void EntryErrorInfo(int type, int code);
  // Adds the place of the error: source file (__FILE__), line, "Class::Method", a message or
  // null, and a code (0 when none).
  static void AddFileInfo(const char* file, int line, const char* function, const char* message, int code);
  // One entry at `where`: opens this thread's error (kind, code) and adds the place with the
  // member as "Class::Method" and the message (UTF-8 or UTF-16; empty for none). QEBO_LOG
  // below calls it with the caller's place.
  static void Log(int type, int code, std::string_view message = {},
                  const ::qebo::diag::Where& where = ::qebo::diag::Where::current());
  static void Log(int type, int code, std::u16string_view message,
                  const ::qebo::diag::Where& where = ::qebo::diag::Where::current());
  // Shows this thread's recorded error to the user (owner window or null), then drops it.
  // Does nothing when no error is recorded.
  static void OutputErrorMsg(HWND owner = nullptr);
  // Drops this thread's recorded error.
  static void ResetErrorInfo();

  // --- For tests ---
  // The text OutputErrorMsg showed last (empty when none since start).
  static std::u16string LastOutputMessage();
  // Path of today's log file, as the file functions (CreateFileW ...) take it.
  static std::u16string LogFilePath();
};

// The log macro: one entry at the caller's file, line and member.
//   QEBO_LOG(CLLOG_ERRTYPE_INVALIDARG, E_INVALIDARG);
//   QEBO_LOG(CLLOG_ERRTYPE_FAIL, hr, u"様式ファイルを読めません: " + path);
// Lower layers (winapi, com: the kit's out-parameters and guard) log through
// qebo::diag::LogError (winapi/diag.h), which reaches CLCLOG the same way once qbcommon is
// loaded. Tracing (QEBO_TRACE, QEBO_DEBUG=area,...) and the stub marker (QEBO_STUB) are there too.
#define QEBO_LOG(type, code, ...) CLCLOG::Log(type, code __VA_OPT__(, ) __VA_ARGS__)

// ---------------------------------------------------------------------------------------------
// Registry values
// ---------------------------------------------------------------------------------------------

// Registry values. An empty (or null) key name means the client's per-user key
// "Software\pfj\pfj" under HKEY_CURRENT_USER (the root is then ignored); otherwise root and
// key name. Key and value names are ANSI. Results:
//   0 done, -1 key or value missing, -2 buffer too small / wrong value type, -3 other failure.
// Setters create the key when their last argument is 1 (else the key must exist). The
// overloads without a root take HKEY_CURRENT_USER. A getter that fails leaves *value alone
// (GetValueSZ sets it to null).
class CLCRegistryKey {
 public:
  static long GetValueDW(const char* subKey, const char* valueName, DWORD* value);
  static long GetValueDW(HKEY root, const char* subKey, const char* valueName, DWORD* value);
  // The string comes back as a new BSTR, freed with UnuseBstr.
  static long GetValueSZ(const char* subKey, const char* valueName, BSTR* value);
  static long GetValueSZ(HKEY root, const char* subKey, const char* valueName, BSTR* value);
  static long SetValueDW(const char* subKey, const char* valueName, DWORD value, int create);
  static long SetValueDW(HKEY root, const char* subKey, const char* valueName, DWORD value, int create);
  static long SetValueSZ(const char* subKey, const char* valueName, LPCWSTR value, int create);
  static long SetValueSZ(HKEY root, const char* subKey, const char* valueName, LPCWSTR value, int create);
  static long DeleteValue(const char* subKey, const char* valueName);
  static long DeleteValue(HKEY root, const char* subKey, const char* valueName);
  static void UnuseBstr(BSTR value);
};

// ---------------------------------------------------------------------------------------------
// General helpers
// ---------------------------------------------------------------------------------------------

// Lists the helpers hand out (freed with CLCUtil::Dealloc or ClearPrintData).
typedef std::vector<std::string> CLCStringList;      // one row of narrow fields
typedef std::vector<CLCStringList> CLCTableList;     // rows of a table file
typedef std::vector<std::u16string> CLCWStringList;  // wide texts (split, print data)

class CLCUtil {
 public:
  // --- Message arguments ---
  // A VARIANT of type VT_ARRAY|VT_VARIANT, one dimension, lower bound 0: element 0 the message
  // code, then the inserts in order, each a VT_BSTR; the argument list ends with a null
  // pointer. The result is a _variant_t, which clears itself when it goes: keep it in a
  // _variant_t (ReleaseArray clears it earlier), never in a plain VARIANT. VT_EMPTY when it
  // cannot be made.
  static _variant_t CreateArray(const char* code, ...);
  static _variant_t CreateArray(const WCHAR* code, ...);
  // Clears any VARIANT (an array of CreateArray, a string ...) and leaves it VT_EMPTY.
  static void ReleaseArray(VARIANT& array);

  // --- Numbers ---
  // 12 half-width digits whose last digit is the individual-number check digit.
  static bool IsValidKojinNumber(const WCHAR* number);
  // 13 half-width digits whose first digit is the corporate-number check digit.
  static bool IsValidHoujinNumber(const WCHAR* number);
  // With flag 1: the individual number as "XXXX XXXX XXXX", the corporate number as
  // "X XXXX XXXX XXXX" (any characters, e.g. masking asterisks, are grouped the same way);
  // flag 0 or a text of another length: the text unchanged.
  static std::u16string GetKojinNumberWithSeparate(const WCHAR* number, int flag);
  static std::u16string GetHojinNumberWithSeparate(const WCHAR* number, int flag);

  // --- Japanese era calendar: era 1 明治 (from 1868-01-01), 2 大正 (1912-07-30), 3 昭和
  // (1926-12-25), 4 平成 (1989-01-08), 5 令和 (2019-05-01) ---
  // True when the day exists in that year of that era (the era's first year starts on its
  // first day; a year that reaches past the era's last day is refused from the next era's
  // first day on).
  static bool IsValidDate(int era, int year, int month, int day);
  // False when a date is invalid; otherwise *order < 0, 0, > 0 as the first date lies before,
  // on or after the second.
  static bool CompareDate(int era1, int year1, int month1, int day1, int era2, int year2, int month2,
                          int day2, int* order);
  // Gregorian date to era code, era year, month and day (outputs). False for a date before
  // 1868-01-01 (明治) or a date that does not exist.
  static bool ConvertAD(int year, int month, int day, int* era, int* eraYear, int* eraMonth, int* eraDay);
  // The same from an 8-character text "yyyymmdd" of half-width digits.
  static bool ConvertAD(const char* yyyymmdd, int* era, int* eraYear, int* eraMonth, int* eraDay);
  static bool ConvertAD(const WCHAR* yyyymmdd, int* era, int* eraYear, int* eraMonth, int* eraDay);

  // --- Versions ---
  // The internal version text is the external one (the "VR" attribute of filing data, e.g.
  // "23.0.0", "1.5"), so both forms carry the major and minor numbers callers compare. The
  // text is copied into the caller's zeroed buffer of 10 bytes; false (text cut to 9
  // characters) when it is longer, false for an empty or null text.
  static bool ConvertExtVerToIntVer(const char* external, char* internal);
  static bool ConvertIntVerToExtVer(const char* internal, char* external);

  // --- Text, bytes and VARIANTs (code page 932 or 65001 = UTF-8 ...) ---
  // Wide text to a new byte block in the code page (zero-terminated, the terminator not
  // counted); returns the byte count (0 for empty text), negative on failure.
  static long ConvertBSTRtoByteArray(const WCHAR* text, UINT codePage, BYTE** bytes);
  // Bytes in a code page to a new BSTR; 0 on success.
  static long ConvertLPBYTEtoBSTR(const BYTE* bytes, DWORD length, UINT codePage, BSTR* text);
  // Bytes to a VT_ARRAY|VT_UI1 VARIANT (the VARIANT is overwritten, not cleared); 0 on success.
  static long ConvertLPBYTEtoVARIANT(const BYTE* bytes, DWORD length, VARIANT* value);
  // The bytes of a VT_ARRAY|VT_UI1 VARIANT (also by reference), or of a VT_BSTR as UTF-8, into
  // a new block; 0 on success.
  static long ConvertVARIANTtoLPBYTE(const VARIANT& value, DWORD* length, BYTE** bytes);
  // A byte-array VARIANT read as UTF-8 (a byte-order mark is skipped), or a VT_BSTR copied,
  // into a new BSTR; 0 on success.
  static long ConvertVARIANTtoBSTR(const VARIANT& value, BSTR* text);
  // Frees a block of ConvertBSTRtoByteArray or ConvertVARIANTtoLPBYTE (null is allowed).
  static void FreeByteArray(BYTE* bytes);

  // --- Lists and texts ---
  // Reads a table file into a new zero-terminated text (the file's bytes, ANSI). A relative
  // name is taken below the data root ($QEBO_ROOT). Freed with Dealloc.
  static bool loadTableFile(const char* fileName, char** text);
  // Splits a text into rows at line feeds (a carriage return before one is dropped, empty
  // lines are skipped) and each row into fields at commas. A field that opens with a double
  // quote may hold commas and line feeds up to its closing quote ("" is a quote); elsewhere a
  // quote is an ordinary character. Freed with Dealloc.
  static bool convertList(const char* text, CLCTableList** list);
  // Splits a text at every occurrence of the separator; empty pieces are kept, an empty text
  // gives an empty list. Freed with Dealloc.
  static bool split(const WCHAR* text, const WCHAR* separator, CLCWStringList** list);
  // Replaces "{0}", "{1}" ... by args[0], args[1] ...; a placeholder without an argument stays
  // as it is. Freed with Dealloc.
  static bool stringFormat(const WCHAR* format, const CLCWStringList& args, WCHAR** result);
  static void Dealloc(char* text);
  static void Dealloc(WCHAR* text);
  static void Dealloc(CLCTableList* list);
  static void Dealloc(CLCWStringList* list);

  // --- Paths and settings ---
  // Cuts an ANSI path to its folder in place ("a\b\c.txt" -> "a\b", "c:\x" -> "c:\"); both "\"
  // and "/" separate. False when nothing was removed.
  static bool PathRemoveFileSpecE(char* path);
  // The client's software name ("ApplicationName" of "Software\pfj\pfj", machine key first,
  // then the per-user key) as a new BSTR. False when not recorded.
  static bool GetSoftNMFromRegistry(BSTR* name);
  // True when the entry control's class is registered.
  static bool IsKivoInstall();
  // The start-up's check of the network flag ("dwKsmwanFlg" of the per-user key): true when
  // the value is missing, 0 or 1.
  static bool IsValidateAppliKsmwanFlg();

  // --- Browser ---
  // Until the browser layer exists the page goes to the desktop's default browser: a text is
  // written to a new file in the user's temporary folder and that file is opened with
  // xdg-open (started directly, never through a shell); only http and https addresses are
  // opened as they are. True when the browser was started.
  // An HTML page given as text.
  static bool openIE(const WCHAR* page);
  // An XML text shown with the style sheet at that path (a processing instruction pointing at
  // it is put in front when the text has none).
  static bool openIE(const WCHAR* xmlText, const WCHAR* styleSheetPath);
  // An address; with post data (bytes or text) a page that posts them there is opened instead.
  static bool openIE(const WCHAR* address, const VARIANT* flags, const VARIANT* targetFrame,
                     const VARIANT* postData, const VARIANT* headers);
  // There is one browser here, the desktop's default: false, so callers take their usual path.
  static bool canUseEdge();
  // An HTML page given as text, as openIE(page).
  static bool openEdge(const WCHAR* page);

  // --- Printing ---
  // True when a printer is installed. Until the window layer prints, no printer is known
  // (false) unless a print hook is set.
  static bool HasPrinter();
  // Appends a line to the print list, creating it on first use.
  static void MakePrintData(const WCHAR* line, CLCWStringList*& list);
  // Prints the list as one plain-text job under the title: the title, an empty line, then the
  // lines. Until the window layer prints, the text goes to the print hook; false without one.
  static bool PrintData(const WCHAR* title, const CLCWStringList* list);
  // Frees the list and sets the pointer to null.
  static void ClearPrintData(CLCWStringList*& list);

  // --- For tests and the window layer ---
  // Receives the plain text of a print job; its answer is PrintData's. Empty to remove.
  static void SetPrintHook(std::function<bool(const std::u16string&)> hook);
  // Receives what would be handed to the opener (a file path or an address) instead of
  // starting it; its answer is the open's. Empty to restore xdg-open.
  static void SetOpenHook(std::function<bool(const std::string&)> hook);
};

// ---------------------------------------------------------------------------------------------
// File helpers
// ---------------------------------------------------------------------------------------------

// Reasons of the path checks (out argument "reason").
enum {
  CLCFILE_OK = 0,
  CLCFILE_EMPTY = 1,      // empty after trimming
  CLCFILE_BADCHAR = 2,    // a character not allowed in a file name (< > " | ? * controls ...)
  CLCFILE_NOFOLDER = 3,   // the folder does not exist
  CLCFILE_DEVICE = 4,     // a reserved device name (CON, PRN, AUX, NUL, COM1-9, LPT1-9)
  CLCFILE_TOOLONG = 5,    // MAX_PATH characters or more
  CLCFILE_ISFOLDER = 6,   // names a folder, not a file
  CLCFILE_BADNAME = 7,    // no file name, or a name of dots / ending in a dot or blank
  CLCFILE_READONLY = 10,  // the file exists and is read-only (the path is still valid)
  CLCFILE_NOACCESS = 12   // the file or its folder cannot be read
};

class CLCFileCore {
 public:
  // The path without leading and trailing blanks (half-width and full-width spaces, tabs) as a
  // new BSTR, freed with UnUseBstrPath.
  static bool TrimBlank(const WCHAR* path, BSTR* trimmed);
  // Whether the path can be used as a file path: a relative path is taken against base (the
  // current folder when null). The file itself need not exist. Nonzero when usable; else 0
  // and *reason set.
  static int IsValidFilePath(const WCHAR* path, const WCHAR* base, int* reason);
  static void UnUseBstrPath(BSTR path);
};

class CLCFileCoreInterFace {
 public:
  // ANSI path to a trimmed wide string (see CLCFileCore::TrimBlank), freed with
  // UnUseBstrPathToIf.
  static bool TrimBlankToIf(const char* path, BSTR* trimmed);
  // See CLCFileCore::IsValidFilePath.
  static int IsValidFilePathToIf(const char* path, const char* base, int* reason);
  // Validates the path and gives its absolute form as a new BSTR. Nonzero when valid. With
  // reason CLCFILE_READONLY (10) the answer is 0 but the absolute path is still given.
  static int GetValidFileAbsPathToIf(const char* path, const char* base, BSTR* absolute, int* reason);
  static void UnUseBstrPathToIf(BSTR path);

  // Nonzero when the file may be written: it is not in use by another process (a sharing
  // violation), not read-only, its folder exists, and the volume has room for size bytes.
  // A missing file may be written when its folder allows it.
  static int IsWriteFile(const char* path, DWORD size);
  static int IsWriteFile(const WCHAR* path, DWORD size);
  // A new file in the user's temporary folder with the extension (without its dot, e.g.
  // "HTM"), created exclusively and filled with the bytes; its path as a new BSTR (freed with
  // UnUseBstrPathToIf). 0 on success, -1 on failure.
  static long MakeTempFile(const char* extension, const BYTE* bytes, DWORD length, BSTR* path);
  // The backup copy's path of a user file: the path with ".bak" appended. New BSTR, freed with
  // UnUseBstrPathToIf; null for an empty path.
  static BSTR GetBackupFilePath(const char* path);
  static BSTR GetBackupFilePath(const WCHAR* path);
  // Removes a folder with everything in it. True when it is gone.
  static bool RemoveFolder(const char* path);
  // Reads a whole file into a new block of the process heap (freed with
  // HeapFree(GetProcessHeap(), 0, block)); returns the size, 0 on failure or an empty file
  // (no block then).
  static long ReadFileData(const char* path, BYTE** data);
  // Creates or replaces the file with the bytes and sets the attributes (FILE_ATTRIBUTE_*,
  // 128 normal); returns the count written, -1 on failure.
  static long WriteFileData(const char* path, const BYTE* data, DWORD length, DWORD attributes);
  // The file's last write time in local time "yyyy/mm/dd hh:mm:ss"; empty on failure.
  static std::u16string GetFileTimeString(const char* path);
  // Decodes base64 text (line breaks and blanks ignored) into a new file called name in the
  // user's temporary folder and puts its full ANSI path into the caller's 261-byte buffer.
  // The name must be a plain file name (no folder part, no reserved device name). Nonzero on
  // success.
  static int ConvBase64ToFile(const char* base64, DWORD length, const char* name, char* path);
  // The file's bytes as base64 text (one line, no breaks) in a new BSTR, freed with
  // UnUseBstrPathToIf. Nonzero on success.
  static int ConvFileToBase64(const char* path, BSTR* base64);
};

// ---------------------------------------------------------------------------------------------
// Printing with the entry control
// ---------------------------------------------------------------------------------------------

class CLCPrintUtil {
 public:
  // Prints the sheet's bitmap with the common number laid on it. Needs the entry control's
  // printing; until that exists it logs the reason and answers false.
  static bool KVPrintWithKyotsuBango(HWND view, HBITMAP bitmap, const WCHAR* number, int alignment,
                                     const WCHAR* printer, int base, const WCHAR* paperSize, int width,
                                     int height, int paperAdjustMode, int paperOrientation, int magnification,
                                     int marginTop, int marginLeft, int copies);
};

// ---------------------------------------------------------------------------------------------
// Wait cursor
// ---------------------------------------------------------------------------------------------

// Shows the window layer's wait cursor while an object lives; the cursor the thread had before
// the first one comes back when the last one of the thread ends.
class CLCWaitCursor {
 public:
  CLCWaitCursor();
  ~CLCWaitCursor();
  CLCWaitCursor(const CLCWaitCursor&) = delete;
  CLCWaitCursor& operator=(const CLCWaitCursor&) = delete;
  // Number of wait cursors alive on this thread.
  static int ActiveCount();
};

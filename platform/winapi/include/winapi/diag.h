#pragma once
// Diagnostics for every layer: a trace channel switched per area, the error-log hand-off and a
// marker for deliberate stubs. It sits at the bottom so that winapi and com can use it; the
// client's error log (CLCLOG in qbcommon) plugs itself in as the log sink.
//
// Trace: QEBO_DEBUG=com,ui,... (or "all") turns areas on; everything else costs one relaxed
// load per call site.
//   QEBO_TRACE("com", "Invoke " + std::to_string(id));        // UTF-8 or UTF-16 text
// Lines go to stderr as "qebo[com] file.cpp:42 Class::Method: text" unless a sink is set.
//
// Stubs: a member that is deliberately not built here returns through the marker, which traces
// it under the area "stub":
//   STDMETHODIMP GetTypeComp(ITypeComp** pp) override { QEBO_STUB(E_NOTIMPL); }
//
// Error log: LogError(kind, code, message) records the caller's place and hands the entry to
// the sink (qbcommon's CLCLOG once qbcommon is loaded; until then the "log" trace area).
#include <atomic>
#include <functional>
#include <string>
#include <string_view>
#if __has_include(<source_location>)
#include <source_location>
#endif

namespace qebo::diag {

// The place of a call, taken as a default argument: file, line and the function's full name.
#if defined(__cpp_lib_source_location)
using Where = std::source_location;
#else
// Compilers without std::source_location: the same interface from the builtins (the function's
// name is then without its class).
class Where {
 public:
  static constexpr Where current(const char* file = __builtin_FILE(), unsigned line = __builtin_LINE(),
                                 const char* function = __builtin_FUNCTION()) noexcept {
    Where w;
    w.file_ = file;
    w.line_ = line;
    w.function_ = function;
    return w;
  }
  constexpr const char* file_name() const noexcept { return file_; }
  constexpr unsigned line() const noexcept { return line_; }
  constexpr const char* function_name() const noexcept { return function_; }

 private:
  const char* file_ = "";
  unsigned line_ = 0;
  const char* function_ = "";
};
#endif

// Exported with C++ linkage (QEBO_API is for the C entry points).
#define QEBO_CXX_API __attribute__((visibility("default")))

// "Class::Method" of a compiler function name ("long ns::C::f(int)" gives "C::f").
QEBO_CXX_API std::string MemberName(const char* functionName);

// ---- trace --------------------------------------------------------------------------------

// The switch of one area; the same object for every call with that name.
QEBO_CXX_API std::atomic<bool>& TraceFlag(std::string_view area);
// Sets the areas that are on, as QEBO_DEBUG would ("com,ui", "all", "" for none).
QEBO_CXX_API void SetTraceAreas(std::string_view list);

struct TraceRecord {
  std::string_view area;
  std::string_view file;  // without its folder
  unsigned line;
  std::string_view function;  // "Class::Method"
  std::string_view text;      // UTF-8
};
// Where trace lines go instead of stderr; an empty function restores stderr.
QEBO_CXX_API void SetTraceSink(std::function<void(const TraceRecord&)> sink);

QEBO_CXX_API void Trace(std::string_view area, const ::qebo::diag::Where& where, std::string_view text);
QEBO_CXX_API void Trace(std::string_view area, const ::qebo::diag::Where& where, std::u16string_view text);

#define QEBO_TRACE(area, text)                                                \
  do {                                                                        \
    static std::atomic<bool>& qebo_trace_on_ = ::qebo::diag::TraceFlag(area); \
    if (qebo_trace_on_.load(std::memory_order_relaxed))                       \
      ::qebo::diag::Trace(area, ::qebo::diag::Where::current(), text);        \
  } while (0)

// ---- stubs ----------------------------------------------------------------------------------

// Traces "not built: <member>" under "stub" and gives back `result`.
QEBO_CXX_API void NoteStub(const ::qebo::diag::Where& where);
template <class R>
inline R Stub(R result, const ::qebo::diag::Where& where = ::qebo::diag::Where::current()) {
  NoteStub(where);
  return result;
}
#define QEBO_STUB(result) return ::qebo::diag::Stub(result, ::qebo::diag::Where::current())

// ---- error log -------------------------------------------------------------------------------

// Kinds as the client's error log counts them.
enum LogKind : int {
  kLogNone = 0,
  kLogOutOfMemory = 2,
  kLogInvalidArg = 3,
  kLogException = 4,
  kLogPointer = 5,
  kLogNotImpl = 6,
  kLogFail = 8,
};

struct LogRecord {
  int kind;
  long code;         // HRESULT or error number, 0 for none
  const char* file;  // as __FILE__
  unsigned line;
  std::string_view function;  // "Class::Method"
  std::string_view message;   // UTF-8, empty for none
};
// The error log; qbcommon sets CLCLOG here. Returns the sink it replaced.
using LogSink = void (*)(const LogRecord&);
QEBO_CXX_API LogSink SetLogSink(LogSink sink);

QEBO_CXX_API void LogAt(const ::qebo::diag::Where& where, int kind, long code, std::string_view message);
QEBO_CXX_API void LogAt(const ::qebo::diag::Where& where, int kind, long code, std::u16string_view message);
// Records an error at the caller's place: LogError(kLogPointer, E_POINTER, "detail").
inline void LogError(int kind, long code, std::string_view message = {},
                     const ::qebo::diag::Where& where = ::qebo::diag::Where::current()) {
  LogAt(where, kind, code, message);
}
inline void LogError(int kind, long code, std::u16string_view message,
                     const ::qebo::diag::Where& where = ::qebo::diag::Where::current()) {
  LogAt(where, kind, code, message);
}

}  // namespace qebo::diag

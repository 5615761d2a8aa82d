// Trace areas, the stub marker and the error-log hand-off.
#include <winapi/diag.h>

#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>

#include <winapi/winnls.h>

namespace qebo::diag {

namespace {

struct TraceState {
  std::mutex lock;
  std::map<std::string, std::unique_ptr<std::atomic<bool>>, std::less<>> flags;
  std::string list;  // the areas that are on, ",a,b," form; ",all," for every area
  std::function<void(const TraceRecord&)> sink;
  TraceState() {
    const char* env = std::getenv("QEBO_DEBUG");
    list = normalise(env ? env : "");
  }
  static std::string normalise(std::string_view text) {
    std::string out = ",";
    for (char c : text) {
      if (c == ' ' || c == '\t') continue;
      out += c == ';' ? ',' : c;
    }
    return out + ",";
  }
  bool listed(std::string_view area) const {
    if (list.find(",all,") != std::string::npos) return true;
    std::string key = ",";
    key.append(area);
    key += ",";
    return list.find(key) != std::string::npos;
  }
};

TraceState& state() {
  static TraceState* s = new TraceState;  // lives to the end: call sites keep their flags
  return *s;
}

std::atomic<LogSink> g_logSink{nullptr};

std::string_view baseName(const char* file) {
  std::string_view f = file ? file : "";
  size_t cut = f.find_last_of("/\\");
  return cut == std::string_view::npos ? f : f.substr(cut + 1);
}

void emit(std::string_view area, const ::qebo::diag::Where& where, std::string_view text) {
  const std::string function = MemberName(where.function_name());
  TraceRecord record{area, baseName(where.file_name()), static_cast<unsigned>(where.line()), function, text};
  auto& s = state();
  std::function<void(const TraceRecord&)> sink;
  {
    std::lock_guard<std::mutex> guard(s.lock);
    sink = s.sink;
  }
  if (sink) {
    sink(record);
    return;
  }
  std::string line = "qebo[";
  line.append(area).append("] ").append(record.file).append(":").append(std::to_string(record.line));
  line.append(" ").append(function).append(": ").append(text).append("\n");
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace

std::string MemberName(const char* functionName) {
  // Anonymous namespaces name nothing ("{anonymous}::" or "(anonymous namespace)::").
  std::string all = functionName ? functionName : "";
  for (const char* anon : {"{anonymous}::", "(anonymous namespace)::"})
    for (size_t at; (at = all.find(anon)) != std::string::npos;) all.erase(at, std::strlen(anon));
  std::string_view f = all;
  // The parameter list starts at the first '(' outside template arguments.
  int depth = 0;
  size_t end = f.size();
  for (size_t i = 0; i < f.size(); ++i) {
    if (f[i] == '<') ++depth;
    if (f[i] == '>' && depth > 0) --depth;
    if (f[i] == '(' && depth == 0) {
      end = i;
      break;
    }
  }
  std::string_view head = f.substr(0, end);
  // The return type ends at the last blank outside template arguments.
  depth = 0;
  size_t start = 0;
  for (size_t i = head.size(); i-- > 0;) {
    if (head[i] == '>') ++depth;
    if (head[i] == '<' && depth > 0) --depth;
    if (head[i] == ' ' && depth == 0) {
      start = i + 1;
      break;
    }
  }
  head = head.substr(start);
  // Keep the class and the member: the last two names outside template arguments.
  size_t cuts = 0;
  depth = 0;
  for (size_t i = head.size(); i-- > 1;) {
    if (head[i] == '>') ++depth;
    if (head[i] == '<' && depth > 0) --depth;
    if (depth == 0 && head[i] == ':' && head[i - 1] == ':' && ++cuts == 2)
      return std::string(head.substr(i + 1));
  }
  return std::string(head);
}

std::atomic<bool>& TraceFlag(std::string_view area) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  auto it = s.flags.find(area);
  if (it == s.flags.end())
    it = s.flags.emplace(std::string(area), std::make_unique<std::atomic<bool>>(s.listed(area))).first;
  return *it->second;
}

void SetTraceAreas(std::string_view list) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.list = TraceState::normalise(list);
  for (auto& [name, flag] : s.flags) flag->store(s.listed(name), std::memory_order_relaxed);
}

void SetTraceSink(std::function<void(const TraceRecord&)> sink) {
  auto& s = state();
  std::lock_guard<std::mutex> guard(s.lock);
  s.sink = std::move(sink);
}

void Trace(std::string_view area, const ::qebo::diag::Where& where, std::string_view text) {
  emit(area, where, text);
}

void Trace(std::string_view area, const ::qebo::diag::Where& where, std::u16string_view text) {
  emit(area, where, wideToUtf8(text));
}

void NoteStub(const ::qebo::diag::Where& where) {
  static std::atomic<bool>& on = TraceFlag("stub");
  if (on.load(std::memory_order_relaxed)) emit("stub", where, "not built here");
}

LogSink SetLogSink(LogSink sink) { return g_logSink.exchange(sink); }

void LogAt(const ::qebo::diag::Where& where, int kind, long code, std::string_view message) {
  static std::atomic<bool>& on = TraceFlag("log");
  const std::string function = MemberName(where.function_name());
  if (LogSink sink = g_logSink.load()) {
    sink(LogRecord{kind, code, where.file_name(), static_cast<unsigned>(where.line()), function, message});
  }
  if (on.load(std::memory_order_relaxed)) {
    char head[48];
    std::snprintf(head, sizeof head, "kind %d code 0x%08lX ", kind,
                  static_cast<unsigned long>(code) & 0xFFFFFFFFul);
    emit("log", where, std::string(head).append(message));
  }
}

void LogAt(const ::qebo::diag::Where& where, int kind, long code, std::u16string_view message) {
  LogAt(where, kind, code, std::string_view(wideToUtf8(message)));
}

}  // namespace qebo::diag

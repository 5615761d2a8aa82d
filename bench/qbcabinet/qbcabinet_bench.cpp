// The user file of 1,000 statements with 10 reports each: loading it from disk into the store
// and saving it again, beside a bare Xerces SAX parse of the same file and a DOM serialisation
// of the same document to a file.
//
// Without arguments it prints, for bench/run:
//   RATIO userfile-load-save <median> <min> <max> 1.5       (store / bare, per repetition)
//   RATIO userfile-peak-memory <r> <r> <r> 2.5              (peak resident set / file size)
// The cases run interleaved, each warmed up first, the order alternating between repetitions
// (QEBO_BENCH_REPETITIONS, default 5). The peak is measured in a process of its own that only
// loads and saves. Google Benchmark's cases run instead when a --benchmark_... flag is given.
// Run it with QEBO_ROOT set to the build's data root (<build>/qebo-root), where the reader is
// registered.
#include <benchmark/benchmark.h>
#include <benchratio.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/framework/LocalFileFormatTarget.hpp>
#include <xercesc/framework/LocalFileInputSource.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/sax2/DefaultHandler.hpp>
#include <xercesc/sax2/SAX2XMLReader.hpp>
#include <xercesc/sax2/XMLReaderFactory.hpp>
#include <xmlkit/platform.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "CLCXmlWriterToFile.h"
#include "StoreSupport.h"

extern char** environ;

using namespace qebo::qbcabinet;

namespace {

constexpr int kStatements = 1000;
constexpr int kReports = 10;

CComPtr<CLIItem> Make(std::u16string_view progId) {
  CComPtr<IDispatch> d;
  CreateStoreObject(progId, &d);
  return CComQIPtr<CLIItem>(d);
}
void SetText(CLIItem* item, std::u16string_view name, std::u16string_view text) {
  item->SetValue(TextBstr(name), TextVariant(text));
}
CComPtr<CLIContainer> Container(CLIItem* item, std::u16string_view name) {
  CComVariant v;
  item->GetValue(TextBstr(name), &v);
  return CComQIPtr<CLIContainer>(v.pdispVal);
}
CComPtr<CLIItem> Add(CLIContainer* c, std::u16string_view name) {
  CComPtr<IDispatch> d;
  c->CreateItem(TextBstr(name), &d);
  return CComQIPtr<CLIItem>(d);
}
std::u16string Number(int n) {
  std::string s = std::to_string(n);
  return std::u16string(s.begin(), s.end());
}

CComPtr<CLIItem> BuildCabinet() {
  auto cab = Make(u"pfj.CLCCabinet.1");
  SetText(cab, u"リビジョン", u"2.12.0.0");
  auto statements = Container(cab, u"申告等管理");
  std::u16string data = u"<帳票><項目 id=\"1\">売上 &amp; 仕入</項目>";
  for (int i = 0; i < 40; ++i) data += u"<値>1234567890</値>";
  data += u"</帳票>";
  for (int s = 0; s < kStatements; ++s) {
    auto st = Add(statements, u"申告" + Number(s));
    SetText(st, u"申告等名", u"所得税及び復興特別所得税の申告");
    SetText(st, u"申告等データ本体", u"<DATA><IT>納税者</IT></DATA>");
    auto reports = Container(st, u"帳票等管理");
    for (int r = 0; r < kReports; ++r) {
      auto rep = Add(reports, u"帳票" + Number(r));
      SetText(rep, u"様式名称", u"申告書第一表");
      SetText(rep, u"帳票データ", data);
    }
  }
  return cab;
}

// The save: the declaration, then the tree through the user file writer.
void Save(CLIItem* cab, const std::filesystem::path& path) {
  std::filesystem::remove(path);
  std::ofstream(path, std::ios::binary) << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  CLCXmlWriterToFile writer(path);
  {
    CLCXmlWriterToFile::Installation installed(writer);
    if (cab->ToXmlFile() != S_OK) std::fprintf(stderr, "save failed\n");
  }
  writer.Close();
}

// The client's path: the user file from disk into a new cabinet, then saved.
void LoadAndSave(const std::filesystem::path& in, const std::filesystem::path& out) {
  auto cab = Make(u"pfj.CLCCabinet.1");
  CComQIPtr<IStoreLink> link(cab);
  if (link->LoadUserFile(TextBstr(qebo::windowsPath(in.string()))) != S_OK)
    std::fprintf(stderr, "load failed\n");
  Save(cab, out);
}

// The bare library: a SAX parse of the file with empty handlers, and a DOM write to a file.
class Bare {
 public:
  explicit Bare(const std::filesystem::path& file) : file_(file) {
    xercesc::LocalFileInputSource source(file_.u16string().c_str());
    parser_.parse(source);
    impl_ = xercesc::DOMImplementationRegistry::getDOMImplementation(u"LS");
  }
  void ParseAndWrite(const std::filesystem::path& out) {
    {
      std::unique_ptr<xercesc::SAX2XMLReader> reader(xercesc::XMLReaderFactory::createXMLReader());
      xercesc::DefaultHandler handler;
      reader->setContentHandler(&handler);
      xercesc::LocalFileInputSource source(file_.u16string().c_str());
      reader->parse(source);
    }
    auto* ls = static_cast<xercesc::DOMImplementationLS*>(impl_);
    xercesc::DOMLSSerializer* serializer = ls->createLSSerializer();
    xercesc::DOMLSOutput* output = ls->createLSOutput();
    xercesc::LocalFileFormatTarget target(out.u16string().c_str());
    output->setByteStream(&target);
    serializer->write(parser_.getDocument(), output);
    output->release();
    serializer->release();
  }

 private:
  std::filesystem::path file_;
  xercesc::XercesDOMParser parser_;
  xercesc::DOMImplementation* impl_ = nullptr;
};

struct Folder {
  std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("qbcabinet-bench-" + std::to_string(getpid()));
  Folder() { std::filesystem::create_directories(path); }
  ~Folder() { std::filesystem::remove_all(path); }
};

// Writes the user file of the benchmark once.
void MakeUserFile(const std::filesystem::path& file) {
  auto cab = BuildCabinet();
  Save(cab, file);
}

template <class F>
double Time(F&& f) {
  auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The peak resident set of loading and saving `file` in a fresh process, in bytes; 0 when the
// process could not run.
size_t PeakOfLoadAndSave(const std::filesystem::path& file, const std::filesystem::path& out) {
  std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  std::string in = file.string(), to = out.string();
  char* argv[] = {self.data(), const_cast<char*>("--peak"), in.data(), to.data(), nullptr};
  int fds[2];
  if (pipe(fds) != 0) return 0;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string reply;
  char buf[256];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) reply.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  if (rc != 0) return 0;
  int status = 0;
  waitpid(pid, &status, 0);
  return static_cast<size_t>(std::strtoull(reply.c_str(), nullptr, 10));
}

// The process's peak resident set in bytes (VmHWM: begins anew with the program, unlike
// getrusage's figure, which a spawned process inherits from its parent).
size_t PeakResident() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.starts_with("VmHWM:")) return std::strtoull(line.c_str() + 6, nullptr, 10) * 1024;
  return 0;
}

int MeasurePeak(const char* in, const char* out) {
  qebo::xml::Platform xml;
  LoadAndSave(in, out);
  std::printf("%zu\n", PeakResident());
  return 0;
}

int RunGoals() {
  qebo::xml::Platform xml;
  Folder folder;
  auto file = folder.path / "user.data";
  MakeUserFile(file);
  double size = static_cast<double>(std::filesystem::file_size(file));
  std::printf("user file: %.1f MB\n", size / 1e6);

  int reps = 5;
  if (const char* r = std::getenv("QEBO_BENCH_REPETITIONS")) reps = std::max(1, std::atoi(r));
  Bare bare(file);
  auto project = [&] { LoadAndSave(file, folder.path / "out.data"); };
  auto baseline = [&] { bare.ParseAndWrite(folder.path / "dom.data"); };
  project();  // warm-up: pages, caches, the reader's server
  baseline();
  std::vector<double> ratios;
  for (int i = 0; i < reps; ++i) {
    double p = 0, b = 0;
    if (i % 2 == 0) {
      p = Time(project);
      b = Time(baseline);
    } else {
      b = Time(baseline);
      p = Time(project);
    }
    std::printf("  load+save %.3f s, bare parse+write %.3f s\n", p, b);
    ratios.push_back(p / b);
  }
  qebo::bench::printRatio("userfile-load-save", ratios, 1.5);

  size_t peak = PeakOfLoadAndSave(file, folder.path / "peak.data");
  std::printf("peak memory: %.1f MB for a %.1f MB file\n", static_cast<double>(peak) / 1e6, size / 1e6);
  double r = static_cast<double>(peak) / size;
  qebo::bench::printRatio("userfile-peak-memory", {r}, 2.5);
  return 0;
}

// ---- the pieces, for profiling (--benchmark_filter=...) ---------------------------------------

struct Fixture {
  qebo::xml::Platform xml;
  Folder folder;
  std::filesystem::path file = folder.path / "user.data";
  Fixture() { MakeUserFile(file); }
};
Fixture& Data() {
  static Fixture f;
  return f;
}

void BM_StoreLoad(benchmark::State& state) {
  auto& f = Data();
  for (auto _ : state) {
    auto cab = Make(u"pfj.CLCCabinet.1");
    CComQIPtr<IStoreLink>(cab)->LoadUserFile(TextBstr(qebo::windowsPath(f.file.string())));
  }
}
BENCHMARK(BM_StoreLoad)->Unit(benchmark::kMillisecond);

void BM_StoreSave(benchmark::State& state) {
  auto& f = Data();
  auto cab = Make(u"pfj.CLCCabinet.1");
  CComQIPtr<IStoreLink>(cab)->LoadUserFile(TextBstr(qebo::windowsPath(f.file.string())));
  for (auto _ : state) Save(cab, f.folder.path / "out.data");
}
BENCHMARK(BM_StoreSave)->Unit(benchmark::kMillisecond);

void BM_BareParseAndWrite(benchmark::State& state) {
  auto& f = Data();
  Bare bare(f.file);
  for (auto _ : state) bare.ParseAndWrite(f.folder.path / "dom.data");
}
BENCHMARK(BM_BareParseAndWrite)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--peak") == 0) return MeasurePeak(argv[2], argv[3]);
  bool gbench = false;
  for (int i = 1; i < argc; ++i) gbench = gbench || std::strncmp(argv[i], "--benchmark", 11) == 0;
  if (!gbench) return RunGoals();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

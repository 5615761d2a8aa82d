#include <benchmark/benchmark.h>
#include <zlib.h>

#include <string>

#include "ContentTransforms.h"

using namespace qebo::pvfileaccess;

namespace {

// About 200 fields of template text.
std::string TemplateText() {
  std::string t = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n";
  for (int i = 0; i < 200; ++i)
    t += " <field name=\"field" + std::to_string(i) + "\" x=\"" + std::to_string(i % 7) + "in\" y=\"" +
         std::to_string(i / 7) + "cm\" w=\"2in\" h=\"0.25in\"><ui><textEdit/></ui><value><text>値" +
         std::to_string(i) + "</text></value></field>\n";
  return t + "</template>\n";
}

void StorageRoundTrip(benchmark::State& state) {
  std::string text = TemplateText();
  ContentTransforms t;
  for (auto _ : state) {
    Bytes packed, back;
    int description = 0;
    t.Run(qltCompressAndEncodeBase64, text, packed, description);
    t.Run(qltDecodeBase64AndDecryptAndUncompress, packed, back, description);
    benchmark::DoNotOptimize(back);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(StorageRoundTrip);

void BareZlib(benchmark::State& state) {
  std::string text = TemplateText();
  for (auto _ : state) {
    uLongf size = compressBound(text.size());
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(text.data()),
              text.size(), 6);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BareZlib);

}  // namespace

BENCHMARK_MAIN();

// The resource-definition reader on arbitrary input: the first byte chooses the form (even: the
// rest is UTF-16 text as an item or container string gives it; odd: the rest is a file's bytes),
// the objects it fills accept every name, so every rule of the reader is reached.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <cstdio>
#include <unistd.h>

#include "ResourceParser.h"

using namespace qebo::qbresdefs;

namespace {

class AnyContainer;

// Values of any name; an item or container held under any name, made when first asked for.
class AnyItem : public ReaderItem {
 public:
  HRESULT GetValueText(std::u16string_view, std::u16string& text) override {
    text = last_;
    return S_OK;
  }
  HRESULT SetValueText(std::u16string_view, std::u16string_view text) override {
    last_ = text.substr(0, 64);
    return S_OK;
  }
  HRESULT ValueAsItem(std::u16string_view, std::unique_ptr<ReaderItem>& child) override {
    child = std::make_unique<AnyItem>();
    return S_OK;
  }
  HRESULT ValueAsContainer(std::u16string_view, std::unique_ptr<ReaderContainer>& child) override;
  HRESULT ApplyEntry(const EntryAttributes&) override { return S_OK; }

 private:
  std::u16string last_;
};

class AnyContainer : public ReaderContainer {
 public:
  HRESULT CreateItem(std::u16string_view name, std::unique_ptr<ReaderItem>& child) override {
    if (name == u"dup") return E_INVALIDARG;  // the refusal of a name already present
    child = std::make_unique<AnyItem>();
    return S_OK;
  }
};

HRESULT AnyItem::ValueAsContainer(std::u16string_view, std::unique_ptr<ReaderContainer>& child) {
  child = std::make_unique<AnyContainer>();
  return S_OK;
}

class AnyResource : public ReaderResource {
 public:
  HRESULT AsItem(std::unique_ptr<ReaderItem>& item) override {
    item = std::make_unique<AnyItem>();
    return S_OK;
  }
  HRESULT AsContainer(std::unique_ptr<ReaderContainer>& container) override {
    container = std::make_unique<AnyContainer>();
    return S_OK;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  AnyResource resource;
  if (data[0] % 2 == 0) {
    std::u16string text((size - 1) / 2, u'\0');
    std::memcpy(text.data(), data + 1, text.size() * 2);
    ParseResourceString(text, resource);
  } else {
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("qbresdefs-fuzz-" + std::to_string(getpid()) + ".xml"))
            .string();
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
    ParseResourceFile(path, resource);
    std::remove(path.c_str());
  }
  return 0;
}

// The user file's readers on arbitrary text, then the save of what was read: the first byte
// chooses the object (a cabinet, a statement, a statement container, a sub-folder container or
// the settings object), the rest is the UTF-16 text handed to the reader. Whatever loads must
// also write, to a string and to a file.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "CLCAppIni.h"
#include "CLCResourceReader.h"
#include "CLCXmlWriterToFile.h"
#include "StoreSupport.h"

using namespace qebo::qbcabinet;

namespace {

// Loads `text` into `resource` as the item or container readers do, without the registry.
HRESULT Load(IDispatch* resource, BSTR text) {
  CComObject<qebo::qbresdefs::CLCResourceReader>* reader = nullptr;
  if (FAILED(CComObject<qebo::qbresdefs::CLCResourceReader>::CreateInstance(&reader))) return E_FAIL;
  CComPtr<CLIResourceReader> held(reader);
  held->put_Resource(resource);
  return held->LoadFromString(text);
}

void Save(IDispatch* object) {
  static const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("qbcabinet-fuzz-" + std::to_string(getpid()) + ".xml");
  CComBSTR xml;
  if (CComQIPtr<CLIItem> item(object); item) item->ToXmlString(&xml);
  if (CComQIPtr<CLIContainer> c(object); c) c->ToXmlString(&xml);
  std::filesystem::remove(path);
  try {
    CLCXmlWriterToFile writer(path);
    {
      CLCXmlWriterToFile::Installation installed(writer);
      if (CComQIPtr<CLIItem> item(object); item) item->ToXmlFile();
      if (CComQIPtr<CLIContainer> c(object); c) c->ToXmlFile();
    }
    writer.Close();
  } catch (const std::exception&) {
  }
  std::filesystem::remove(path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const char16_t* const kProgIds[] = {u"pfj.CLCCabinet.1", u"pfj.CLCStatement.1",
                                             u"pfj.CLCStatementManager.1", u"pfj.CLCSubFolder.1"};
  std::u16string text((size - 1) / 2, u'\0');
  std::memcpy(text.data(), data + 1, text.size() * 2);
  CComBSTR xml = TextBstr(text);
  unsigned pick = data[0] % 5;
  if (pick == 4) {
    CComObject<CLCAppIni>* ini = nullptr;
    if (FAILED(CComObject<CLCAppIni>::CreateInstance(&ini))) return 0;
    CComPtr<CLIItem> held(ini);
    held->FromXmlString(xml);
    CComVariant value;
    held->GetValue(CComBSTR(u"Version"), &value);
    return 0;
  }
  CComPtr<IDispatch> object;
  if (FAILED(CreateStoreObject(kProgIds[pick], &object))) return 0;
  if (SUCCEEDED(Load(object, xml))) Save(object);
  return 0;
}

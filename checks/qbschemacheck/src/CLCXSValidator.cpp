#include "CLCXSValidator.h"

#include <xercesc/framework/MemBufInputSource.hpp>
#include <xercesc/sax/SAXParseException.hpp>
#include <xercesc/util/XMLException.hpp>
#include <xercesc/util/XMLUni.hpp>
#include <xmlkit/parse.h>
#include <xmlkit/text.h>

#include <qbcommon.h>
#include <winapi/qeboroot.h>

#include "CLCParseAbortException.h"
#include "CLCValidateDialog.h"
#include "CLCXSValidateHandler2.h"
#include "CLCXSValidateHandler3.h"
#include "Messages.h"
#include "SchemaResolver.h"

namespace qebo::qbschemacheck {

using xercesc::XMLUni;

namespace {

constexpr char16_t kLockName[] = u"pfj.qbschemacheck";
constexpr XMLCh kBufferId[] = u"Xtx_Data";

// Holds the validators' lock for one member.
class Locked {
 public:
  explicit Locked(ProcessLock& lock) : lock_(lock) { lock_.Acquire(INFINITE); }
  ~Locked() { lock_.Release(); }

 private:
  ProcessLock& lock_;
};

std::optional<std::u16string> NonEmpty(BSTR b) {
  if (com::BstrView(b).empty()) return std::nullopt;
  return com::BstrText(b);
}

std::filesystem::path SchemaFolder(const std::u16string& file) {
  std::error_code ec;
  auto real = std::filesystem::weakly_canonical(std::filesystem::path(nativePath(file)), ec);
  return ec ? std::filesystem::path() : real.parent_path();
}

}  // namespace

CLCXSValidator::CLCXSValidator() : lock_(kLockName), handler_(std::make_unique<CLCXSValidateHandler>()) {}

STDMETHODIMP CLCXSValidator::setDictionary(BSTR bstrFilename) {
  Locked hold(lock_);
  handler_->setDictionary(com::BstrText(bstrFilename));
  return S_OK;
}

STDMETHODIMP CLCXSValidator::setExternalSchemaLocationFilename(BSTR bstrFilename) {
  Locked hold(lock_);
  schemaFile_ = NonEmpty(bstrFilename);
  return S_OK;
}

STDMETHODIMP CLCXSValidator::setExternalSchemaLocationNS(BSTR bstrNamespace) {
  Locked hold(lock_);
  schemaNamespace_ = NonEmpty(bstrNamespace);
  return S_OK;
}

STDMETHODIMP CLCXSValidator::setMaxErrorCount(LONG nMaxErrorCount) {
  handler_->setMaxErrorCount(nMaxErrorCount);
  return S_OK;
}

STDMETHODIMP CLCXSValidator::setDispMode(LONG lErrPartDispMode) {
  if (lErrPartDispMode == 1) handler_ = std::make_unique<CLCXSValidateHandler2>();
  return S_OK;
}

STDMETHODIMP CLCXSValidator::setValidateHandler3() {
  handler_ = std::make_unique<CLCXSValidateHandler3>();
  return S_OK;
}

STDMETHODIMP CLCXSValidator::validate(BSTR bstrXmlFile, LONG* pnStatus) {
  if (pnStatus) *pnStatus = -1;
  Locked hold(lock_);
  const std::u16string file = com::BstrText(bstrXmlFile);
  HRESULT hr = Run(&file, nullptr, 0, pnStatus);
  if (FAILED(hr)) CLCLOG::AddFileInfo(__FILE__, __LINE__, "CLCXSValidator::validate()", "", hr);
  return hr;
}

STDMETHODIMP CLCXSValidator::validate2(char* lpszXMLData, LONG lDataSize, LONG* plStatus) {
  if (!plStatus) return E_FAIL;
  if (!lpszXMLData && lDataSize != 0) return E_INVALIDARG;
  if (lDataSize < 0) return E_INVALIDARG;
  Locked hold(lock_);
  HRESULT hr;
  try {
    hr = Run(nullptr, lpszXMLData ? lpszXMLData : "", lDataSize, plStatus);
  } catch (...) {
    hr = E_FAIL;
  }
  if (FAILED(hr)) CLCLOG::AddFileInfo(__FILE__, __LINE__, "CLCXSValidator::validate2", "", hr);
  return hr;
}

HRESULT CLCXSValidator::Run(const std::u16string* file, const char* data, LONG size, LONG* status) {
  handler_->clearInvalidInfo();
  if (!platform_.ok()) {
    LogMessage(__FILE__, __LINE__, "CLCXSValidator::xercesSAX2Validate", kMsgInitFailed, 0);
    return Error(u"Xercesの初期化に失敗しました", IID_CLIXSValidator, E_UNEXPECTED);
  }
  try {
    auto reader = std::make_unique<xml::Sax2Reader>();
    if (!reader) return E_OUTOFMEMORY;
    reader->setFeature(XMLUni::fgSAX2CoreNameSpaces, true);
    reader->setFeature(XMLUni::fgXercesSchema, true);
    reader->setFeature(XMLUni::fgXercesSchemaFullChecking, false);
    reader->setFeature(XMLUni::fgSAX2CoreNameSpacePrefixes, true);
    reader->setFeature(XMLUni::fgSAX2CoreValidation, true);
    reader->setFeature(XMLUni::fgXercesDynamic, true);

    std::u16string location;
    std::filesystem::path folder;
    if (schemaFile_) {
      const std::u16string native = xml::fromUtf8(nativePath(*schemaFile_));
      folder = SchemaFolder(*schemaFile_);
      if (schemaNamespace_) {
        location = *schemaNamespace_ + u" " + native;
        reader->setProperty(XMLUni::fgXercesSchemaExternalSchemaLocation, location.data());
      } else {
        location = native;
        reader->setProperty(XMLUni::fgXercesSchemaExternalNoNameSpaceSchemaLocation, location.data());
      }
    } else {
      reader->setFeature(XMLUni::fgXercesSchema, false);
    }
    SchemaResolver resolver(folder);
    reader->setXMLEntityResolver(&resolver);
    reader->setContentHandler(handler_.get());
    reader->setErrorHandler(handler_.get());
    if (status) *status = 0;

    try {
      if (file) {
        const std::u16string path = xml::fromUtf8(nativePath(*file));
        reader->parse(reinterpret_cast<const XMLCh*>(path.c_str()));
      } else {
        xercesc::MemBufInputSource source(reinterpret_cast<const XMLByte*>(data),
                                          static_cast<XMLSize_t>(size), kBufferId, false);
        source.setEncoding(u"UTF-8");
        reader->parse(source);
      }
    } catch (const CLCParseAbortException&) {
    } catch (const xercesc::SAXParseException&) {
    } catch (const xercesc::XMLException& e) {
      if (file) {
        CLCInvalidInfo record;
        const std::u16string source = xml::fromUtf8(e.getSrcFile() ? e.getSrcFile() : "");
        record.setData(CLCInvalidInfo::TypeOfCode(e.getCode()), static_cast<long>(e.getSrcLine()), -1,
                       nullptr, source.c_str(), e.getMessage(), e.getCode());
        handler_->addRecord(std::move(record));
      }
    }
    if (!handler_->records().empty() && status) *status = 1;
    return S_OK;
  } catch (...) {
    LogMessage(__FILE__, __LINE__, "CLCXSValidator::xercesSAX2Validate", kMsgUnknownFailure, 0);
    return E_UNEXPECTED;
  }
}

STDMETHODIMP CLCXSValidator::showValidationErrorDialog(BSTR strStateName, LONG nParentWindow,
                                                       IDispatch* pdspConsole, VARIANT, LONG* pnRet) {
  Locked hold(lock_);
  HWND owner =
      nParentWindow ? reinterpret_cast<HWND>(static_cast<intptr_t>(nParentWindow)) : GetActiveWindow();
  INT_PTR result = -1;
  {
    CLCValidateDialog dialog(*handler_, pdspConsole, com::BstrText(strStateName));
    result = dialog.DoModal(owner);
  }
  if (pnRet) *pnRet = static_cast<LONG>(result);
  return S_OK;
}

HRESULT CLCXSValidator::Property(BSTR* pVal,
                                 const std::optional<std::u16string>& (*field)(const CLCXSValidateHandler&)) {
  if (!pVal) return E_FAIL;
  static const std::optional<std::u16string> none;
  const auto* h3 = dynamic_cast<const CLCXSValidateHandler3*>(handler_.get());
  const std::optional<std::u16string>& value = h3 ? field(*h3) : none;
  *pVal = value ? com::MakeBstr(*value) : nullptr;
  return value && !*pVal ? E_OUTOFMEMORY : S_OK;
}

STDMETHODIMP CLCXSValidator::get_SchemaNameSpace(BSTR* pVal) {
  return Property(pVal, [](const CLCXSValidateHandler& h) -> const std::optional<std::u16string>& {
    return static_cast<const CLCXSValidateHandler3&>(h).schemaNameSpace();
  });
}
STDMETHODIMP CLCXSValidator::get_XtxProcId(BSTR* pVal) {
  return Property(pVal, [](const CLCXSValidateHandler& h) -> const std::optional<std::u16string>& {
    return static_cast<const CLCXSValidateHandler3&>(h).procId();
  });
}
STDMETHODIMP CLCXSValidator::get_XtxProcVer(BSTR* pVal) {
  return Property(pVal, [](const CLCXSValidateHandler& h) -> const std::optional<std::u16string>& {
    return static_cast<const CLCXSValidateHandler3&>(h).procVer();
  });
}

STDMETHODIMP CLCXSValidator::get_IsSignatureTag(VARIANT_BOOL* pVal) {
  if (!pVal) return E_FAIL;
  const auto* h3 = dynamic_cast<const CLCXSValidateHandler3*>(handler_.get());
  *pVal = h3 && h3->signature() ? VARIANT_TRUE : VARIANT_FALSE;
  return S_OK;
}

}  // namespace qebo::qbschemacheck

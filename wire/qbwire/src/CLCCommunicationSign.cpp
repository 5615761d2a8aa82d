// The server signature of filing data: the digest and template from the signing library, the
// "XE00S010" exchange, the insertion of the returned element before "</DATA>" and the check.
#include "CLCCommunication.h"  // before the system headers, whose LOCK_ names it shares

#include <com/text.h>
#include <fcntl.h>
#include <unistd.h>
#include <winapi/qeboroot.h>
#include <winapi/winnls.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "CLCSignerLibrary.h"
#include "ByteArray.h"
#include "OutputErrorLog.h"

namespace qebo::qbwire {

namespace {

// Where "</DATA>" is inserted before: its last place at byte 6 or later.
size_t DataTag(const std::string& bytes) {
  if (bytes.size() <= 12) return std::string::npos;
  for (size_t at = bytes.size() - 7; at >= 6; --at)
    if (bytes.compare(at, 7, "</DATA>") == 0) return at;
  return std::string::npos;
}

HRESULT OutInt(VARIANT* p, int value) {
  VariantClear(p);
  p->vt = VT_INT;
  p->intVal = value;
  return S_OK;
}

}  // namespace

int CLCCommunication::InsertSignature(std::u16string_view readPath, std::u16string_view writePath) {
  constexpr char op[] = "CLCCommunication::InsertSignature";
  const std::string source = nativePath(readPath), target = nativePath(writePath);
  std::ifstream in(source, std::ios::binary);
  if (!in) return Fail(op, __LINE__, "CreateFile err: 00000002", 0), 0;
  std::stringstream content;
  content << in.rdbuf();
  std::string bytes = content.str();
  const size_t at = DataTag(bytes);
  if (at == std::string::npos) return Fail(op, __LINE__, "ファイル内容誤り", 0), 0;
  bytes.insert(at, wideToAcp(m_bstrSignatureElement));
  // Written whole to a new file beside the target, then put in its place: a failed write never
  // leaves the filing data half rewritten.
  std::error_code ec;
  const std::filesystem::path folder = std::filesystem::path(target).parent_path();
  std::random_device random;
  const std::filesystem::path temp = folder / (".qbwsign" + std::to_string(random()) + ".tmp");
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return Fail(op, __LINE__, "Output File CreateFile err: 00000005", 0), 0;
  const bool written = ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  ::close(fd);
  if (!written) {
    std::filesystem::remove(temp, ec);
    return Fail(op, __LINE__, "Output File WriteFile err: 0000001D", 0), 0;
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return Fail(op, __LINE__, "Output File WriteFile err: 00000005", 0), 0;
  }
  return 1;
}

int CLCCommunication::InsertSignature(const VARIANT& data, VARIANT* signedData) {
  constexpr char op[] = "CLCCommunication::InsertSignature";
  VariantClear(signedData);
  std::string bytes = BytesOf(data);
  if (bytes.size() <= 12) return Fail(op, __LINE__, "元データ異常", 0), 0;
  const size_t at = DataTag(bytes);
  if (at == std::string::npos) return Fail(op, __LINE__, "データ内容誤り", 0), 0;
  bytes.insert(at, wideToAcp(m_bstrSignatureElement));
  return SUCCEEDED(SetByteArrayToVariant(bytes, signedData)) ? 1 : 0;
}

int CLCCommunication::SignExchange(const char* op, const std::function<int()>& insertAndVerify) {
  int result = -103;
  CComPtr<IDispatch> dispatch;
  if (FAILED(CreateRequest(CComBSTR(u"XE00S010"), CComVariant(), &dispatch))) {
    Fail(op, __LINE__, "CreateRequest failure", 0);
  } else {
    CComQIPtr<CLIHttpRequest> request(dispatch);
    request->SetParameter(CComBSTR(u"sSigTargetId"), CComBSTR(m_bstrSigTargetId.c_str()));
    request->SetParameter(CComBSTR(u"sHashValue"), CComBSTR(m_bstrHashValue.c_str()));
    request->SetParameter(CComBSTR(u"sSigBase"), CComBSTR(m_bstrSigBase.c_str()));
    CComVariant display;
    const HRESULT sent = Send(&display);
    const std::u16string id = display.vt == VT_BSTR ? com::BstrText(display.bstrVal) : std::u16string();
    auto logStatus = [&] {
      Fail(op, __LINE__,
           "Http Status Code: " + std::to_string(m_nHttpStatusCode) + " (" + wideToUtf8(id) + ")", 0);
    };
    if (SUCCEEDED(sent) && id == u"XE00S010") {
      CComQIPtr<CLIHttpResponse> reply(m_pSignatureResponse);
      CComBSTR element;
      if (reply && SUCCEEDED(reply->GetValue(CComBSTR(u"署名要素"), CComVariant(), &element)))
        m_bstrSignatureElement = com::BstrText(element);
      result = insertAndVerify();
    } else if (SUCCEEDED(sent)) {
      logStatus();
      result = id == u"SE00S170" || id == u"SE00S171" ? -201 : id == u"SE00S180" ? -100 : -103;
    } else if (sent == E_ACCESSDENIED) {
      logStatus();
      result = id == u"SE00S190" ? -101 : id == u"SE00S200" && m_nHttpStatusCode == 403 ? -102 : -103;
    } else {
      logStatus();
    }
  }
  m_bstrSigTargetId.clear();
  m_bstrHashValue.clear();
  m_bstrSignatureElement.clear();
  m_pSignatureResponse.Release();
  return result;
}

// The digest, the reference id and the template from the signing library, kept in the session;
// 0, or the result code that ends the signing.
int CLCCommunication::TakeDigest(const char* op, CLCSignerLibrary& library, int computed) {
  if (computed == -2) {
    Fail(op, __LINE__, "Comupte Digest Failed. (Already signed exists.)", 0);
    return -2;
  }
  if (computed != 0) {
    Fail(op, __LINE__, "Comupte Digest Failed. (Failure to read the XTXFile.)", 0);
    return -1;
  }
  m_bstrSigTargetId = library.GetReferenceID();
  m_bstrHashValue = library.GetDigestValue();
  m_bstrSigBase = library.GetSignTemplateXML();
  if (m_bstrSigTargetId.empty() || m_bstrHashValue.empty() || m_bstrSigBase.empty()) {
    Fail(op, __LINE__, "Comupte Digest Failed. (DigestValue or ReferenceID or SignTemplateXML is empty.)", 0);
    return -1;
  }
  return 0;
}

STDMETHODIMP CLCCommunication::SvrSignature(BSTR bstrReadFile, VARIANT vtSaveFile, VARIANT* pVal) {
  constexpr char op[] = "CLCCommunication::SvrSignature";
  if (!pVal) return Fail(op, __LINE__, {}, E_OUTOFMEMORY);
  const std::u16string read = com::BstrText(bstrReadFile);
  if (read.empty()) return Fail(op, __LINE__, {}, E_INVALIDARG);
  std::u16string save = read;
  if (vtSaveFile.vt != VT_ERROR) {
    CComVariant text;
    if (SUCCEEDED(text.ChangeType(VT_BSTR, &vtSaveFile))) save = com::BstrText(text.bstrVal);
  }
  int result = 0;
  try {
    CLCSignerLibrary library;
    if (!library.Load()) {
      Fail(op, __LINE__, "Sign Process DLL Load Failed.", 0);
      return OutInt(pVal, -9000);
    }
    if (int rc = TakeDigest(op, library, library.ComputeDigestValue(read))) return OutInt(pVal, rc);
    const std::u16string digest = m_bstrHashValue;
    result = SignExchange(op, [&] {
      if (InsertSignature(read, save) != 1) {
        Fail(op, __LINE__, {}, 0);
        return -300;
      }
      if (library.VerifyDigestAndSignatureValue(save, digest) != 0) {
        Fail(op, __LINE__, {}, 0);
        return -200;
      }
      return 0;
    });
  } catch (...) {
    Fail(op, __LINE__, "other error: 00000000", 0);
    result = -9000;
  }
  return OutInt(pVal, result);
}

STDMETHODIMP CLCCommunication::SvrSignatureData(VARIANT vtData, VARIANT* pvtSignedData, VARIANT* pVal) {
  constexpr char op[] = "CLCCommunication::SvrSignatureData";
  if (vtData.vt != (VT_ARRAY | VT_UI1)) return Fail(op, __LINE__, {}, E_INVALIDARG);
  if (!pvtSignedData || !pVal) return Fail(op, __LINE__, {}, E_OUTOFMEMORY);
  VariantInit(pvtSignedData);
  VariantInit(pVal);
  int result = 0;
  try {
    CLCSignerLibrary library;
    if (!library.Load()) {
      Fail(op, __LINE__, "Sign Process DLL Load Failed.", 0);
      return OutInt(pVal, -9000);
    }
    if (int rc = TakeDigest(op, library, library.ComputeDigestValueFromData(vtData))) return OutInt(pVal, rc);
    const std::u16string digest = m_bstrHashValue;
    result = SignExchange(op, [&] {
      if (InsertSignature(vtData, pvtSignedData) != 1) {
        Fail(op, __LINE__, {}, 0);
        return -300;
      }
      if (library.VerifyDigestAndSignatureValueFromData(*pvtSignedData, digest) != 0) {
        Fail(op, __LINE__, {}, 0);
        return -200;
      }
      return 0;
    });
  } catch (...) {
    Fail(op, __LINE__, "other error: 00000000", 0);
    result = -9000;
  }
  return OutInt(pVal, result);
}

}  // namespace qebo::qbwire

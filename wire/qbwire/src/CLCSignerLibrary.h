#pragma once
// The binding of the server-signing library ("Sigling", the file beside this library): loaded
// by its full path for one signing exchange, each export looked up when it is called.
#include <oleauto.h>

#include <string>

namespace qebo::qbwire {

class CLCSignerLibrary {
 public:
  CLCSignerLibrary() = default;
  ~CLCSignerLibrary();
  CLCSignerLibrary(const CLCSignerLibrary&) = delete;
  CLCSignerLibrary& operator=(const CLCSignerLibrary&) = delete;

  bool Load();
  int ComputeDigestValue(std::u16string_view path);
  int ComputeDigestValueFromData(const VARIANT& data);
  int VerifyDigestAndSignatureValue(std::u16string_view path, std::u16string_view digest);
  int VerifyDigestAndSignatureValueFromData(const VARIANT& data, std::u16string_view digest);
  const std::u16string& GetDigestValue() const { return m_digest; }
  const std::u16string& GetReferenceID() const { return m_reference; }
  const std::u16string& GetSignTemplateXML() const { return m_template; }

  // The file name looked for beside this library.
  static const char* FileName();

 private:
  void* Proc(const char* name) const;
  void Take(LPWSTR digest, LPWSTR reference, LPWSTR signatureTemplate);

  void* m_module = nullptr;
  std::u16string m_digest, m_reference, m_template;
};

}  // namespace qebo::qbwire

#pragma once
// Reading a template into property bags: the template reader holds the parsed document and hands
// out the form's bag; every bag is a reading converter that stands for one element under one
// kind and computes each property from the element's subtree when it is asked for.
#include <memory>

#include "kroXfaConverter.h"

namespace qebo::pvtemplatein {

class kroXfaTemplateReader : public std::enable_shared_from_this<kroXfaTemplateReader> {
 public:
  // Takes the document over; `creator` is kept for the reader's life.
  kroXfaTemplateReader(std::unique_ptr<kroXfaDocument> document, IUnknown* creator);
  // The form's bag (one reference for the caller), none when the document has no template.
  CComPtr<IPropertyBag> TemplateBag();
  kroXfaDocument& Document() { return *document_; }
  kroXfaNode* TemplateElement() const { return template_; }

 private:
  std::unique_ptr<kroXfaDocument> document_;
  kroXfaNode* root_ = nullptr;
  kroXfaNode* template_ = nullptr;
  CComPtr<IUnknown> creator_;
};

class kroXfaBagReader final : public kroXfaConverter {
 public:
  kroXfaBagReader() = default;
  void Begin(std::shared_ptr<kroXfaTemplateReader> owner, kroXfaBagReader* parent, kroXfaNode* element,
             const kroControlKind* kind);

  STDMETHODIMP Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) override;
  STDMETHODIMP Write(LPCOLESTR, VARIANT*) override { return E_NOTIMPL; }

  // The converter as an object in a VARIANT (VT_UNKNOWN).
  void AsObject(VARIANT* value);
  int32_t RunIndex() const { return runIndex_; }
  void SetRunIndex(int32_t index) { runIndex_ = index; }

 protected:
  HRESULT Navigate(const kroXfaPath& path, int32_t step, int32_t attribute,
                   std::u16string_view value) override;
  HRESULT AttributeValue(const kroPropertyRequest& request, int32_t attribute) override;
  HRESULT SubObject(const kroPropertyRequest& request) override;
  HRESULT Computed(const kroPropertyRequest& request, int32_t computedCase) override;
  HRESULT Extras(const kroPropertyRequest& request) override;
  HRESULT BindingCount(const kroPropertyRequest& request, int32_t defaultValue) override;
  HRESULT PresenceFlag(const kroPropertyRequest& request, int32_t defaultValue) override;
  HRESULT ComponentText(const kroPropertyRequest& request, std::u16string_view text) override;
  HRESULT ComponentClass(const kroPropertyRequest& request, const GUID& clsid) override;
  HRESULT TextColor(const kroPropertyRequest& request) override;
  HRESULT Metadata(const kroPropertyRequest& request, std::u16string_view name) override;

 private:
  HRESULT HandOut(const kroPropertyRequest& request, kroXfaNode* child, const kroControlKind* kind,
                  bool createHolder);
  kroXfaBagReader* NewChild(kroXfaNode* child, const kroControlKind* kind);
  std::vector<kroXfaNode*> PageList();
  kroXfaNode* BorderElement();
  void DecodeCalculation();
  void DecodeBorder(kroXfaNode* border);
  void DecodeFill(kroXfaNode* border);
  void DecodeCheck();
  void DecodeChoice();
  void DecodeTextField();
  void DecodeImage();
  void DecodeTextRuns();
  HRESULT PutColor(const kroPropertyRequest& request, kroBuffered<kroColor>* color);
  HRESULT PutHiMetric(VARIANT* out, const kroXfaMeasurement& m);
  const kroTextRunRecord* RunRecord() const;

  std::shared_ptr<kroXfaTemplateReader> owner_;
  CComPtr<IPropertyBag> parentRef_;
  kroXfaBagReader* parent_ = nullptr;
  int32_t runIndex_ = -1;
  int32_t access_ = 1;
  bool extrasCollected_ = false;
  std::vector<kroXfaNode*> extras_;
};

}  // namespace qebo::pvtemplatein

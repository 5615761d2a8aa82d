#include "OfficeTable.h"

#include <xercesc/dom/DOM.hpp>

#include <xmlkit/text.h>

namespace qebo::qboffices {

namespace {
const xml::ParseOptions kOptions{.guard = {.refuseDoctype = true}, .namespaces = false};
}

bool OfficeTable::Start() { return platform_.ok(); }

bool OfficeTable::Load(std::u16string_view path) {
  doc_.reset();
  if (!platform_.ok()) return Finish(nullptr);
  return Finish(xml::parseFile(path, error_, kOptions));
}

bool OfficeTable::LoadBytes(std::string_view bytes) {
  doc_.reset();
  if (!platform_.ok()) return Finish(nullptr);
  return Finish(xml::parseMemory(bytes, error_, kOptions, u"TaxOffices.xml"));
}

bool OfficeTable::Finish(xml::DocumentPtr doc) {
  doc_ = std::move(doc);
  errorText_.clear();
  if (doc_) return true;
  errorText_ = error_.message.empty() ? u"XMLパース中にエラーが発生しました" : error_.message;
  return false;
}

std::vector<Office> OfficeTable::Offices() const {
  std::vector<Office> out;
  if (!doc_) return out;
  xercesc::DOMNodeList* list = doc_->getElementsByTagName(u"TaxOffice");
  const XMLSize_t n = list ? list->getLength() : 0;
  out.reserve(n);
  for (XMLSize_t i = 0; i < n; ++i) {
    auto* e = static_cast<xercesc::DOMElement*>(list->item(i));
    out.push_back({xml::text(e->getAttribute(u"OfficeType")), xml::text(e->getAttribute(u"OfficeCode")),
                   xml::text(e->getAttribute(u"PrefectureCode")),
                   xml::text(e->getAttribute(u"PrefectureName")), xml::text(e->getAttribute(u"OfficeName"))});
  }
  return out;
}

std::u16string OfficeTable::Lookup(std::u16string_view code, const char16_t* attribute) const {
  if (!doc_) return {};
  xercesc::DOMNodeList* list = doc_->getElementsByTagName(u"TaxOffice");
  for (XMLSize_t i = 0; list && i < list->getLength(); ++i) {
    auto* e = static_cast<xercesc::DOMElement*>(list->item(i));
    if (code == xml::view(e->getAttribute(u"OfficeCode"))) return xml::text(e->getAttribute(attribute));
  }
  return {};
}

}  // namespace qebo::qboffices

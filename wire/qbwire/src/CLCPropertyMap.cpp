#include "CLCPropertyMap.h"

#include <comdef.h>
#include <winapi/winnls.h>

namespace qebo::qbwire {

namespace {

void Check(HRESULT hr) {
  if (FAILED(hr)) _com_issue_error(hr);
}

}  // namespace

CLCPropertyMap::~CLCPropertyMap() { RemoveAll(); }

std::string CLCPropertyMap::Key(std::u16string_view name) {
  const size_t zero = name.find(u'\0');
  if (zero != std::u16string_view::npos) name = name.substr(0, zero);
  return wideToAcp(name);
}

bool CLCPropertyMap::SetValue(std::u16string_view name, const VARIANT& value) {
  VARIANT copy;
  VariantInit(&copy);
  Check(VariantCopy(&copy, &value));
  std::string key = Key(name);
  if (entries_.count(key)) {
    VariantClear(&copy);
    return false;
  }
  entries_.emplace(std::move(key), copy);  // the copy's ownership moves into the entry
  return true;
}

bool CLCPropertyMap::UpdateValue(std::u16string_view name, const VARIANT& value) {
  auto it = entries_.find(Key(name));
  if (it == entries_.end()) return false;
  Check(VariantClear(&it->second));
  HRESULT hr = (value.vt & VT_BYREF) ? VariantCopyInd(&it->second, &value) : VariantCopy(&it->second, &value);
  if (FAILED(hr)) {
    VariantInit(&it->second);
    return false;
  }
  return true;
}

bool CLCPropertyMap::GetValue(std::u16string_view name, VARIANT* value) const {
  Check(VariantClear(value));
  auto it = entries_.find(Key(name));
  if (it == entries_.end()) return false;
  Check(VariantCopy(value, &it->second));
  return true;
}

bool CLCPropertyMap::RemoveValue(std::u16string_view name) {
  auto it = entries_.find(Key(name));
  if (it == entries_.end()) return false;
  Check(VariantClear(&it->second));
  if (cursorSet_ && cursor_ == it) cursorSet_ = false;  // a cursor on the entry designates nothing
  entries_.erase(it);
  return true;
}

void CLCPropertyMap::RemoveAll() {
  for (auto& [key, value] : entries_) VariantClear(&value);
  entries_.clear();
  cursorSet_ = false;
}

void CLCPropertyMap::ClearValues() {
  for (auto& [key, value] : entries_) Check(VariantClear(&value));
}

void CLCPropertyMap::MoveFirst() {
  cursor_ = entries_.begin();
  cursorSet_ = true;
}

bool CLCPropertyMap::GetNext(std::u16string& name, VARIANT* value) {
  if (!cursorSet_ || cursor_ == entries_.end()) return false;  // unset counts as the end
  Check(VariantClear(value));
  name = acpToWide(cursor_->first);
  Check(VariantCopy(value, &cursor_->second));
  ++cursor_;
  return true;
}

std::u16string CLCPropertyMap::Text(std::u16string_view name) const {
  auto it = entries_.find(Key(name));
  if (it == entries_.end()) return {};
  VARIANT text;
  VariantInit(&text);
  if (FAILED(VariantChangeType(&text, &it->second, 0, VT_BSTR))) return {};
  std::u16string result =
      text.bstrVal ? std::u16string(text.bstrVal, SysStringLen(text.bstrVal)) : std::u16string();
  VariantClear(&text);
  return result;
}

}  // namespace qebo::qbwire

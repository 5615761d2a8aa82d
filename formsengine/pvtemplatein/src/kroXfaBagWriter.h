#pragma once
// Writing a saved form as a template: the form saves itself property by property into a tree of
// writing converters, one per object, each building the XFA element of its object. What XFA
// cannot express is kept in the object's extras so that reading restores it.
#include <map>
#include <memory>

#include <pvobjmodel.h>

#include "kroXfaConverter.h"

namespace qebo::pvtemplatein {

class kroXfaBagWriter;

class kroXfaWriterModel {
 public:
  kroXfaWriterModel();
  ~kroXfaWriterModel();
  kroXfaWriterModel(const kroXfaWriterModel&) = delete;
  kroXfaWriterModel& operator=(const kroXfaWriterModel&) = delete;

  // One property of the form; fails once the model was finished.
  HRESULT Write(std::u16string_view name, VARIANT* value);
  // Finishes the form (a second call does nothing) and factors prototypes when the per-user
  // switch asks for it.
  void Finish();
  // The template as text; `utf8` names the encoding in the declaration.
  std::u16string Text(bool formatted, bool utf8);
  kroXfaDocument& Document() { return *document_; }
  // A new property-bag bridge of the object model (its class factory is kept).
  HRESULT NewBridge(CComPtr<IXOPersistPropertyBag>& bridge);

 private:
  std::unique_ptr<kroXfaDocument> document_;
  kroXfaBagWriter* root_ = nullptr;
  bool finished_ = false;
  bool factored_ = false;
  CComPtr<IClassFactory> bridges_;
};

class kroXfaBagWriter final : public kroXfaConverter {
 public:
  kroXfaBagWriter() = default;
  ~kroXfaBagWriter() override;
  void Begin(kroXfaWriterModel* owner, kroXfaBagWriter* parent, kroXfaNode* element,
             const kroControlKind* kind);

  STDMETHODIMP Read(LPCOLESTR, VARIANT*, IErrorLog*) override { return E_NOTIMPL; }
  STDMETHODIMP Write(LPCOLESTR pszPropName, VARIANT* pVar) override;

  // The kind of a live control (a form's subform item), none when it cannot be told.
  static const kroControlKind* KindOfControl(IUnknown* item);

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
  HRESULT Nested(const kroPropertyRequest& request, const kroControlKind* kind, kroXfaNode* at,
                 std::u16string_view name);
  HRESULT WriteTyped(kroXfaNode* parent, std::u16string_view name, const VARIANT& value);
  HRESULT Keep(std::u16string_view name, const VARIANT& value);
  HRESULT KeepInt(std::u16string_view name, int32_t value);
  HRESULT KeepBool(std::u16string_view name, bool value);
  HRESULT KeepDouble(std::u16string_view name, double value);
  HRESULT KeepText(std::u16string_view name, std::u16string_view value);
  kroXfaNode* Ensure(kroXfaNode* node, int32_t cls);
  kroRunFont* RunFont();
  HRESULT FontProperty(const VARIANT& value, int32_t computedCase);
  void Flush();
  void FlushCalculation();
  void FlushBorderAndFill();
  void FlushMargin();
  void FlushAccess();
  void FlushCheck();
  void FlushChoice();
  void FlushTextField();
  void FlushStaticText();
  void FlushImage();

  kroXfaWriterModel* owner_ = nullptr;
  kroXfaBagWriter* parent_ = nullptr;
  kroXfaNode* value_ = nullptr;
  kroXfaNode* ui_ = nullptr;
  int32_t access_ = 0;  // bit 0 protected, bit 1 not enabled, bit 2 read-only
  bool circle_ = true;
  int32_t justification_ = 0;
  int32_t bordersValue_ = -1;
  int32_t runFont_ = -1;  // the font record of a static text's run font
  std::map<std::u16string, std::u16string> radioGroups_;
  bool flushed_ = false;
};

}  // namespace qebo::pvtemplatein

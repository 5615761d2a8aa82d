#pragma once
// The formula engine: a calculation engine whose only member evaluates a formula text and reaches
// the form's fields, properties and methods through the calling component's callbacks.
// The two calculation interfaces are the ones every calculation engine and every calculation
// component of the forms engine speaks.
#include <atlcom.h>

// The callbacks a form component hands to an engine for one calculation. Wherever vObject is
// taken, a VT_BSTR names a component (resolved with the occurrence arguments), a VT_DISPATCH is
// used as it is.
struct ICalculationComponentCB : IUnknown {
  STDMETHOD(GetDispatchCB)
  (BSTR bsName, long nOccurrenceNumber, VARIANT_BOOL bOccurrenceRelative, IDispatch** ppDispatch,
   long fFlags) PURE;
  STDMETHOD(GetFormCB)(IDispatch** ppDispatch) PURE;
  STDMETHOD(GetValueCB)
  (VARIANT vObject, long nOccurrenceNumber, VARIANT_BOOL bOccurrenceRelative, VARIANT* pVariant,
   long fFlags) PURE;
  STDMETHOD(SetValueCB)
  (VARIANT vObject, long nOccurrenceNumber, VARIANT_BOOL bOccurrenceRelative, VARIANT vVariant,
   long fFlags) PURE;
  STDMETHOD(GetPropertyCB)
  (VARIANT vObject, long nOccurrenceNumber, VARIANT_BOOL bOccurrenceRelative, BSTR bsPropertyName,
   VARIANT* pVariant, long fFlags) PURE;
  STDMETHOD(SetPropertyCB)
  (VARIANT vObject, long nOccurrenceNumber, VARIANT_BOOL bOccurrenceRelative, BSTR bsPropertyName,
   VARIANT Variant, long fFlags) PURE;
  STDMETHOD(ExecuteMethodCB)
  (VARIANT vObject, long nOccurrenceNumber, VARIANT_BOOL bOccurrenceRelative, BSTR bsMethod,
   DISPPARAMS* pDispParams, VARIANT* pRetValue, long fFlags) PURE;
  STDMETHOD(CountCB)(BSTR bsName, long* pnCount, long fFlags) PURE;
  STDMETHOD(GetEventInfoCB)(DISPPARAMS** ppDispParams, DWORD* pdwInterfaceIndex, DWORD* pdwMemberIndex) PURE;
  STDMETHOD(EnumNameSpaceCB)(VARIANT* nameSpace) PURE;
};
QEBO_DEFINE_IID(ICalculationComponentCB, "3971CE40-0FD7-11D1-9808-0800092A4865");

struct ICalculationEngine : IUnknown {
  STDMETHOD(Calculate)
  (BSTR bsScriptLanguage, BSTR bsCalcName, VARIANT* pVariant, BSTR sCalcText,
   ICalculationComponentCB* pICalculationComponentCB, long fFlags) PURE;
};
QEBO_DEFINE_IID(ICalculationEngine, "8078CCA2-D0BD-11D2-8857-00A0C9C8F294");

// The formula engine's own default interface: no members.
struct Ipvformulas : IUnknown {};
QEBO_DEFINE_IID(Ipvformulas, "43C5AF0D-0FD3-11D1-9808-0800092A4865");

// The form's automation interface; the engine only asks whether the form has it and then calls
// its MsgBox member by name.
inline constexpr IID IID_IForm = qebo_guid("FE4003A6-CD20-11D0-A979-080009B3CC88");

QEBO_DEFINE_CLSID(CLSID_pvformulas, "43C5AF0E-0FD3-11D1-9808-0800092A4865");
inline constexpr GUID LIBID_PVFORMULASLib = qebo_guid("43C5AF0C-0FD3-11D1-9808-0800092A4865");

// Calculation flags the engine reads.
enum : long {
  kCalcRecordDependencies = 0x01,   // every reference records a dependency (the form's business)
  kCalcReferencesAsObjects = 0x02,  // a reference gives the field's automation object
  kCalcEqualsCompares = 0x04,       // "=" is the equality operator, never an assignment
  kCalcNestedAssignment = 0x08,     // an assignment keeps its value
  kCalcStopAtOperand = 0x10,        // an operand after a complete expression ends the pass
  kCalcNoBuiltins = 0x40,           // a built-in call fails
};

#pragma once
// The shared kit for writing COM classes; each header says how to use its piece.
//   com/text.h        BSTR as std::u16string_view, BSTRs from text
//   com/out.h         out-parameters: null check (E_POINTER + log), copy out
//   com/guard.h       exceptions to the member's HRESULT, error information and a log entry
//   com/refcounted.h  reference counting for hand-made objects
//   com/properties.h  property table rows with XML attributes, stored properties, DualClass
//   winapi/diag.h     QEBO_TRACE, QEBO_STUB, LogError
#include <com/guard.h>
#include <com/out.h>
#include <com/properties.h>
#include <com/refcounted.h>
#include <com/text.h>
#include <winapi/diag.h>

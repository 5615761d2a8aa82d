#include "kroCopvformulas.h"

#include <new>

#include <pvcommon/kroException.h>

#include "kroCalcEvaluator.h"
#include "kroCalcNoForm.h"
#include "kroCalcTexts.h"

namespace qebo::pvformulas {

STDMETHODIMP kroCopvformulas::Calculate(BSTR, BSTR, VARIANT* pVariant, BSTR sCalcText,
                                        ICalculationComponentCB* pICalculationComponentCB, long fFlags) {
  if (!valid_) return kroCalcEvaluator::ReportMessage(kMsgInvalidObject);
  if (!pVariant) return E_POINTER;
  std::u16string_view text = sCalcText ? std::u16string_view(sCalcText, SysStringLen(sCalcText)) : u"";
  kroCalcNoForm noForm;
  kroCalcEvaluator engine(pICalculationComponentCB ? pICalculationComponentCB : &noForm, errorContext_);
  kroCComVariant result;
  HRESULT hr = S_OK;
  try {
    size_t consumed = 0;
    hr = engine.Evaluate(text, result, fFlags, consumed, true);
  } catch (kroCalcReturn& r) {
    result = r.value;
    hr = S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (pvcommon::kroExFull& e) {
    return kroCalcEvaluator::Publish(e.FullText());
  } catch (...) {
    return E_UNEXPECTED;
  }
  if (FAILED(hr)) return hr;
  VariantClear(pVariant);
  return VariantCopy(pVariant, &result);
}

}  // namespace qebo::pvformulas

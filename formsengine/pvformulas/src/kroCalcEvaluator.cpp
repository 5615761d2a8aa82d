#include "kroCalcEvaluator.h"

#include <atlcom.h>
#include <winapi/winformat.h>

#include <pvcommon/kroException.h>

#include "kroCalcBuiltins.h"
#include "kroCalcTexts.h"

namespace qebo::pvformulas {

namespace {

thread_local int t_depth = 0;

struct DepthGuard {
  DepthGuard() { ++t_depth; }
  ~DepthGuard() { --t_depth; }
  bool TooDeep() const { return t_depth > kMaxNesting; }
};

std::u16string_view TrimRight(std::u16string_view s) {
  while (!s.empty() && kroCalcScanner::IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

bool IsNamed(std::u16string_view name, std::u16string_view word) {
  return kroCalcValue::CompareNoCase(name, word) == 0;
}

VARIANT_BOOL Bool(bool b) { return b ? VARIANT_TRUE : VARIANT_FALSE; }

// Passes a failure up: already described, or described here as a parse error.
#define PASS_UP(hr, reached, errorPos)                         \
  do {                                                         \
    HRESULT pass_hr_ = (hr);                                   \
    if (pass_hr_ == DISP_E_EXCEPTION) return pass_hr_;         \
    return ReportParse(pass_hr_, text, (reached), (errorPos)); \
  } while (0)

}  // namespace

HRESULT kroCalcEvaluator::Publish(std::u16string_view description) {
  std::u16string text(description);
  qebo::com::SetErrorInfoText(CLSID_pvformulas, u"Palvex.pvformulas.1", text.c_str());
  return DISP_E_EXCEPTION;
}

HRESULT kroCalcEvaluator::ReportMessage(int32_t id) { return Publish(kroCalcText(id)); }

std::u16string kroCalcErrorText(HRESULT status) {
  if (auto text = qebo::systemMessageText(static_cast<DWORD>(status), 0)) return *text;
  return std::u16string(kroCalcText(kMsgUnknownError));
}

HRESULT kroCalcEvaluator::ReportParse(HRESULT status, std::u16string_view text, size_t reached,
                                      size_t errorPos, std::u16string_view name) {
  errorPos = std::min(errorPos, text.size());
  size_t start = reached > 40 ? reached - 40 : 0;
  if (start > errorPos) start = errorPos;
  std::u16string_view before = text.substr(start, errorPos - start);
  std::u16string_view after = text.substr(errorPos);
  errorContext_ = before;
  if (status == MK_E_SYNTAX) {
    pvcommon::kroMessage m(kroCalcText(kMsgReferenceNotFound));
    m << name << before << after;
    return Publish(m.Text());
  }
  pvcommon::kroMessage m(kroCalcText(kMsgParseError));
  m << before << after;
  return Publish(m.Text());
}

HRESULT kroCalcEvaluator::ReportBuiltin(std::u16string_view name, std::u16string_view callText,
                                        std::u16string_view parameter, std::u16string_view cause,
                                        HRESULT code) {
  pvcommon::kroMessage m(kroCalcText(kMsgMethodError));
  m << name << callText << parameter << cause << static_cast<uint32_t>(code) << kroCalcErrorText(code);
  return Publish(m.Text());
}

HRESULT kroCalcEvaluator::ResolveName(std::u16string_view name, kroCComVariant& object) {
  if (IsNamed(name, u"$FORM")) {
    CComPtr<IDispatch> form;
    HRESULT hr = callbacks_ ? callbacks_->GetFormCB(&form.p) : E_POINTER;
    if (FAILED(hr)) return hr;
    object = form.p;
    return S_OK;
  }
  if (name == u"$") {
    CComPtr<IDispatch> self;
    HRESULT hr =
        callbacks_ ? callbacks_->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&self.p)) : E_POINTER;
    if (FAILED(hr)) return hr;
    object = self.p;
    return S_OK;
  }
  if (!name.empty()) kroCalcValue::SetText(object, name);
  return S_OK;
}

HRESULT kroCalcEvaluator::GetValue(const VARIANT& object, long occurrence, bool relative,
                                   kroCComVariant& value, long flags) {
  if (!callbacks_) return E_POINTER;
  VARIANT out;
  VariantInit(&out);
  HRESULT hr = callbacks_->GetValueCB(object, occurrence, Bool(relative), &out, flags);
  value.Clear();
  if (SUCCEEDED(hr)) {
    HRESULT copied = VariantCopy(&value, &out);
    if (FAILED(copied)) {
      value.vt = VT_ERROR;
      value.scode = copied;
    }
  }
  VariantClear(&out);
  return hr;
}

HRESULT kroCalcEvaluator::Count(std::u16string_view name, long& count, long flags) {
  count = 0;
  if (!callbacks_) return E_POINTER;
  CComBSTR bstr(static_cast<int>(name.size()), name.data());
  HRESULT hr = callbacks_->CountCB(bstr, &count, flags);
  if (FAILED(hr)) count = 0;
  return hr;
}

HRESULT kroCalcEvaluator::AssignValue(std::u16string_view target, const kroCComVariant& value, long flags) {
  kroCalcReference ref;
  HRESULT hr = kroCalcParseReference(target, ref);
  if (FAILED(hr)) return hr;
  if (!ref.all) {
    kroCComVariant object;
    hr = ResolveName(ref.name, object);
    if (FAILED(hr)) return hr;
    return callbacks_->SetValueCB(object, ref.occurrence, Bool(ref.relative), value, flags);
  }
  long count = 0;
  Count(ref.name, count, flags);
  if (count > kMaxOccurrences) return ReportMessage(kMsgTooManyOccurrences);
  kroCComVariant name;
  kroCalcValue::SetText(name, ref.name);
  for (long i = 1; i <= count; ++i) callbacks_->SetValueCB(name, i, VARIANT_FALSE, value, flags);
  return S_OK;
}

HRESULT kroCalcEvaluator::GetPropertyByName(std::u16string_view objectText, std::u16string_view property,
                                            kroCComVariant& result, long flags) {
  kroCalcReference ref;
  HRESULT hr = kroCalcParseReference(objectText, ref);
  if (FAILED(hr)) return hr;
  CComBSTR prop(static_cast<int>(property.size()), property.data());
  result.Clear();
  if (!ref.all) {
    kroCComVariant object;
    hr = ResolveName(ref.name, object);
    if (FAILED(hr)) return hr;
    return callbacks_->GetPropertyCB(object, ref.occurrence, Bool(ref.relative), prop, &result, flags);
  }
  long count = 0;
  hr = Count(ref.name, count, flags);
  if (FAILED(hr)) return hr;
  if (count < 1) return hr;
  kroCComVariant name;
  kroCalcValue::SetText(name, ref.name);
  return callbacks_->GetPropertyCB(name, 1, Bool(ref.relative), prop, &result, flags);
}

HRESULT kroCalcEvaluator::SetPropertyByName(std::u16string_view objectText, std::u16string_view property,
                                            const kroCComVariant& value, long flags) {
  kroCalcReference ref;
  HRESULT hr = kroCalcParseReference(objectText, ref);
  if (FAILED(hr)) return hr;
  CComBSTR prop(static_cast<int>(property.size()), property.data());
  if (!ref.all) {
    kroCComVariant object;
    hr = ResolveName(ref.name, object);
    if (FAILED(hr)) return hr;
    return callbacks_->SetPropertyCB(object, ref.occurrence, Bool(ref.relative), prop, value, flags);
  }
  long count = 0;
  hr = Count(ref.name, count, flags);
  if (FAILED(hr)) return hr;
  if (count > kMaxOccurrences) return ReportMessage(kMsgTooManyOccurrences);
  kroCComVariant name;
  kroCalcValue::SetText(name, ref.name);
  for (long i = 1; i <= count; ++i)
    hr = callbacks_->SetPropertyCB(name, i, Bool(ref.relative), prop, value, flags);
  return hr;
}

HRESULT kroCalcEvaluator::Apply(kroCalcOp op, kroCComVariant& acc, const kroCComVariant& operand,
                                std::u16string_view text) {
  kroCComVariant result;
  double a = 0, b = 0;
  switch (op) {
    case kOpMultiply:
    case kOpSubtract:
    case kOpDivide:
      if (kroCalcValue::IsEmpty(operand)) break;
      if (!kroCalcValue::ToDouble(acc, a) || !kroCalcValue::ToDouble(operand, b)) break;
      if (op == kOpDivide) {
        if (b == 0)
          kroCalcValue::SetText(result, kDivZero);
        else
          result = a / b;
      } else {
        result = op == kOpMultiply ? a * b : a - b;
      }
      break;
    case kOpAdd:
      if (kroCalcValue::IsEmpty(operand)) {
        result = acc;
        if (kroCalcValue::IsEmpty(result)) result = 0.0;
      } else if (kroCalcValue::ToDouble(acc, a) && kroCalcValue::ToDouble(operand, b)) {
        result = a + b;
      } else {
        std::u16string l, r;
        if (!kroCalcValue::ToText(acc, l) || !kroCalcValue::ToText(operand, r)) {
          HRESULT code = DISP_E_TYPEMISMATCH;
          return ReportBuiltin(kroCalcText(kMsgOperatorPlus), text, u" ", kroCalcText(kMsgTypeMismatch),
                               code);
        }
        if (l.size() + r.size() > kMaxText) return ReportMessage(kMsgTextTooLong);
        kroCalcValue::SetText(result, l + r);
      }
      break;
    case kOpEq:
    case kOpEqEq:
    case kOpAssign:
      result = static_cast<int32_t>(kroCalcValue::Equal(acc, operand));
      break;
    case kOpNe:
    case kOpNotEq:
    case kOpTildeEq:
      result = static_cast<int32_t>(!kroCalcValue::Equal(acc, operand));
      break;
    case kOpGt:
    case kOpGreater:
      result = static_cast<int32_t>(kroCalcValue::Greater(acc, operand));
      break;
    case kOpLt:
    case kOpLess:
      result = static_cast<int32_t>(kroCalcValue::Less(acc, operand));
      break;
    case kOpGe:
    case kOpGreaterEq:
      result = static_cast<int32_t>(!kroCalcValue::Less(acc, operand));
      break;
    case kOpLe:
    case kOpLessEq:
      result = static_cast<int32_t>(!kroCalcValue::Greater(acc, operand));
      break;
    case kOpOr:
    case kOpBar:
    case kOpAnd:
    case kOpAndSymbol: {
      bool l = false, r = false;
      if (kroCalcValue::IsInteger(acc)) {
        int32_t x = 0, y = 0;
        l = kroCalcValue::ToLong(acc, x) && x != 0;
        r = kroCalcValue::ToLong(operand, y) && y != 0;
      } else {
        l = kroCalcValue::ToDouble(acc, a) && a != 0;
        r = kroCalcValue::ToDouble(operand, b) && b != 0;
      }
      bool orOp = op == kOpOr || op == kOpBar;
      result = static_cast<int32_t>(orOp ? (l || r) : (l && r));
      break;
    }
    default:
      result = operand;
      break;
  }
  acc = result;
  return S_OK;
}

HRESULT kroCalcEvaluator::ParseArguments(std::u16string_view text, size_t& pos,
                                         std::vector<kroCComVariant>& args, long flags, bool evaluate) {
  for (;;) {
    size_t start = pos, used = 0;
    kroCComVariant value;
    HRESULT hr = Evaluate(text.substr(pos), value, flags, used, evaluate);
    if (FAILED(hr)) return hr;
    pos += used;
    if (pos < text.size() && text[pos] == u')') {
      ++pos;
      if (used > 0) args.push_back(std::move(value));
      return hr;
    }
    if (pos < text.size() && text[pos] == u',') {
      ++pos;
      args.push_back(std::move(value));
      continue;
    }
    return ReportParse(S_OK, text, pos, start);
  }
}

HRESULT kroCalcEvaluator::Evaluate(std::u16string_view text, kroCComVariant& result, long flags,
                                   size_t& consumed, bool evaluate) {
  consumed = 0;
  DepthGuard guard;
  if (guard.TooDeep()) return ReportMessage(kMsgTooDeep);

  enum State { kOperand, kName, kReference, kAssign, kApply, kOperator, kCall, kDone };
  kroCComVariant acc, operand;
  kroCalcOp pending = kOpNone;
  long occurrence = 0;
  bool relative = false;
  size_t pos = 0, nameStart = 0, nameLen = 0;
  bool haveName = false;
  HRESULT hr = S_OK;
  State state = kOperand;

  while (state != kDone) {
    switch (state) {
      case kOperand: {
        pos += kroCalcSkipBlanks(text.substr(pos));
        if (pos >= text.size()) {
          state = kDone;
          break;
        }
        if (text[pos] == u'(') {
          size_t used = 0;
          kroCComVariant inner;
          hr = Evaluate(text.substr(pos + 1), inner, flags, used, evaluate);
          if (FAILED(hr)) PASS_UP(hr, pos + 1 + used, pos);
          pos += 1 + used;
          if (pos >= text.size() || text[pos] != u')') return ReportParse(S_OK, text, pos, pos);
          ++pos;
          operand = inner;
          haveName = false;
          state = kApply;
          break;
        }
        kroCComVariant literal;
        size_t length = 0;
        bool quoted = kroCalcScanLiteral(text.substr(pos), literal, length);
        if (length == 0) {
          nameStart = pos;
          state = kName;
        } else if (!quoted && length == 1 && text[pos] == u'-') {
          state = kOperator;
        } else {
          operand = literal;
          pos += length;
          haveName = false;
          state = kApply;
        }
        break;
      }

      case kName: {
        if (pos >= text.size()) {
          nameLen = pos - nameStart;
          state = kReference;
          break;
        }
        size_t length = 0;
        kroCalcOp op = kroCalcMatchOperator(false, text.substr(pos), length);
        if (op == kOpOpen) {
          nameLen = pos - nameStart;
          state = kCall;
        } else if (op == kOpSubscript) {
          size_t close = text.find(u']', pos);
          pos = close == text.npos ? text.size() : close + 1;
        } else if (op == kOpAssign && !(flags & kCalcEqualsCompares)) {
          if (pos == nameStart) return ReportParse(S_OK, text, pos, pos);
          nameLen = pos - nameStart;
          pos += length;
          state = kAssign;
        } else if (op != kOpNone) {
          nameLen = pos - nameStart;
          state = kReference;
        } else if (kroCalcScanner::IsBlank(text[pos])) {
          nameLen = pos - nameStart;
          size_t skip = kroCalcSkipBlanks(text.substr(pos));
          size_t next = 0;
          kroCalcOp after = kroCalcMatchOperator(false, text.substr(pos + skip), next);
          if (after == kOpOpen) {
            pos += skip;
            state = kCall;
          } else if (after == kOpAssign && !(flags & kCalcEqualsCompares)) {
            // The target of an assignment is not read first.
            pos += skip + next;
            state = kAssign;
          } else {
            state = kReference;
          }
        } else {
          ++pos;
        }
        break;
      }

      case kReference: {
        std::u16string_view refText = TrimRight(text.substr(nameStart, nameLen));
        haveName = true;
        state = kApply;
        kroCComVariant previous = operand;
        operand.Clear();
        size_t dot = refText.find(u'.');
        if (dot != refText.npos) {
          if (!evaluate) break;
          std::u16string_view objectText = refText.substr(0, dot);
          std::u16string_view property = TrimRight(refText.substr(dot + 1));
          kroCComVariant value;
          if (objectText.empty()) {
            CComBSTR prop(static_cast<int>(property.size()), property.data());
            hr = callbacks_->GetPropertyCB(previous, 0, VARIANT_TRUE, prop, &value, flags);
          } else {
            hr = GetPropertyByName(objectText, property, value, flags);
          }
          if (FAILED(hr)) PASS_UP(hr, pos, nameStart);
          operand = value;
          break;
        }
        kroCalcReference ref;
        hr = kroCalcParseReference(refText, ref);
        if (FAILED(hr)) return ReportParse(hr, text, pos, nameStart);
        occurrence = ref.occurrence;
        relative = ref.relative;
        if (ref.name.empty() || !evaluate) break;
        kroCComVariant object;
        hr = ResolveName(ref.name, object);
        if (SUCCEEDED(hr) && (object.vt == VT_BSTR || ref.name == u"$")) {
          if ((flags & kCalcReferencesAsObjects) && object.vt == VT_BSTR) {
            CComPtr<IDispatch> disp;
            hr = callbacks_->GetDispatchCB(object.bstrVal, occurrence, Bool(relative), &disp.p, flags);
            if (SUCCEEDED(hr)) operand = disp.p;
          } else {
            hr = GetValue(object, occurrence, relative, operand, flags);
          }
        } else if (SUCCEEDED(hr)) {
          operand = object;
        }
        if (FAILED(hr)) {
          if (IsNamed(ref.name, u"RETURN")) throw kroCalcReturn{};
          return ReportParse(MK_E_SYNTAX, text, pos, nameStart, ref.name);
        }
        break;
      }

      case kAssign: {
        std::u16string_view target = TrimRight(text.substr(nameStart, nameLen));
        acc.Clear();
        kroCComVariant value;
        size_t used = 0;
        hr = Evaluate(text.substr(pos), value, flags | kCalcNestedAssignment | kCalcStopAtOperand, used,
                      evaluate);
        if (FAILED(hr)) PASS_UP(hr, pos + used, pos);
        pos += used;
        if (evaluate) {
          if (kroCalcValue::IsObject(value)) {
            kroCComVariant plain;
            hr = GetValue(value, 1, true, plain, flags);
            if (FAILED(hr)) PASS_UP(hr, pos, nameStart);
            value = plain;
          }
          acc = value;
          size_t dot = target.find(u'.');
          if (dot != target.npos) {
            std::u16string_view objectText = target.substr(0, dot);
            std::u16string_view property = TrimRight(target.substr(dot + 1));
            if (objectText.empty()) {
              CComBSTR prop(static_cast<int>(property.size()), property.data());
              kroCComVariant object = operand;
              hr = callbacks_->SetPropertyCB(object, 1, VARIANT_TRUE, prop, value, flags);
            } else {
              hr = SetPropertyByName(objectText, property, value, flags);
            }
          } else {
            hr = AssignValue(target, value, flags);
          }
          if (FAILED(hr)) PASS_UP(hr, pos, nameStart);
        }
        haveName = false;
        if (flags & kCalcNestedAssignment) {
          operand = acc;
          state = kDone;
          break;
        }
        acc.Clear();
        operand.Clear();
        size_t skip = kroCalcSkipBlanks(text.substr(pos)), length = 0;
        kroCalcOp next = kroCalcMatchOperator(true, text.substr(pos + skip), length);
        state =
            (next == kOpComma || next == kOpClose || next == kOpElse || next == kOpEndIf) ? kDone : kOperand;
        break;
      }

      case kApply: {
        state = kOperator;
        if (!evaluate) break;
        if (pending != kOpNone) {
          if (kroCalcValue::IsObject(operand)) {
            kroCComVariant plain;
            hr = GetValue(operand, occurrence, relative, plain, flags);
            if (FAILED(hr)) PASS_UP(hr, pos, pos);
            operand = plain;
          }
          if (kroCalcValue::IsObject(acc)) {
            kroCComVariant plain;
            hr = GetValue(acc, occurrence, relative, plain, flags);
            if (FAILED(hr)) PASS_UP(hr, pos, pos);
            acc = plain;
          }
          acc.ChangeTo(VT_R8);
        }
        if (kroCalcValue::IsErrorValue(operand)) {
          acc = operand;
        } else if (kroCalcValue::IsErrorValue(acc)) {
        } else if (pending == kOpNone) {
          acc = operand;
        } else {
          hr = Apply(pending, acc, operand, text);
          if (FAILED(hr)) return hr;
        }
        break;
      }

      case kOperator: {
        pos += kroCalcSkipBlanks(text.substr(pos));
        if (pos >= text.size()) {
          state = kDone;
          break;
        }
        size_t length = 0;
        kroCalcOp op = kroCalcMatchOperator(true, text.substr(pos), length);
        if (kroCalcScanner::IsTerminator(op)) {
          state = kDone;
        } else if (op == kOpAssign) {
          if (flags & kCalcEqualsCompares) {
            pending = kOpAssign;
            pos += length;
            state = kOperand;
          } else if (!haveName) {
            // Only a name can be assigned to.
            return ReportParse(S_OK, text, pos, pos);
          } else {
            pos += length;
            state = kAssign;
          }
        } else if (kroCalcScanner::IsBinary(op)) {
          pending = op;
          pos += length;
          state = kOperand;
        } else {
          state = (flags & kCalcStopAtOperand) ? kDone : kOperand;
        }
        break;
      }

      case kCall: {
        std::u16string_view name = TrimRight(text.substr(nameStart, nameLen));
        size_t dot = name.find(u'.');
        if (dot == name.npos) {
          if (flags & kCalcNoBuiltins) return E_FAIL;
          int index = kroCalcBuiltins::Find(name);
          if (index < 0) return ReportParse(MK_E_SYNTAX, text, pos, nameStart, name);
          operand.Clear();
          size_t used = 0;
          hr = kroCalcBuiltins::Call(*this, index, operand, text.substr(pos + 1), used, flags, evaluate);
          pos += 1 + used;
          if (FAILED(hr)) PASS_UP(hr, pos, nameStart);
          haveName = false;
          state = kApply;
          break;
        }
        // A method of an object: Object.Method(arguments) [= value].
        std::u16string_view objectText = name.substr(0, dot);
        std::u16string_view method = name.substr(dot + 1);
        kroCalcReference ref;
        if (!objectText.empty()) {
          hr = kroCalcParseReference(objectText, ref);
          if (FAILED(hr)) return ReportParse(hr, text, pos, nameStart);
        }
        std::vector<kroCComVariant> args;
        size_t argsStart = pos + 1, p = argsStart;
        hr = ParseArguments(text, p, args, flags, evaluate);
        if (FAILED(hr)) PASS_UP(hr, p, argsStart);
        bool put = false;
        if (!(flags & kCalcEqualsCompares)) {
          size_t skip = kroCalcSkipBlanks(text.substr(p)), length = 0;
          if (kroCalcMatchOperator(false, text.substr(p + skip), length) == kOpAssign) {
            p += skip + length;
            kroCComVariant value;
            size_t used = 0;
            hr = Evaluate(text.substr(p), value, flags | kCalcNestedAssignment | kCalcStopAtOperand, used,
                          evaluate);
            if (FAILED(hr)) PASS_UP(hr, p + used, p);
            p += used;
            args.push_back(std::move(value));
            put = true;
          }
        }
        std::u16string_view argsText = text.substr(argsStart, p - argsStart);
        pos = p;
        haveName = false;
        if (evaluate) {
          if (args.size() > 20)
            return ReportBuiltin(ref.name, argsText, u" ", kroCalcText(kMsgArgumentCount), E_INVALIDARG);
          kroCComVariant object = operand;
          if (!objectText.empty()) {
            hr = ResolveName(ref.name, object);
            if (FAILED(hr)) PASS_UP(hr, pos, nameStart);
          }
          std::vector<VARIANT> reversed(args.rbegin(), args.rend());
          DISPID named = DISPID_PROPERTYPUT;
          DISPPARAMS params{reversed.empty() ? nullptr : reversed.data(), put ? &named : nullptr,
                            static_cast<UINT>(reversed.size()), put ? 1u : 0u};
          CComBSTR methodName(static_cast<int>(method.size()), method.data());
          VARIANT out;
          VariantInit(&out);
          hr = callbacks_->ExecuteMethodCB(object, ref.occurrence, Bool(ref.relative), methodName, &params,
                                           &out, flags);
          operand.Clear();
          if (SUCCEEDED(hr)) operand = out;
          VariantClear(&out);
          if (FAILED(hr)) {
            if (hr == DISP_E_EXCEPTION) return hr;
            std::u16string cause(kroCalcText(kMsgExecuteFailed));
            return ReportBuiltin(ref.name, argsText, u" ", cause, hr);
          }
        } else {
          operand.Clear();
        }
        if (pos < text.size() && text[pos] == u'.') {
          nameStart = pos;
          state = kName;
        } else {
          state = kApply;
        }
        break;
      }

      case kDone:
        break;
    }
  }
  result = acc;
  consumed = pos;
  return S_OK;
}

}  // namespace qebo::pvformulas

// The handler of the text built-ins and of those that share their frame: the choice, test and
// control built-ins and the date built-ins that work on date texts.
#include <atlbase.h>
#include <winapi/winnls.h>
#include <winapi/winstring.h>

#include <algorithm>
#include <vector>

#include <com/latebound.h>

#include "kroCalcBuiltins.h"
#include "kroCalcEvaluator.h"
#include "kroCalcNumeric.h"
#include "kroCalcTexts.h"
#include "kroCalcWordNum.h"

namespace qebo::pvformulas {

namespace {

bool IsTrimBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

// One call's arguments and the report helpers of the frame.
struct Frame {
  kroCalcEvaluator& engine;
  std::u16string_view name;
  std::u16string_view callText;
  const std::vector<kroCComVariant>& args;

  HRESULT Report(std::u16string_view parameter, int32_t cause, HRESULT code) const {
    return engine.ReportBuiltin(name, callText, parameter, kroCalcText(cause), code);
  }
  std::u16string TextOf(size_t i) const {
    std::u16string t;
    return kroCalcValue::ToText(args[i], t) ? t : std::u16string(u" ");
  }
  // A text argument; false after the report.
  bool Text(size_t i, std::u16string& out, HRESULT& hr) const {
    if (kroCalcValue::ToText(args[i], out)) return true;
    hr = Report(u" ", kMsgTypeMismatch, DISP_E_TYPEMISMATCH);
    return false;
  }
  bool Long(size_t i, int32_t& out, HRESULT& hr, bool namedParameter) const {
    if (kroCalcValue::ToLong(args[i], out)) return true;
    hr = Report(namedParameter ? TextOf(i) : u" ", kMsgTypeMismatch, DISP_E_TYPEMISMATCH);
    return false;
  }
};

HRESULT TextResult(kroCComVariant& result, const std::u16string& text) {
  if (text.size() > kMaxText) return kroCalcEvaluator::ReportMessage(kMsgTextTooLong);
  kroCalcValue::SetText(result, text);
  return S_OK;
}

HRESULT MessageBox(const Frame& f, const std::u16string& first, kroCComVariant& result) {
  HRESULT hr = S_OK;
  int32_t style = 0;
  std::u16string message, title(kroCalcText(kMsgCalcTitle));
  if (!f.Long(0, style, hr, true)) return hr;
  if (!f.Text(1, message, hr)) return hr;
  if (f.args.size() == 3 && !f.Text(2, title, hr)) return hr;
  (void)first;
  CComPtr<IDispatch> form;
  hr = f.engine.Callbacks()->GetFormCB(&form.p);
  if (FAILED(hr) || !form) {
    kroCalcValue::SetText(result, u"");
    return E_FAIL;
  }
  CComPtr<IUnknown> itf;
  hr = form->QueryInterface(IID_IForm, reinterpret_cast<void**>(&itf.p));
  if (FAILED(hr)) return f.Report(u" ", kMsgFormCallFailed, hr);
  LONG button = 0;
  VARIANT vStyle, vButton;
  vStyle.vt = VT_I4;
  vStyle.lVal = style;
  vButton.vt = VT_BYREF | VT_I4;
  vButton.plVal = &button;
  CComVariant vMessage(message.c_str()), vTitle(title.c_str());
  hr =
      qebo::com::InvokeByName(form, u"MsgBox", DISPATCH_METHOD, {vStyle, vMessage, vTitle, vButton}, nullptr);
  if (FAILED(hr)) {
    kroCalcValue::SetText(result, u"");
    return hr;
  }
  result = static_cast<int32_t>(button >= 2 && button <= 7 ? button : 1);
  return S_OK;
}

}  // namespace

HRESULT kroCalcStringFunction(const kroCalcCall& call, kroCComVariant& result) {
  kroCalcEvaluator& engine = call.engine;
  const kroCalcBuiltin& builtin = call.builtin;
  const std::vector<kroCComVariant>& args = call.args;
  HRESULT hr = call.readStatus;
  Frame f{engine, kroCalcText(builtin.id), call.callText, args};
  long n = static_cast<long>(args.size());
  std::u16string s;
  if (n > 0 && !f.Text(0, s, hr)) return hr;
  const size_t length = s.size();
  kroCComVariant first;  // the first argument as text
  kroCalcValue::SetText(first, s);
  HRESULT step = S_OK;
  switch (builtin.id) {
    case 327:  // Len
      result = static_cast<int32_t>(length);
      break;
    case 326:    // Left
    case 386: {  // Right
      int32_t count = 0;
      if (!f.Long(1, count, hr, false)) return hr;
      if (builtin.id == 326)
        kroCalcValue::SetText(result,
                              std::u16string_view(s).substr(0, count < 0 ? 0 : static_cast<size_t>(count)));
      else if (count > 0 && static_cast<size_t>(count) < length)
        kroCalcValue::SetText(result, std::u16string_view(s).substr(length - static_cast<size_t>(count)));
      else
        kroCalcValue::SetText(result, s);
      break;
    }
    case 391:    // Substr
    case 390: {  // Stuff
      int32_t start = 0, count = 0;
      if (!f.Long(1, start, hr, true) || !f.Long(2, count, hr, true)) return hr;
      size_t p = start - 1 < 0 ? 0 : static_cast<size_t>(int64_t{start} - 1);
      size_t c = count < 0 ? 0 : static_cast<size_t>(count);
      if (builtin.id == 391) {
        kroCalcValue::SetText(result,
                              p >= length ? std::u16string_view() : std::u16string_view(s).substr(p, c));
        break;
      }
      std::u16string r;
      if (!f.Text(3, r, hr)) return hr;
      std::u16string out = s.substr(0, std::min(p, length)) + r;
      if (p + c < length) out.append(s, p + c);
      step = TextResult(result, out);
      break;
    }
    case 381: {  // At
      std::u16string t;
      if (!f.Text(1, t, hr)) return hr;
      size_t at = s.find(t);
      result = static_cast<int32_t>(at == s.npos ? 0 : at + 1);
      break;
    }
    case 382: {  // Concat
      std::u16string out = s, t;
      for (size_t i = 1; i < args.size(); ++i) {
        if (!f.Text(i, t, hr)) return hr;
        if (out.size() + t.size() > kMaxText) return kroCalcEvaluator::ReportMessage(kMsgTextTooLong);
        out += t;
      }
      kroCalcValue::SetText(result, out);
      break;
    }
    case 385: {  // Replace
      std::u16string find, by;
      if (!f.Text(1, find, hr) || !f.Text(2, by, hr)) return hr;
      if (!s.empty() && !find.empty()) {
        // Left to right without overlaps; the inserted text is never searched again.
        std::u16string out;
        size_t from = 0;
        for (size_t at = s.find(find); at != s.npos; at = s.find(find, from)) {
          out.append(s, from, at - from).append(by);
          from = at + find.size();
          if (out.size() + (s.size() - from) > kMaxText)
            return kroCalcEvaluator::ReportMessage(kMsgTextTooLong);
        }
        out.append(s, from);
        s = std::move(out);
      }
      kroCalcValue::SetText(result, s);
      break;
    }
    case 392:  // Upper
    case 329:  // Lower
      if (!s.empty()) {
        if (builtin.id == 392)
          CharUpperBuffW(s.data(), static_cast<DWORD>(s.size()));
        else
          CharLowerBuffW(s.data(), static_cast<DWORD>(s.size()));
      }
      kroCalcValue::SetText(result, s);
      break;
    case 383: {  // LTrim
      size_t i = 0;
      while (i < length && IsTrimBlank(s[i])) ++i;
      kroCalcValue::SetText(result, std::u16string_view(s).substr(i));
      break;
    }
    case 387: {  // RTrim
      size_t e = length;
      while (e > 0 && IsTrimBlank(s[e - 1])) --e;
      kroCalcValue::SetText(result, std::u16string_view(s).substr(0, e));
      break;
    }
    case 388: {  // Space
      int32_t count = 0;
      if (!f.Long(0, count, hr, true)) return hr;
      if (count >= 1) step = TextResult(result, std::u16string(std::min<size_t>(count, kMaxText + 1), u' '));
      break;
    }
    case 389: {  // Str
      double x = 0;
      if (!kroCalcValue::ToDouble(first, x)) return f.Report(s, kMsgTypeMismatch, DISP_E_TYPEMISMATCH);
      int16_t width = 10, decimals = 0, v = 0;
      if (n >= 2) {
        if (!kroCalcValue::ToShort(args[1], v))
          return f.Report(f.TextOf(1), kMsgTypeMismatch, DISP_E_TYPEMISMATCH);
        if (v > 0) width = v;
      }
      if (n == 3) {
        if (!kroCalcValue::ToShort(args[2], v))
          return f.Report(f.TextOf(2), kMsgTypeMismatch, DISP_E_TYPEMISMATCH);
        if (v > 0) decimals = v;
      }
      std::u16string out = kroCalcFixedText(kroCalcRoundValue(x, decimals), decimals);
      if (out.size() > static_cast<size_t>(width))
        out = u"****";
      else
        out.insert(0, static_cast<size_t>(width) - out.size(), u' ');
      kroCalcValue::SetText(result, out);
      break;
    }
    case 393: {  // Val
      std::u16string t = s;
      std::erase(t, u'$');
      std::erase(t, u',');
      double sign = 1;
      if (size_t at = t.find(u"CR"); at != t.npos) {
        t.erase(at, 2);
        sign = -1;
      }
      kroCComVariant value;
      kroCalcValue::SetText(value, t);
      step = value.ChangeTo(VT_R8);
      if (FAILED(step))
        kroCalcValue::SetText(result, u"");
      else
        result = sign * value.dblVal;
      break;
    }
    case 396: {  // Choose
      int16_t selector = 0;
      if (!kroCalcValue::ToShort(first, selector)) return f.Report(s, kMsgTypeMismatch, DISP_E_TYPEMISMATCH);
      if (selector >= 1 && selector < n)
        result = args[static_cast<size_t>(selector)];
      else
        result = 0.0;
      break;
    }
    case 384: {  // OneOf
      bool found = false;
      std::u16string t;
      for (size_t i = 1; i < args.size() && !found; ++i) found = kroCalcValue::ToText(args[i], t) && t == s;
      kroCalcValue::SetBool(result, found);
      break;
    }
    case 394: {  // Within
      double x = 0, low = 0, high = 0;
      if (kroCalcValue::ToDouble(first, x) && kroCalcValue::ToDouble(args[1], low) &&
          kroCalcValue::ToDouble(args[2], high)) {
        kroCalcValue::SetBool(result, low <= x && x <= high);
        break;
      }
      std::u16string lo, hi;
      if (!f.Text(1, lo, hr) || !f.Text(2, hi, hr)) return hr;
      kroCalcValue::SetBool(
          result, kroCalcValue::CompareNoCase(s, lo) >= 0 && kroCalcValue::CompareNoCase(s, hi) <= 0);
      break;
    }
    case 402:  // MessageBox
      step = MessageBox(f, s, result);
      if (step == DISP_E_EXCEPTION) return step;
      break;
    case 405:  // Return
      if (n > 0) kroCalcValue::SetText(result, s);
      throw kroCalcReturn{result};
    case 395: {  // WordNum
      double amount = 0;
      int32_t format = 0;
      if (!kroCalcValue::ToDouble(first, amount)) return f.Report(s, kMsgTypeMismatch, DISP_E_TYPEMISMATCH);
      if (n >= 2 && !f.Long(1, format, hr, true)) return hr;
      if (format < 0 || format > 5) format = 0;
      step = kroCalcWordNum(result, amount + 0.001, format, GetACP());
      break;
    }
    case 379:  // TODAY
    case 397:  // DateArith
    case 398:  // DateDiff
    case 403:  // Num2Date
      step = kroCalcDateText(call, s, result);
      if (step == DISP_E_EXCEPTION) return step;
      break;
    default:
      break;
  }
  if (FAILED(step) && step != DISP_E_EXCEPTION)
    return engine.ReportBuiltin(f.name, f.callText, u" ", u" ", step);
  return FAILED(step) ? step : hr;
}

}  // namespace qebo::pvformulas

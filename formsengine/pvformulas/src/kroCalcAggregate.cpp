// The aggregate built-ins (Sum, Avg, Count, Max, Min). Their arguments are read one at a time:
// an argument that names a field (by its value, else by its source text) stands for every
// occurrence of that field.
#include <atlbase.h>

#include <string>

#include "kroCalcBuiltins.h"
#include "kroCalcEvaluator.h"
#include "kroCalcTexts.h"

namespace qebo::pvformulas {

namespace {

enum : int32_t { kAvg = 303, kCount = 306, kMax = 330, kMin = 331, kSum = 332 };

std::u16string_view Trim(std::u16string_view s) {
  while (!s.empty() && kroCalcScanner::IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && kroCalcScanner::IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

struct Aggregate {
  int32_t id = 0;
  kroCComVariant acc;
  long seen = 0, counted = 0;
  bool textMode = false;

  // False when Max or Min cannot convert a value as they need.
  bool Add(kroCComVariant v) {
    double d = 0;
    switch (id) {
      case kSum:
      case kAvg: {
        if (kroCalcValue::IsEmpty(v)) v = 0.0;
        if (!kroCalcValue::ToDouble(v, d)) return true;
        double a = 0;
        kroCalcValue::ToDouble(acc, a);
        acc = a + d;
        return true;
      }
      case kCount: {
        std::u16string t;
        if (kroCalcValue::ToDouble(v, d)) {
          if (d != 0) ++counted;
        } else if (kroCalcValue::ToText(v, t) && !t.empty()) {
          ++counted;
        }
        return true;
      }
      default:
        break;
    }
    if (!textMode) {
      if (kroCalcValue::ToDouble(v, d)) {
        double a = 0;
        if (!kroCalcValue::ToDouble(acc, a)) return false;
        v = d;
        acc = a;
      } else {
        std::u16string t, a;
        if (!kroCalcValue::ToText(v, t) || !kroCalcValue::ToText(acc, a)) return false;
        kroCalcValue::SetText(v, t);
        kroCalcValue::SetText(acc, a);
        textMode = true;
      }
    }
    if (seen == 1 || (id == kMax && kroCalcValue::Less(acc, v)) ||
        (id == kMin && kroCalcValue::Greater(acc, v)))
      acc = v;
    return true;
  }
};

}  // namespace

HRESULT kroCalcAggregateFunction(kroCalcEvaluator& engine, const kroCalcBuiltin& builtin,
                                 kroCComVariant& result, std::u16string_view text, size_t& consumed,
                                 long flags, bool evaluate) {
  std::u16string_view name = kroCalcText(builtin.id);
  Aggregate agg;
  agg.id = builtin.id;
  bool errorSeen = false;
  std::u16string errorText;
  size_t pos = 0;
  for (bool end = false; !end;) {
    size_t start = pos, used = 0;
    kroCComVariant value;
    HRESULT hr = engine.Evaluate(text.substr(pos), value, flags, used, evaluate);
    if (FAILED(hr)) return hr;
    pos += used;
    if (pos < text.size() && (text[pos] == u')' || text[pos] == u',')) {
      end = text[pos] == u')';
      ++pos;
    } else {
      return engine.ReportParse(S_OK, text, pos, start);
    }
    consumed = pos;
    if (!evaluate) continue;

    long count = 0;
    std::u16string lookup;
    hr = S_OK;
    if (!errorSeen && kroCalcValue::ToText(value, lookup)) {
      if (kroCalcValue::IsErrorValue(kroCComVariant(lookup.c_str()))) {
        errorSeen = true;
        errorText = lookup;
      }
      hr = engine.Count(lookup, count, flags);
      if (FAILED(hr)) {
        result.Clear();
        return engine.ReportBuiltin(name, text.substr(0, pos), text.substr(start),
                                    kroCalcText(kMsgCountFailed), hr);
      }
    }
    if (count < 1) {
      std::u16string_view source = Trim(text.substr(start, used));
      if (source.empty())
        return engine.ReportBuiltin(name, text.substr(0, pos), u"", kroCalcText(kMsgArgumentCount), hr);
      if (source.size() >= 2 && source.front() == u'"' && source.back() == u'"')
        source = source.substr(1, source.size() - 2);
      lookup = source;
      hr = engine.Count(lookup, count, flags);
      if (FAILED(hr)) {
        result.Clear();
        return engine.ReportBuiltin(name, text.substr(0, pos), Trim(text.substr(start, used)),
                                    kroCalcText(kMsgCountFailed), hr);
      }
    }
    if (count > kMaxOccurrences) return kroCalcEvaluator::ReportMessage(kMsgTooManyOccurrences);
    bool converted = true;
    if (count >= 1) {
      kroCComVariant field;
      kroCalcValue::SetText(field, lookup);
      for (long k = 1; k <= count && converted; ++k) {
        kroCComVariant occurrence;
        if (FAILED(engine.GetValue(field, k, false, occurrence, flags))) continue;
        ++agg.seen;
        converted = agg.Add(occurrence);
      }
    } else {
      ++agg.seen;
      converted = agg.Add(value);
    }
    if (!converted)
      return engine.ReportBuiltin(name, text.substr(0, pos), u" ", kroCalcText(kMsgTypeMismatch),
                                  DISP_E_TYPEMISMATCH);
  }
  result.Clear();
  if (!evaluate) return S_OK;
  if (errorSeen) {
    kroCalcValue::SetText(result, errorText);
  } else if (builtin.id == kCount) {
    result = static_cast<int32_t>(agg.counted);
  } else {
    if (builtin.id == kAvg && agg.seen > 0 && !kroCalcValue::IsEmpty(agg.acc)) {
      double a = 0;
      kroCalcValue::ToDouble(agg.acc, a);
      agg.acc = a / static_cast<double>(agg.seen);
    }
    result = agg.acc;
  }
  return S_OK;
}

}  // namespace qebo::pvformulas

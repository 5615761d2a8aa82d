#include "kroCalcBuiltins.h"

#include <iterator>

#include "kroCalcEvaluator.h"
#include "kroCalcTexts.h"

namespace qebo::pvformulas {

namespace {

using F = kroCalcFamily;

constexpr kroCalcBuiltin kTable[] = {
    {292, F::Numeric, 1, 1},     {302, F::Numeric, 3, 3},     {381, F::String, 2, 2},
    {303, F::Aggregate, -1, -1}, {305, F::Date, -1, -1},      {314, F::Numeric, 1, 1},
    {396, F::String, 3, -1},     {315, F::Date, -1, -1},      {382, F::String, 2, -1},
    {306, F::Aggregate, -1, -1}, {307, F::Numeric, 3, 3},     {342, F::Date, -1, -1},
    {397, F::String, 3, 3},      {398, F::String, 3, -1},     {340, F::Date, -1, -1},
    {414, F::Numeric, -1, -1},   {319, F::Numeric, 1, 1},     {321, F::Numeric, 3, 3},
    {401, F::If, -1, -1},        {325, F::Numeric, 5, 5},     {326, F::String, 2, 2},
    {327, F::String, 1, 1},      {329, F::String, 1, 1},      {383, F::String, 1, 1},
    {330, F::Aggregate, -1, -1}, {331, F::Aggregate, -1, -1}, {402, F::String, 2, -1},
    {346, F::Numeric, 2, 2},     {343, F::Date, -1, -1},      {334, F::Numeric, 2, -1},
    {403, F::String, 1, -1},     {384, F::String, 2, -1},     {347, F::Numeric, -1, -1},
    {335, F::Numeric, 3, 3},     {348, F::Numeric, 2, 2},     {336, F::Numeric, 5, 5},
    {337, F::Numeric, 3, 3},     {338, F::Numeric, 3, 3},     {385, F::String, 3, 3},
    {405, F::String, -1, -1},    {386, F::String, 2, 2},      {349, F::Numeric, 1, -1},
    {387, F::String, 1, 1},      {388, F::String, 1, 1},      {333, F::Numeric, 1, 1},
    {389, F::String, 1, -1},     {390, F::String, 4, 4},      {391, F::String, 3, 3},
    {332, F::Aggregate, -1, -1}, {408, F::Numeric, 3, 3},     {378, F::Time, -1, -1},
    {379, F::String, -1, -1},    {392, F::String, 1, 1},      {393, F::String, 1, 1},
    {394, F::String, 3, 3},      {395, F::String, 1, -1},     {344, F::Date, -1, -1},
};
static_assert(std::size(kTable) == 57);

constexpr kroCalcHandler kHandlers[] = {kroCalcNumericFunction, kroCalcStringFunction, kroCalcDateFunction,
                                        kroCalcTimeFunction};

}  // namespace

int kroCalcBuiltins::Size() { return static_cast<int>(std::size(kTable)); }
const kroCalcBuiltin& kroCalcBuiltins::At(int index) { return kTable[index]; }

int kroCalcBuiltins::Find(std::u16string_view name) {
  for (int i = 0; i < Size(); ++i) {
    std::u16string_view text = kroCalcText(kTable[i].id);
    if (!text.empty() && kroCalcValue::CompareNoCase(name, text) == 0) return i;
  }
  return -1;
}

HRESULT kroCalcBuiltins::Call(kroCalcEvaluator& engine, int index, kroCComVariant& result,
                              std::u16string_view text, size_t& consumed, long flags, bool evaluate) {
  consumed = 0;
  result.Clear();
  if (index < 0 || index >= Size()) return S_OK;
  const kroCalcBuiltin& b = kTable[index];
  if (b.family == F::If) return If(engine, result, text, consumed, flags, evaluate);
  if (b.family == F::Aggregate)
    return kroCalcAggregateFunction(engine, b, result, text, consumed, flags, evaluate);
  std::vector<kroCComVariant> args;
  size_t pos = 0;
  HRESULT hr = engine.ParseArguments(text, pos, args, flags, evaluate);
  consumed = pos;
  if (FAILED(hr) || !evaluate) return hr;
  long n = static_cast<long>(args.size());
  if ((b.minArgs >= 0 && n < b.minArgs) || (b.maxArgs >= 0 && n > b.maxArgs))
    return engine.ReportBuiltin(kroCalcText(b.id), text.substr(0, pos), u" ", kroCalcText(kMsgArgumentCount),
                                hr);
  return kHandlers[static_cast<int>(b.family)](kroCalcCall{engine, b, text.substr(0, pos), args, hr, flags},
                                               result);
}

HRESULT kroCalcBuiltins::If(kroCalcEvaluator& engine, kroCComVariant& result, std::u16string_view text,
                            size_t& consumed, long flags, bool evaluate) {
  size_t pos = 0, used = 0, length = 0;
  auto next = [&]() {
    pos += kroCalcSkipBlanks(text.substr(pos));
    kroCalcOp op = kroCalcMatchOperator(true, text.substr(pos), length);
    return op;
  };
  kroCComVariant condition, first, second;
  HRESULT hr = engine.Evaluate(text, condition, flags | kCalcEqualsCompares, used, evaluate);
  if (FAILED(hr)) return hr;
  pos = used;
  kroCalcOp op = next();
  if (op != kOpComma && op != kOpCloseThen) return E_FAIL;
  pos += length;
  int32_t truth = 0;
  bool isTrue = kroCalcValue::ToLong(condition, truth) && truth != 0;

  hr = engine.Evaluate(text.substr(pos), first, flags, used, evaluate && isTrue);
  if (FAILED(hr)) return hr;
  HRESULT firstStatus = hr;
  pos += used;
  op = next();
  if (op != kOpClose && op != kOpEndIf && op != kOpComma && op != kOpElse) return E_FAIL;
  pos += length;
  if (op == kOpComma || op == kOpElse) {
    hr = engine.Evaluate(text.substr(pos), second, flags, used, evaluate && !isTrue);
    if (FAILED(hr)) return hr;
    pos += used;
    op = next();
    if (op != kOpClose && op != kOpEndIf) return E_FAIL;
    pos += length;
  }
  consumed = pos;
  if (!evaluate) return S_OK;
  result = isTrue ? first : second;
  return isTrue ? firstStatus : S_OK;
}

}  // namespace qebo::pvformulas

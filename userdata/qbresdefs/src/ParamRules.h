#pragma once
// How the text of a "param" element becomes the item's value, by the value's name.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qebo::qbresdefs {

enum class ParamRule {
  Raw,              // data bodies: the text whole, stored even when empty
  Appended,         // the text appended to the current value as it is
  Editing,          // "編集中": always "0"
  TrimmedAppended,  // the text trimmed, appended to the current value
  Default,          // the text trimmed, replacing the value
};

ParamRule RuleOf(std::u16string_view name);

// Blanks, tabs, carriage returns and line feeds off both ends (not the ideographic space).
std::u16string_view Trim(std::u16string_view text);

// The value to store for a param whose whole text (every piece joined, markup rebuilt) is
// `text`; nullopt stores nothing. `current` reads the value before (only where needed).
std::optional<std::u16string> ValueToStore(ParamRule rule, std::u16string_view text,
                                           const std::function<std::u16string()>& current);

}  // namespace qebo::qbresdefs

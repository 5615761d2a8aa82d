#pragma once
// Case mapping of one UTF-16 unit by Unicode's simple mappings (surrogates stay as they are).
namespace qebo::nls {

char16_t upperUnit(char16_t u);
char16_t lowerUnit(char16_t u);
bool isSymbolUnit(char16_t u);  // space, punctuation or symbol

}  // namespace qebo::nls

#pragma once
// Writing a template tree back as XFA text.
#include <string>

#include "kroXfaNode.h"
#include "kroXmlWriter.h"

namespace qebo::pvtemplatein {

// The version this module writes as the template's API version.
inline constexpr std::u16string_view kXfaModuleVersion = u"1.0.0.0";

// Writes the node into `out`: in full (id, use reference, attributes in list order, children),
// or, for an instance of a prototype, its reference and the per-instance attributes in which it
// differs. `full` writes a shared node as the definition of its prototype.
void kroXfaWriteNode(kroXfaNode& node, kroXmlWriterElement& out, bool full = false);
// The xfa processing instruction (unless the generator code is 0) and the root element.
void kroXfaWriteDocument(kroXfaDocument& document, kroXmlWriterDocument& out);
// The whole template as text: "UTF-8" declaration, formatted or on one line.
std::u16string kroXfaTemplateText(kroXfaDocument& document, bool formatted);

}  // namespace qebo::pvtemplatein

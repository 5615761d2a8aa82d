#pragma once
// Canonical XML of a DOM node, written as UTF-8 in pieces: the bytes signatures digest and sign.
//
// The node is a document (the whole document) or an element (the element with everything under
// it, the subset a same-document reference "#id" selects). Inclusive canonicalisation carries the
// namespaces in scope and the xml:* attributes of the element's ancestors onto it; exclusive
// canonicalisation declares only the namespaces each element and its attributes use. Namespace
// declarations are read from the xmlns attributes of the DOM, as a parser leaves them.
#include <xercesc/dom/DOMNode.hpp>

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qebo::crypto::c14n {

enum class Method { Inclusive, InclusiveWithComments, Exclusive, ExclusiveWithComments };

// The method an algorithm URI names; none for any other URI.
std::optional<Method> methodOf(std::u16string_view uri);

// The algorithm URI of a method.
const char16_t* uriOf(Method method);

// Receives the canonical bytes in order, a piece at a time.
using Sink = std::function<void(const char* data, size_t size)>;

// Writes the canonical form of a document or element node; nothing for other nodes.
void canonicalise(const xercesc::DOMNode* node, Method method, const Sink& sink);

// The canonical form as one string (for small nodes and tests).
std::string canonicalString(const xercesc::DOMNode* node, Method method);

}  // namespace qebo::crypto::c14n

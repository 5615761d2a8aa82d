// Values, conversions, variables, the namespace resolver.
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>

#include "internal.h"

namespace qebo::xpath {

namespace detail {

void fail(ErrorCode code, std::u16string message) { throw Failure{code, std::move(message)}; }

std::u16string widen(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

bool isSpace(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n'; }

// Plain decimal notation, no exponent, with the fewest digits that read back as the same number;
// integers without a decimal point; NaN, Infinity, -Infinity; negative zero as "0".
std::u16string numberToString(double d) {
  if (std::isnan(d)) return u"NaN";
  if (std::isinf(d)) return d > 0 ? u"Infinity" : u"-Infinity";
  if (d == 0) return u"0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  std::string sci(buf, r.ptr);
  // sci: [-]D[.DDD]e(+|-)XX
  bool neg = sci[0] == '-';
  size_t start = neg ? 1 : 0;
  size_t e = sci.find('e');
  std::string digits;
  for (size_t i = start; i < e; ++i)
    if (sci[i] != '.') digits += sci[i];
  int exp = std::stoi(sci.substr(e + 1));
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = neg ? "-" : "";
  int n = static_cast<int>(digits.size());
  if (exp < 0) {
    out += "0.";
    out.append(static_cast<size_t>(-exp - 1), '0');
    out += digits;
  } else if (exp >= n - 1) {
    out += digits;
    out.append(static_cast<size_t>(exp - (n - 1)), '0');
  } else {
    out += digits.substr(0, static_cast<size_t>(exp + 1));
    out += '.';
    out += digits.substr(static_cast<size_t>(exp + 1));
  }
  return widen(out);
}

// Optional whitespace, optional '-', digits with an optional fraction, optional whitespace;
// anything else is NaN.
double stringToNumber(std::u16string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && isSpace(s[b])) ++b;
  while (e > b && isSpace(s[e - 1])) --e;
  if (b == e) return std::numeric_limits<double>::quiet_NaN();
  std::string ascii;
  ascii.reserve(e - b + 1);
  size_t i = b;
  if (s[i] == u'-') {
    ascii += '-';
    ++i;
  }
  bool digits = false, dot = false;
  for (; i < e; ++i) {
    char16_t c = s[i];
    if (c >= u'0' && c <= u'9') {
      digits = true;
      ascii += static_cast<char>(c);
    } else if (c == u'.' && !dot) {
      dot = true;
      ascii += '.';
    } else {
      return std::numeric_limits<double>::quiet_NaN();
    }
  }
  if (!digits) return std::numeric_limits<double>::quiet_NaN();
  if (ascii.back() == '.') ascii.pop_back();
  // from_chars wants a digit before the point.
  size_t p = ascii[0] == '-' ? 1 : 0;
  if (ascii[p] == '.') ascii.insert(p, 1, '0');
  double d = 0;
  auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), d);
  if (r.ec == std::errc::result_out_of_range) {
    // Overflow to infinity, underflow to zero, keeping the sign.
    bool neg = ascii[0] == '-';
    bool big = ascii.find('.') == std::string::npos ? ascii.size() > 20 : ascii.find('.') > 20;
    d = big ? std::numeric_limits<double>::infinity() : 0.0;
    if (neg) d = -d;
  }
  return d;
}

}  // namespace detail

using namespace detail;

Value Value::nodes(std::vector<DOMNode*> ns) {
  Value v;
  v.type_ = Type::NodeSet;
  try {
    sortDocumentOrder(ns);
  } catch (...) {
  }
  v.nodes_ = std::move(ns);
  return v;
}
Value Value::string(std::u16string s) {
  Value v;
  v.type_ = Type::String;
  v.str_ = std::move(s);
  return v;
}
Value Value::number(double d) {
  Value v;
  v.type_ = Type::Number;
  v.num_ = d;
  return v;
}
Value Value::boolean(bool b) {
  Value v;
  v.type_ = Type::Boolean;
  v.bool_ = b;
  return v;
}

std::u16string Value::asString() const {
  switch (type_) {
    case Type::NodeSet:
      try {
        return nodes_.empty() ? std::u16string() : stringValue(nodes_.front());
      } catch (...) {
        return {};
      }
    case Type::String:
      return str_;
    case Type::Number:
      return numberToString(num_);
    case Type::Boolean:
      return bool_ ? u"true" : u"false";
  }
  return {};
}

double Value::asNumber() const {
  switch (type_) {
    case Type::NodeSet:
    case Type::String:
      return stringToNumber(type_ == Type::String ? str_ : asString());
    case Type::Number:
      return num_;
    case Type::Boolean:
      return bool_ ? 1 : 0;
  }
  return 0;
}

bool Value::asBoolean() const {
  switch (type_) {
    case Type::NodeSet:
      return !nodes_.empty();
    case Type::String:
      return !str_.empty();
    case Type::Number:
      return num_ != 0 && !std::isnan(num_);
    case Type::Boolean:
      return bool_;
  }
  return false;
}

void Variables::set(std::u16string name, Value value) { vars_[std::move(name)] = std::move(value); }

const Value* Variables::find(std::u16string_view name) const {
  auto it = vars_.find(name);
  return it == vars_.end() ? nullptr : &it->second;
}

namespace {
constexpr char16_t kXmlUri[] = u"http://www.w3.org/XML/1998/namespace";
}

// The prefixes declared on the element and its ancestors; the nearest declaration wins. A
// default namespace declaration binds nothing: unprefixed names in expressions mean no namespace.
NamespaceResolver NamespaceResolver::fromElement(const DOMElement* element) {
  NamespaceResolver r;
  try {
    for (const DOMNode* n = element; n && n->getNodeType() == DOMNode::ELEMENT_NODE; n = parentOf(n)) {
      xercesc::DOMNamedNodeMap* attrs = n->getAttributes();
      XMLSize_t len = attrs ? attrs->getLength() : 0;
      for (XMLSize_t i = 0; i < len; ++i) {
        DOMNode* a = attrs->item(i);
        std::u16string_view name(a->getNodeName());
        if (!name.starts_with(u"xmlns:")) continue;
        std::u16string prefix(name.substr(6));
        const XMLCh* v = a->getNodeValue();
        if (!v || !*v || r.map_.count(prefix)) continue;  // an empty value undeclares
        r.map_.emplace(std::move(prefix), std::u16string(v));
      }
    }
  } catch (...) {
  }
  return r;
}

void NamespaceResolver::bind(std::u16string prefix, std::u16string uri) {
  map_[std::move(prefix)] = std::move(uri);
}

std::optional<std::u16string> NamespaceResolver::lookup(std::u16string_view prefix) const {
  if (prefix == u"xml") return std::u16string(kXmlUri);
  auto it = map_.find(prefix);
  if (it == map_.end()) return std::nullopt;
  return it->second;
}

std::optional<std::u16string> quoteLiteral(std::u16string_view s) {
  char16_t q;
  if (s.find(u'\'') == std::u16string_view::npos)
    q = u'\'';
  else if (s.find(u'"') == std::u16string_view::npos)
    q = u'"';
  else
    return std::nullopt;
  std::u16string out;
  out.reserve(s.size() + 2);
  out += q;
  out.append(s);
  out += q;
  return out;
}

}  // namespace qebo::xpath

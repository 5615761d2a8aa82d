#pragma once
// A node of the XML document object, reached through IDispatch by member name. Every call that
// fails raises a _com_error with its HRESULT, as the manager's members expect of a failing
// document call; the members catch it at their end.
#include <atlbase.h>

#include <string>
#include <string_view>
#include <vector>

namespace qebo::qbreportdom {

class XmlNode {
 public:
  XmlNode() = default;
  explicit XmlNode(IDispatch* node) : node_(node) {}

  // A new document ("msxml2.domdocument") with asynchronous loading off; the creation's
  // HRESULT when it cannot be made.
  static HRESULT CreateDocument(XmlNode& document);
  // Where new documents come from when not from the registry (programs that hold the XML
  // document object in-process, such as the fuzz targets); null restores the registry.
  using Factory = HRESULT (*)(IDispatch** document);
  static void SetFactory(Factory factory);

  explicit operator bool() const { return node_ != nullptr; }
  IDispatch* get() const { return node_; }
  bool operator==(const XmlNode& other) const { return node_.IsEqualObject(other.node_); }

  // loadXML / load; false when the text or file does not parse.
  bool LoadXml(std::u16string_view text) const;
  bool Load(std::u16string_view path) const;

  // The first node of the path, or a null node.
  XmlNode SelectSingle(std::u16string_view path) const;
  // Every node of the path, in document order.
  std::vector<XmlNode> SelectAll(std::u16string_view path) const;
  // The children at this moment, in order.
  std::vector<XmlNode> Children() const;
  XmlNode FirstChild() const;
  XmlNode NextSibling() const;

  XmlNode Append(const XmlNode& child) const;
  void Remove(const XmlNode& child) const;
  XmlNode DeepCopy() const;

  std::u16string Xml() const;
  std::u16string Text() const;
  // The value of the attribute node named `name`; false when there is none (or no element).
  bool Attribute(std::u16string_view name, std::u16string& value) const;

 private:
  CComVariant Call(const char16_t* name, std::initializer_list<VARIANT> args, WORD flags) const;
  XmlNode NodeOf(const CComVariant& v) const;

  CComPtr<IDispatch> node_;
};

}  // namespace qebo::qbreportdom

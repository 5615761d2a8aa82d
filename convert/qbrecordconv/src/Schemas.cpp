// The schemas the converter checks filing data against, by resource number. Authored for this
// client: the common vocabulary (the parts the converter writes), the signature, the agent's
// authority and power-of-attorney forms, and the documents of two procedures (PHS0051 and
// PHS0401); the other procedures' schemas are not carried, and their check reports HE70018E.
#include <string>
#include <string_view>

#include "Resources.h"
#include "Tables.h"

namespace qebo::qbrecordconv {

namespace {

constexpr char kGeneral[] = R"XSD(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="{HOST}/XSD/general"
    xmlns="{HOST}/XSD/general" elementFormDefault="qualified">
  <xs:simpleType name="twoDigits"><xs:restriction base="xs:string"><xs:pattern value="[0-9]{2}"/></xs:restriction></xs:simpleType>
  <xs:element name="era"><xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[1-5]"/></xs:restriction></xs:simpleType></xs:element>
  <xs:element name="yy" type="twoDigits"/>
  <xs:element name="mm" type="twoDigits"/>
  <xs:element name="dd" type="twoDigits"/>
  <xs:element name="kojinbango"><xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[0-9]{12}"/></xs:restriction></xs:simpleType></xs:element>
  <xs:element name="hojinbango"><xs:simpleType><xs:restriction base="xs:string"><xs:pattern value="[0-9]{13}"/></xs:restriction></xs:simpleType></xs:element>
</xs:schema>
)XSD";

constexpr char kSignature[] = R"XSD(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="http://www.w3.org/2000/09/xmldsig#"
    elementFormDefault="qualified">
  <xs:element name="Signature">
    <xs:complexType><xs:sequence><xs:any processContents="lax" minOccurs="0" maxOccurs="unbounded"/></xs:sequence>
      <xs:anyAttribute processContents="lax"/></xs:complexType>
  </xs:element>
</xs:schema>
)XSD";

// The agent's authority (somu) and power-of-attorney (kyotsu) forms: one element each.
constexpr char kForm[] = R"XSD(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="{HOST}/XSD/{PATH}"
    elementFormDefault="qualified">
  <xs:import namespace="{HOST}/XSD/general"/>
  <xs:import namespace="http://www.w3.org/2000/09/xmldsig#"/>
  <xs:element name="{FORM}">
    <xs:complexType><xs:sequence><xs:any processContents="lax" minOccurs="0" maxOccurs="unbounded"/></xs:sequence>
      <xs:anyAttribute processContents="lax"/></xs:complexType>
  </xs:element>
</xs:schema>
)XSD";

// A procedure's document: DATA holding the procedure element with its CATALOG and CONTENTS; the
// forms in CONTENTS are checked wherever a declaration exists.
constexpr char kProcedure[] = R"XSD(<?xml version="1.0" encoding="UTF-8"?>
<xs:schema xmlns:xs="http://www.w3.org/2001/XMLSchema" targetNamespace="{HOST}/XSD/hoteishiryo"
    xmlns="{HOST}/XSD/hoteishiryo" elementFormDefault="qualified">
  <xs:import namespace="{HOST}/XSD/general"/>
  <xs:import namespace="http://www.w3.org/2000/09/xmldsig#"/>
  <xs:import namespace="{HOST}/XSD/somu"/>
  <xs:import namespace="{HOST}/XSD/kyotsu"/>
  <xs:complexType name="open">
    <xs:sequence><xs:any processContents="lax" namespace="##any" minOccurs="0" maxOccurs="unbounded"/></xs:sequence>
    <xs:anyAttribute processContents="lax"/>
  </xs:complexType>
  <xs:element name="DATA">
    <xs:complexType>
      <xs:sequence><xs:element ref="{PROC}"/></xs:sequence>
      <xs:attribute name="id" type="xs:ID" use="required"/>
    </xs:complexType>
  </xs:element>
  <xs:element name="{PROC}">
    <xs:complexType>
      <xs:sequence><xs:element name="CATALOG" type="open"/><xs:element name="CONTENTS" type="open"/></xs:sequence>
      <xs:attribute name="VR" type="xs:string" use="required"/>
      <xs:attribute name="id" type="xs:ID" use="required"/>
    </xs:complexType>
  </xs:element>
  <xs:element name="HSZ610" type="open"/>
  <xs:element name="ECF00000"><xs:simpleType><xs:restriction base="xs:string"><xs:maxLength value="20"/></xs:restriction></xs:simpleType></xs:element>
</xs:schema>
)XSD";

std::string Fill(std::string text, std::string_view key, std::string_view value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
    text.replace(at, key.size(), value);
  return text;
}

}  // namespace

std::string LoadXsdResource(int id) {
  std::string text;
  switch (id) {
    case 204:
      text = kGeneral;
      break;
    case 207:
      text = kSignature;
      break;
    case 265:
    case 267:
      text = Fill(Fill(kForm, "{PATH}", "somu"), "{FORM}", "SOZ074");
      break;
    case 205:
    case 266:
      text = Fill(Fill(kForm, "{PATH}", "kyotsu"), "{FORM}", "TEI010");
      break;
    case 208:
      text = Fill(kProcedure, "{PROC}", "PHS0051");
      break;
    case 236:
      text = Fill(kProcedure, "{PROC}", "PHS0401");
      break;
    default:
      throw -1;
  }
  return Fill(text, "{HOST}", kServiceNamespaceHost);
}

}  // namespace qebo::qbrecordconv

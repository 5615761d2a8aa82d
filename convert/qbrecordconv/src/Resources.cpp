// The library's embedded data: the built-in conversion definition and the tax-office table.
// Both are authored for this client (UTF-8 here; the readers take them as the definition
// format describes). The schemas are in Schemas.cpp.
#include "Resources.h"

namespace qebo::qbrecordconv {

namespace {

// A reduced built-in definition: the six reports with their headers, each with items of the
// node kinds and rule families its records use.
constexpr char kBuiltinDefinition[] = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<HSCsvDefine VR="1.0">
  <report id="309 309" columnNum="51 53" consistency="52 HE80011E" submitter="52" procId="PHS0051" procVR="23.1.0" reportId="HSZ610" reportVR="4.0">
    <item id="checkDummy1" type="Empty" parent="HSZ610" bundle="1" column="10">
      <valid id="contain" value="0 1"/>
    </item>
    <item id="checkDummy2" type="Empty" parent="HSZ610" bundle="1" column="11">
      <valid id="exist"/>
      <valid id="number"/>
    </item>
    <item id="ECA00000" type="Normal" parent="HSZ610"/>
    <item id="ECA00010" type="Normal" parent="ECA00000" column="3" maxLengthH="60">
      <valid id="etxstring"/>
      <valid id="charlength" max="60" message="HE80001E"/>
    </item>
    <item id="ECA00020" type="Furigana" parent="ECA00000" column="4">
      <valid id="furigana"/>
    </item>
    <item id="ECB00000" type="Kubun" parent="HSZ610"/>
    <item id="kubun_CD" type="Normal" parent="ECB00000" column="5">
      <valid id="exist"/>
      <valid id="contain" value="1 2"/>
    </item>
    <item id="AAC00000" type="IdRef" parent="HSZ610" value="NENBUN"/>
    <item id="AAD00000" type="Normal" parent="HSZ610"/>
    <item id="AAD00010" type="Date2" parent="AAD00000">
      <valid id="existdate2"/>
    </item>
    <item id="gen:era" type="EraComplete" parent="AAD00010" column="6">
      <valid id="eracomplete" value="6"/>
    </item>
    <item id="gen:yy" type="Normal" parent="AAD00010" column="6"/>
    <item id="gen:mm" type="Normal" parent="AAD00010" column="7"/>
    <item id="gen:dd" type="Normal" parent="AAD00010" column="8"/>
    <item id="ECE00000" type="Normal" parent="HSZ610" column="12" zeroSuppress="true">
      <valid id="digit" value="10"/>
      <valid id="sum" value="1"/>
    </item>
    <item id="ECE00000" type="Normal" parent="HSZ610" column="13" zeroSuppress="true">
      <valid id="digit" value="10"/>
      <valid id="sum" value="2"/>
    </item>
    <item id="checkDummy3" type="Empty" parent="HSZ610" column="14">
      <valid id="telnum"><outer column="14" id="exist"/></valid>
    </item>
    <item id="ECF00000" type="Merge" parent="HSZ610" bundle="1" max="100" value="/"/>
    <item id="" type="Normal" parent="ECF00000" bundle="1" column="15" merge="true"/>
    <item id="" type="Normal" parent="ECF00000" bundle="1" column="16" merge="true"/>
    <item id="ECF00000" type="Normal" parent="HSZ610" bundle="!1" column="15"/>
    <item id="checkDummy4" type="Empty" parent="HSZ610" bundle="1" executeCsv="2" column="53">
      <valid id="number"/>
    </item>
    <item id="AAK00000" type="Bango" parent="HSZ610" column="17">
      <valid id="length" value="12 13"><outer column="17" id="exist"/></valid>
    </item>
  </report>
  <report id="313 313" columnNum="39 42" consistency="40 HE80011E" submitter="40" procId="PHS0051" procVR="23.1.0" reportId="HSZ581" reportVR="5.0">
    <item id="DWA00000" type="Normal" parent="HSZ581" column="3"><valid id="etxstring"/></item>
    <item id="DWB00000" type="Zip" parent="HSZ581" column="4"><valid id="length" value="7 8"/></item>
  </report>
  <report id="314 314" columnNum="36 38" consistency="37 HE80011E" submitter="37" procId="PHS0051" procVR="23.1.0" reportId="HSZ601" reportVR="6.0">
    <item id="EAA00000" type="Normal" parent="HSZ601" column="3"><valid id="etxstring"/></item>
  </report>
  <report id="315 375" columnNum="91 132" consistency="94 HE80011E" submitter="94" procId="PHS0051" procVR="23.1.0" reportId="HSZ062" reportVR="4.0">
    <item id="DIA00000" type="Normal" parent="HSZ062" column="3"><valid id="etxstring"/></item>
    <item id="DIC10000" type="Date" parent="HSZ062">
      <valid id="existdate"/>
    </item>
    <item id="gen:era" type="Normal" parent="DIC10000" column="5" replace="1 3 3 1"/>
    <item id="gen:yy" type="Normal" parent="DIC10000" column="6"/>
    <item id="gen:mm" type="Normal" parent="DIC10000" column="7"/>
    <item id="gen:dd" type="Normal" parent="DIC10000" column="8"/>
  </report>
  <report id="316 316" columnNum="36 38" consistency="37 HE80011E" submitter="37" procId="PHS0051" procVR="23.1.0" reportId="HSZ441" reportVR="6.0">
    <item id="CTA00000" type="Normal" parent="HSZ441" column="3"><valid id="etxstring"/></item>
  </report>
  <report id="322 376" columnNum="50 53" consistency="51 HE80011E" submitter="51" procId="PHS0051" procVR="23.1.0" reportId="HSZ592" reportVR="1.0">
    <item id="FYA00000" type="Normal" parent="HSZ592" column="3"><valid id="etxstring"/></item>
    <item id="FYC00000" type="Zeimusho" parent="HSZ592" column="4">
      <valid id="taxofficenm"/>
    </item>
    <item id="gen:zeimusho_NM" type="Normal" parent="FYC00000" column="4"/>
    <item id="gen:zeimusho_CD" type="Normal" parent="FYC00000" column="5"/>
  </report>
</HSCsvDefine>
)XML";

// Tax offices: rows of every office type; only type "5" rows take part in the lookups.
constexpr char kTaxOffices[] = R"XML(<?xml version="1.0" encoding="UTF-8"?>
<TaxOffices>
  <TaxOffice OfficeType="0" OfficeCode="00000" PrefectureCode="00" PrefectureName="" OfficeName="本庁"/>
  <TaxOffice OfficeType="1" OfficeCode="01000" PrefectureCode="01" PrefectureName="北海道" OfficeName="札幌国税局"/>
  <TaxOffice OfficeType="4" OfficeCode="01900" PrefectureCode="01" PrefectureName="北海道" OfficeName="札幌地方事務所"/>
  <TaxOffice OfficeType="5" OfficeCode="01101" PrefectureCode="01" PrefectureName="北海道" OfficeName="札幌中"/>
  <TaxOffice OfficeType="5" OfficeCode="01102" PrefectureCode="01" PrefectureName="北海道" OfficeName="札幌北"/>
  <TaxOffice OfficeType="5" OfficeCode="07201" PrefectureCode="13" PrefectureName="東京都" OfficeName="麹町"/>
  <TaxOffice OfficeType="5" OfficeCode="07202" PrefectureCode="13" PrefectureName="東京都" OfficeName="神田"/>
  <TaxOffice OfficeType="5" OfficeCode="08101" PrefectureCode="27" PrefectureName="大阪府" OfficeName="東"/>
</TaxOffices>
)XML";

}  // namespace

std::string LoadXmlDatResource(int id) {
  if (id == 202) return kBuiltinDefinition;
  if (id == 203) return kTaxOffices;
  throw -1;
}

}  // namespace qebo::qbrecordconv

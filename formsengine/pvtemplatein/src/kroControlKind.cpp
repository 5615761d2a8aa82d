#include "kroControlKind.h"

#include "kroXfaVocabulary.h"

#include <cstring>
#include <iterator>

namespace qebo::pvtemplatein {

bool kroXfaPath::operator==(const kroXfaPath& other) const {
  if (length != other.length) return false;
  for (int32_t i = 0; i < length; ++i)
    if (steps[i] != other.steps[i]) return false;
  return true;
}

namespace {

enum Component {
  cBoilExt,
  cDSCExt,
  cFieldExt,
  cSubExt,
  cFormComponent,
  cGroup,
  cCircle,
  cLine,
  cRectangle,
  cText,
  cButton,
  cCheckbox,
  cDropDown,
  cGraphic,
  cRadioButton,
  cField,
  cRichText,
  cRichField,
  cChoiceList,
  cSignature,
  cDateTime,
  cMasked,
  cNone
};

const kroComponentEntry kComponents[] = {
    {qebo_guid("D1909081-17CA-11D1-A979-080009B3CC88"), u"Quillnet.QltBoilExt.1", u"pvformhost.dll"},
    {qebo_guid("247755E1-1E0D-11D1-9D82-080009ECFDC4"), u"Quillnet.QltDSCExt.1", u"pvformhost.dll"},
    {qebo_guid("9A31D081-0FDD-11D1-A979-080009B3CC88"), u"Quillnet.QltFieldExt.1", u"pvformhost.dll"},
    {qebo_guid("4F3B9813-497B-11D2-A24B-080009DF6ADA"), u"Quillnet.QltSubExt.1", u"pvformhost.dll"},
    {qebo_guid("11818680-FCF6-11D0-9808-0800092A4865"), u"Quillnet.QltFormComponent.1", u"pvformhost.dll"},
    {qebo_guid("6152A24E-23A0-11D1-9808-0800092A4865"), u"Quillnet.QltGroup.1", u"pvformhost.dll"},
    {qebo_guid("22361C61-416C-11D1-A7CF-080009DDB595"), u"Quillnet.QltCircle.1", u"pvshapes.dll"},
    {qebo_guid("CD028510-C559-11D0-BA6C-080009D7FAD2"), u"Quillnet.QltLine.1", u"pvshapes.dll"},
    {qebo_guid("71A671CE-0D85-11D1-B3F1-080009D924B0"), u"Quillnet.QltRectangle.1", u"pvshapes.dll"},
    {qebo_guid("137DC711-C614-11D0-BA6C-080009D7FAD2"), u"Quillnet.QltText.1", u"pvfields.dll"},
    {qebo_guid("35E98BE1-399A-11D1-8006-080009ECFDC6"), u"Quillnet.QltButton.1", u"pvfields.dll"},
    {qebo_guid("44C2680F-3F06-11D1-A7CF-080009DDB595"), u"Quillnet.QltCheckbox.1", u"pvfields.dll"},
    {qebo_guid("3752FBD1-302A-11D1-BA6C-080009D7FAD2"), u"Quillnet.QltDropDown.1", u"pvfields.dll"},
    {qebo_guid("FF6AA610-13DB-11D1-8006-080009ECFDC6"), u"Quillnet.QltGraphic.1", u"pvfields.dll"},
    {qebo_guid("F679570F-3F17-11D1-8006-080009ECFDC6"), u"Quillnet.QltRadioButton.1", u"pvfields.dll"},
    {qebo_guid("DE8C5ED0-17D1-11D1-BA6C-080009D7FAD2"), u"Quillnet.QltField.1", u"pvfields.dll"},
    {qebo_guid("000588B2-C380-11D3-A717-0090270DEAA8"), u"Quillnet.QltRichText.1", u"pvstyledtext.dll"},
    {qebo_guid("AF2FDB61-1D74-11D1-A366-080009DDB57F"), u"Quillnet.QltRichField.1", u"pvstyledtext.dll"},
    {qebo_guid("F4F6546F-FBA9-11D1-8AFB-080009ECFDC5"), u"Quillnet.Qltpvchoicelist.1", u"pvchoicelist.dll"},
    {qebo_guid("92EB6641-286A-11D2-A68E-00A0C996A6DD"), u"Quillnet.QltSignature.1", u"pvsigenvelope.dll"},
    {qebo_guid("1F92216E-AE48-11D3-A715-0090270DEAA8"), u"Quillnet.QltDateTime.1", u"pvcalendar.dll"},
    {qebo_guid("638A50C2-71C1-11D3-B284-0090270DF3DF"), u"Quillnet.QltMaskedTextField.1",
     u"pvpatternfield.dll"},
};

constexpr kroXfaPath P() { return {}; }
constexpr kroXfaPath P(int32_t a) { return {1, {a, -1, -1}}; }
constexpr kroXfaPath P(int32_t a, int32_t b) { return {2, {a, b, -1}}; }
constexpr kroXfaPath P(int32_t a, int32_t b, int32_t c) { return {3, {a, b, c}}; }

constexpr int32_t A = kPkAttribute, S = kPkSubObject, C = kPkComputed;
#define END \
  { nullptr, {}, -1, 0 }

const kroPropertyDescriptor gGeometry[] = {{u"Height", P(), 44, C},
                                           {u"Left", P(), 47, C},
                                           {u"Name", P(), xa::name, A},
                                           {u"Top", P(), 88, C},
                                           {u"Units", P(), 93, C},
                                           {u"Width", P(), 99, C},
                                           END};
const kroPropertyDescriptor gIdentity[] = {{u"CLSID", P(), 0, kPkOuterClsid},
                                           {u"CodeBase", P(), 0, kPkOuterCodeBase},
                                           {u"Printable", P(), 1, kPkPresenceFlag},
                                           {u"ProgID", P(), 0, kPkOuterProgId},
                                           {u"Visible", P(), 97, C},
                                           END};
const kroPropertyDescriptor gObjectReference[] = {
    {u"EXTENDED_CLSID", P(xe::ui, xe::exObject), xa::classId, A},
    {u"EXTENDED_CodeBase", P(xe::ui, xe::exObject), xa::archive, A},
    END};
const kroPropertyDescriptor gExtendedControl[] = {{u"EXTENDED_CLSID", P(), 0, kPkInnerClsid},
                                                  {u"EXTENDED_CodeBase", P(), 0, kPkInnerCodeBase},
                                                  {u"EXTENDED_ProgID", P(), 0, kPkInnerProgId},
                                                  END};
const kroPropertyDescriptor gBorders[] = {{u"BorderColor", P(), 25, C},
                                          {u"Borders", P(), 4, C},
                                          {u"BorderStyle", P(), 2, C},
                                          {u"BorderWidth", P(), 27, C},
                                          {u"BorderPlacement", P(), 3, C},
                                          {u"PrintBorders", P(), 0, kPkPresenceFlag},
                                          END};
const kroPropertyDescriptor gShape[] = {{u"FadingColor", P(), 40, C},   {u"FillColor", P(), 41, C},
                                        {u"ForeColor", P(), 25, C},     {u"LineStyle", P(), 49, C},
                                        {u"Thickness", P(), 26, C},     {u"Shading", P(), 80, C},
                                        {u"StartingColor", P(), 83, C}, END};
const kroPropertyDescriptor gFieldBehaviour[] = {
    {u"BndCount", P(), 0, kPkBindingCount},
    {u"CalcEngine", P(), 9, C},
    {u"Message", P(xe::validate, xe::message, xe::text), xa::content, A},
    {u"NextField", P(xe::traversal), 57, C},
    {u"OnValidate", P(), 69, C},
    {u"Protected", P(), 73, C},
    {u"TabStop", P(xe::traversal), 86, C},
    END};
const kroPropertyDescriptor gFieldRules[] = {{u"Enabled", P(), 30, C},     {u"Mandatory", P(), 52, C},
                                             {u"OnCalculate", P(), 68, C}, {u"Override", P(), 71, C},
                                             {u"Warning", P(), 98, C},     END};
const kroPropertyDescriptor gChoiceList[] = {
    {u"ChoiceList", P(), 16, C},
    {u"DefaultSelection", P(), 17, C},
    {u"Font", P(), 7, S},
    {u"ForeColor", P(xe::font, xe::fill, xe::color), 0, kPkTextColor},
    {u"InactiveBackColor", P(), 0, C},
    {u"RowDelimiter", P(), 79, C},
    END};
const kroPropertyDescriptor gTextLook[] = {{u"Font", P(), 7, S},
                                           {u"ForeColor", P(xe::font, xe::fill, xe::color), 0, kPkTextColor},
                                           {u"Justification", P(xe::align), 46, C},
                                           END};
const kroPropertyDescriptor gStaticTextLook[] = {
    {u"BackColor", P(), 0, C},   {u"FadingColor", P(), 40, C},
    {u"FontArray", P(), 31, C},  {u"FontChangeArray", P(), 33, C},
    {u"LeftMargin", P(), 48, C}, {u"Shade", P(), 81, C},
    {u"TopMargin", P(), 90, C},  END};
const kroPropertyDescriptor gLabelledField[] = {{u"InactiveBackColor", P(), 0, C},
                                                {u"Label", P(xe::caption), 10, C},
                                                {u"LabelFont", P(xe::caption), 7, S},
                                                {u"MaxChars", P(), 53, C},
                                                {u"ReadOnly", P(), 76, C},
                                                END};
const kroPropertyDescriptor gLabelledRichField[] = {
    {u"InactiveBackColor", P(), 0, C}, {u"Label", P(), 100, C},   {u"LabelFont", P(xe::caption), 7, S},
    {u"MaxChars", P(), 53, C},         {u"ReadOnly", P(), 76, C}, END};
const kroPropertyDescriptor gLabelledDate[] = {{u"ReadOnly", P(), 76, C},
                                               {u"Label", P(xe::caption), 10, C},
                                               {u"LabelFont", P(xe::caption), 7, S},
                                               {u"InactiveBackColor", P(), 0, C},
                                               END};
const kroPropertyDescriptor gCheckLook[] = {{u"Alignment", P(xe::align), 11, C},
                                            {u"BackColor", P(), 0, C},
                                            {u"BackStyle", P(), 1, C},
                                            {u"Caption", P(xe::caption), 10, C},
                                            {u"Font", P(), 7, S},
                                            {u"ForeColor", P(xe::font, xe::fill, xe::color), 0, kPkTextColor},
                                            {u"Justification", P(), 12, C},
                                            {u"NeutralValue", P(xe::items), 55, C},
                                            {u"OffValue", P(xe::items), 67, C},
                                            {u"OnValue", P(xe::items), 70, C},
                                            {u"ShowCheckBox", P(), 13, C},
                                            {u"SizeWithFont", P(), 82, C},
                                            {u"SpecialEffect", P(), 14, C},
                                            END};
const kroPropertyDescriptor gButtonLook[] = {
    {u"Caption", P(xe::caption), 10, C},
    {u"Font", P(), 7, S},
    {u"ForeColor", P(xe::font, xe::fill, xe::color), 0, kPkTextColor},
    {u"Justification", P(xe::caption, xe::align), 8, C},
    END};
const kroPropertyDescriptor gCheckBox[] = {
    {u"Checked", P(), 15, C}, {u"TripleState", P(xe::ui, xe::checkButton), 92, C}, END};
const kroPropertyDescriptor gCircle[] = {{u"DrawAsCircle", P(xe::value, xe::arc), 24, C}, END};
const kroPropertyDescriptor gDropDown[] = {
    {u"BottomMarginHm", P(), 6, C}, {u"DropDownStyle", P(), 22, C},
    {u"DropOnEnter", P(), 23, C},   {u"Justification", P(xe::align), 46, C},
    {u"LeftMarginHm", P(), 48, C},  {u"MaxChars", P(xe::value, xe::text), xa::maxChars, A},
    {u"RightMarginHm", P(), 78, C}, {u"Text", P(), 18, C},
    {u"TopMarginHm", P(), 90, C},   END};
const kroPropertyDescriptor gFont[] = {{u"Charset", P(), 32, C},       {u"Italic", P(), 34, C},
                                       {u"Name", P(), 35, C},          {u"Size", P(), 36, C},
                                       {u"StrikeThrough", P(), 37, C}, {u"Underline", P(), 38, C},
                                       {u"Weight", P(), 39, C},        END};
const kroPropertyDescriptor gExtendedObject[] = {
    {u"EXTENDED_CLSID", P(), xa::classId, A}, {u"EXTENDED_CodeBase", P(), xa::archive, A}, END};
const kroPropertyDescriptor gImage[] = {{u"EmbedImage", P(), 28, C},
                                        {u"EmbeddedImage", P(xe::value, xe::image), xa::content, A},
                                        {u"FileName", P(xe::value, xe::image), 45, C},
                                        END};
const kroPropertyDescriptor gLine[] = {
    {u"LineType", P(), 50, C}, {u"PositiveSlope", P(xe::value, xe::line), 72, C}, END};
const kroPropertyDescriptor gNumeric[] = {{u"BracketNegative", P(), 59, C},
                                          {u"DecimalPlaces", P(), 60, C},
                                          {u"DigitsInGroup", P(), 61, C},
                                          {u"Format", P(), 62, C},
                                          {u"LeadZero", P(), 63, C},
                                          {u"Numeric", P(), 58, C},
                                          {u"NumericFill", P(), 64, C},
                                          {u"Text", P(xe::value, xe::decimal), 66, C},
                                          {u"UseDigitGroup", P(), 65, C},
                                          {u"Value", P(xe::value, xe::decimal), 66, C},
                                          END};
const kroPropertyDescriptor gRadio[] = {{u"groupname", P(), 74, C}, {u"state", P(), 75, C}, END};
const kroPropertyDescriptor gRectangle[] = {{u"BottomLeftCornerRadius", P(), 5, C},
                                            {u"BottomRightCornerRadius", P(), 7, C},
                                            {u"TopLeftCornerRadius", P(), 89, C},
                                            {u"TopRightCornerRadius", P(), 91, C},
                                            END};
const kroPropertyDescriptor gSignature[] = {{u"LongNames", P(xe::signature, xe::manifest), 51, C},
                                            {u"UnsignPermission", P(xe::signature), 94, C},
                                            END};
const kroPropertyDescriptor gItems[] = {
    {u"SubformItem", P(), -1, S | kPkArray}, {u"SubformItemCount", P(), 85, C}, END};
const kroPropertyDescriptor gForm[] = {
    {u"Description", P(xe::desc), 1, kPkMetadata}, {u"Designer", P(xe::desc), 2, kPkMetadata},
    {u"FormName", P(xe::desc), 0, kPkMetadata},    {u"Subform", P(xe::subform), 19, S | kPkArray},
    {u"SubformCount", P(xe::subform), 84, C},      {u"TemplateName", P(xe::subform), 87, C},
    {u"VersionDate", P(xe::desc), 3, kPkMetadata}, END};
const kroPropertyDescriptor gStaticCaption[] = {{u"Caption", P(xe::value, xe::text), xa::content, A}, END};
const kroPropertyDescriptor gStaticText[] = {{u"Caption", P(), 77, C},    {u"BottomMargin", P(), 6, C},
                                             {u"LeftMargin", P(), 48, C}, {u"RightMargin", P(), 78, C},
                                             {u"TopMargin", P(), 90, C},  END};
const kroPropertyDescriptor gRichText[] = {{u"Value", P(), 56, C},
                                           {u"BottomMargin", P(), 6, C},
                                           {u"LeftMargin", P(), 48, C},
                                           {u"RightMargin", P(), 78, C},
                                           {u"TopMargin", P(), 90, C},
                                           {u"HorizontalJustification", P(xe::align), 43, C},
                                           {u"VerticalJustification", P(xe::align), 96, C},
                                           {u"backcolor", P(), 0, C},
                                           END};
const kroPropertyDescriptor gTextField[] = {{u"MultiLine", P(xe::ui, xe::textEdit), 54, C},
                                            {u"Text", P(xe::value, xe::text), xa::content, A},
                                            {u"Value", P(xe::value, xe::text), xa::content, A},
                                            END};
const kroPropertyDescriptor gRichField[] = {{u"Value", P(), 56, C},
                                            {u"BottomMargin", P(), 6, C},
                                            {u"LeftMargin", P(), 48, C},
                                            {u"RightMargin", P(), 78, C},
                                            {u"TopMargin", P(), 90, C},
                                            {u"HorizontalJustification", P(xe::align), 43, C},
                                            {u"VerticalJustification", P(xe::align), 96, C},
                                            END};
const kroPropertyDescriptor gDateField[] = {{u"BottomMargin", P(), 6, C},
                                            {u"LeftMargin", P(), 48, C},
                                            {u"RightMargin", P(), 78, C},
                                            {u"TopMargin", P(), 90, C},
                                            {u"HAlign", P(xe::align), 42, C},
                                            {u"VAlign", P(xe::align), 95, C},
                                            {u"DataType", P(), 19, C},
                                            {u"Value", P(), 21, C},
                                            {u"Format", P(xe::format, xe::picture), 20, C},
                                            END};
const kroPropertyDescriptor gMaskedField[] = {{u"Text", P(xe::value, xe::text), xa::content, A},
                                              {u"BottomMargin", P(), 6, C},
                                              {u"LeftMargin", P(), 48, C},
                                              {u"RightMargin", P(), 78, C},
                                              {u"TopMargin", P(), 90, C},
                                              {u"HAlign", P(xe::align), 42, C},
                                              {u"VAlign", P(xe::align), 95, C},
                                              {u"Picture", P(xe::format, xe::picture), xa::content, A},
                                              END};
#undef END

using G = const kroPropertyDescriptor* const;
G k1[] = {gGeometry, gIdentity, gObjectReference, nullptr};
G k2[] = {gGeometry, gIdentity, gExtendedControl, gFieldBehaviour, gFieldRules, gButtonLook, nullptr};
G k3[] = {gGeometry,   gIdentity,  gExtendedControl, gBorders, gFieldBehaviour,
          gFieldRules, gCheckLook, gCheckBox,        nullptr};
G k4[] = {gGeometry, gIdentity, gExtendedControl, gShape, gCircle, nullptr};
G k5[] = {gGeometry,   gIdentity,   gExtendedControl, gBorders, gFieldBehaviour,
          gFieldRules, gChoiceList, gDropDown,        nullptr};
G k6[] = {gGeometry, gIdentity, gObjectReference, gFieldBehaviour, gFieldRules, nullptr};
G k7[] = {gFont, nullptr};
G k8[] = {gExtendedObject, nullptr};
G k9[] = {gGeometry, gIdentity, gExtendedControl, gFieldBehaviour, gFieldRules, gBorders, gImage, nullptr};
G k10[] = {gGeometry, gIdentity, gExtendedControl, gItems, gFieldBehaviour, nullptr};
G k11[] = {gGeometry, gIdentity, gExtendedControl, gShape, gLine, nullptr};
G k12[] = {gGeometry,       gIdentity,   gExtendedControl, gBorders,
           gFieldBehaviour, gFieldRules, gChoiceList,      nullptr};
G k13[] = {gGeometry,   gIdentity, gExtendedControl, gBorders, gFieldBehaviour,
           gFieldRules, gTextLook, gLabelledField,   gNumeric, nullptr};
G k16[] = {gGeometry,   gIdentity,  gExtendedControl, gBorders, gFieldBehaviour,
           gFieldRules, gCheckLook, gRadio,           nullptr};
G k17[] = {gGeometry, gIdentity, gExtendedControl, gShape, gRectangle, nullptr};
G k18[] = {gGeometry, gIdentity, gExtendedControl, gFieldBehaviour, gFieldRules, gSignature, nullptr};
G k19[] = {gGeometry, gIdentity, gExtendedControl, gItems, nullptr};
G k20[] = {gForm, nullptr};
G k21[] = {gGeometry, gIdentity,       gExtendedControl, gBorders,
           gTextLook, gStaticTextLook, gStaticCaption,   nullptr};
G k22[] = {gGeometry, gIdentity,       gExtendedControl, gBorders,
           gTextLook, gStaticTextLook, gStaticText,      nullptr};
G k23[] = {gGeometry, gIdentity, gExtendedControl, gBorders, gTextLook, gRichText, nullptr};
G k24[] = {gGeometry,   gIdentity, gExtendedControl, gBorders,   gFieldBehaviour,
           gFieldRules, gTextLook, gLabelledField,   gTextField, nullptr};
G k25[] = {gGeometry,   gIdentity, gExtendedControl,   gBorders,   gFieldBehaviour,
           gFieldRules, gTextLook, gLabelledRichField, gRichField, nullptr};
G k26[] = {gGeometry, gIdentity,      gExtendedControl, gBorders,   gFieldBehaviour, gFieldRules,
           gTextLook, gLabelledField, gLabelledDate,    gDateField, nullptr};
G k27[] = {gGeometry, gIdentity,      gExtendedControl, gBorders,     gFieldBehaviour, gFieldRules,
           gTextLook, gLabelledField, gLabelledDate,    gMaskedField, nullptr};
G kNoGroups[] = {nullptr};

constexpr int32_t kType = xa::type;
const kroExtrasSpec xExObject{P(xe::ui, xe::exObject), 1, xa::codeType, u"application/x-active-x"};
const kroExtrasSpec xButton{P(xe::ui, xe::button, xe::extras), 2, kType, u"application/x-active-x"};
const kroExtrasSpec xCheck{P(xe::ui, xe::checkButton, xe::extras), 2, kType, u"application/x-active-x"};
const kroExtrasSpec xShape{P(xe::ui, xe::defaultUi, xe::extras), 2, kType, u"application/x-active-x"};
const kroExtrasSpec xChoice{P(xe::ui, xe::choiceList, xe::extras), 2, kType, u"application/x-active-x"};
const kroExtrasSpec xObject{P(xe::extras), 0, kType, u"application/x-active-x"};
const kroExtrasSpec xPlain{P(xe::extras), -1, -1, nullptr};
const kroExtrasSpec xNumeric{P(xe::ui, xe::numericEdit, xe::extras), 2, kType, u"application/x-active-x"};
const kroExtrasSpec xText{P(xe::ui, xe::textEdit, xe::extras), 2, kType, u"application/x-active-x"};
const kroExtrasSpec xDate{P(xe::ui, xe::dateTimeEdit, xe::extras), 2, kType, u"application/x-active-x"};

const kroComponentEntry* E(Component c) { return c == cNone ? nullptr : &kComponents[c]; }

const kroControlKind kKinds[28] = {
    {0, nullptr, nullptr, kNoGroups, nullptr, 0, 0, 0, 0, 0, 0},
    {1, E(cBoilExt), nullptr, k1, &xExObject, 0, 0, 0, 0, 0, 0},
    {2, E(cFieldExt), E(cButton), k2, &xButton, 1, 0, 0, 0, 0, 0},
    {3, E(cFieldExt), E(cCheckbox), k3, &xCheck, 1, 2, 1, 0, 0, 0},
    {4, E(cBoilExt), E(cCircle), k4, &xShape, 0, 1, 1, 0, 0, 1},
    {5, E(cFieldExt), E(cDropDown), k5, &xChoice, 1, 2, 1, 1, 0, 0},
    {6, E(cFieldExt), nullptr, k6, &xExObject, 1, 0, 0, 0, 0, 0},
    {7, nullptr, nullptr, k7, &xObject, 0, 0, 0, 0, 0, 0},
    {8, nullptr, nullptr, k8, nullptr, 0, 0, 0, 0, 0, 0},
    {9, E(cFieldExt), E(cGraphic), k9, &xShape, 1, 2, 1, 0, 0, 0},
    {10, E(cFieldExt), E(cGroup), k10, &xObject, 1, 0, 0, 0, 0, 0},
    {11, E(cBoilExt), E(cLine), k11, &xShape, 0, 1, 0, 0, 0, 1},
    {12, E(cFieldExt), E(cChoiceList), k12, &xChoice, 1, 2, 1, 1, 0, 0},
    {13, E(cFieldExt), E(cField), k13, &xNumeric, 1, 2, 1, 0, 1, 0},
    {14, nullptr, nullptr, kNoGroups, nullptr, 0, 0, 0, 0, 0, 0},
    {15, nullptr, nullptr, kNoGroups, &xPlain, 0, 0, 0, 0, 0, 0},
    {16, E(cFieldExt), E(cRadioButton), k16, &xCheck, 1, 2, 1, 0, 0, 0},
    {17, E(cBoilExt), E(cRectangle), k17, &xShape, 0, 2, 1, 0, 0, 1},
    {18, E(cFieldExt), E(cSignature), k18, &xExObject, 1, 0, 0, 0, 0, 0},
    {19, E(cSubExt), E(cGroup), k19, &xObject, 0, 0, 0, 0, 0, 0},
    {20, E(cFormComponent), E(cFormComponent), k20, &xObject, 0, 0, 0, 0, 0, 0},
    {21, E(cBoilExt), E(cText), k21, &xText, 0, 2, 1, 1, 0, 0},
    {22, E(cBoilExt), E(cText), k22, &xText, 0, 2, 1, 1, 0, 0},
    {23, E(cBoilExt), E(cRichText), k23, &xText, 0, 2, 1, 1, 1, 0},
    {24, E(cFieldExt), E(cField), k24, &xText, 1, 2, 1, 0, 1, 0},
    {25, E(cFieldExt), E(cRichField), k25, &xText, 1, 2, 1, 1, 1, 0},
    {26, E(cFieldExt), E(cDateTime), k26, &xDate, 1, 2, 1, 1, 1, 0},
    {27, E(cFieldExt), E(cMasked), k27, &xText, 1, 2, 1, 1, 1, 0},
};

struct MapEntry {
  int32_t element, ui, value, kind;
};
constexpr int32_t N = -1;
constexpr MapEntry kElementKinds[] = {
    {xe::draw, xe::textEdit, xe::text, 21},
    {xe::draw, xe::exObject, N, 1},
    {xe::draw, N, xe::text, 21},
    {xe::draw, N, xe::xhtml, 22},
    {xe::draw, xe::textEdit, xe::exData, 23},
    {xe::draw, N, xe::rectangle, 17},
    {xe::draw, N, xe::line, 11},
    {xe::draw, N, xe::arc, 4},
    {xe::draw, N, N, 21},
    {xe::field, xe::textEdit, xe::text, 24},
    {xe::field, xe::textEdit, xe::exData, 25},
    {xe::field, xe::dateTimeEdit, N, 26},
    {xe::field, xe::textEdit, xe::text, 27},
    {xe::field, xe::exObject, xe::sigData, 18},
    {xe::field, xe::exObject, N, 6},
    {xe::field, xe::button, N, 2},
    {xe::field, xe::choiceList, N, 5},
    {xe::field, xe::choiceList, N, 12},
    {xe::field, xe::checkButton, N, 3},
    {xe::field, xe::numericEdit, N, 13},
    {xe::field, N, xe::boolean, 3},
    {xe::field, N, xe::decimal, 13},
    {xe::field, N, xe::float_, 13},
    {xe::field, N, xe::integer, 13},
    {xe::field, N, xe::text, 24},
    {xe::field, N, xe::image, 9},
    {xe::field, N, N, 24},
    {xe::field, xe::checkButton, xe::boolean, 16},
    {xe::field, N, xe::sigData, 18},
    {xe::draw, N, xe::image, 9},
    {xe::extras, N, N, 0},
    {xe::subform, N, N, 10},
    {xe::exObject, N, N, 8},
    {xe::font, N, N, 7},
    {xe::area, N, N, 19},
    {xe::templ, N, N, 20},
};

bool Matches(int32_t column, int32_t value) { return column == N || column == value; }

struct MapPair {
  int32_t form, code;
};
const MapPair kMap0[] = {{0, 1}, {1, 6}, {2, 7}, {3, 8}, {4, 9}};
const MapPair kMap1[] = {{0, 1}, {1, 3}};
const MapPair kMap2[] = {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}};
const MapPair kMap3[] = {{5, 1}, {6, 2}, {7, 3}, {8, 4}, {9, 5}, {10, 6}};
const MapPair kMap4[] = {{10, 1}, {11, 2}, {12, 3}, {13, 4}, {14, 5}, {15, 6}};
const MapPair kMap5[] = {{13, 1}, {14, 2}, {15, 3}, {16, 4}};
const MapPair kMap6[] = {{20, 1}, {21, 2}, {22, 3}, {23, 4}};
// hAlign codes: 1 left, 2 center, 3 right, 4 justify, 5 justifyAll, 0 unset; vAlign: 1 top,
// 2 middle, 3 bottom, 0 unset.
constexpr int32_t J(int32_t h, int32_t v) { return h + 65536 * v; }
const MapPair kMap7[] = {{0, J(1, 1)}, {1, J(2, 1)}, {2, J(3, 1)}, {0, J(4, 1)}, {0, J(5, 1)}, {0, J(0, 1)},
                         {0, J(1, 0)}, {1, J(2, 0)}, {2, J(3, 0)}, {4, J(1, 2)}, {5, J(2, 2)}, {6, J(3, 2)},
                         {4, J(4, 2)}, {4, J(5, 2)}, {4, J(0, 2)}, {8, J(1, 3)}, {9, J(2, 3)}, {10, J(3, 3)},
                         {8, J(4, 3)}, {8, J(5, 3)}, {8, J(0, 3)}};
const MapPair kMap8[] = {{0, 1}, {1, 2}, {2, 3}};

struct Map {
  const MapPair* pairs;
  size_t count;
  int32_t endValue;
};
#define MAP(m, e) \
  { m, std::size(m), e }
const Map kMaps[] = {MAP(kMap0, -1), MAP(kMap1, 0), MAP(kMap2, 0), MAP(kMap3, 0), MAP(kMap4, 0),
                     MAP(kMap5, 0),  MAP(kMap6, 0), MAP(kMap7, 0), MAP(kMap8, 3)};
#undef MAP

constexpr const char16_t* kLanguages[] = {u"Default", u"FormCalc", u"JScript", u"VBScript"};
constexpr const char16_t* kContentTypes[] = {u"application/x-defaultcalc", u"application/x-formcalc",
                                             u"application/x-jscript", u"application/x-vbscript"};
constexpr std::u16string_view kCustomPrefix = u"application/x-";

}  // namespace

const kroControlKind* kroKindByNumber(int32_t n) { return n >= 0 && n < 28 ? &kKinds[n] : nullptr; }

const kroControlKind* kroKindForElement(int32_t element, int32_t uiChild, int32_t valueChild, bool picture) {
  if (picture) return &kKinds[27];
  for (const MapEntry& e : kElementKinds)
    if (e.element == element && Matches(e.ui, uiChild) && Matches(e.value, valueChild))
      return &kKinds[e.kind];
  return nullptr;
}

int32_t kroElementOfKind(int32_t n) {
  for (const MapEntry& e : kElementKinds)
    if (e.kind == n) return e.element;
  return -1;
}

int32_t kroUiOfKind(int32_t n) {
  for (const MapEntry& e : kElementKinds)
    if (e.kind == n && e.ui != N) return e.ui;
  return -1;
}

int32_t kroValueOfKind(int32_t n) {
  for (const MapEntry& e : kElementKinds)
    if (e.kind == n && e.value != N) return e.value;
  return -1;
}

const kroControlKind* kroKindForComponents(const GUID& outer, const GUID& inner) {
  const kroControlKind* remembered = nullptr;
  for (const kroControlKind& k : kKinds) {
    if (!k.outer || std::memcmp(&k.outer->clsid, &outer, sizeof(GUID)) != 0) continue;
    if (k.inner && std::memcmp(&k.inner->clsid, &inner, sizeof(GUID)) == 0) return &k;
    if (!k.inner && !remembered) remembered = &k;
  }
  return remembered ? remembered : &kKinds[8];
}

std::u16string_view kroMetadataName(int32_t i) {
  static constexpr const char16_t* kNames[] = {u"DC.Title", u"DC.Description", u"DC.Creator", u"DC.Date"};
  return i >= 0 && i < 4 ? kNames[i] : u"";
}

int32_t kroValueMapToXfa(int32_t map, int32_t value) {
  if (map < 0 || map > 8) return 0;
  const Map& m = kMaps[map];
  for (size_t i = 0; i < m.count; ++i)
    if (m.pairs[i].form == value) return m.pairs[i].code;
  return 0;
}

int32_t kroValueMapFromXfa(int32_t map, int32_t code) {
  if (map < 0 || map > 8) return 0;
  const Map& m = kMaps[map];
  for (size_t i = 0; i < m.count; ++i)
    if (m.pairs[i].code == code) return m.pairs[i].form;
  return m.endValue;
}

std::u16string_view kroScriptLanguageName(int32_t index) {
  return index >= 0 && index < 4 ? kLanguages[index] : u"";
}

std::u16string_view kroScriptContentType(int32_t index) {
  return index >= 0 && index < 4 ? kContentTypes[index] : u"";
}

int32_t kroScriptLanguageFromName(std::u16string_view name) {
  for (int32_t i = 0; i < 4; ++i)
    if (kroAsciiEqualsNoCase(name, kLanguages[i])) return i;
  return -1;
}

int32_t kroScriptLanguageFromContentType(std::u16string_view type, std::u16string& custom) {
  custom.clear();
  for (int32_t i = 0; i < 4; ++i)
    if (type == kContentTypes[i]) return i;
  if (type.substr(0, kCustomPrefix.size()) == kCustomPrefix) {
    custom = type.substr(kCustomPrefix.size());
    return -1;
  }
  return 1;
}

}  // namespace qebo::pvtemplatein

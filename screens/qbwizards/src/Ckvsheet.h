#pragma once
// The screens' window class for the entry control: it creates the control by its class id (or
// binds to a dialog item that hosts it) and calls the control's automation members by dispatch
// id. It adds no logic: each member passes its arguments with the types the control takes and
// returns what the control answers. A failing call answers the type's empty value and leaves its
// HRESULT and error text in LastError()/LastErrorText(); nothing is thrown.
#include <atlbase.h>
#include <atlhost.h>

#include <initializer_list>
#include <string>

namespace qebo::qbwizards {

inline constexpr CLSID CLSID_kvsheet = qebo_guid("CD07A162-7BC7-41FF-93DB-7836938E7427");

// The dispatch ids of the control's members.
namespace kvid {
enum : DISPID {
  KVAboutBox = -552,
  KVViewMode = 1,
  KVSheetName = 2,
  KVDatabaseRoot = 3,
  KVStoreFolderGenerateRule = 4,
  KVXMLFilenameGenerateRule = 5,
  KVDTDPath = 6,
  KVRelationCount = 7,
  KVCurrentFullPath = 8,
  KVLastPath = 9,
  KVOpenMode = 10,
  KVSize = 11,
  KVOrientation = 12,
  KVWidth = 13,
  KVHeight = 14,
  KVDrawMode = 15,
  KVLeft = 16,
  KVTop = 17,
  KVZoom = 18,
  KVFixState = 19,
  KVPaperSize = 20,
  KVPaperOrientation = 21,
  KVPaperWidth = 22,
  KVPaperHeight = 23,
  KVTopMargin = 24,
  KVLeftMargin = 25,
  KVPrintZoom = 26,
  KVCopies = 27,
  KVCurrentItem = 28,
  KVUpdateData = 29,
  KVCurrentStoreFolder = 30,
  KVCurrentXMLFilename = 31,
  KVIndirectVisible = 32,
  KVUseRegexp = 33,
  KVUseSavingFind = 34,
  KVIgnoreCase = 35,
  KVIgnoreZenHan = 36,
  KVMaxFind = 37,
  KVLockEdit = 38,
  KVNowFinding = 39,
  KVCurrentFindResultIndex = 40,
  KVFindResultCount = 41,
  KVShowFindResultDialog = 42,
  KVCurrentFindResultPath = 43,
  KVUseWildcard = 44,
  KVCancelProperty = 45,
  KVCSVQuote = 46,
  KVCSVAddHeader = 47,
  KVUseProxy = 48,
  KVProxyServer = 49,
  KVProxyPort = 50,
  KVProxyType = 51,
  KVDataFileName = 54,
  KVTitle = 55,
  KVXMLCharCode = 56,
  KVShowTabCtrl = 57,
  KVDatabaseMode = 58,
  KVShowToolTip = 59,
  KVIsDefaultValue = 60,
  KVBackgroundImage = 61,
  KVLoadSheet = 62,
  KVUnloadSheet = 63,
  KVXMLNewRecord = 64,
  KVXMLOpenRecord = 65,
  KVXMLSaveRecord = 66,
  KVXMLSaveAsRecord = 67,
  KVClear = 68,
  KVPrint = 69,
  KVFind = 70,
  KVMoveFirst = 71,
  KVMoveLast = 72,
  KVMoveNext = 73,
  KVMovePrev = 74,
  KVMoveLeft = 75,
  KVMoveUp = 76,
  KVMoveRight = 77,
  KVMoveDown = 78,
  KVMoveItem = 79,
  KVAdjustItem = 80,
  KVAdjustPaperWidth = 81,
  KVAdjustPaper = 82,
  KVItemInputAll = 83,
  KVItemNoInput = 84,
  KVDecide = 85,
  KVDecideMoveNext = 86,
  KVCancel = 87,
  KVAddComboList = 88,
  KVRemoveComboList = 89,
  KVClearComboList = 90,
  KVSum = 91,
  KVAve = 92,
  KVSub = 93,
  KVMult = 94,
  KVDivd = 95,
  KVMod = 96,
  KVUp = 97,
  KVDown = 98,
  KVRound = 99,
  KVMax = 100,
  KVMin = 101,
  KVCmp = 102,
  KVCheck = 103,
  KVPrintMode = 104,
  KVEnumPrinters = 105,
  KVPrintFile = 106,
  KVStopFind = 107,
  KVShowFindTop = 108,
  KVShowFindPrev = 109,
  KVShowFindNext = 110,
  KVShowFindLast = 111,
  KVSaveCurrentFindResult = 112,
  KVOutputFindResult = 113,
  KVAdd = 114,
  KVRead = 115,
  KVReadFirst = 116,
  KVWrite = 117,
  KVUpdate = 118,
  KVDelete = 119,
  KVOpenCSV = 120,
  KVReadCSV = 121,
  KVWriteCSV = 122,
  KVCloseCSV = 123,
  KVItemInputReset = 124,
  KVXMLUpload = 125,
  KVOpenSheetTable = 126,
  KVXMLLoadSheet = 127,
  KVXMLRequestSheet = 128,
  KVFindItemname = 129,
  KVFindNextItemname = 130,
  KVItemData = 131,
  KVItemPileData = 132,
  KVItemForeColor = 133,
  KVItemBackColor = 134,
  KVItemInputLength = 135,
  KVItemDecimal = 136,
  KVItemInputEnable = 137,
  KVItemVisible = 138,
  KVDriverName = 139,
  KVPortName = 140,
  KVItemPileMode = 141,
  KVItemFontName = 142,
  KVItemFontWidth = 143,
  KVItemFontHeight = 144,
  KVItemFontBold = 145,
  KVItemFontItalic = 146,
  KVItemFontUnderline = 147,
  KVItemFontStrikeout = 148,
  KVItemComment = 149,
  KVItemHyperlink = 150,
  KVItemInfoAttribute = 151,
  KVItemImage = 152,
  KVItemMask = 153,
  KVItemType = 154,
  KVNumItemEdit = 155,
  KVItemHAlign = 156,
  KVItemVAlign = 157,
  KVCharLengthCheckType = 158,
  KVCharLength = 159,
  KVCheckRequired = 160,
  KVResetItemType = 161,
  KVIsVisibleItemData = 162,
  KVPage = 163,
  KVMaxPage = 164,
  KVNextPage = 165,
  KVPrevPage = 166,
  KVAddPage = 167,
  KVInsertPage = 168,
  KVRemovePage = 169,
  KVPrintPaperAdjustMode = 170,
  KVErrorLogPath = 171,
  KVItemFontWidthEx = 172,
  KVItemFontHeightEx = 173,
  KVXMLOpenRecordMode = 174,
  KVUserData = 175,
  KVRemoveAllUserData = 176,
  KVSelectItemComboData = 177,
  KVItemComboData = 178,
  KVAutoDecideMode = 179,
  KVDecideEx = 180,
};
}  // namespace kvid

class Ckvsheet : public CAxWindow {
 public:
  // Creates a host window holding a new control; FALSE when the control cannot be made (the
  // host window is then destroyed).
  BOOL Create(HWND parent, const RECT& rect, UINT id, DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP);
  // Binds to a dialog item that hosts the control; FALSE when it hosts none.
  BOOL BindDlgItem(HWND dialog, int item);
  // Uses a control object directly (a control hosted elsewhere, or a stand-in).
  void SetControl(IDispatch* control) { m_control = control; }
  IDispatch* Control() const { return m_control; }

  // A member by dispatch id: `flags` DISPATCH_METHOD, DISPATCH_PROPERTYGET or DISPATCH_PROPERTYPUT;
  // arguments in the member's order; the result converted to `resultType` (VT_EMPTY: none).
  HRESULT InvokeHelper(DISPID id, WORD flags, VARTYPE resultType, VARIANT* result,
                       std::initializer_list<VARIANT> args);
  HRESULT LastError() const { return m_lastError; }
  const std::u16string& LastErrorText() const { return m_lastErrorText; }

  // Members the screens call.
  BOOL KVLoadSheet(const std::u16string& fileName, long openMode);
  void KVUnloadSheet();
  void KVPrint(const VARIANT& driverName, const VARIANT& portName);
  void KVAdjustItem();
  void KVAdjustPaperWidth();
  void KVAdjustPaper();
  void KVItemNoInput();
  void KVPrintMode(long mode);
  BOOL KVXMLNewRecord();
  BOOL KVXMLOpenRecord(const std::u16string& recordPath, long openMode);
  long KVXMLSaveRecord();
  BOOL KVXMLSaveAsRecord(const std::u16string& recordPath);
  long KVCheck();
  BOOL KVCheckRequired();
  void AboutBox();

  void SetKVDrawMode(BOOL value);
  short GetKVZoom();
  void SetKVZoom(short value);
  void SetKVPaperSize(long value);
  void SetKVTopMargin(double value);
  void SetKVLeftMargin(double value);
  void SetKVPrintZoom(short value);
  void SetKVCopies(long value);
  void SetKVIndirectVisible(long value);
  void SetKVUseProxy(BOOL value);
  void SetKVProxyType(long value);
  void SetKVShowTabCtrl(BOOL value);

  // Item-indexed properties: the item name first.
  std::u16string GetKVItemData(const std::u16string& item);
  void SetKVItemData(const std::u16string& item, const std::u16string& value);
  BOOL GetKVItemInputEnable(const std::u16string& item);
  void SetKVItemInputEnable(const std::u16string& item, BOOL value);
  std::u16string GetKVDriverName(long printer);

 private:
  VARIANT call(DISPID id, WORD flags, VARTYPE resultType, std::initializer_list<VARIANT> args);
  CComPtr<IDispatch> m_control;
  HRESULT m_lastError = S_OK;
  std::u16string m_lastErrorText;
};

}  // namespace qebo::qbwizards

#pragma once
// The filing data document as the report kinds call it: each member calls CLIXTX and raises a
// failed call as a COM error (qebo::com::ComError) with the document's description.
#include <atlbase.h>

#include <string>
#include <initializer_list>
#include <string_view>

#include <com/guard.h>

#include "qbfiling.h"

namespace qebo::qbpages {

class Filing {
 public:
  // A null document raises E_POINTER at its first use.
  explicit Filing(CLIXTX* doc) : doc_(doc) {}
  CLIXTX* get() const { return doc_; }

  // True when a node was selected (S_OK), false for none (S_FALSE).
  bool SelectNode(std::u16string_view expression);
  long SelectReportNode();
  std::u16string GetNodeName();
  std::u16string GetNodeLocalName();
  std::u16string GetNodeNamespaceUri();
  std::u16string GetAttribute(std::u16string_view name);
  void SetAttribute(std::u16string_view name, std::u16string_view value);
  void CreateElement(std::u16string_view name);
  bool NodeWalk(CLCXTX_NODEWALK_TYPE type);
  // The XML of the current node.
  std::u16string GetXml();
  void RemoveChildren(std::u16string_view expression);
  void ImportNodeByXml(std::u16string_view expression, std::u16string_view xml);
  void ImportReportByXml(std::u16string_view xml);
  void RemoveXbrlExt(std::u16string_view expression);
  void ImportXbrlExt(std::u16string_view expression, std::u16string_view xml);
  long GetReportIdCount(std::u16string_view reportId);
  long NextLeafPos(std::u16string_view reportId);
  // AddReport and its kin (selected by `which`: 0 AddReport, 1 general, 2 XBRL, 3 send report).
  // A page or side count of -1 and an empty CSV name with `csv` false are left out.
  std::u16string Add(int which, std::u16string_view creator, std::u16string_view soft,
                     std::u16string_view date, std::u16string_view reportId, std::u16string_view version,
                     long page, long sideCount, bool csv, std::u16string_view csvFileName);

  // The children of the current node, their XML joined; the current node stays (a walk back to
  // it that fails raises E_FAIL with `parentFailure`). `hadChildren` tells whether there were any.
  std::u16string ChildrenXml(bool* hadChildren = nullptr, std::u16string_view parentFailure = {});

 private:
  CLIXTX* doc() const;
  HRESULT Check(HRESULT hr) const;
  CComPtr<CLIXTX> doc_;
};

// The COM error's description, or the system's text of its code.
std::u16string DescriptionOf(const com::ComError& e);

}  // namespace qebo::qbpages

namespace qebo::qbpages {

// A member of an object reached by name (method or property get, arguments in written order);
// a failure is raised as a COM error with the object's description.
CComVariant CallLate(IDispatch* object, const char16_t* name, std::initializer_list<VARIANT> args = {},
                     WORD flags = DISPATCH_METHOD | DISPATCH_PROPERTYGET);
// A text argument for CallLate (the caller keeps it alive for the call).
CComVariant Text(std::u16string_view s);

}  // namespace qebo::qbpages

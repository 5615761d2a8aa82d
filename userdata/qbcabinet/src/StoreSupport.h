#pragma once
// Shared pieces of the store's classes: creating objects by ProgID, the link by which a
// parent tells its children that it is gone, file folders, and reading user-data text.
#include <string>
#include <string_view>

#include <atlcom.h>
#include <com/kit.h>
#include <objbase.h>
#include <qbcommon.h>

#include "CLCXmlWriter.h"
#include "qbcabinet.h"

// The link between the store's own objects. Parents hold their children by counted references;
// children know their parent without a count, so that a tree is freed when its owner lets go.
// A parent that goes away tells each child; a parent writing its string form has each child
// write itself into the same text.
struct IStoreLink : IUnknown {
  STDMETHOD_(void, ForgetParent)(IUnknown* parentIdentity) PURE;
  // Writes the object's string form (its ToXmlString text) as raw content of the parent's
  // open element.
  STDMETHOD(WriteXml)(qebo::qbcabinet::CLCXmlWriter& parent) PURE;
  // Reads the object from a user-data file as FromXmlString reads its text: S_FALSE (nothing
  // changes) when the file cannot be read as UTF-8 text, else the reading's result.
  STDMETHOD(LoadUserFile)(BSTR path) PURE;
};
QEBO_DEFINE_IID(IStoreLink, "FEB83C89-ABA2-481C-8266-669C3EBEE397");

namespace qebo::qbcabinet {

using qebo::com::BstrView;
using qebo::com::ComError;
using qebo::com::Guard;
using qebo::com::MakeBstr;
using qebo::com::ThrowError;
using qebo::com::ThrowIfFailed;

// A BSTR of the text; throws E_OUTOFMEMORY when it cannot be had.
inline CComBSTR TextBstr(std::u16string_view s) {
  CComBSTR b;
  b.Attach(MakeBstr(s));
  if (!b) ThrowError(E_OUTOFMEMORY);
  return b;
}
// A VT_BSTR value of the text.
inline CComVariant TextVariant(std::u16string_view s) {
  CComVariant v;
  v.vt = VT_BSTR;
  v.bstrVal = MakeBstr(s);
  if (!v.bstrVal) ThrowError(E_OUTOFMEMORY);
  return v;
}
// The standard conversion of a value to text (VT_EMPTY gives the empty text).
inline HRESULT VariantToText(const VARIANT& v, std::u16string& text) {
  if (v.vt == VT_BSTR) {
    text = BstrView(v.bstrVal);
    return S_OK;
  }
  CComVariant t;
  HRESULT hr = VariantChangeType(&t, &v, 0, VT_BSTR);
  if (SUCCEEDED(hr)) text = BstrView(t.bstrVal);
  return hr;
}

// An object of the store by ProgID: the library's own classes directly, any other through
// COM. A ProgID nothing answers to (such as "pfj.CLCMailItem.1") gives E_FAIL.
HRESULT CreateStoreObject(std::u16string_view progId, IDispatch** object);

// Tells the object held by a value or a child entry that its parent is gone.
void ForgetParentOf(const VARIANT& child, IUnknown* parentIdentity);

// ToXmlString of a store object whose `body` writes its string form: a null out-parameter
// gives E_OUTOFMEMORY (logged at the member), failures their HRESULT.
template <class Body>
HRESULT StringForm(LPCOLESTR source, BSTR* pXml, Body body,
                   const qebo::diag::Where& where = qebo::diag::Where::current()) {
  if (!pXml) {
    CLCLOG::Log(CLLOG_ERRTYPE_OUTOFMEMORY, E_OUTOFMEMORY, std::string_view(), where);
    return E_OUTOFMEMORY;
  }
  return Guard(
      source,
      [&] {
        CLCXmlWriter w;
        body(w);
        *pXml = MakeBstr(w.GetXml());
      },
      GUID_NULL, where);
}
// IStoreLink::WriteXml of the same object: its form into the parent's text.
template <class Body>
HRESULT NestedForm(LPCOLESTR source, CLCXmlWriter& parent, Body body,
                   const qebo::diag::Where& where = qebo::diag::Where::current()) {
  return Guard(
      source,
      [&] {
        CLCXmlWriter w(parent);
        body(w);
      },
      GUID_NULL, where);
}

// Writes a child item or container's string form into the parent's writer (an object of
// another library through its ToXmlString). Throws ComError.
void WriteChildXml(IDispatch* child, CLCXmlWriter& parent);

// The folder of a file name with a trailing backslash; empty for an empty name.
std::u16string FolderOfFile(std::u16string_view fileName);

// Reads a user-data file whole and decodes it from UTF-8 (a byte-order mark is skipped).
// False when the file cannot be read, is empty, or is not UTF-8.
bool ReadUserText(std::u16string_view path, std::u16string& text);

// How a user-data file reaches the reader. A file that is plain UTF-8 XML (valid UTF-8 with no
// NUL, declared UTF-8 or not declared) is streamed to the parser from the file: the same
// reading as of its decoded text, without holding the text. Any other readable file goes as
// its text (ReadUserText).
enum class UserFileForm { Unreadable, Stream, Text };
UserFileForm CheckUserFile(std::u16string_view path);

// Loads a file-backed item on demand; false when its file cannot be read.
bool LoadItemOnDemand(CLIItem* item);

// Creates the resource reader of qbresdefs.
HRESULT CreateResourceReader(IDispatch** reader);

}  // namespace qebo::qbcabinet

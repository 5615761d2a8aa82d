#pragma once
// Shared pieces of the store's classes: creating objects by ProgID, the link by which a
// parent tells its children that it is gone, file folders, and reading user-data text.
#include <string>
#include <string_view>

#include <objbase.h>

#include "ComSupport.h"
#include "qbcabinet/qbcabinet.h"

// Parents hold their children by counted references; children know their parent without a
// count, so that a tree is freed when its owner lets go. A parent that goes away tells each
// child through this interface.
struct IStoreLink : IUnknown {
  STDMETHOD_(void, ForgetParent)(IUnknown* parentIdentity) PURE;
};
QEBO_DEFINE_IID(IStoreLink, "FEB83C89-ABA2-481C-8266-669C3EBEE397");

namespace qebo::cabinet {

// An object of the store by ProgID: the library's own classes directly, any other through
// COM. A ProgID nothing answers to (such as "pfj.CLCMailItem.1") gives E_FAIL.
HRESULT CreateStoreObject(std::u16string_view progId, IDispatch** object);

// Tells the object held by a value or a child entry that its parent is gone.
void ForgetParentOf(const VARIANT& child, IUnknown* parentIdentity);

// The folder of a file name with a trailing backslash; empty for an empty name.
std::u16string FolderOfFile(std::u16string_view fileName);

// Reads a user-data file whole and decodes it from UTF-8 (a byte-order mark is skipped).
// False when the file cannot be read, is empty, or is not UTF-8.
bool ReadUserText(std::u16string_view path, std::u16string& text);

// Loads a file-backed item on demand; false when its file cannot be read.
bool LoadItemOnDemand(CLIItem* item);

// Creates the resource reader of qbresdefs.
HRESULT CreateResourceReader(IDispatch** reader);

}  // namespace qebo::cabinet

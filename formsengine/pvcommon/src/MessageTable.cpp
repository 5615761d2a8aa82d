// The engine's English message texts. Numbers whose use has no fixed wording carry our own.
#include <algorithm>
#include <iterator>

#include <pvcommon/kroException.h>
#include <pvcommon/kroLibraryVariant.h>

namespace qebo::pvcommon {

namespace {

struct Row {
  int32_t number;
  const char16_t* text;
};

constexpr Row kMessages[] = {
    {kMsgSlotTableFull, u"Too many threads use the forms engine"},
    {kMsgNoMemory, u"Unable to allocate memory"},
    {kMsgCloseFailed, u"Error attempting to close file"},
    {kMsgOpenFailed, u"Unable to open or create file"},
    {kMsgFileNotExist, u"File does not exist"},
    {kMsgFileMustNotExist, u"File must not already exist"},
    {kMsgNoFileName, u"File has no name associated"},
    {kMsgFlushFailed, u"Error attempting to write data to file"},
    {kMsgSeekFailed, u"Error seeking to a new location in file"},
    {kMsgReadWriteOnly, u"Attempt to read a file opened for writing"},
    {kMsgWriteReadOnly, u"Attempting to write a file opened for reading"},
    {kMsgWriteFailed, u"Error attempting to write to file"},
    {kMsgReadFailed, u"Error attempting to read from file"},
    {kMsgTruncation, u"File not compatible with this platform; data truncation"},
    {kMsgUnexpectedEnd, u"Unexpected end-of-file encountered"},
    {kMsgFileName, u"File name: "},
    {kMsgSetSizeFailed, u"Error attempting to change file size"},
    {kMsgNoUrlHandler, u"No handler is registered for this URL"},
    {kMsgSystemError, u"System error: %s"},
    {kMsgNoStreamImpl, u"Stream file implementation not available"},
    {kMsgUtf16Binary, u"A UTF-16 converter cannot be used on a file written in binary mode"},
    {16664, u"Failed to delete structured file member"},
    {16665, u"Failed to rename structured file member"},
    {16666, u"Failed to enumerate structured file members"},
    {16667, u"Failed to open structured file member"},
    {kMsgDeleteFailed, u"Error deleting file."},
    {kMsgRenameFailed, u"Error renaming file %s as %s."},
    {kMsgSystemText, u"%s"},
    {kMsgCopyFailed, u"Error copying file %s to %s."},
    {kMsgCreateDirFailed, u"Error Creating directory"},
    {kMsgRemoveDirFailed, u"Error Deleting directory"},
    {kMsgSetAttributesFailed, u"Error setting file attributes."},
    {kMsgNoTempFolder, u"No temporary folder is available"},
    {kMsgIteratorPosition, u"Iterator position is not defined"},
    {kMsgIteratorCollection, u"Iterator is not associated with a collection"},
    {kMsgNotSupported, u"The operation is not supported by this object"},
    {kMsgUndoClass, u"The undo record belongs to another class"},
    {kMsgUnknownUnit, u"Unknown unit code %.2X"},
    {kMsgAngleRange, u"Angle must be between 0 and 359.999 degrees"},
};

}  // namespace

std::u16string kroMessageText(int32_t number) {
  // The form host's loader looks a number up by its low 16 bits.
  if (kroGetLibraryVariant() == kroLibraryVariant::FormHost) number &= 0xFFFF;
  auto it = std::find_if(std::begin(kMessages), std::end(kMessages),
                         [&](const Row& r) { return r.number == number; });
  return it == std::end(kMessages) ? std::u16string() : std::u16string(it->text);
}

}  // namespace qebo::pvcommon

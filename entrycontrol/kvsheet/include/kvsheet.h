// The entry control's sheet model and files: error codes shared by its parts. Every error is a
// negative code with a fixed Japanese text.
#pragma once

namespace qebo::kvsheet {

enum ErrorCode : int {
  kOk = 0,
  kErrOutOfMemory = -29997,
  kErrInvalidNumber = -29584,
  kErrTooManyDigits = -29585,
  kErrBelowMinimum = -29580,
  kErrAboveMaximum = -29581,
  kErrNotInList = -29594,
  kErrNoDatabase = -29794,
  kErrDatabaseReadOnly = -29797,
  kErrNoRecord = -29798,
  kErrFileMissing = -29696,
  kErrBadPath = -29676,
};

}  // namespace qebo::kvsheet

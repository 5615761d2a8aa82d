#pragma once
// Writing the user file: a backup copy of the file on disk first, then the whole cabinet into a
// temporary file in the same folder, flushed to the disk, which replaces the user file in one
// rename. At no moment is there no user file or a half-written one under its name: a failure or
// a crash at any step leaves the previous file in place.
#include <string>

#include "qbcabinet.h"

namespace qebo::qbcabinet {

// The steps of a save, in their order.
enum class SaveStep {
  Backup,       // copying the user file to its backup path
  TempFile,     // creating the temporary file
  Declaration,  // writing the declaration line into it
  Contents,     // writing the cabinet into it
  Flush,        // bringing it to the disk
  Replace,      // renaming it over the user file
};

// For tests: called before each step; answering true makes the step fail as if the system
// call behind it had failed. A test may also end the process from it.
using SaveFaultHook = bool (*)(SaveStep step);
void SetSaveFaultHook(SaveFaultHook hook);

// Saves the cabinet to its FileName: sets its revision, completes it and writes it. The backup
// path made is stored in `backupPath`. S_OK, or E_FAIL (logged) with the user file unchanged.
HRESULT WriteUserFile(CLIItem* cabinet, std::u16string& backupPath);

}  // namespace qebo::qbcabinet

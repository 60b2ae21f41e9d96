#pragma once
// Stores settings in the file the Linux front end reads, with the promises
// the Windows store keeps: every byte outside the settings' lines and the
// file's encoding kept, the file replaced in one step, a file that cannot
// be read or is read-only left as it is, a link written through.
#include <string>
#include <vector>

#include "settings/ini_file.h"
#include "settings/settings.h"

// Where a store stopped.  Whatever the step, the old file is whole and
// nothing is left beside it.
enum class FileStoreStep {
  None,      // stored, or the file already held the values
  Read,      // the file is there and cannot be read, so it is not replaced
  ReadOnly,  // the file is not writable: its mode, or its owner's
  IsFolder,  // a folder stands where the file goes
  Folder,    // the folder the file goes in could not be made
  Open,      // the new file could not be made beside the old one
  Write,
  Flush,
  Move,      // the new file could not take the old one's place
};

struct FileStoreResult {
  FileStoreStep failed = FileStoreStep::None;
  int error = 0;  // errno of the step, if any

  bool stored() const { return failed == FileStoreStep::None; }
};

// Stores `values`, and `others` beside them in the program's section, in
// the file at `path`, making its folder when missing.
FileStoreResult StoreSettingsFile(const std::string& path, const Settings& values,
                                  const std::vector<ProgramSectionValue>& others = {});

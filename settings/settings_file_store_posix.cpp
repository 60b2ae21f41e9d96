#include "settings/settings_file_store_posix.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <string>

#include "settings/ini_file.h"
#include "settings/settings_file_posix.h"

namespace {

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Where a chain of symbolic links ends, the last name even when it names
// nothing yet (a dangling link makes the file it names).  A loop, or a
// chain longer than the system would follow, gives the path itself, which
// the replacement then replaces.
std::string FinalTarget(const std::string& path) {
  std::string current = path;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat status;
    if (lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return current;
    std::string target(PATH_MAX, '\0');
    const ssize_t length = readlink(current.c_str(), &target[0], target.size());
    if (length <= 0 || static_cast<size_t>(length) >= target.size()) return current;
    target.resize(static_cast<size_t>(length));
    current = target[0] == '/' ? target : DirectoryOf(current) + "/" + target;
  }
  return path;
}

// Makes the folder and those above it that are missing, as private as the
// configuration folder they are in ought to be.
bool MakeFolders(const std::string& directory) {
  struct stat status;
  if (stat(directory.c_str(), &status) == 0) return S_ISDIR(status.st_mode);
  const std::string parent = DirectoryOf(directory);
  if (parent != directory && !MakeFolders(parent)) return false;
  return mkdir(directory.c_str(), 0700) == 0 || errno == EEXIST;
}

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t wrote = write(fd, bytes.data() + done, bytes.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) {
      if (wrote == 0) errno = ENOSPC;
      return false;
    }
    done += static_cast<size_t>(wrote);
  }
  return true;
}

// Writes the bytes beside the file and moves them over it in one step, so
// that whatever stops the process leaves the old file or the new one,
// whole.  A file or link left beside it by a stopped write is removed
// first; anything that will not go (a folder) is left and another name
// used, so it never stops a store.
FileStoreResult ReplaceFile(const std::string& path, const std::string& bytes, bool existed, mode_t mode) {
  const std::string names[] = {path + ".new", path + ".new." + std::to_string(getpid())};
  std::string beside;
  int fd = -1;
  int openError = 0;
  for (const std::string& name : names) {
    struct stat stale;
    if (lstat(name.c_str(), &stale) == 0 && !S_ISDIR(stale.st_mode)) unlink(name.c_str());
    fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, existed ? 0600 : 0666);
    if (fd >= 0) {
      beside = name;
      break;
    }
    openError = errno;
    if (openError != EEXIST && openError != EISDIR && openError != ELOOP) break;
  }
  if (fd < 0) return {FileStoreStep::Open, openError};

  FileStoreResult result;
  // The replacement keeps the old file's permissions; a new file gets
  // what the user's umask leaves of read and write for all.
  if (existed && fchmod(fd, mode & 07777) != 0) result = {FileStoreStep::Open, errno};
  if (result.stored() && !WriteAll(fd, bytes)) result = {FileStoreStep::Write, errno};
  // On disk before the move, or a power loss could leave the new name on
  // bytes that never arrived.
  if (result.stored() && fsync(fd) != 0) result = {FileStoreStep::Flush, errno};
  if (close(fd) != 0 && result.stored()) result = {FileStoreStep::Write, errno};
  if (result.stored() && rename(beside.c_str(), path.c_str()) != 0) result = {FileStoreStep::Move, errno};
  if (!result.stored()) {
    unlink(beside.c_str());
    return result;
  }
  const int directory = open(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory >= 0) {
    fsync(directory);
    close(directory);
  }
  return result;
}

}  // namespace

FileStoreResult StoreSettingsFile(const std::string& path, const Settings& values,
                                  const std::vector<ProgramSectionValue>& others) {
  // Replacing a link would leave its target with the old values: the new
  // file goes where the link leads.
  const std::string target = FinalTarget(path);
  if (!MakeFolders(DirectoryOf(target))) return {FileStoreStep::Folder, errno};
  const SettingsFileContents old = ReadSettingsFileContents(target);
  if (old.isDirectory) return {FileStoreStep::IsFolder, EISDIR};
  if (old.state == SettingsFileState::Unreadable) return {FileStoreStep::Read, 0};
  const std::string updated = WriteSettingsText(old.bytes, values, others);
  const bool existed = old.state == SettingsFileState::Read;
  // As the Windows store, a file that already holds the values is not
  // written again.
  if (existed && updated == old.bytes) return {};
  struct stat status = {};
  if (existed) {
    if (stat(target.c_str(), &status) != 0) return {FileStoreStep::Read, errno};
    // Marked read-only by its mode even where the user (root) may write
    // anything: the user said so.
    if ((status.st_mode & 0222) == 0 || access(target.c_str(), W_OK) != 0) return {FileStoreStep::ReadOnly, 0};
  }
  return ReplaceFile(target, updated, existed, status.st_mode);
}

/*
 * Takes names apart and builds new ones by their text alone, and asks the file system only where
 * text cannot settle the matter, as for links and for two spellings of one file. A temporary name
 * is this process's prefix plus a counter, so a search by prefix finds it. Failed system calls
 * come back as an empty string or false, or are passed over in SyncFolder.
 */
#include "platform/FileNames.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

std::string FolderOf(const std::string& FileName) {
  const size_t Slash = FileName.rfind('/');
  if (Slash == std::string::npos) return ".";
  return Slash == 0 ? "/" : FileName.substr(0, Slash);
}

std::string LowerAscii(std::string Text) {
  for (char& C : Text)
    if (C >= 'A' && C <= 'Z') C = char(C - 'A' + 'a');
  return Text;
}

std::string TemporaryName(const std::string& Folder, const std::string& FileName) {
  static std::atomic<unsigned> Counter{0};
  // The counter is shared by all threads, so simultaneous calls get different numbers. For folder
  // out, file a/clip.mp4 and process 42 the first call gives out/.clip.mp4.tmp-42-0.
  return TemporaryNamePrefix(Folder, FileName, ::getpid()) + std::to_string(Counter++);
}

std::string TemporaryNamePrefix(const std::string& Folder, const std::string& FileName, long Pid) {
  const size_t Slash = FileName.rfind('/');
  const std::string Base = Slash == std::string::npos ? FileName : FileName.substr(Slash + 1);
  return Folder + "/." + Base + ".tmp-" + std::to_string(Pid) + "-";
}

std::string WithSuffix(const std::string& FileName, const std::string& Suffix) {
  const size_t Dot = FileName.rfind('.');
  const size_t Slash = FileName.rfind('/');
  // A dot before the last slash belongs to a folder: a.b/clip with -x becomes a.b/clip-x.
  if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash)) return FileName + Suffix;
  return FileName.substr(0, Dot) + Suffix + FileName.substr(Dot);
}

void SyncFolder(const std::string& Folder) {
  if (const int Fd = ::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); Fd >= 0) {
    ::fsync(Fd);
    ::close(Fd);
  }
}

std::string LinkTarget(const std::string& FileName) {
  char Buffer[4096];
  const ssize_t Length = ::readlink(FileName.c_str(), Buffer, sizeof Buffer);
  return Length < 0 ? std::string() : std::string(Buffer, size_t(Length));
}

namespace {
bool FileExistsOrLinks(const std::string& Name) {
  struct stat Info;
  return ::lstat(Name.c_str(), &Info) == 0;
}
}  // namespace

bool SameFile(const std::string& A, const std::string& B) {
  struct stat InfoA, InfoB;
  return ::stat(A.c_str(), &InfoA) == 0 && ::stat(B.c_str(), &InfoB) == 0 && InfoA.st_dev == InfoB.st_dev &&
         InfoA.st_ino == InfoB.st_ino;
}

bool SameName(const std::string& A, const std::string& B) {
  if (A == B) return true;
  // lstat also counts a dangling link as existing; SameFile then answers false, since stat cannot
  // follow it.
  if (FileExistsOrLinks(A) || FileExistsOrLinks(B)) return SameFile(A, B);
  // Without a slash, npos + 1 wraps to 0 and the whole name is kept.
  const auto Base = [](const std::string& Name) { return Name.substr(Name.rfind('/') + 1); };
  return Base(A) == Base(B) && SameFile(FolderOf(A), FolderOf(B));
}

std::string RunningProgramFolder() {
  const std::string Program = LinkTarget("/proc/self/exe");
  return Program.empty() ? std::string() : FolderOf(Program) + (FolderOf(Program) == "/" ? "" : "/");
}

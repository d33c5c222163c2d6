// Folders for file tests: an empty temporary one, and one that can be made read-only or small.
#pragma once

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// An empty folder, removed with its content at the end. With a size, it is a file system of its own of
// that many bytes, which can be filled and made read-only (that needs the right to mount: see Mounted).
class TemporaryFolder {
 public:
  explicit TemporaryFolder(size_t MountedBytes = 0) {
    std::string Pattern = (std::filesystem::temp_directory_path() / "virelune-XXXXXX").string();
    FPath = ::mkdtemp(Pattern.data());
    if (MountedBytes > 0) {
      const std::string Options = "size=" + std::to_string(MountedBytes);
      FMounted = ::mount("tmpfs", FPath.c_str(), "tmpfs", 0, Options.c_str()) == 0;
    }
  }
  ~TemporaryFolder() {
    if (FMounted) ::umount2(FPath.c_str(), MNT_DETACH);
    ::chmod(FPath.c_str(), 0700);
    std::error_code Ignored;
    std::filesystem::remove_all(FPath, Ignored);
  }
  TemporaryFolder(const TemporaryFolder&) = delete;
  TemporaryFolder& operator=(const TemporaryFolder&) = delete;

  // The folder's path with a trailing "/".
  std::string Path() const { return FPath + "/"; }
  std::string File(const std::string& Name) const { return Path() + Name; }

  bool Mounted() const { return FMounted; }
  // Whether MakeReadOnly can stop this process from writing: root writes into any folder whatever its
  // permission bits, so it needs the folder's own file system.
  bool CanBeReadOnly() const { return FMounted || ::geteuid() != 0; }
  void MakeReadOnly() {
    if (FMounted)
      ::mount("tmpfs", FPath.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr);
    else
      ::chmod(FPath.c_str(), 0555);
  }

  // The names in the folder.
  std::vector<std::string> Names() const {
    std::vector<std::string> Result;
    for (const auto& Entry : std::filesystem::directory_iterator(FPath))
      Result.push_back(Entry.path().filename().string());
    return Result;
  }

 private:
  std::string FPath;
  bool FMounted = false;
};

inline std::string ReadBytes(const std::string& FileName) {
  std::ifstream In(FileName, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

inline void WriteBytes(const std::string& FileName, const std::string& Bytes) {
  std::ofstream(FileName, std::ios::binary) << Bytes;
}

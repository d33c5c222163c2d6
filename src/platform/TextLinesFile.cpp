#include "platform/TextLinesFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/Cp1252.h"
#include "platform/FileNames.h"
#include "platform/Utf8.h"

namespace {
std::string BadText(const std::string& FileName, const char* Why) {
  return "\"" + FileName + "\" is not a text file: " + Why + ".";
}

// UTF-16 in the given byte order as UTF-8; nothing for an unpaired surrogate.
std::optional<std::string> Utf16ToUtf8(std::string_view Body, bool BigEndian) {
  auto Unit = [&](size_t I) -> char32_t {
    const unsigned char A = static_cast<unsigned char>(Body[I]), B = static_cast<unsigned char>(Body[I + 1]);
    return BigEndian ? char32_t(A << 8 | B) : char32_t(B << 8 | A);
  };
  std::string Out;
  Out.reserve(Body.size());
  for (size_t I = 0; I < Body.size(); I += 2) {
    char32_t C = Unit(I);
    if (C >= 0xDC00 && C <= 0xDFFF) return std::nullopt;
    if (C >= 0xD800 && C <= 0xDBFF) {
      if (I + 2 >= Body.size()) return std::nullopt;
      const char32_t Low = Unit(I + 2);
      if (Low < 0xDC00 || Low > 0xDFFF) return std::nullopt;
      C = 0x10000 + ((C - 0xD800) << 10) + (Low - 0xDC00);
      I += 2;
    }
    AppendUtf8(Out, C);
  }
  return Out;
}

void AppendUtf16(std::string& Out, char32_t C, bool BigEndian) {
  auto Put = [&](char32_t U) {
    const char High = char(U >> 8), Low = char(U & 0xFF);
    Out.push_back(BigEndian ? High : Low);
    Out.push_back(BigEndian ? Low : High);
  };
  if (C < 0x10000) {
    Put(C);
  } else {
    Put(0xD800 + ((C - 0x10000) >> 10));
    Put(0xDC00 + ((C - 0x10000) & 0x3FF));
  }
}

std::string Cp1252ToUtf8(std::string_view Bytes) {
  std::string Out;
  Out.reserve(Bytes.size());
  for (const char B : Bytes) {
    const unsigned char Byte = static_cast<unsigned char>(B);
    const char32_t C = Cp1252ToUnicode(Byte);
    AppendUtf8(Out, C != 0 || Byte == 0 ? C : char32_t(Byte));  // see Cp1252ByteOf
  }
  return Out;
}

std::vector<std::string> SplitLines(std::string_view Text) {
  std::vector<std::string> Lines;
  size_t Start = 0;
  for (size_t I = 0; I < Text.size(); ++I) {
    if (Text[I] != '\r' && Text[I] != '\n') continue;
    Lines.emplace_back(Text.substr(Start, I - Start));
    if (Text[I] == '\r' && I + 1 < Text.size() && Text[I + 1] == '\n') ++I;
    Start = I + 1;
  }
  if (Start < Text.size()) Lines.emplace_back(Text.substr(Start));
  return Lines;
}

[[noreturn]] void ThrowSystemError(const char* Verb, const std::string& FileName, int Error) {
  throw ETextFileError(std::string("Cannot ") + Verb + " file \"" + FileName + "\". " + std::strerror(Error));
}

// A file in Folder could not be made: a folder the user may not write says so, for the file itself may
// well be writable.
[[noreturn]] void ThrowFolderError(const std::string& FileName, const std::string& Folder, int Error) {
  if (Error == EACCES)
    throw ETextFileError("Cannot create file \"" + FileName + "\". Its folder \"" + Folder +
                         "\" cannot be written.");
  ThrowSystemError("create", FileName, Error);
}

bool WriteAll(int Fd, std::string_view Bytes) {
  constexpr size_t Chunk = 1 << 16;
  while (!Bytes.empty()) {
    const ssize_t Written = ::write(Fd, Bytes.data(), std::min(Bytes.size(), Chunk));
    if (Written < 0 && errno == EINTR) continue;
    if (Written <= 0) return false;
    Bytes.remove_prefix(size_t(Written));
  }
  return true;
}

}  // namespace

TTextLines DecodeTextLines(std::string_view Bytes, const std::string& FileName) {
  TTextLines Text;
  std::string Utf8;
  const auto StartsWith = [&](std::string_view Mark) { return Bytes.substr(0, Mark.size()) == Mark; };
  if (StartsWith("\xEF\xBB\xBF")) {
    Text.Encoding = ETextEncoding::Utf8WithMark;
    Utf8 = Bytes.substr(3);
    if (!IsUtf8(Utf8)) throw ETextFileError(BadText(FileName, "its UTF-8 text is damaged"));
  } else if (StartsWith("\xFF\xFE") || StartsWith("\xFE\xFF")) {
    const bool BigEndian = Bytes[0] == '\xFE';
    Text.Encoding = BigEndian ? ETextEncoding::Utf16BE : ETextEncoding::Utf16LE;
    if (Bytes.size() % 2 != 0)
      throw ETextFileError(BadText(FileName, "its UTF-16 text has an odd number of bytes"));
    std::optional<std::string> Decoded = Utf16ToUtf8(Bytes.substr(2), BigEndian);
    if (!Decoded) throw ETextFileError(BadText(FileName, "its UTF-16 text is damaged"));
    Utf8 = std::move(*Decoded);
  } else if (IsUtf8(Bytes)) {
    Text.Encoding = ETextEncoding::Utf8;
    Utf8 = Bytes;
  } else {
    Text.Encoding = ETextEncoding::Windows1252;
    Utf8 = Cp1252ToUtf8(Bytes);
  }
  if (Utf8.find('\0') != std::string::npos)
    throw ETextFileError(BadText(FileName, "it holds a NUL character"));
  Text.Lines = SplitLines(Utf8);
  return Text;
}

std::string EncodeTextLines(const TTextLines& Text) {
  std::string Utf8;
  for (const std::string& Line : Text.Lines) Utf8 += Line + "\r\n";
  switch (Text.Encoding) {
    case ETextEncoding::Utf8:
      return Utf8;
    case ETextEncoding::Utf8WithMark:
      return "\xEF\xBB\xBF" + Utf8;
    default:
      break;
  }
  std::string Out;
  const bool Utf16 = Text.Encoding == ETextEncoding::Utf16LE || Text.Encoding == ETextEncoding::Utf16BE;
  const bool BigEndian = Text.Encoding == ETextEncoding::Utf16BE;
  if (Utf16) AppendUtf16(Out, 0xFEFF, BigEndian);
  for (size_t I = 0; I < Utf8.size();) {
    const std::optional<char32_t> Next = NextUtf8(Utf8, I);
    if (!Next) ++I;  // lines are UTF-8; a damaged byte is written as "?"
    const char32_t C = Next.value_or(U'?');
    if (Utf16) {
      AppendUtf16(Out, C, BigEndian);
    } else {
      const int Byte = Cp1252ByteOf(C);
      Out.push_back(Byte < 0 ? '?' : char(Byte));
    }
  }
  return Out;
}

std::vector<TLineSpan> LineSpans(std::string_view Bytes, ETextEncoding Encoding) {
  // CR and LF are single code units in every encoding read, so the lines split as the decoded text does.
  const bool Utf16 = Encoding == ETextEncoding::Utf16LE || Encoding == ETextEncoding::Utf16BE;
  const size_t Unit = Utf16 ? 2 : 1;
  const size_t Mark = Utf16 ? 2 : Encoding == ETextEncoding::Utf8WithMark ? 3 : 0;
  auto At = [&](size_t I) -> char32_t {
    const auto Byte = [&](size_t J) { return char32_t(static_cast<unsigned char>(Bytes[J])); };
    if (!Utf16) return Byte(I);
    return Encoding == ETextEncoding::Utf16BE ? Byte(I) << 8 | Byte(I + 1) : Byte(I + 1) << 8 | Byte(I);
  };
  std::vector<TLineSpan> Spans;
  const size_t Size = Bytes.size() - (Bytes.size() - std::min(Mark, Bytes.size())) % Unit;
  size_t Start = std::min(Mark, Size);
  for (size_t I = Start; I < Size; I += Unit) {
    const char32_t C = At(I);
    if (C != '\r' && C != '\n') continue;
    size_t Next = I + Unit;
    if (C == '\r' && Next < Size && At(Next) == '\n') Next += Unit;
    Spans.push_back({Start, Next});
    Start = Next;
    I = Next - Unit;
  }
  if (Start < Size) Spans.push_back({Start, Size});
  return Spans;
}

bool FileExists(const std::string& FileName) {
  struct stat Info;
  return ::stat(FileName.c_str(), &Info) == 0;
}

std::string ReadFileBytes(const std::string& FileName, size_t MaxBytes) {
  // A pipe, a device or a socket would block or never end: only a regular file is opened.
  const auto Check = [&](const struct stat& Info) {
    if (S_ISDIR(Info.st_mode)) ThrowSystemError("open", FileName, EISDIR);
    if (!S_ISREG(Info.st_mode))
      throw ETextFileError("Cannot open file \"" + FileName + "\". It is not a regular file.");
    if (Info.st_size > off_t(MaxBytes))
      throw ETextFileError("Cannot open file \"" + FileName + "\". It is larger than " +
                           std::to_string(MaxBytes >> 20) + " MB.");
  };
  struct stat Info;
  if (::stat(FileName.c_str(), &Info) != 0) ThrowSystemError("open", FileName, errno);
  Check(Info);
  // Not blocking, should it have become a pipe since; checked again once open.
  const int Fd = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) ThrowSystemError("open", FileName, errno);
  std::string Bytes;
  try {
    if (::fstat(Fd, &Info) != 0) ThrowSystemError("open", FileName, errno);
    Check(Info);
    char Buffer[1 << 16];
    for (;;) {
      const ssize_t Read = ::read(Fd, Buffer, sizeof Buffer);
      if (Read < 0 && errno == EINTR) continue;
      if (Read < 0) ThrowSystemError("open", FileName, errno);
      if (Read == 0) break;
      Bytes.append(Buffer, size_t(Read));
      if (Bytes.size() > MaxBytes) {  // grown while read
        Info.st_size = off_t(Bytes.size());
        Check(Info);
      }
    }
  } catch (...) {
    ::close(Fd);
    throw;
  }
  ::close(Fd);
  return Bytes;
}

TTextLines ReadTextLines(const std::string& FileName) {
  return DecodeTextLines(ReadFileBytes(FileName), FileName);
}

namespace {
// The names of a file's extended attributes, by its name or else by Fd; none with errno set when they
// cannot be read (ENOTSUP: the file system keeps none).
std::optional<std::vector<std::string>> AttributeNames(const char* Name, int Fd) {
  const auto List = [&](char* Into, size_t Size) {
    return Name ? ::listxattr(Name, Into, Size) : ::flistxattr(Fd, Into, Size);
  };
  const ssize_t Size = List(nullptr, 0);
  if (Size < 0) return std::nullopt;
  std::string Names(size_t(Size), '\0');
  const ssize_t Listed = List(Names.data(), Names.size());
  if (Listed < 0) return std::nullopt;
  Names.resize(size_t(Listed));
  std::vector<std::string> Result;
  for (size_t At = 0, End; At < Names.size(); At = End + 1) {
    End = Names.find('\0', At);  // each name ends with a NUL
    if (End == std::string::npos) End = Names.size();
    Result.push_back(Names.substr(At, End - At));
  }
  return Result;
}

// Gives the new file what the user gave the old one: owner and group, mode, and the extended attributes,
// access lists among them. False when something cannot be given (another owner, an attribute only a
// privileged process may set).
bool CarryOver(int Fd, const std::string& Old, const struct stat& Info) {
  struct stat New;
  if (::fstat(Fd, &New) != 0) return false;
  if ((New.st_uid != Info.st_uid || New.st_gid != Info.st_gid) && ::fchown(Fd, Info.st_uid, Info.st_gid) != 0)
    return false;
  if (::fchmod(Fd, Info.st_mode & 07777) != 0) return false;
  const std::optional<std::vector<std::string>> OldNames = AttributeNames(Old.c_str(), -1);
  const std::optional<std::vector<std::string>> NewNames = AttributeNames(nullptr, Fd);
  if (!OldNames || !NewNames) return !OldNames && !NewNames && errno == ENOTSUP;
  // What the new file took from its folder (a default access list) and the old one lacks goes.
  for (const std::string& Name : *NewNames)
    if (std::find(OldNames->begin(), OldNames->end(), Name) == OldNames->end() &&
        ::fremovexattr(Fd, Name.c_str()) != 0)
      return false;
  for (const std::string& Name : *OldNames) {
    const ssize_t Length = ::getxattr(Old.c_str(), Name.c_str(), nullptr, 0);
    if (Length < 0) return false;
    std::string Value(size_t(Length), '\0');
    const ssize_t Got = ::getxattr(Old.c_str(), Name.c_str(), Value.data(), Value.size());
    if (Got < 0 || ::fsetxattr(Fd, Name.c_str(), Value.data(), size_t(Got), 0) != 0) return false;
  }
  return true;
}

// Writes Bytes over the file itself, for a file a new one could not stand in for (other names of it, an
// owner the user cannot give). Its old content is first copied beside it and put on the disk, and is put
// back should the writing fail; the copy goes once the new content is on the disk.
void WriteInPlace(const std::string& FileName, const std::string& Target, std::string_view Bytes) {
  const std::string OldBytes = ReadFileBytes(Target);
  const std::string Folder = FolderOf(Target);
  const std::string Copy = TemporaryName(Folder, Target);
  const int CopyFd = ::open(Copy.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
  if (CopyFd < 0) ThrowFolderError(FileName, Folder, errno);
  const bool Copied = WriteAll(CopyFd, OldBytes) && ::fsync(CopyFd) == 0;
  const int CopyError = errno;
  ::close(CopyFd);
  if (!Copied) {
    ::unlink(Copy.c_str());
    ThrowSystemError("create", FileName, CopyError);
  }
  SyncFolder(Folder);

  const int Fd = ::open(Target.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
  if (Fd < 0) {
    const int Error = errno;
    ::unlink(Copy.c_str());
    ThrowSystemError("create", FileName, Error);
  }
  const auto Write = [Fd](std::string_view Content) {
    return ::lseek(Fd, 0, SEEK_SET) == 0 && WriteAll(Fd, Content) &&
           ::ftruncate(Fd, off_t(Content.size())) == 0 && ::fsync(Fd) == 0;
  };
  if (!Write(Bytes)) {
    const int Error = errno;
    const bool Restored = Write(OldBytes);
    ::close(Fd);
    if (!Restored)
      throw ETextFileError("Cannot create file \"" + FileName + "\". " + std::strerror(Error) +
                           ". Its old content is kept in \"" + Copy + "\".");
    ::unlink(Copy.c_str());
    ThrowSystemError("create", FileName, Error);
  }
  ::close(Fd);
  ::unlink(Copy.c_str());
  SyncFolder(Folder);
}
}  // namespace

void ReplaceFile(const std::string& FileName, std::string_view Bytes) {
  // A link to the file stays a link: its target is what gets replaced. A link to nothing is refused
  // rather than turned into a file.
  std::string Target = FileName;
  struct stat Link;
  if (::lstat(FileName.c_str(), &Link) == 0 && S_ISLNK(Link.st_mode)) {
    char Resolved[PATH_MAX];
    if (!::realpath(FileName.c_str(), Resolved)) {
      if (errno != ENOENT) ThrowSystemError("create", FileName, errno);  // a loop, a folder not to be read
      throw ETextFileError("Cannot create file \"" + FileName + "\". It is a link to \"" +
                           LinkTarget(FileName) + "\", which is missing.");
    }
    Target = Resolved;
  }
  const std::string Folder = FolderOf(Target);
  struct stat Old;
  const bool HasOld = ::stat(Target.c_str(), &Old) == 0;
  if (HasOld && !S_ISREG(Old.st_mode))
    throw ETextFileError("Cannot create file \"" + FileName + "\". It is not a regular file.");
  // Renaming over a file needs only the folder's permission; the file's own says whether the user may
  // change it (root may change any file).
  if (HasOld && ::faccessat(AT_FDCWD, Target.c_str(), W_OK, AT_EACCESS) != 0)
    ThrowSystemError("create", FileName, errno);
  // A new file would part the old one's other names from it.
  if (HasOld && Old.st_nlink > 1) return WriteInPlace(FileName, Target, Bytes);

  // An unnamed file first, which vanishes by itself should the process die before it is complete; it is
  // given a name through /proc. A file system without unnamed files, or a system without /proc (some
  // containers and chroots), gets a named one from the start.
  std::string TempName;
  int Fd = ::access("/proc/self/fd", F_OK) == 0
               ? ::open(Folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666)
               : -1;
  const bool Unnamed = Fd >= 0;
  if (!Unnamed) {
    TempName = TemporaryName(Folder, Target);
    Fd = ::open(TempName.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
    if (Fd < 0) ThrowFolderError(FileName, Folder, errno);
  }
  const auto Discard = [&] {
    if (Fd >= 0) ::close(Fd);
    if (!TempName.empty()) ::unlink(TempName.c_str());
  };
  auto Fail = [&](int Error) {
    Discard();
    ThrowSystemError("create", FileName, Error);
  };
  if (!WriteAll(Fd, Bytes)) Fail(errno);
  if (HasOld && !CarryOver(Fd, Target, Old)) {
    Discard();
    return WriteInPlace(FileName, Target, Bytes);
  }
  if (::fsync(Fd) != 0) Fail(errno);
  if (Unnamed) {
    TempName = TemporaryName(Folder, Target);
    const std::string Self = "/proc/self/fd/" + std::to_string(Fd);
    if (::linkat(AT_FDCWD, Self.c_str(), AT_FDCWD, TempName.c_str(), AT_SYMLINK_FOLLOW) != 0) {
      const int Error = errno;
      TempName.clear();
      Fail(Error);
    }
  }
  const int Closed = ::close(Fd);
  Fd = -1;
  if (Closed != 0) Fail(errno);
  if (::rename(TempName.c_str(), Target.c_str()) != 0) Fail(errno);
  // The new name lasts only once the folder is on the disk too; the file is complete either way.
  SyncFolder(Folder);
}

void WriteTextLines(const std::string& FileName, const TTextLines& Text) {
  ReplaceFile(FileName, EncodeTextLines(Text));
}

#include "platform/TextLinesFile.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/FileNames.h"
#include "tests/platform/ChildProcess.h"
#include "tests/platform/TemporaryFolder.h"

namespace {

using namespace std::string_literals;

struct EncodingCase {
  const char* Name;
  std::string Bytes;  // each line ended by CR LF, so the bytes come back unchanged
  ETextEncoding Encoding;
  std::vector<std::string> Lines;
};

const EncodingCase kEncodings[] = {
    {"windows-1252", "T\xFCr;1\r\n\x80\x81\r\n", ETextEncoding::Windows1252, {"Tür;1", "€\u0081"}},
    {"utf-8", "T\xC3\xBCr;1\r\n\r\n", ETextEncoding::Utf8, {"Tür;1", ""}},
    {"utf-8 with mark", "\xEF\xBB\xBFT\xC3\xBCr\r\n", ETextEncoding::Utf8WithMark, {"Tür"}},
    {"utf-16 le",
     "\xFF\xFET\0\xFC\0r\0\r\0\n\0\x3D\xD8\x00\xDE\r\0\n\0"s,
     ETextEncoding::Utf16LE,
     {"Tür", "\U0001F600"}},
    {"utf-16 be", "\xFE\xFF\0T\0\xFC\0r\0\r\0\n"s, ETextEncoding::Utf16BE, {"Tür"}},
    {"empty", "", ETextEncoding::Utf8, {}},
};

TEST(TextLines, EachEncodingIsReadAndWrittenBackByteForByte) {
  for (const EncodingCase& Case : kEncodings) {
    const TTextLines Text = DecodeTextLines(Case.Bytes, "f");
    EXPECT_EQ(Text.Encoding, Case.Encoding) << Case.Name;
    EXPECT_EQ(Text.Lines, Case.Lines) << Case.Name;
    EXPECT_EQ(EncodeTextLines(Text), Case.Bytes) << Case.Name;
  }
  // Every single byte survives as Windows-1252 (a lone high byte is never UTF-8).
  for (int Byte = 0x80; Byte < 0x100; ++Byte) {
    const std::string Bytes = "a"s + char(Byte) + "\r\n";
    EXPECT_EQ(EncodeTextLines(DecodeTextLines(Bytes, "f")), Bytes) << Byte;
  }
}

TEST(TextLines, CrLfAndCrLfEndLines) {
  const std::pair<std::string, std::vector<std::string>> kCases[] = {
      {"a\rb\nc\r\nd", {"a", "b", "c", "d"}},
      {"a\r\n\r\nb\r\n", {"a", "", "b"}},
      {"a\n\r", {"a", ""}},
      {"\r\n", {""}},
      {"last line without end", {"last line without end"}},
  };
  for (const auto& [Bytes, Lines] : kCases) EXPECT_EQ(DecodeTextLines(Bytes, "f").Lines, Lines) << Bytes;
  EXPECT_EQ(EncodeTextLines({{"a", "b"}, ETextEncoding::Windows1252}), "a\r\nb\r\n");
}

TEST(TextLines, DamagedTextIsRefusedWithItsReason) {
  const std::pair<std::string, const char*> kCases[] = {
      {"1;2\0;3\r\n"s, "it holds a NUL character"},
      {"\xFF\xFE\x31\0\0"s, "its UTF-16 text has an odd number of bytes"},
      {"\xFF\xFE\x31\0\0\0"s, "it holds a NUL character"},
      {"\xFE\xFF\xDC\x00"s, "its UTF-16 text is damaged"},        // a low surrogate alone
      {"\xFF\xFE\x3D\xD8\x41\0"s, "its UTF-16 text is damaged"},  // a high one without its pair
      {"\xFF\xFE\x3D\xD8"s, "its UTF-16 text is damaged"},        // cut after the high one
      {"\xEF\xBB\xBF\xC3(\r\n"s, "its UTF-8 text is damaged"},
      {"\xEF\xBB\xBF\xED\xA0\x80"s, "its UTF-8 text is damaged"},  // a surrogate in UTF-8
  };
  for (const auto& [Bytes, Reason] : kCases) {
    try {
      DecodeTextLines(Bytes, "/x/Route.txt");
      ADD_FAILURE() << "accepted: " << Reason;
    } catch (const ETextFileError& Error) {
      EXPECT_EQ(Error.what(), "\"/x/Route.txt\" is not a text file: "s + Reason + ".");
    }
  }
  // Without a mark, bytes that are not UTF-8 (an overlong form here) are Windows-1252 text.
  EXPECT_EQ(DecodeTextLines("\xC0\xAF", "f").Encoding, ETextEncoding::Windows1252);
}

TEST(TextLinesFile, ReplacingKeepsThePermissionsAndLeavesNothingBehind) {
  TemporaryFolder Folder;
  const std::string Name = Folder.File("Route.txt");
  ASSERT_FALSE(FileExists(Name));
  const mode_t Mask = ::umask(022);
  ReplaceFile(Name, "new\r\n");
  ::umask(Mask);
  struct stat Info;
  ASSERT_EQ(::stat(Name.c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 07777, 0644u) << "a new file as the user's mask allows";

  ::chmod(Name.c_str(), 0640);
  WriteTextLines(Name, {{"one", "two"}, ETextEncoding::Utf8});
  ASSERT_EQ(::stat(Name.c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadBytes(Name), "one\r\ntwo\r\n");
  EXPECT_EQ(ReadTextLines(Name).Lines, (std::vector<std::string>{"one", "two"}));
  EXPECT_EQ(Folder.Names(), std::vector<std::string>{"Route.txt"});

  // A link stays a link to the replaced file.
  const std::string Link = Folder.File("Link.txt");
  ASSERT_EQ(::symlink(Name.c_str(), Link.c_str()), 0);
  ReplaceFile(Link, "via link\r\n");
  EXPECT_EQ(ReadBytes(Name), "via link\r\n");
  struct stat LinkInfo;
  ASSERT_EQ(::lstat(Link.c_str(), &LinkInfo), 0);
  EXPECT_TRUE(S_ISLNK(LinkInfo.st_mode));
}

// Where /proc is not mounted (some containers and chroots), files are still replaced in one step, with
// nothing left behind (needs the right to make a mount namespace).
TEST(TextLinesFile, ReplacingWorksWithoutProc) {
  TemporaryFolder Folder;
  const std::string Name = Folder.File("Route.txt");
  ReplaceFile(Name, "old\r\n");
  ::chmod(Name.c_str(), 0640);
  const TChildResult Child = RunInChild([&Name] {
    if (::unshare(CLONE_NEWNS) != 0 || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        ::umount2("/proc", MNT_DETACH) != 0)
      ::_exit(3);
    if (::access("/proc/self/fd", F_OK) == 0) ::_exit(3);
    try {
      ReplaceFile(Name, "new\r\n");
      return std::string("replaced");
    } catch (const std::exception& Error) {
      return std::string(Error.what());
    }
  });
  if (Child.ExitCode == 3) GTEST_SKIP() << "no right to unmount /proc in a namespace of its own";
  ASSERT_EQ(Child.ExitCode, 0);
  EXPECT_EQ(Child.Output, "replaced");
  EXPECT_EQ(ReadBytes(Name), "new\r\n");
  struct stat Info;
  ASSERT_EQ(::stat(Name.c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 07777, 0640u);
  EXPECT_EQ(Folder.Names(), std::vector<std::string>{"Route.txt"});
}

TEST(TextLinesFile, FailuresSayWhyAndLeaveTheOldFile) {
  TemporaryFolder Folder;
  EXPECT_THROW(
      {
        try {
          ReadTextLines(Folder.File("missing.txt"));
        } catch (const ETextFileError& Error) {
          EXPECT_EQ(Error.what(),
                    "Cannot open file \"" + Folder.File("missing.txt") + "\". No such file or directory");
          throw;
        }
      },
      ETextFileError);
  EXPECT_THROW(ReadTextLines(Folder.Path()), ETextFileError) << "a folder";
  try {
    ReplaceFile(Folder.File("no/such/folder.txt"), "x");
    ADD_FAILURE();
  } catch (const ETextFileError& Error) {
    EXPECT_EQ(Error.what(),
              "Cannot create file \"" + Folder.File("no/such/folder.txt") + "\". No such file or directory");
  }

  TemporaryFolder Small(64 * 1024);
  if (!Small.Mounted()) GTEST_SKIP() << "a full or read-only folder needs the right to mount";
  const std::string Name = Small.File("Route.txt");
  WriteBytes(Name, "old\r\n");
  try {
    ReplaceFile(Name, std::string(256 * 1024, 'x'));
    ADD_FAILURE() << "the disk is full";
  } catch (const ETextFileError& Error) {
    EXPECT_NE(std::string(Error.what()).find("No space left on device"), std::string::npos) << Error.what();
  }
  EXPECT_EQ(ReadBytes(Name), "old\r\n");
  EXPECT_EQ(Small.Names(), std::vector<std::string>{"Route.txt"});

  Small.MakeReadOnly();
  try {
    WriteTextLines(Name, {{"new"}, ETextEncoding::Utf8});
    ADD_FAILURE() << "the folder is read-only";
  } catch (const ETextFileError& Error) {
    EXPECT_EQ(Error.what(), "Cannot create file \"" + Name + "\". Read-only file system");
  }
  EXPECT_EQ(ReadBytes(Name), "old\r\n");
  EXPECT_EQ(Small.Names(), std::vector<std::string>{"Route.txt"});
}

// A file the user may not write, in a folder the user may write, as an ordinary user: root may write
// any file, so a child process drops to the unprivileged "nobody" first when the test runs as root.
TEST(TextLinesFile, AWriteProtectedFileIsNotReplaced) {
  TemporaryFolder Folder;
  const std::string Name = Folder.File("Route.txt");
  WriteBytes(Name, "old\r\n");
  ASSERT_EQ(::chmod(Name.c_str(), 0444), 0);
  ASSERT_EQ(::chmod(Folder.Path().c_str(), 0777), 0);
  const TChildResult Child = RunInChild([&] {
    constexpr uid_t Nobody = 65534;
    if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(Nobody) != 0 || ::setuid(Nobody) != 0))
      ::_exit(3);
    try {
      WriteTextLines(Name, {{"new"}, ETextEncoding::Utf8});
    } catch (const ETextFileError& Error) {
      return std::string(Error.what());
    }
    return std::string("replaced");
  });
  ASSERT_EQ(Child.ExitCode, 0) << "the child could not drop its rights";
  EXPECT_EQ(Child.Output, "Cannot create file \"" + Name + "\". Permission denied");
  EXPECT_EQ(ReadBytes(Name), "old\r\n");
  struct stat Info;
  ASSERT_EQ(::stat(Name.c_str(), &Info), 0);
  EXPECT_EQ(Info.st_mode & 07777, 0444u);
  EXPECT_EQ(Folder.Names(), std::vector<std::string>{"Route.txt"});
}

// An access list giving user 65534 the right to read: the kernel's form of "user::rw-,user:65534:r--,
// group::r--,mask::r--,other::r--".
std::string ReadableByNobody() {
  std::string Acl("\x02\0\0\0"s);
  const auto Entry = [&Acl](uint16_t Tag, uint16_t Rights, uint32_t Id) {
    Acl.append(reinterpret_cast<const char*>(&Tag), 2);
    Acl.append(reinterpret_cast<const char*>(&Rights), 2);
    Acl.append(reinterpret_cast<const char*>(&Id), 4);
  };
  Entry(0x01, 6, ~0u), Entry(0x02, 4, 65534), Entry(0x04, 4, ~0u), Entry(0x10, 4, ~0u), Entry(0x20, 4, ~0u);
  return Acl;
}

std::string Attribute(const std::string& Name, const char* Key) {
  char Value[256];
  const ssize_t Length = ::getxattr(Name.c_str(), Key, Value, sizeof Value);
  return Length < 0 ? std::string() : std::string(Value, size_t(Length));
}

// What the user gave a file stays with it: its attributes and access list, its owner and group, its other
// names. A file a rename cannot keep is written in place, with nothing left beside it.
TEST(TextLinesFile, ReplacingKeepsTheOwnerTheAttributesAndTheOtherNames) {
  TemporaryFolder Folder;
  const std::string Name = Folder.File("Route.txt");
  WriteBytes(Name, "old\r\n");
  if (::setxattr(Name.c_str(), "user.origin", "tour", 4, 0) != 0 ||
      ::setxattr(Name.c_str(), "system.posix_acl_access", ReadableByNobody().data(),
                 ReadableByNobody().size(), 0) != 0)
    GTEST_SKIP() << "the file system keeps no attributes or access lists";
  const bool Root = ::geteuid() == 0;
  if (Root) {
    ASSERT_EQ(::chown(Name.c_str(), 65533, 100), 0);
  }
  ReplaceFile(Name, "new\r\n");
  EXPECT_EQ(ReadBytes(Name), "new\r\n");
  EXPECT_EQ(Attribute(Name, "user.origin"), "tour");
  EXPECT_EQ(Attribute(Name, "system.posix_acl_access"), ReadableByNobody());
  struct stat Info;
  ASSERT_EQ(::stat(Name.c_str(), &Info), 0);
  if (Root) {
    EXPECT_EQ(std::pair(Info.st_uid, Info.st_gid), std::pair(uid_t(65533), gid_t(100)));
  }

  // A folder whose new files get an access list: a file made before it keeps having none.
  const std::string Shared = Folder.File("shared"), Plain = Folder.File("shared/plain.txt");
  ASSERT_EQ(::mkdir(Shared.c_str(), 0755), 0);
  WriteBytes(Plain, "old\r\n");
  ASSERT_EQ(::setxattr(Shared.c_str(), "system.posix_acl_default", ReadableByNobody().data(),
                       ReadableByNobody().size(), 0),
            0);
  ReplaceFile(Plain, "new\r\n");
  EXPECT_EQ(Attribute(Plain, "system.posix_acl_access"), "") << "no access for another user";
  EXPECT_EQ(ReadBytes(Plain), "new\r\n");
  std::filesystem::remove_all(Shared);

  // A second name: both see the new text.
  const std::string Second = Folder.File("Second name.txt");
  ASSERT_EQ(::link(Name.c_str(), Second.c_str()), 0);
  WriteTextLines(Second, {{"one", "two"}, ETextEncoding::Utf8});
  EXPECT_EQ(ReadBytes(Name), "one\r\ntwo\r\n");
  struct stat After;
  ASSERT_EQ(::stat(Name.c_str(), &After), 0);
  EXPECT_EQ(After.st_ino, Info.st_ino) << "written in place";
  EXPECT_EQ(Attribute(Name, "user.origin"), "tour");
  EXPECT_EQ(Folder.Names(), (std::vector<std::string>{"Route.txt", "Second name.txt"}));
  ::unlink(Second.c_str());

  // Another user in the file's group, who may write it but not give it its owner.
  if (!Root) return;
  ASSERT_EQ(::chmod(Name.c_str(), 0664), 0);
  ::removexattr(Name.c_str(), "system.posix_acl_access");
  ASSERT_EQ(::chmod(Folder.Path().c_str(), 0777), 0);
  // The file replaced by Text as that colleague: "replaced", or the message.
  const auto AsColleague = [&](const std::string& Text) {
    return RunInChild([&] {
      const gid_t Users = 100;
      if (::setgroups(1, &Users) != 0 || ::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      try {
        ReplaceFile(Name, Text);
      } catch (const ETextFileError& Error) {
        return std::string(Error.what());
      }
      return std::string("replaced");
    });
  };
  const TChildResult Child = AsColleague("by a colleague\r\n");
  ASSERT_EQ(Child.ExitCode, 0) << "the child could not drop its rights";
  EXPECT_EQ(Child.Output, "replaced");
  EXPECT_EQ(ReadBytes(Name), "by a colleague\r\n");
  ASSERT_EQ(::stat(Name.c_str(), &Info), 0);
  EXPECT_EQ(std::pair(Info.st_uid, Info.st_gid), std::pair(uid_t(65533), gid_t(100)));
  EXPECT_EQ(Info.st_mode & 07777, 0664u);
  EXPECT_EQ(Folder.Names(), std::vector<std::string>{"Route.txt"});

  // The same colleague, the folder theirs to read only: no copy can be kept beside the file, so it is
  // left as it was, with one name or two, and the message says why.
  ASSERT_EQ(::chmod(Folder.Path().c_str(), 0755), 0);
  const std::string Elsewhere = Folder.File("../" + std::to_string(::getpid()) + "-second-name.txt");
  for (const bool TwoNames : {false, true}) {
    if (TwoNames) {
      ASSERT_EQ(::link(Name.c_str(), Elsewhere.c_str()), 0);
    }
    const TChildResult Refused = AsColleague("by a colleague, again\r\n");
    EXPECT_EQ(Refused.Output,
              "Cannot create file \"" + Name + "\". Its folder \"" + FolderOf(Name) + "\" cannot be written.")
        << TwoNames;
    EXPECT_EQ(ReadBytes(Name), "by a colleague\r\n") << TwoNames;
    EXPECT_EQ(Folder.Names(), std::vector<std::string>{"Route.txt"}) << TwoNames;
  }
  ::unlink(Elsewhere.c_str());
}

// What is no regular file is refused before it is read, with the reason; so is a file too large to be a
// route, and a link to nothing is not made a file.
TEST(TextLinesFile, OnlyRegularFilesOfAReasonableSizeAreRead) {
  TemporaryFolder Folder;
  const std::string Pipe = Folder.File("pipe.txt"), Large = Folder.File("large.txt");
  ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
  { std::ofstream Out(Large); }
  ASSERT_EQ(::truncate(Large.c_str(), off_t(MaxTextFileBytes) + 1), 0);
  const struct {
    std::string Name, Message;
  } Cases[] = {
      {Pipe, "Cannot open file \"" + Pipe + "\". It is not a regular file."},
      {"/dev/zero", "Cannot open file \"/dev/zero\". It is not a regular file."},
      {Large, "Cannot open file \"" + Large + "\". It is larger than 16 MB."},
  };
  for (const auto& C : Cases) {
    try {
      ReadTextLines(C.Name);
      ADD_FAILURE() << C.Name;
    } catch (const ETextFileError& Error) {
      EXPECT_EQ(Error.what(), C.Message);
    }
  }

  const std::string Dangling = Folder.File("dangling.txt");
  ASSERT_EQ(::symlink("gone.txt", Dangling.c_str()), 0);
  try {
    ReplaceFile(Dangling, "x\r\n");
    ADD_FAILURE() << "a link to nothing";
  } catch (const ETextFileError& Error) {
    EXPECT_EQ(Error.what(),
              "Cannot create file \"" + Dangling + "\". It is a link to \"gone.txt\", which is missing.");
  }
  struct stat Info;
  ASSERT_EQ(::lstat(Dangling.c_str(), &Info), 0);
  EXPECT_TRUE(S_ISLNK(Info.st_mode));
  EXPECT_FALSE(FileExists(Folder.File("gone.txt")));
}

// Bytes the child process has written so far, from the kernel's count.
uint64_t BytesWrittenBy(pid_t Child) {
  std::ifstream Io("/proc/" + std::to_string(Child) + "/io");
  std::string Key;
  uint64_t Value = 0;
  while (Io >> Key >> Value)
    if (Key == "wchar:") return Value;
  return 0;
}

TEST(TextLinesFile, AWriterKilledMidWayLeavesTheOldFile) {
  TemporaryFolder Folder;
  const std::string Name = Folder.File("Route.txt");
  WriteBytes(Name, "1;0;0;0;0;0;0;0;0\r\n");
  const std::string Large(256u << 20, 'x');
  const pid_t Child = ::fork();
  ASSERT_GE(Child, 0);
  if (Child == 0) {
    try {
      ReplaceFile(Name, Large);
    } catch (...) {
    }
    ::_exit(0);
  }
  const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (BytesWrittenBy(Child) < (4u << 20) && std::chrono::steady_clock::now() < Deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  ::kill(Child, SIGKILL);
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  ASSERT_TRUE(WIFSIGNALED(Status)) << "the writer finished before it could be killed";
  EXPECT_EQ(ReadBytes(Name), "1;0;0;0;0;0;0;0;0\r\n");
  EXPECT_EQ(Folder.Names(), std::vector<std::string>{"Route.txt"});
}

}  // namespace

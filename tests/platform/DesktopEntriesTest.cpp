/*
 * Checks the way from a MIME type to a command: which desktop entry answers for text/html, how an
 * entry's text is read, and how its Exec line and an address become a program with separate
 * arguments. The SearchPath cases put small programs in a temporary folder and point PATH at it,
 * so bare names are found there. The Associations cases build a tree of settings and data folders
 * and hand it to FindMimeHandler through FDirs. The tables are walked in one test each, and a
 * failure prints the Exec line or the name of its case.
 */
#include "platform/DesktopEntries.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "tests/platform/TemporaryFolder.h"

namespace {

// Everything a shell would act on, in one address that must arrive as one unchanged argument.
const std::string kHostileUrl = "https://virelune.example/a b\"c';$(touch x)`touch y`|z&w\\v\nnext %u";

// PATH holds one folder with the programs "browser" and "b".
class SearchPath : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* Name : {"browser", "b"}) {
      WriteBytes(FBin.File(Name), "#!/bin/sh\n");
      ::chmod(FBin.File(Name).c_str(), 0755);
    }
    // Left without the chmod the other two get, so the "notexecutable %u" case shows that merely
    // being present in a PATH folder is not enough.
    WriteBytes(FBin.File("notexecutable"), "");
    // The old value is copied before setenv, which may invalidate the pointer getenv gave. The new
    // PATH starts with a relative folder, so a lookup has to get past it to reach the absolute
    // path the cases expect.
    const char* Old = std::getenv("PATH");
    FOldPath = Old ? Old : "";
    ::setenv("PATH", ("relative:" + FBin.Path()).c_str(), 1);
  }
  // PATH belongs to the whole process: left as it was, later tests such as the TryExec=sh case
  // would search a temporary folder instead of the system's.
  void TearDown() override { ::setenv("PATH", FOldPath.c_str(), 1); }
  TemporaryFolder FBin;
  std::string FOldPath;
};

// When Ok is false the command must be refused, and FileName and Params are not looked at.
struct CommandCase {
  const char* Exec;
  bool Ok;
  std::string FileName;             // "$BIN/" stands for the PATH folder
  std::vector<std::string> Params;  // "@" stands for the address
};

// A line without an address code gets the address as its last argument: "--new" becomes "--new",
// "@". A code with nothing to give takes its argument with it, as "%f" does for a web address,
// while a written "" stays as an empty argument. %i turns into two arguments. Inside quotes a
// backslash goes only before a quote, $, ` or another backslash, so \n keeps both characters.
// Refused are programs not found in PATH, programs named by a code, blank lines and open quotes.
const CommandCase kCommands[] = {
    {"/opt/browser/browser -osint -url %u", true, "/opt/browser/browser", {"-osint", "-url", "@"}},
    {"browser %U", true, "$BIN/browser", {"@"}},
    {"\"/opt/my browser/browser\"", true, "/opt/my browser/browser", {"@"}},
    {"/opt/browser/browser --new", true, "/opt/browser/browser", {"--new", "@"}},
    {"b \"%u\" \"%f\"", true, "$BIN/b", {"@"}},
    {"/b --url=%u %F %d %m", true, "/b", {"--url=@"}},
    {"/b %i --title=%c %k 100%% \"\"",
     true,
     "/b",
     {"--icon", "web-icon", "--title=Web", "/apps/web.desktop", "100%", "", "@"}},
    {R"(/b "say \"hi\" \$HOME \`x\` \\ \n" plain\ word)",
     true,
     "/b",
     {R"(say "hi" $HOME `x` \ \n)", "plain word", "@"}},
    {"missing %u", false, "", {}},
    {"notexecutable %u", false, "", {}},
    {"%u", false, "", {}},
    {"%k --go", false, "", {}},
    {"", false, "", {}},
    {"   ", false, "", {}},
    {"\"/opt/unterminated %u", false, "", {}},
};

// The arguments are compared as a whole list, so an address split at its space, or one whose own
// trailing %u was expanded again, fails the case.
TEST_F(SearchPath, ExecLinesGiveTheProgramAndTheAddressAsOneArgument) {
  for (const CommandCase& Case : kCommands) {
    TMimeHandler Handler;
    Handler.Location = "/apps/web.desktop";
    Handler.Entry.Name = "Web";
    Handler.Entry.Exec = Case.Exec;
    Handler.Entry.Icon = "web-icon";
    const auto Start = BuildCommandLine(Handler, kHostileUrl);
    ASSERT_EQ(Start.has_value(), Case.Ok) << Case.Exec;
    if (!Start) continue;
    std::string Expected = Case.FileName;
    // Five characters go, the slash included: "$BIN/b" becomes the folder's path directly followed
    // by "b", so that path has to end in a slash of its own.
    if (Expected.rfind("$BIN/", 0) == 0) Expected = FBin.Path() + Expected.substr(5);
    EXPECT_EQ(Start->Program, Expected) << Case.Exec;
    std::vector<std::string> ExpectedParams = Case.Params;
    // Works on a copy, as the table is const. "--url=@" becomes "--url=" and the address, still
    // one argument.
    for (std::string& Param : ExpectedParams)
      if (const size_t At = Param.find('@'); At != std::string::npos) Param.replace(At, 1, kHostileUrl);
    EXPECT_EQ(Start->Arguments, ExpectedParams) << Case.Exec;
  }
}

// A local file: handlers that ask for a file (%f, %F) get its path, the rest its address.
TEST(DesktopEntry, ALocalFileIsAPathForTheFileCodesAndAnAddressOtherwise) {
  // Both name the same file, but the space and the percent sign are encoded only in the address,
  // so a mix-up of the two shows.
  const std::string Path = "/home/u/Videos 100%", Url = "file:///home/u/Videos%20100%25";
  // With both codes in one line the file is handed over once: "--in=%f %u" gives only the path,
  // and the argument of %u is dropped.
  const struct {
    const char* Exec;
    std::vector<std::string> Params;
  } kCases[] = {{"/b %f", {Path}},
                {"/b %F", {Path}},
                {"/b %u", {Url}},
                {"/b %U", {Url}},
                {"/b --in=%f %u", {"--in=" + Path}},
                {"/b", {Url}}};
  for (const auto& Case : kCases) {
    TMimeHandler Handler;
    Handler.Entry.Exec = Case.Exec;
    const auto Start = BuildCommandLine(Handler, Url, Path);
    ASSERT_TRUE(Start) << Case.Exec;
    EXPECT_EQ(Start->Arguments, Case.Params) << Case.Exec;
  }
}

// Only the keys between [Desktop Entry] and the next group count, so neither Exec=other nor Exec=x
// may show up. The translated Name[de] must not replace Name, and the carriage return and the
// spaces around "=" and ";" are trimmed. In the file the Exec value is web\s--a\\b %u, which reads
// as "web --a\b %u".
TEST(DesktopEntry, ReadsTheMainGroupWithItsEscapes) {
  const TDesktopEntry Entry = ParseDesktopEntry(
      "# comment\n[Desktop Action new]\nExec=other\n[Desktop Entry]\r\nType = "
      "Application\nName=Web\\sBrowser\n"
      "Name[de]=Netz\nExec=web\\s--a\\\\b %u\nIcon=web\nTryExec=web\nMimeType=text/html; "
      "x-scheme-handler/https;\n"
      "[Other]\nExec=x\n");
  EXPECT_TRUE(Entry.Usable);
  EXPECT_EQ(Entry.TryExec, "web");
  EXPECT_EQ(Entry.MimeTypes, (std::vector<std::string>{"text/html", "x-scheme-handler/https"}));
  EXPECT_EQ(Entry.Name, "Web Browser");
  EXPECT_EQ(Entry.Exec, "web --a\\b %u");
  EXPECT_EQ(Entry.Icon, "web");
  // Four ways to be unusable: hidden, not an application, without an Exec line, and keys that
  // stand in no group.
  for (const char* Text :
       {"[Desktop Entry]\nType=Application\nExec=a\nHidden=true\n", "[Desktop Entry]\nType=Link\nExec=a\n",
        "[Desktop Entry]\nType=Application\n", "Type=Application\nExec=a\n"})
    EXPECT_FALSE(ParseDesktopEntry(Text).Usable) << Text;
}

// A desktop of its own: the system's data folder has three browsers, a cache naming "system" and a list
// making it the default; each case adds the user's own lists.
class Associations : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* Folder : {"config", "etc", "data", "share", "share/applications/vendor",
                               "share/applications/kde/net", "share/applications/my-vendor"})
      std::filesystem::create_directories(FRoot.File(Folder));
    // An entry in a subfolder is known by its path with dashes for slashes: kde/net/web.desktop
    // has the id kde-net-web.desktop. A folder may hold a dash itself, so my-vendor-app.desktop
    // does not tell where to split.
    const std::pair<const char*, const char*> kEntries[] = {
        {"system.desktop", ""},
        {"user.desktop", ""},
        {"desktop.desktop", ""},
        {"vendor/sub.desktop", ""},
        {"kde/net/web.desktop", ""},
        {"my-vendor/app.desktop", ""},
        {"tryexec-path.desktop", "TryExec=/bin/virelune-not-installed\n"},
        {"tryexec-name.desktop", "TryExec=virelune-not-installed\n"},
        {"tryexec-sh.desktop", "TryExec=sh\n"},
        {"plain.desktop", "MimeType=text/plain;\n"}};  // a later key replaces the one before
    for (const auto& [File, Extra] : kEntries)
      WriteBytes(FRoot.File("share/applications/") + File,
                 std::string("[Desktop Entry]\nType=Application\nExec=/bin/app %u\n"
                             "MimeType=text/plain;text/html;\n") +
                     Extra);
    WriteBytes(FRoot.File("share/applications/hidden.desktop"),
               "[Desktop Entry]\nType=Application\nExec=/bin/hidden\nHidden=true\n");
    // Only system.desktop is in the cache; the other entries can be reached only when a list names
    // them.
    WriteBytes(FRoot.File("share/applications/mimeinfo.cache"), "[MIME Cache]\ntext/html=system.desktop;\n");
    WriteBytes(FRoot.File("etc/mimeapps.list"), "[Default Applications]\ntext/html=system.desktop\n");
    // The desktop name "test" is what makes config/test-mimeapps.list count.
    FDirs = {FRoot.File("config"), {FRoot.File("etc")}, FRoot.File("data"), {FRoot.File("share")}, {"test"}};
  }
  // Gives the id of the handler found, or an empty string for none, which is what an empty
  // Expected means.
  std::string Handler() const {
    const auto Found = FindMimeHandler("text/html", FDirs);
    return Found ? Found->DesktopId : "";
  }
  TemporaryFolder FRoot;
  TXdgDirs FDirs;
};

struct AssociationCase {
  const char* Name;
  const char* UserList;     // config/mimeapps.list
  const char* DesktopList;  // config/test-mimeapps.list
  const char* Expected;
};

// A default counts only if its entry claims the type or a list adds it: plain.desktop claims just
// text/plain, so alone it gives way to system.desktop, and with an added association it wins. A
// removal in the user's list reaches both the system's default and the cache, which leaves no
// handler unless another is added.
const AssociationCase kAssociations[] = {
    {"the system's default", "", "", "system.desktop"},
    {"the user's default wins", "[Default Applications]\ntext/html=user.desktop\n", "", "user.desktop"},
    {"the desktop's own list first", "[Default Applications]\ntext/html=user.desktop\n",
     "[Default Applications]\ntext/html=desktop.desktop\n", "desktop.desktop"},
    {"a missing, hidden or outside id is passed over",
     "[Default "
     "Applications]\ntext/html=gone.desktop;hidden.desktop;../share/applications/user.desktop;user.desktop\n",
     "", "user.desktop"},
    {"a vendor folder", "[Default Applications]\ntext/html=vendor-sub.desktop\n", "", "vendor-sub.desktop"},
    {"nested folders", "[Default Applications]\ntext/html=kde-net-web.desktop\n", "", "kde-net-web.desktop"},
    {"a vendor folder with a dash", "[Default Applications]\ntext/html=my-vendor-app.desktop\n", "",
     "my-vendor-app.desktop"},
    {"a TryExec path not installed", "[Default Applications]\ntext/html=tryexec-path.desktop;user.desktop\n",
     "", "user.desktop"},
    {"a TryExec name not in PATH", "[Default Applications]\ntext/html=tryexec-name.desktop;user.desktop\n",
     "", "user.desktop"},
    {"a TryExec found in PATH", "[Default Applications]\ntext/html=tryexec-sh.desktop;user.desktop\n", "",
     "tryexec-sh.desktop"},
    {"a default not associated with the type",
     "[Default Applications]\ntext/html=plain.desktop;user.desktop\n", "", "user.desktop"},
    {"only unassociated defaults: the system's", "[Default Applications]\ntext/html=plain.desktop\n", "",
     "system.desktop"},
    {"a default that a list adds",
     "[Default Applications]\ntext/html=plain.desktop\n[Added Associations]\ntext/html=plain.desktop\n", "",
     "plain.desktop"},
    {"removed everywhere below", "[Removed Associations]\ntext/html=system.desktop\n", "", ""},
    {"removed, but another added",
     "[Added Associations]\ntext/html=user.desktop;\n[Removed Associations]\ntext/html=system.desktop\n", "",
     "user.desktop"},
    {"other types do not count", "[Default Applications]\ntext/plain=user.desktop\n", "", "system.desktop"},
};

TEST_F(Associations, TheUsersChoiceWinsAndRemovalsHold) {
  for (const AssociationCase& Case : kAssociations) {
    // Both lists are written for each case, even when empty, because the folder is shared by the
    // whole loop and the text of the case before would still apply.
    WriteBytes(FRoot.File("config/mimeapps.list"), Case.UserList);
    WriteBytes(FRoot.File("config/test-mimeapps.list"), Case.DesktopList);
    EXPECT_EQ(Handler(), Case.Expected) << Case.Name;
  }
}

// The table compares ids only; this makes sure that the id leads to the file two folders down.
TEST_F(Associations, NestedIdsFindTheirFile) {
  WriteBytes(FRoot.File("config/mimeapps.list"), "[Default Applications]\ntext/html=kde-net-web.desktop\n");
  const auto Found = FindMimeHandler("text/html", FDirs);
  ASSERT_TRUE(Found);
  EXPECT_EQ(Found->Location, FRoot.File("share/applications/kde/net/web.desktop"));
}

// The entries that claim text/html are still on disk, yet none is found: handlers come from the
// lists and the cache, not from a search through the folders.
TEST_F(Associations, NothingKnownGivesNoHandler) {
  std::filesystem::remove(FRoot.File("etc/mimeapps.list"));
  std::filesystem::remove(FRoot.File("share/applications/mimeinfo.cache"));
  EXPECT_EQ(Handler(), "");
}

// The system's list is changed to user.desktop so that the answer can only come from it; the cache
// would give system.desktop.
TEST_F(Associations, AListThatIsAFolderIsPassedOverForTheListsBelowIt) {
  std::filesystem::create_directories(FRoot.File("config/mimeapps.list"));
  WriteBytes(FRoot.File("etc/mimeapps.list"), "[Default Applications]\ntext/html=user.desktop\n");
  EXPECT_EQ(Handler(), "user.desktop");
}

}  // namespace

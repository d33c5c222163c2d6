// A desktop of its own for the web-page tests: its own XDG folders and PATH, with a "browser" that only
// records the arguments it was started with.
#pragma once

#include <sys/stat.h>

#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <vector>

#include "tests/platform/TemporaryFolder.h"

class TemporaryDesktop {
 public:
  // The recorder's desktop entry runs Exec; it is the default for text/html unless told otherwise.
  explicit TemporaryDesktop(const std::string& Exec = "recorder %u") {
    for (const char* Folder : {"bin", "config", "etc", "data", "share/applications"})
      std::filesystem::create_directories(FRoot.File(Folder));
    // The MIME database stays the system's.
    std::filesystem::create_directory_symlink("/usr/share/mime", FRoot.File("share/mime"));
    WriteBytes(FRoot.File("bin/recorder"), "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"" + Record() +
                                               ".tmp\" && mv \"" + Record() + ".tmp\" \"" + Record() +
                                               "\"\n");
    ::chmod(FRoot.File("bin/recorder").c_str(), 0755);
    AddEntry("recorder.desktop", Exec);
    SetUserList("[Default Applications]\ntext/html=recorder.desktop\n");
    const std::map<std::string, std::string> Environment{{"XDG_CONFIG_HOME", FRoot.File("config")},
                                                         {"XDG_CONFIG_DIRS", FRoot.File("etc")},
                                                         {"XDG_DATA_HOME", FRoot.File("data")},
                                                         {"XDG_DATA_DIRS", FRoot.File("share")},
                                                         {"PATH", FRoot.File("bin") + ":/usr/bin:/bin"}};
    for (const auto& [Name, Value] : Environment) {
      const char* Old = std::getenv(Name.c_str());
      FSaved[Name] = Old ? std::optional<std::string>(Old) : std::nullopt;
      ::setenv(Name.c_str(), Value.c_str(), 1);
    }
    FSaved["XDG_CURRENT_DESKTOP"] = std::getenv("XDG_CURRENT_DESKTOP")
                                        ? std::optional<std::string>(std::getenv("XDG_CURRENT_DESKTOP"))
                                        : std::nullopt;
    ::unsetenv("XDG_CURRENT_DESKTOP");
  }
  ~TemporaryDesktop() {
    for (const auto& [Name, Value] : FSaved)
      Value ? ::setenv(Name.c_str(), Value->c_str(), 1) : ::unsetenv(Name.c_str());
  }

  // A browser entry in the system's applications folder, associated with web pages and links.
  void AddEntry(const std::string& Id, const std::string& Exec) {
    WriteBytes(FRoot.File("share/applications/" + Id),
               "[Desktop Entry]\nType=Application\nName=Recorder\nExec=" + Exec +
                   "\nMimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n");
  }
  void SetUserList(const std::string& Text) { WriteBytes(FRoot.File("config/mimeapps.list"), Text); }
  std::string Record() const { return FRoot.File("args"); }
  std::string File(const std::string& Name) const { return FRoot.File(Name); }

  // The arguments of the recorder's next start, waiting up to Wait for it; nullopt when none came.
  std::optional<std::vector<std::string>> TakeArguments(
      std::chrono::milliseconds Wait = std::chrono::seconds(10)) {
    const auto End = std::chrono::steady_clock::now() + Wait;
    while (!std::filesystem::exists(Record())) {
      if (std::chrono::steady_clock::now() > End) return std::nullopt;
      QTest::qWait(20);  // the window goes on answering its events meanwhile
    }
    const std::string Bytes = ReadBytes(Record());
    std::filesystem::remove(Record());
    std::vector<std::string> Arguments;
    for (size_t Start = 0; Start < Bytes.size();) {
      const size_t End = Bytes.find('\0', Start);
      Arguments.push_back(Bytes.substr(Start, End - Start));
      Start = End + 1;
    }
    return Arguments;
  }

 private:
  TemporaryFolder FRoot;
  std::map<std::string, std::optional<std::string>> FSaved;
};

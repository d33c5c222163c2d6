// The route file as a document, driven by random sequences of the route keys and of other programs'
// edits, and checked after every step against a plain model: each file a list of lines, the flight a list
// of checkpoint lines.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "app/ProgramObjects.h"
#include "app/RouteFiles.h"
#include "camera/RouteLine.h"
#include "camera/cCamera.h"
#include "platform/FileNames.h"
#include "platform/TextLinesFile.h"
#include "render/NumberText.h"
#include "tests/platform/TemporaryFolder.h"

namespace {

// What the model holds of a file: its lines (empty ones too) and the encoding it is kept in.
struct TModelFile {
  bool Exists = false;
  TTextLines Text;
};

size_t Checkpoints(const std::vector<std::string>& Lines) {
  return size_t(std::count_if(Lines.begin(), Lines.end(), [](const std::string& L) { return !L.empty(); }));
}

class RouteDocumentModel : public testing::TestWithParam<uint32_t> {
 protected:
  void SetUp() override {
    ProgramDir = Program.Path();  // the default file is none of these
    ASSERT_EQ(::symlink(Folder.File("c.txt").c_str(), Folder.File("link.txt").c_str()), 0);
    Edit("a.txt", ETextEncoding::Utf8);
    Edit("b.txt", ETextEncoding::Utf16LE);
    Edit("c.txt", ETextEncoding::Utf8WithMark);
    Camera.Init({}, {});
  }

  // The file a name reaches: the link reaches c.txt.
  static std::string Real(const std::string& Name) { return Name == "link.txt" ? "c.txt" : Name; }
  std::string Path(const std::string& Name) const { return Folder.File(Name); }

  // Another program writes the file anew: a few checkpoints, some empty lines, every line ended.
  void Edit(const std::string& Name, ETextEncoding Encoding) {
    TModelFile& File = Files[Real(Name)];
    File.Exists = true;
    File.Text = {{}, Encoding};
    const int Lines = Pick(5);
    for (int i = 0; i < Lines; ++i)
      File.Text.Lines.push_back(Pick(4) == 0 ? std::string()
                                             : std::to_string(i + 1) + ";" + std::to_string(Pick(900)) +
                                                   ";0;300;0;" + std::to_string(Pick(900)) + ";300;0;0");
    WriteTextLines(Path(Real(Name)), File.Text);
  }

  // F8 writes the camera's pose after the file's lines, numbered after them.
  void AddCheckpoint() {
    Camera.Src = {double(Pick(1000)), double(Pick(1000)), 300};
    Camera.Dst = {Camera.Src.X, Camera.Src.Y + 300, 300};
    Camera.AngH = Pick(360);
    TModelFile& File = Files[Real(RouteFile)];
    std::string Line = std::to_string(File.Text.Lines.size() + 1);
    for (double Value : {Camera.Src.X, Camera.Src.Y, Camera.Src.Z, Camera.Dst.X, Camera.Dst.Y, Camera.Dst.Z,
                         Camera.AngH, Camera.AngV})
      Line += ";" + FormatNum(Value);
    Document.AddCheckpoint(Camera);
    File.Exists = true;
    File.Text.Lines.push_back(Line);
  }

  // Shift+F8: the file's last checkpoint goes; the flight's only when it is that one, in its place, in the
  // file the flight came from.
  void TakeBack() {
    TModelFile& File = Files[Real(RouteFile)];
    const size_t Before = Checkpoints(File.Text.Lines);
    if (!File.Exists || Before == 0) {
      EXPECT_ANY_THROW(Document.TakeBackCheckpoint(Camera));
      return;
    }
    Document.TakeBackCheckpoint(Camera);
    auto Last = std::find_if(File.Text.Lines.rbegin(), File.Text.Lines.rend(),
                             [](const std::string& L) { return !L.empty(); });
    const std::string Removed = *Last;
    File.Text.Lines.erase(std::next(Last).base());
    if (!Flown.empty() && Real(RouteFile) == Real(FlownFrom) && Before == Flown.size() &&
        Removed == Flown.back())
      Flown.pop_back();
  }

  void Load() {
    Document.Load(Camera);
    const TModelFile& File = Files[Real(RouteFile)];
    Flown.clear();
    FlownFrom = RouteFile;
    if (File.Exists)
      for (const std::string& Line : File.Text.Lines)
        if (!Line.empty()) Flown.push_back(Line);
  }

  void Open(const std::string& Name) {
    if (!Files[Real(Name)].Exists) {
      EXPECT_ANY_THROW(Document.Open(Path(Name)));
      return;
    }
    Document.Open(Path(Name));
    RouteFile = Name;
  }

  // Ctrl+Shift+S: the route file's text as it stands goes to the other name, unless it is the same file;
  // the document, and the flight's lines in it, go on under the new name.
  void SaveAs(const std::string& Name) {
    const TModelFile From = Files[Real(RouteFile)];
    if (!From.Exists) {
      EXPECT_ANY_THROW(Document.SaveAs(Path(Name)));
      return;
    }
    Document.SaveAs(Path(Name));
    Files[Real(Name)] = From;
    if (Real(FlownFrom) == Real(RouteFile)) FlownFrom = Name;
    RouteFile = Name;
  }

  void Check(const std::string& Step) {
    for (const auto& [Name, File] : Files) {
      ASSERT_EQ(FileExists(Path(Name)), File.Exists) << Step << ": " << Name;
      if (!File.Exists) continue;
      const TTextLines Read = ReadTextLines(Path(Name));
      ASSERT_EQ(Read.Lines, File.Text.Lines) << Step << ": " << Name;
      ASSERT_EQ(Read.Encoding, File.Text.Encoding) << Step << ": " << Name;
    }
    ASSERT_EQ(LinkTarget(Path("link.txt")), Path("c.txt")) << Step << ": the link stays a link";
    ASSERT_EQ(Document.FileName(), Path(RouteFile)) << Step;
    ASSERT_EQ(Camera.Route.size(), Flown.size()) << Step;
    for (size_t i = 0; i < Flown.size(); ++i) {
      const TRteInfo Expected = ParseRouteLine(Flown[i]);
      ASSERT_EQ(Camera.Route[i]->Name, Expected.Name) << Step << ": checkpoint " << i;
      ASSERT_EQ(Camera.Route[i]->Src.X, Expected.Src.X) << Step << ": checkpoint " << i;
    }
  }

  int Pick(int Count) { return std::uniform_int_distribution<int>(0, Count - 1)(Random); }

  std::mt19937 Random{GetParam()};
  TemporaryFolder Program, Folder;
  std::map<std::string, TModelFile> Files{{"d.txt", {}}};
  std::string RouteFile = "a.txt", FlownFrom;
  std::vector<std::string> Flown;
  cCamera Camera;
  TRouteDocument Document;
};

TEST_P(RouteDocumentModel, EveryStepLeavesTheFilesAndTheFlightAsTheModelSays) {
  static const char* const Names[] = {"a.txt", "b.txt", "link.txt", "d.txt"};
  static const ETextEncoding Encodings[] = {ETextEncoding::Utf8, ETextEncoding::Utf16LE,
                                            ETextEncoding::Utf16BE, ETextEncoding::Utf8WithMark};
  Open("a.txt");
  for (int Step = 0; Step < 400; ++Step) {
    const std::string Name = Names[Pick(4)];
    std::string What;
    switch (Pick(10)) {
      case 0:
      case 1:
        What = "F4", Load();
        break;
      case 2:
      case 3:
      case 4:
        What = "F8", AddCheckpoint();
        break;
      case 5:
      case 6:
        What = "Shift+F8", TakeBack();
        break;
      case 7:
        What = "Ctrl+O " + Name, Open(Name);
        break;
      case 8:
        What = "Ctrl+Shift+S " + Name, SaveAs(Name);
        break;
      default:
        if (Name == "d.txt") continue;
        What = "an edit of " + Name, Edit(Name, Encodings[Pick(4)]);
    }
    Check("step " + std::to_string(Step) + ", " + What);
    if (HasFatalFailure()) return;
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RouteDocumentModel, testing::Values(1u, 2u, 3u));

// A document with its files in a folder of their own and the program's folder in another.
class RouteDocumentFiles : public testing::Test {
 protected:
  void SetUp() override {
    ProgramDir = Program.Path();
    Camera.Init({}, {});
  }
  TemporaryFolder Program, Folder;
  cCamera Camera;
  TRouteDocument Document;
};

// The flight's lines go on in the file saved under another name, reached by any name; the same lines in the
// file it was saved from are no longer the flight's.
TEST_F(RouteDocumentFiles, ATakeBackChangesTheFlightOnlyInTheFileItWasLoadedFrom) {
  const std::string A = Folder.File("a.txt"), B = Folder.File("b.txt"), Link = Folder.File("link.txt");
  WriteTextLines(A,
                 {{"1;0;0;300;0;300;300;0;0", "2;500;0;300;500;300;300;0;0", "3;900;0;300;900;300;300;0;0"},
                  ETextEncoding::Utf8});
  ASSERT_EQ(::symlink("b.txt", Link.c_str()), 0);
  Document.Open(A);
  Document.Load(Camera);
  ASSERT_EQ(Camera.Route.size(), 3u);
  Document.SaveAs(B);
  Document.Open(A);
  Document.TakeBackCheckpoint(Camera);
  EXPECT_EQ(ReadTextLines(A).Lines.size(), 2u);
  EXPECT_EQ(Camera.Route.size(), 3u) << "the flight's lines are in b.txt now";
  Document.Open(Link);
  Document.TakeBackCheckpoint(Camera);
  EXPECT_EQ(ReadTextLines(B).Lines.size(), 2u);
  EXPECT_EQ(Camera.Route.size(), 2u);
}

// F4 makes the default file when it is missing, whatever spelling of its name was opened.
TEST_F(RouteDocumentFiles, F4MakesTheMissingDefaultFileWhateverSpellingReachesIt) {
  ASSERT_EQ(::symlink(Program.Path().c_str(), Folder.File("program").c_str()), 0);
  for (const std::string& Spelling :
       {Program.File("./Route.txt"), Program.File("/Route.txt"), Folder.File("program/Route.txt")}) {
    TRouteDocument Spelled;
    Spelled.Load(Camera);
    Spelled.Open(Spelling);
    ASSERT_EQ(std::remove(DefaultRouteFileName().c_str()), 0);
    Spelled.Load(Camera);
    EXPECT_EQ(Camera.Route.size(), 18u) << Spelling;
    EXPECT_EQ(ReadTextLines(DefaultRouteFileName()).Lines.size(), 18u) << Spelling;
  }
}

}  // namespace

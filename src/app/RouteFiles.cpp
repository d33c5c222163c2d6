/*
 * Keeps the name of one route file apart from a copy of the lines last loaded for flight, so the
 * file can change while the flown route stays. Opening, taking back and saving parse the text
 * before they write a file or set a member, so a parse that throws changes nothing. Loading leaves
 * the reading to the camera and keeps the returned lines, which a later take-back compares with
 * the file.
 */
#include "app/RouteFiles.h"

#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ProgramObjects.h"
#include "camera/RouteText.h"
#include "camera/cCamera.h"
#include "platform/FileNames.h"
#include "platform/ResourceStore.h"
#include "platform/qt/DataFolder.h"

std::string DefaultRouteFileName() {
  return WritableDataFolder(ProgramDir) + "Route.txt";
}

TTextLines LoadRouteFile(cCamera& Camera, const std::string& FileName) {
  if (!FileExists(FileName) && SameName(FileName, DefaultRouteFileName())) {
    if (const TResource* Default = FindResource("BINARY", "RouteFile"))
      ReplaceFile(FileName, std::string_view(reinterpret_cast<const char*>(Default->Bytes.data()),
                                             Default->Bytes.size()));
  }
  return Camera.LoadRoute(FileName);
}

std::string TRouteDocument::FileName() const {
  return FOpened.empty() ? DefaultRouteFileName() : FOpened;
}

void TRouteDocument::Open(const std::string& FileName) {
  const size_t Checkpoints = ParseRouteLines(ReadTextLines(FileName).Lines).size();
  FOpened = FileName;
  FCheckpoints = Checkpoints;
}

void TRouteDocument::Load(cCamera& Camera) {
  TTextLines Text;
  try {
    Text = LoadRouteFile(Camera, FileName());
  } catch (...) {
    if (!Camera.RouteLoaded) FFlown.clear();  // else the default route could not be written: still flown
    throw;
  }
  FFlown = std::move(Text.Lines);
  // With empty lines gone, the last element is a checkpoint's line and pop_back can drop it;
  // TakeBackCheckpoint filters the file's lines likewise, so the sizes compare.
  std::erase(FFlown, std::string());
  FFlownFrom = FileName();
}

void TRouteDocument::ForgetFlight() {
  FFlown.clear();
  FFlownFrom.clear();
}

void TRouteDocument::AddCheckpoint(cCamera& Camera) {
  Camera.AddRoutePt(FileName());
}

void TRouteDocument::TakeBackCheckpoint(cCamera& Camera) {
  const std::string Name = FileName();
  const std::string Bytes = ReadFileBytes(Name);
  const std::string Shorter = WithoutLastCheckpoint(Bytes, Name);
  std::vector<std::string> Before = DecodeTextLines(Bytes, Name).Lines;
  std::erase(Before, std::string());
  const std::vector<TRteInfo> Checkpoints = ParseRouteLines(DecodeTextLines(Shorter, Name).Lines);
  ReplaceFile(Name, Shorter);
  FCheckpoints = Checkpoints.size();
  // With 5 lines flown and a sixth added to the file since, the sizes are 6 and 5: the file
  // shrinks and the flight stays. Equal sizes with FFlown not empty also make Before.back() valid.
  if (FFlown.empty() || !SameFile(Name, FFlownFrom) || Before.size() != FFlown.size() ||
      Before.back() != FFlown.back())
    return;
  FFlown.pop_back();
  Camera.ReplaceRoute(ParseRouteLines(FFlown));
}

void TRouteDocument::RequireRouteFile() const {
  if (!FileExists(FileName())) throw std::runtime_error("There is no route file yet: F8 starts one.");
}

void TRouteDocument::SaveAs(const std::string& FileName) {
  RequireRouteFile();
  const std::string Name = this->FileName();
  const std::string Bytes = ReadFileBytes(Name);
  const size_t Checkpoints = ParseRouteLines(DecodeTextLines(Bytes, Name).Lines).size();
  if (!SameFile(FileName, Name)) ReplaceFile(FileName, Bytes);
  // The document goes on under its new name, and the flight's lines with it.
  if (!FFlownFrom.empty() && SameFile(FFlownFrom, Name)) FFlownFrom = FileName;
  FOpened = FileName;
  FCheckpoints = Checkpoints;
}

std::string TRouteDocument::Summary() const {
  const std::string Name = FileName();
  // Without a slash rfind gives npos, and npos + 1 wraps to 0: the whole name is shown.
  return "Route: " + Name.substr(Name.rfind('/') + 1) + ", " + std::to_string(FCheckpoints) +
         (FCheckpoints == 1 ? " checkpoint" : " checkpoints");
}

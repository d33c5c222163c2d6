#include "app/RouteFiles.h"

#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "app/ProgramObjects.h"
#include "camera/RouteText.h"
#include "camera/cCamera.h"
#include "platform/ResourceStore.h"
#include "platform/qt/DataFolder.h"

std::string DefaultRouteFileName() {
  return WritableDataFolder(ProgramDir) + "Route.txt";
}

TTextLines LoadRouteFile(cCamera& Camera, const std::string& FileName) {
  if (!FileExists(FileName) && FileName == DefaultRouteFileName()) {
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
  const std::string Name = FileName();
  TTextLines Text;
  try {
    Text = LoadRouteFile(Camera, Name);
  } catch (...) {
    if (!Camera.RouteLoaded) FLoadedFrom.clear();  // else the default route could not be written: kept
    throw;
  }
  FLoadedFrom.clear();
  if (!Camera.RouteLoaded) return;  // no file there
  FLoadedText = std::move(Text);
  FLoadedFrom = Name;
}

void TRouteDocument::AddCheckpoint(cCamera& Camera) {
  Camera.AddRoutePt(FileName());
}

void TRouteDocument::TakeBackCheckpoint(cCamera& Camera) {
  const std::string Name = FileName();
  const std::string Shorter = WithoutLastCheckpoint(ReadFileBytes(Name), Name);
  TTextLines Text = DecodeTextLines(Shorter, Name);
  std::vector<TRteInfo> Checkpoints = ParseRouteLines(Text.Lines);
  ReplaceFile(Name, Shorter);
  FCheckpoints = Checkpoints.size();
  if (Name != FLoadedFrom) return;
  FLoadedText = std::move(Text);
  Camera.ReplaceRoute(std::move(Checkpoints));
}

void TRouteDocument::RequireLoadedRoute() const {
  if (FLoadedFrom.empty()) throw std::runtime_error("No route is loaded: F4 loads the route file.");
}

void TRouteDocument::SaveLoadedAs(const std::string& FileName) {
  RequireLoadedRoute();
  WriteTextLines(FileName, FLoadedText);
  FOpened = FLoadedFrom = FileName;
  FCheckpoints = ParseRouteLines(FLoadedText.Lines).size();
}

std::string TRouteDocument::Summary() const {
  const std::string Name = FileName();
  return "Route: " + Name.substr(Name.rfind('/') + 1) + ", " + std::to_string(FCheckpoints) +
         (FCheckpoints == 1 ? " checkpoint" : " checkpoints");
}

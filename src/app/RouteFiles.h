// The route files: the one the route keys work on, loading a route into the camera, and the route as a
// document (opened, taken back, saved under another name). Window thread.
#pragma once

#include <cstddef>
#include <string>

#include "platform/TextLinesFile.h"

class cCamera;

// In the program's folder, or in the user's data folder when that cannot be written.
std::string DefaultRouteFileName();

// Loads the route of FileName into Camera as F4 does: a missing default file is first made from the
// route built into the program. Throws with the route file's own message; returns the file's text.
TTextLines LoadRouteFile(cCamera& Camera, const std::string& FileName);

// The route file of the run and the route loaded from it. The operations throw with the message for the
// user: Load and AddCheckpoint as F4 and F8 fail, the others leaving the route file, the files and the
// camera's route as they were.
class TRouteDocument {
 public:
  // The file opened last; until one is, the default file, wherever that is found at the time.
  std::string FileName() const;

  // FileName becomes the route file once it reads as a route.
  void Open(const std::string& FileName);
  // F4 and F8 on the route file.
  void Load(cCamera& Camera);
  void AddCheckpoint(cCamera& Camera);
  // The route file loses its last checkpoint's line, every other byte kept; a route loaded from it shows
  // the change at once.
  void TakeBackCheckpoint(cCamera& Camera);
  // Throws when no route was loaded from a file, which SaveLoadedAs needs.
  void RequireLoadedRoute() const;
  // The loaded route's text written to FileName in its encoding, which becomes the route file and the
  // one the route was loaded from.
  void SaveLoadedAs(const std::string& FileName);

  // "Route: tour.txt, 12 checkpoints": the route file and its checkpoints as the last of Open,
  // TakeBackCheckpoint and SaveLoadedAs left them.
  std::string Summary() const;

 private:
  std::string FOpened;      // empty: the default file
  std::string FLoadedFrom;  // the file the camera's route was read from completely; empty when none
  TTextLines FLoadedText;   // that file's text as it was read
  size_t FCheckpoints = 0;
};

// The route files: the one the route keys work on, loading a route into the camera, and the route as a
// document (opened, taken back, saved under another name). Window thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/TextLinesFile.h"

class cCamera;

// In the program's folder, or in the user's data folder when that cannot be written.
std::string DefaultRouteFileName();

// Loads the route of FileName into Camera as F4 does: a missing default file is first made from the
// route built into the program. Throws with the route file's own message; returns the file's text.
TTextLines LoadRouteFile(cCamera& Camera, const std::string& FileName);

// The route file of the run, which is the document the route keys work on, and the route loaded from it,
// which is what flies. F8 and Shift+F8 change the file; the flight changes by F4, and by Shift+F8 only
// when the checkpoint taken back is the flight's last one as it was loaded, in the file it was loaded from
// (the same file by the system's word; after a save under another name, the new one). The operations
// throw with the message for the user: Load and AddCheckpoint as F4 and F8 fail, the others leaving the
// route file, the files and the camera's route as they were.
class TRouteDocument {
 public:
  // The file opened last; until one is, the default file, wherever that is found at the time.
  std::string FileName() const;

  // FileName becomes the route file once it reads as a route.
  void Open(const std::string& FileName);
  // F4 and F8 on the route file.
  void Load(cCamera& Camera);
  void AddCheckpoint(cCamera& Camera);
  // The route file loses its last checkpoint's line, every other byte kept. When that line is the flown
  // route's last checkpoint, in the file the flight was loaded from, read the same and in the same place,
  // the flight loses it too.
  void TakeBackCheckpoint(cCamera& Camera);
  // The flight no longer comes from a route file (a demo brought its own): take-backs leave it alone
  // until the next F4.
  void ForgetFlight();
  // Throws when there is no route file to save.
  void RequireRouteFile() const;
  // The route file as it stands now, byte for byte, written to FileName, which becomes the route file.
  // Saving it onto itself changes nothing.
  void SaveAs(const std::string& FileName);

  // "Route: tour.txt, 12 checkpoints": the route file and its checkpoints as the last of Open,
  // TakeBackCheckpoint and SaveAs left them.
  std::string Summary() const;

 private:
  std::string FOpened;              // empty: the default file
  std::vector<std::string> FFlown;  // the flown route's checkpoint lines as F4 read them
  std::string FFlownFrom;           // the file they were read from, by the name that reached it
  size_t FCheckpoints = 0;
};

#include "app/RouteFiles.h"

#include <string_view>

#include "app/ProgramObjects.h"
#include "camera/cCamera.h"
#include "platform/ResourceStore.h"
#include "platform/TextLinesFile.h"
#include "platform/qt/DataFolder.h"

std::string DefaultRouteFileName() {
  return WritableDataFolder(ProgramDir) + "Route.txt";
}

void LoadRouteFile(cCamera& Camera, const std::string& FileName) {
  if (!FileExists(FileName) && FileName == DefaultRouteFileName()) {
    if (const TResource* Default = FindResource("BINARY", "RouteFile"))
      ReplaceFile(FileName, std::string_view(reinterpret_cast<const char*>(Default->Bytes.data()),
                                             Default->Bytes.size()));
  }
  Camera.LoadRoute(FileName);
}

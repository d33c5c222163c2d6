// The land's flat overlay: compass heading and needle, angles, position, frame time, sight and hint.
#include <cmath>
#include <string>

#include "camera/cCamera.h"
#include "render/BitmapFont.h"
#include "render/Geometry.h"
#include "render/NumberText.h"
#include "render/OpenGL.h"
#include "render/WindowOverlay.h"
#include "scene/cLand.h"

namespace {
const char* const CompassPoints[8] = {"NE", "E", "SE", "S", "SW", "W", "NW", "N"};
}  // namespace

// The factor 0.0222222 (not 1/45) puts each sector's start a little above 22.5 plus a multiple of 45.
const char* CompassPointOf(double AngH) {
  return CompassPoints[IntPart(WrapAngle(AngH - 22.5) * 0.0222222) % 8];
}

std::string FrameTimeText(double Milliseconds) {
  return Milliseconds > 1.0 ? FormatNum(Milliseconds) + "ms" : FormatNum(Milliseconds * 1000) + "µs";
}

void cLand::StepFrameTimeWindow(double FrameTime) {
  // The peak of the last completed window of 12 frames, refreshed every 12 frames.
  if (FrameTime > FrmTimeMax) FrmTimeMax = FrameTime;
  if (FreeCnt % 12 == 0) {
    FrmTimeShw = FrmTimeMax;
    FrmTimeMax = 0;
  }
}

void cLand::DrawPositionInfo(const cCamera& Camera, bool Sight, bool ShowHint,
                             const std::string& Note) const {
  const TWindowOverlay Overlay;
  const int W = Overlay.Width(), H = Overlay.Height();
  glPushMatrix();

  glColor3f(1, 1, 1);
  const std::string Point = CompassPointOf(Camera.AngH);
  PrintText(25 - 4 * int(Point.size()), H - 10, Point);

  glEnable(GL_BLEND);
  glTranslated(25, H - 30, 0);
  glRotated(Camera.AngH, 0, 0, 1);
  glCallList(ArrowDL);
  glDisable(GL_BLEND);
  glPopMatrix();

  glColor3f(1, 1, 1);
  PrintText(50, H - 10, FormatNum(Camera.AngH) + "°");
  PrintText(100, H - 10, FormatNum(Camera.AngV) + "°");
  PrintText(
      150, H - 10,
      "(" + FormatNum(Camera.Src.X) + ", " + FormatNum(Camera.Src.Y) + ", " + FormatNum(Camera.Src.Z) + ")");
  if (!Note.empty()) PrintText(150, H - 25, Note);

  PrintText(W - 130, 5, "Frame time: " + FrameTimeText(FrmTimeShw));

  if (Sight) {
    glPushMatrix();
    glTranslated(W / 2, H / 2, 0);
    glCallList(SightDL);
    glPopMatrix();
  }

  if (ShowHint) {
    glColor3f(1, 1, 0);
    PrintText(5, 5, "Press < SPACE > to shoot, < F1 > for help");
  }
}

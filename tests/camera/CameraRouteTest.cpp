/*
 * Checks the life of a camera route: recording poses as lines of a text file, loading them as
 * checkpoints, flying them and replacing them in mid-flight. AddRoutePt writes only the file and
 * LoadRoute fills Route from it, so a recorded point is flown only after a load. PlayRoute then
 * starts or stops the flight, and Update moves it a frame at a time towards the checkpoint
 * RoutePtr indexes. RouteLoaded and RoutePlaying are separate flags, and several tests set
 * RoutePlaying directly, as the pause key does.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <vector>

#include "camera/StartPoses.h"
#include "camera/cCamera.h"
#include "platform/ResourceStore.h"
#include "render/Geometry.h"
#include "render/NumberText.h"
#include "tests/platform/TemporaryFolder.h"

namespace {

std::string DefaultRoute() {
  // A missing resource gives an empty string, which the size check in the loading test turns into
  // a failure.
  const TResource* R = FindResource("BINARY", "RouteFile");
  return R ? std::string(reinterpret_cast<const char*>(R->Bytes.data()), R->Bytes.size()) : "";
}

// A camera at its start pose and a route file in a folder of its own.
class CameraRoute : public ::testing::Test {
 protected:
  void SetUp() override { Cam.Init(UserStart, FixedStart); }
  // The message a route operation throws, or "" when it succeeds.
  template <typename Operation>
  static std::string ErrorOf(Operation&& Run) {
    // Only std::exception is caught; anything else thrown ends the test as a failure.
    try {
      Run();
    } catch (const std::exception& Error) {
      return Error.what();
    }
    return "";
  }
  TemporaryFolder Folder;
  // Initialised from Folder, so it must stay declared after it. The file itself does not exist
  // until a test writes it.
  const std::string RouteFile = Folder.File("Route.txt");
  cCamera Cam;
};

TEST_F(CameraRoute, RecordingNumbersTheLinesOfTheFile) {
  Cam.AddRoutePt(RouteFile);
  Cam.AngH = 90;
  // Dst has to be worked out again after AngH changes, or the line would pair heading 90 with the
  // old target. A line holds the label, Src, Dst, AngH and AngV.
  Cam.CalcUserDest();
  Cam.AddRoutePt(RouteFile);
  EXPECT_EQ(ReadBytes(RouteFile),
            "1;0.0;-2000.0;500.0;0.0;-1700.4;484.3;0.0;-3.0\r\n"
            "2;0.0;-2000.0;500.0;299.6;-2000.0;484.3;90.0;-3.0\r\n");
  EXPECT_TRUE(Cam.Route.empty()) << "the route in memory is not touched";

  // Empty lines count for the next label but are skipped on loading.
  WriteBytes(RouteFile, "1;0;0;100;0;300;100;0;0\r\n\r\n2;5;5;100;0;300;100;0;0\n");
  Cam.AddRoutePt(RouteFile);
  // The old lines take 25, 2 and 25 bytes, so the new one begins at 52. The third counts 25
  // because its lone \n is written back as \r\n. Three lines, the empty one included, make the
  // next label 4.
  EXPECT_EQ(ReadBytes(RouteFile).substr(52, 2), "4;");
  Cam.LoadRoute(RouteFile);
  EXPECT_EQ(Cam.Route.size(), 3u);
  EXPECT_EQ(Cam.Route[2]->Name, "4");
}

TEST_F(CameraRoute, TheDefaultRouteLoadsEighteenCheckpoints) {
  const std::string Bytes = DefaultRoute();
  ASSERT_EQ(Bytes.size(), 931u);
  WriteBytes(RouteFile, Bytes);
  Cam.RouteDisplay = true;
  Cam.LoadRoute(RouteFile);
  ASSERT_EQ(Cam.Route.size(), 18u);
  EXPECT_TRUE(Cam.RouteLoaded);
  EXPECT_EQ(Cam.RoutePtr, 0);
  EXPECT_TRUE(Cam.RouteDisplay) << "loading keeps the display switch";
  const TRteInfo& First = *Cam.Route[0];
  EXPECT_EQ(First.Name, "1");
  EXPECT_EQ(First.Src.Y, -1420.6);
  EXPECT_EQ(First.AngV, -9.8);
  // Coordinates are stored to one decimal, so each axis of the difference may be off by 0.1 and
  // the distance by about 0.17, within the 0.2 allowed.
  for (const auto& P : Cam.Route)  // every line a pose as the camera records it
    EXPECT_NEAR(Distance3D(P->Src.X, P->Src.Y, P->Src.Z, P->Dst.X, P->Dst.Y, P->Dst.Z), 300, 0.2) << P->Name;
}

TEST_F(CameraRoute, LinesAreReadWhateverTheirDecimalMarkAndBlanks) {
  struct LineCase {
    const char* Line;
    const char* Name;
    TVertex Src;
  };
  const LineCase kCases[] = {
      {"Tower;0;0;100;0;300;100;0;0", "Tower", {0, 0, 100}},
      {"7;-8.9;-1420.6;290.5;-65.3;-1130.4;239.4;349.0;-9.8", "7", {-8.9, -1420.6, 290.5}},
      {"7;-8,9;-1420,6;290,5;-65,3;-1130,4;239,4;349,0;-9,8", "7", {-8.9, -1420.6, 290.5}},
      {" T\xC3\xBCr ; 1 ;\t2;3 ;0;0;0;0; 4 ;extra;fields", "Tür", {1, 2, 3}},
  };
  // Blanks around a field are dropped, a comma serves as the decimal mark, and whatever follows
  // the ninth field is ignored.
  for (const LineCase& Case : kCases) {
    const TRteInfo P = ParseRouteLine(Case.Line);
    EXPECT_EQ(P.Name, Case.Name) << Case.Line;
    EXPECT_EQ(P.Src.X, Case.Src.X) << Case.Line;
    EXPECT_EQ(P.Src.Y, Case.Src.Y) << Case.Line;
    EXPECT_EQ(P.Src.Z, Case.Src.Z) << Case.Line;
  }
  EXPECT_EQ(ParseRouteLine(kCases[1].Line).AngV, ParseRouteLine(kCases[2].Line).AngV);
}

TEST_F(CameraRoute, ABadNumberStopsTheLoadAtItsLine) {
  // The message quotes the field without its surrounding blanks, and a missing field as ''. A
  // number too large for a double, such as 1e999, is reported here too and not as beyond the
  // range.
  const auto NotANumber = [](const char* Field) {
    return std::string("'") + Field + "' is not a valid floating point value";
  };
  const auto Beyond = [](const char* Field) {
    return std::string("'") + Field + "' is beyond the scene's numbers (\u00b11e15)";
  };
  const std::pair<const char*, std::string> kBad[] = {
      {"2;1;2;3;4;5;6;7", NotANumber("")},  // a field missing
      {"2;1;2;abc;4;5;6;7;8", NotANumber("abc")},
      {"2;1;2;nan;4;5;6;7;8", NotANumber("nan")},
      {"2;1;2;3;4;5;6;7; -inf ", NotANumber("-inf")},
      {"2;1e999;2;3;4;5;6;7;8", NotANumber("1e999")},
      {"2;1.2.3;2;3;4;5;6;7;8", NotANumber("1.2.3")},
      // Finite, but no demo could hold the flight.
      {"2;1;2;3;4;5;6;-1.5e15;8", Beyond("-1.5e15")},
  };
  for (const auto& [Line, Message] : kBad) {
    // The bad line stands between two good ones: a Route of one checkpoint shows that loading
    // stopped there, and that the previous case's checkpoint was replaced, not added to.
    WriteBytes(RouteFile, std::string("1;0;0;100;0;300;100;0;0\r\n") + Line + "\r\n3;0;0;0;0;0;0;0;0\r\n");
    EXPECT_EQ(ErrorOf([&] { Cam.LoadRoute(RouteFile); }), Message) << Line;
    EXPECT_EQ(Cam.Route.size(), 1u) << "the lines before stay";
    EXPECT_FALSE(Cam.RouteLoaded);
  }
  // Partly read: F5 does not start it, F6 flies it.
  Cam.PlayRoute();
  EXPECT_FALSE(Cam.RoutePlaying);
  // Setting the flag gets round the RouteLoaded condition that PlayRoute keeps, so the flight
  // begins without a proper start and its numbers must still be finite.
  Cam.RoutePlaying = true;
  Cam.Update();
  EXPECT_NE(Cam.Src.Y, UserStart.Src.Y);
  for (double V : {Cam.Src.X, Cam.Src.Y, Cam.Src.Z, Cam.AngH, Cam.AngV}) EXPECT_TRUE(std::isfinite(V));
}

TEST_F(CameraRoute, FilesThatCannotBeReadLeaveNoRoute) {
  Cam.LoadRoute(RouteFile);  // no file: no route, no message
  EXPECT_FALSE(Cam.RouteLoaded);

  ASSERT_EQ(::mkdir(RouteFile.c_str(), 0700), 0);  // a folder in the file's place
  EXPECT_EQ(ErrorOf([&] { Cam.LoadRoute(RouteFile); }),
            "Cannot open file \"" + RouteFile + "\". Is a directory");
  EXPECT_TRUE(Cam.Route.empty());
  EXPECT_FALSE(Cam.RouteLoaded);
  ::rmdir(RouteFile.c_str());

  // The length is given because a string made from the bare literal would end before the NUL: 17
  // characters, the line end and the NUL make 20.
  WriteBytes(RouteFile, std::string("1;0;0;0;0;0;0;0;0\r\n\0", 20));
  EXPECT_EQ(ErrorOf([&] { Cam.AddRoutePt(RouteFile); }),
            "\"" + RouteFile + "\" is not a text file: it holds a NUL character.");
  EXPECT_EQ(ReadBytes(RouteFile).size(), 20u) << "F8 changes nothing it cannot read";
}

TEST_F(CameraRoute, RecordingKeepsTheFilesEncodingAndLabels) {
  const std::string kFiles[] = {
      "T\xC3\xBCr;0;0;100;0;300;100;0;0\r\n",              // UTF-8
      "T\xFCr;0;0;100;0;300;100;0;0\r\n",                  // Windows-1252
      "\xEF\xBB\xBFT\xC3\xBCr;0;0;100;0;300;100;0;0\r\n",  // UTF-8 with its mark
  };
  for (const std::string& Bytes : kFiles) {
    WriteBytes(RouteFile, Bytes);
    Cam.LoadRoute(RouteFile);
    ASSERT_EQ(Cam.Route.size(), 1u);
    EXPECT_EQ(Cam.Route[0]->Name, "Tür");
    Cam.AddRoutePt(RouteFile);
    // The old bytes must come back unchanged, so the file is written in the encoding it was read
    // in, with its mark if it had one.
    EXPECT_EQ(ReadBytes(RouteFile), Bytes + "2;0.0;-2000.0;500.0;0.0;-1700.4;484.3;0.0;-3.0\r\n");
  }
}

TEST_F(CameraRoute, PlaybackStartsStopsPausesAndResumes) {
  Cam.PlayRoute();
  EXPECT_FALSE(Cam.RoutePlaying) << "nothing to play";

  WriteBytes(RouteFile, DefaultRoute());
  Cam.LoadRoute(RouteFile);
  Cam.PlayRoute();
  ASSERT_TRUE(Cam.RoutePlaying);
  // The aim starts at the point the camera already looks at, so the view turns from there instead
  // of jumping.
  EXPECT_EQ(Cam.RteDst.Y, Cam.Dst.Y);
  for (int i = 0; i < 30; ++i) Cam.Update();
  const TVertex Speed = Cam.RteSrcMod;
  // Each axis gains up to 0.05 a frame, so 30 frames give 1.5 an axis and about 2.6 over all
  // three.
  EXPECT_NEAR(std::hypot(Speed.X, Speed.Y, Speed.Z), 30 * 0.05 * std::sqrt(3), 0.6) << "from rest";

  Cam.RoutePlaying = false;  // F6 pauses where it stands
  const TVertex Held = Cam.Src;
  Cam.Update();
  EXPECT_EQ(Cam.Src.Y, Held.Y);
  Cam.RoutePlaying = true;  // and resumes with the same speed
  Cam.Update();
  // The tolerance covers the one step of 0.05 by which the speed may change in the resumed frame.
  EXPECT_NEAR(Cam.Src.Y - Held.Y, Speed.Y, 0.06);

  Cam.PlayRoute();  // F5 stops
  EXPECT_FALSE(Cam.RoutePlaying);
  Cam.PlayRoute();  // and starts again from rest at the first checkpoint
  EXPECT_EQ(Cam.RoutePtr, 0);
  EXPECT_EQ(Cam.RteSrcMod.Y, 0);

  Cam.LoadRoute(RouteFile);  // F4 during playback stops it
  EXPECT_FALSE(Cam.RoutePlaying);
  EXPECT_TRUE(Cam.RouteLoaded);
}

TEST_F(CameraRoute, ACheckpointHundredUnitsAwayCountsAsReached) {
  WriteBytes(RouteFile, "1;0;-1900;500;0;300;100;0;0\r\n2;0;0;500;0;300;100;0;0\r\n");
  Cam.LoadRoute(RouteFile);
  Cam.PlayRoute();
  Cam.Update();  // (0, -2000, 500) is exactly 100 from the first
  EXPECT_EQ(Cam.RoutePtr, 1);
  EXPECT_EQ(Cam.Src.Y, -2000) << "nothing moves in the frame of the arrival";
}

TEST_F(CameraRoute, TheDefaultRouteIsFlownToTheEndAndStartsOver) {
  WriteBytes(RouteFile, DefaultRoute());
  Cam.LoadRoute(RouteFile);
  Cam.PlayRoute();
  int Reached = 0, Previous = 0;
  // RoutePtr runs from 0 to 18, one past the last index, and then back to 0, which makes 19
  // changes. The frame limit ends the loop if a checkpoint is never reached.
  for (int Frame = 0; Frame < 60000 && Reached < 19; ++Frame) {
    Cam.Update();
    if (Cam.RoutePtr != Previous) {
      ++Reached;
      Previous = Cam.RoutePtr;
    }
    ASSERT_TRUE(std::isfinite(Cam.Src.X + Cam.Src.Y + Cam.Src.Z + Cam.AngH + Cam.AngV));
  }
  EXPECT_EQ(Reached, 19) << "18 checkpoints, then the wrap to the first";
  EXPECT_EQ(Cam.RoutePtr, 0);
}

TEST_F(CameraRoute, AnEmptyFileIsARouteWithNothingToFly) {
  WriteBytes(RouteFile, "\r\n\r\n");
  Cam.LoadRoute(RouteFile);
  EXPECT_TRUE(Cam.RouteLoaded);
  EXPECT_TRUE(Cam.Route.empty());
  // PlayRoute asks whether a file was loaded, not whether it held checkpoints, so Update has to
  // cope with playing an empty Route.
  Cam.PlayRoute();
  EXPECT_TRUE(Cam.RoutePlaying);
  Cam.Ctrl.KeyUp = true;
  Cam.Update();
  EXPECT_EQ(Cam.Src.Y, UserStart.Src.Y) << "the camera stands still";
}

// A checkpoint taken back while the route is flown: a flight to it goes on to the checkpoint that is now
// the last; a flight to another one, or past the end and about to start over, is not disturbed.
TEST_F(CameraRoute, ReplacingTheRouteKeepsTheFlightGoing) {
  WriteBytes(RouteFile, DefaultRoute());
  struct TCase {
    int FlyingTo, Expected;
  };
  // With 18 checkpoints, 17 is the last index and 18 means past the end. Dropping the last moves
  // 17 to 16 but leaves 18 alone, although only 17 remain.
  for (const TCase Case : {TCase{17, 16}, TCase{5, 5}, TCase{18, 18}}) {
    // Loading again brings back the checkpoint the previous case removed and stops its flight, so
    // that PlayRoute starts one instead of stopping it.
    Cam.LoadRoute(RouteFile);
    Cam.PlayRoute();
    for (int i = 0; i < 10; ++i) Cam.Update();
    Cam.RoutePtr = Case.FlyingTo;
    const TVertex Speed = Cam.RteSrcMod, Aim = Cam.RteDst;
    std::vector<TRteInfo> Shorter;
    // The checkpoints are copied by value, so they do not depend on the Route that ReplaceRoute is
    // about to replace.
    for (size_t i = 0; i + 1 < Cam.Route.size(); ++i) Shorter.push_back(*Cam.Route[i]);
    Cam.ReplaceRoute(Shorter);
    ASSERT_EQ(Cam.Route.size(), 17u);
    EXPECT_EQ(Cam.Route[16]->Name, "17");
    EXPECT_EQ(Cam.RoutePtr, Case.Expected) << "flying to " << Case.FlyingTo;
    EXPECT_TRUE(Cam.RoutePlaying);
    EXPECT_TRUE(Cam.RouteLoaded);
    EXPECT_EQ(Cam.RteSrcMod.X, Speed.X);
    EXPECT_EQ(Cam.RteDst.Y, Aim.Y);
  }
  Cam.RoutePtr = 16;
  Cam.ReplaceRoute({});
  EXPECT_EQ(Cam.RoutePtr, 0) << "nothing left to fly to";
  Cam.Update();
  EXPECT_TRUE(Cam.RoutePlaying);
}

}  // namespace

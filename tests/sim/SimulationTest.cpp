// The simulation without a window: its bits are fixed (a digest written here), its digest sees every value
// it holds, demos recorded from it replay to their digests two at a time, and a replay that goes its own
// way names what differs. This program links neither the toolkit nor OpenGL.
#include "sim/TSimulation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "demo/DemoCheck.h"
#include "demo/DemoPlayer.h"
#include "platform/TextLinesFile.h"
#include "render/PortableMaths.h"
#include "tests/platform/TemporaryFolder.h"
#include "tests/sim/Sessions.h"

namespace {

using namespace sessions;

void Everything(TSimulation& Sim, int F) {
  FlyAndLook(Sim, F);
  ShootAtTargets(Sim, F);
}

// The random numbers' ranges are the program's own, from the engine's whole numbers, which every standard
// library gives alike; the sines and cosines are SLEEF's. Were either the machine's, these would move.
TEST(Simulation, RandomNumbersAndMathsAreTheSameEverywhere) {
  TRandom Random(2026);
  std::vector<int> Wholes;
  for (int i = 0; i < 6; ++i) Wholes.push_back(Random.Whole(2000));
  EXPECT_EQ(Wholes, (std::vector<int>{305, 774, 1898, 1336, 1421, 1917}));
  EXPECT_EQ(Random.Real(), 0x1.6c21616a00748p-4);
  EXPECT_EQ(Random.Draws(), 8u);
  // Restored from its seed and count, the generator goes on with the same numbers.
  TRandom Again(1);
  Again.Restore(2026, 8);
  EXPECT_EQ(Again.Whole(1'000'000), Random.Whole(1'000'000));

  // A hash over many results of each function, as a demo's flight and pulls use them.
  uint64_t Hash = 0xcbf29ce484222325ull;
  for (int i = 0; i < 200000; ++i) {
    const double X = (i - 100000) * 0.0123456789;
    for (const double V : {PortableSin(X), PortableCos(X), PortableAtan(X)}) {
      uint64_t Bits;
      std::memcpy(&Bits, &V, sizeof Bits);
      Hash = (Hash ^ Bits) * 0x100000001b3ull;
    }
  }
  EXPECT_EQ(Hash, 0x6b7219c7e0b0aeefull);
}

// A fixed scene after 20 s of everything a user does: the digest of its state, written here. Any change
// to the simulation's arithmetic, its random numbers or what the digest takes in moves it; a change meant
// to do so makes demos recorded before it go their own way, and the demo format's version says which.
TEST(Simulation, DigestOfAFixedSceneIsWrittenHere) {
  TSimulation Sim(2026);
  FaceTarget(Sim, 0, 150);
  AddFireballs(Sim, 50);
  Play(Sim, Everything, 1000, SteerByJoystick);
  const TSceneSnapshot S = Sim.Snapshot();
  EXPECT_GT(S.Particles.size(), 50u);
  EXPECT_EQ(Sim.Digest(), 0xc435b17d1cb4effcull) << std::hex << Sim.Digest();
}

// Every value the snapshot holds changes the digest: a replay whose particles, lights, speeds, held keys,
// route or fixed camera went another way is caught at the next second.
TEST(Simulation, DigestSeesEveryValueOfTheState) {
  TSimulation Sim(7);
  AddFireballs(Sim, 3);
  FlyARoute(Sim, 0);
  Play(Sim, FlyAndLook, 20);
  const TSceneSnapshot Base = Sim.Snapshot();
  const uint64_t BaseDigest = StateDigest(Base);
  const std::pair<const char*, std::function<void(TSceneSnapshot&)>> kChanges[] = {
      {"target's motion", [](TSceneSnapshot& S) { S.Targets[2].Del.Y += 1e-12; }},
      {"target's gravity", [](TSceneSnapshot& S) { S.Targets[0].Gra += 1e-12; }},
      {"particle's position", [](TSceneSnapshot& S) { S.Particles[1].Pos.Z += 1e-9; }},
      {"particle's life", [](TSceneSnapshot& S) { --S.Particles[0].CurLife; }},
      {"a particle more", [](TSceneSnapshot& S) { S.Particles.push_back(S.Particles[0]); }},
      {"light's colour", [](TSceneSnapshot& S) { S.Lights[FireLight].Diffuse[1] += 1e-6f; }},
      {"light's switch", [](TSceneSnapshot& S) { S.Lights[CameraLight].On = !S.Lights[CameraLight].On; }},
      {"camera's forward speed", [](TSceneSnapshot& S) { S.Camera.VelFw += 1; }},
      {"held key", [](TSceneSnapshot& S) { S.Camera.KeyLf = !S.Camera.KeyLf; }},
      {"mouse place", [](TSceneSnapshot& S) { S.Camera.MouY += 1; }},
      {"joystick lever", [](TSceneSnapshot& S) { S.Camera.JoyR = 0.01; }},
      {"route's progress", [](TSceneSnapshot& S) { S.Camera.Route.Ptr += 1; }},
      {"route's checkpoint", [](TSceneSnapshot& S) { S.Camera.Route.Checkpoints[3].AngV += 1e-9; }},
      {"fixed camera", [](TSceneSnapshot& S) { S.Camera.Fixed.AngH += 1e-9; }},
      {"cube's angle", [](TSceneSnapshot& S) { S.CubeCnt += 1; }},
      {"random numbers drawn", [](TSceneSnapshot& S) { S.Draws += 1; }},
      {"-0 for 0", [](TSceneSnapshot& S) { S.Camera.JoyX = S.Camera.JoyX == 0 ? -0.0 : 0.0; }},
  };
  for (const auto& [Name, Change] : kChanges) {
    TSceneSnapshot Changed = Base;
    Change(Changed);
    EXPECT_NE(StateDigest(Changed), BaseDigest) << Name;
    EXPECT_FALSE(FirstDifference(Base, Changed).empty()) << Name;
  }
  EXPECT_EQ(StateDigest(Base), Sim.Digest());
}

// A demo recorded from one simulation, the recording started while the camera was already moving and
// turning, is replayed on two others at once, step by step in turn: both follow it to its end, through
// a held joystick button, shots and hits, a route's flight and the fixed camera.
TEST(Simulation, DemosReplayToTheirDigestsSideBySide) {
  const TemporaryFolder Folder;
  struct TSession {
    const char* Name;
    TScript Script, BetweenTicks;
  };
  // The joystick is read between the ticks, as the window's poll does: a repeated reading of a held
  // button must be written after the tick before it.
  const TSession kSessions[] = {
      {"fly", FlyAndLook, {}},
      {"everything", Everything, SteerByJoystick},
      {"route",
       [](TSimulation& Sim, int F) {
         FlyARoute(Sim, F);
         ShootAtTargets(Sim, F);
       },
       {}},
  };
  std::vector<std::string> Files;
  std::vector<uint64_t> EndDigests;
  for (const TSession& Session : kSessions) {
    TSimulation Sim(11);
    FaceTarget(Sim, 1, 150);
    AddFireballs(Sim, 20);
    // Moving before the recording starts: the start state must hold the speeds and the held key.
    Sim.Input(Key(EKind::KeyDown, VK::Up));
    Sim.Input(TDemoEvent{.Kind = EKind::MouseDown, .A = 10, .B = 10, .C = ssLeft});
    Play(
        Sim, [](TSimulation&, int) {}, 15);
    Files.push_back(Folder.File(std::string(Session.Name) + ".vdemo"));
    Record(Sim, Files.back(), Session.Script, 1200, 99, Session.BetweenTicks);
    EndDigests.push_back(Sim.Digest());
  }
  // In pairs: the first with each of the others, played in steps of 37 ms in turn.
  for (size_t Other = 1; Other < Files.size(); ++Other) {
    const size_t Pair[] = {0, Other};
    std::vector<std::unique_ptr<TSimulation>> Sims;
    std::vector<std::unique_ptr<TDemoPlayer>> Players;
    for (size_t i : Pair) {
      TDemo Demo = ReadDemoFile(Files[i]);
      EXPECT_EQ(Demo.Ticks, 2400);
      Sims.push_back(std::make_unique<TSimulation>(Demo.Start.Seed));
      Sims.back()->Restore(Demo.Start);
      Players.push_back(std::make_unique<TDemoPlayer>(std::move(Demo), Files[i]));
    }
    while (!Players[0]->AtEnd() || !Players[1]->AtEnd())
      for (int i = 0; i < 2; ++i) {
        const TDemoStep Step = Players[i]->Step(*Sims[i], 37);
        ASSERT_FALSE(Step.WentItsOwnWay) << Files[Pair[i]] << ": " << Step.Text();
      }
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Sims[i]->Digest(), EndDigests[Pair[i]]) << Files[Pair[i]];
  }
}

// Ten seconds on, a full state follows the digest; a replay that goes its own way names the first value
// that differs there, and --check-demo says it in one line.
TEST(Simulation, AReplayThatGoesItsOwnWayNamesWhatDiffers) {
  const TemporaryFolder Folder;
  const std::string File = Folder.File("moved.vdemo");
  {
    TSimulation Sim(5);
    Record(Sim, File, FlyAndLook, 1250, 5);  // 25 s: states at 0:10 and 0:20
  }
  std::string Line;
  EXPECT_TRUE(CheckDemoFile(File, "Virelune 4.6", Line)) << Line;
  EXPECT_EQ(Line, "ok: 0:25, 2500 ticks");
  TDemo Demo = ReadDemoFile(File);
  int States = 0;
  for (const TDemoEvent& E : Demo.Events) States += E.Kind == EKind::State ? 1 : 0;
  EXPECT_EQ(States, 2);

  // Something off at the start: the first digest differs, and the next state names the first value that
  // differs there. The cube's angle changes nothing else; a target's place soon moves the others too.
  const std::pair<std::function<void(TSceneSnapshot&)>, std::string> kChanges[] = {
      {[](TSceneSnapshot& S) { S.CubeCnt += 1; }, "the cube's angle "},
      {[](TSceneSnapshot& S) { S.Targets[2].Pos.X += 1e-9; }, "target "},
  };
  for (const auto& [Change, Named] : kChanges) {
    TDemo Moved = Demo;
    Change(Moved.Start);
    TSimulation Sim(Moved.Start.Seed);
    Sim.Restore(Moved.Start);
    TDemoPlayer Player(std::move(Moved), "moved");
    const TDemoStep Step = Player.PlayToEnd(Sim);
    ASSERT_TRUE(Step.WentItsOwnWay) << Named;
    EXPECT_EQ(Step.At, "0:01");
    EXPECT_EQ(Step.What.rfind(Named, 0), 0u) << Step.What;
    EXPECT_NE(Step.What.find(" recorded, "), std::string::npos) << Step.What;
    EXPECT_EQ(Step.What.substr(Step.What.size() - 13), " now, at 0:10") << Step.What;
    EXPECT_EQ(DemoWentItsOwnWay(Player, Step),
              "The demo went its own way at 0:01 (recorded by Virelune 4.6): " + Step.What + ".");
    EXPECT_TRUE(Player.AtEnd());
  }
}

// --check-demo's lines and status: every file gets its line, a damaged one too.
TEST(Simulation, CheckDemoFilesSaysOneLineForEachFile) {
  const TemporaryFolder Folder;
  const std::string Good = Folder.File("good.vdemo"), Cut = Folder.File("cut.vdemo");
  {
    TSimulation Sim(3);
    Record(Sim, Good, FlyAndLook, 100, 3);
  }
  const std::string Text = ReadFileBytes(Good);
  std::FILE* Out = std::fopen(Cut.c_str(), "w");
  std::fwrite(Text.data(), 1, Text.size() / 2, Out);
  std::fclose(Out);
  const std::string Report = Folder.File("report.txt");
  const auto Check = [&](const std::vector<std::string>& Files) {
    std::FILE* F = std::fopen(Report.c_str(), "w");
    const int Status = CheckDemoFiles(Files, "Virelune 4.6", F);
    std::fclose(F);
    return std::make_pair(Status, ReadFileBytes(Report));
  };
  EXPECT_EQ(Check({Good}), std::make_pair(0, Good + ": ok: 0:02, 200 ticks\n"));
  const auto [Status, Lines] = Check({Cut, Good});
  EXPECT_EQ(Status, 1);
  EXPECT_EQ(Lines.rfind(Cut + ": The demo \"" + Cut + "\" cannot be read: line ", 0), 0u) << Lines;
  EXPECT_NE(Lines.find("\n" + Good + ": ok: 0:02, 200 ticks\n"), std::string::npos) << Lines;
}

// The demos kept with the tests, recorded by the program: each replays to its digests, on any processor
// (the test runs again with the C library's fused multiply-add switched off).
TEST(Simulation, KeptDemosReplayToTheirDigests) {
  const std::vector<std::string> Files = {
      DEMO_FIXTURES "/fly-and-look.vdemo", DEMO_FIXTURES "/shots-and-hits.vdemo",
      DEMO_FIXTURES "/joystick.vdemo", DEMO_FIXTURES "/route-flight.vdemo"};
  for (const std::string& File : Files) {
    std::string Line;
    EXPECT_TRUE(CheckDemoFile(File, "Virelune 4.6", Line)) << File << ": " << Line;
  }
}

// A demo of format 1, recorded by the window of the version before (the targets alone for two and a half
// seconds): read, its first digest (of the first version) matched, then its own way, as the maths that
// changed since make it; the line names the version that recorded it and no value (it holds no states).
TEST(Simulation, ADemoOfTheFirstFormatIsReplayedUntilTheMathsPart) {
  std::string Line;
  EXPECT_FALSE(CheckDemoFile(DEMO_FIXTURES "/format-1.vdemo", "Virelune 4.6", Line));
  EXPECT_EQ(Line, "went its own way at 0:02 (recorded by Virelune 4.5)");
}

}  // namespace

namespace {

// The limits' edges: a demo holds at most 64 targets, and plays at 1/4x to 8x.
TEST(DemoLimits, TargetsAndSpeedsStopAtTheirEdges) {
  const auto DemoWith = [](size_t Targets) {
    TSceneSnapshot S = TSimulation(1).Snapshot();
    S.Draws = 0;
    S.Targets.resize(Targets);
    return DemoHeaderText("Virelune 4.6", 10, 2, S) + DemoEndText(0);
  };
  EXPECT_EQ(ParseDemo(DemoWith(64)).Start.Targets.size(), 64u);
  try {
    ParseDemo(DemoWith(65));
    ADD_FAILURE() << "65 targets read";
  } catch (const std::runtime_error& Error) {
    EXPECT_NE(std::string(Error.what()).find("more targets than a scene holds"), std::string::npos);
  }
  TDemoPlayer Player(ParseDemo(DemoWith(5)), "limits");
  const double kFaster[] = {2, 4, 8, 8, 8};
  for (const double Speed : kFaster) {
    Player.Faster();
    EXPECT_EQ(Player.Speed(), Speed);
  }
  const double kSlower[] = {4, 2, 1, 0.5, 0.25, 0.25};
  for (const double Speed : kSlower) {
    Player.Slower();
    EXPECT_EQ(Player.Speed(), Speed);
  }
}

}  // namespace

namespace {

// A joystick reading like the last is written as a bare "J", but only when its text is the same: -0 is
// another value than 0 to the digest.
TEST(DemoRecording, ARepeatedJoystickReadingIsTheSameToTheBit) {
  const TemporaryFolder Folder;
  const std::string File = Folder.File("joy.vdemo");
  TSimulation Sim(1);
  const double kLevers[] = {0.0, 0.0, -0.0, -0.0, 0.25};
  const auto Readings = [&](TSimulation& S, int F) {
    if (F >= 5) return;
    TJoyReading Reading;
    Reading.X = kLevers[F];
    S.Input(TDemoEvent{.Kind = EKind::Joystick, .Joy = Reading});
  };
  Record(Sim, File, Readings, 10, 1);
  const std::string Text = ReadFileBytes(File);
  EXPECT_EQ(std::count(Text.begin(), Text.end(), 'J'), 5);
  EXPECT_NE(Text.find("\nJ\n"), std::string::npos);
  const TDemo Demo = ReadDemoFile(File);
  std::vector<double> Read;
  for (const TDemoEvent& E : Demo.Events)
    if (E.Kind == EKind::Joystick) Read.push_back(E.Joy.X);
  ASSERT_EQ(Read.size(), 5u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(std::signbit(Read[i]), std::signbit(kLevers[i])) << i;
}

// A demo whose file ends early plays to its last whole second, wherever the text was cut: inside a line,
// inside a route record or a state, before the first second; --check-demo says so and counts it ok.
TEST(DemoRecording, ADemoCutAnywherePlaysToItsLastWholeSecond) {
  const TemporaryFolder Folder;
  const std::string File = Folder.File("whole.vdemo");
  {
    TSimulation Sim(8);
    FaceTarget(Sim, 0, 200);
    // The route loaded at 2.4 s, after a digest; states at 0:10.
    Record(
        Sim, File,
        [](TSimulation& S, int F) {
          FlyARoute(S, F - 120);
          ShootAtTargets(S, F);
        },
        560, 8);
  }
  const std::string Text = ReadFileBytes(File);
  const auto After = [&Text](const char* What, size_t Skip) {
    const size_t At = Text.find(What);
    EXPECT_NE(At, std::string::npos) << What;
    return At + Skip;
  };
  const size_t Digest5 = [&] {
    size_t At = 0;
    for (int i = 0; i < 5; ++i) At = Text.find("\nD ", At + 1);
    return At;
  }();
  const struct {
    const char* Where;
    size_t Cut;
  } kCuts[] = {
      {"before the first second", After("\nevents\n", 30)},
      {"inside a line", Text.find("\nT", Digest5 + 1) + 2},
      {"inside a route record", After("\ncheckpoint", 9)},
      {"inside a state", After("\nS ", 300)},
      {"before the end", Text.rfind("\nend ") + 1},
  };
  for (const auto& [Where, Cut] : kCuts) {
    const std::string Cutted = Text.substr(0, Cut);
    int Seconds = 0;  // the digests written whole: one a second
    for (size_t At = Cutted.find("\nD "); At != std::string::npos; At = Cutted.find("\nD ", At + 1))
      Seconds += Cutted.find('\n', At + 1) != std::string::npos ? 1 : 0;
    const std::string CutFile = Folder.File("cut.vdemo");
    std::ofstream(CutFile, std::ios::binary | std::ios::trunc) << Cutted;
    std::string Line;
    EXPECT_TRUE(CheckDemoFile(CutFile, "Virelune 4.6", Line)) << Where << ": " << Line;
    // The last digest, at the recording's stop, may come at no whole second: a whole demo ends there.
    const int64_t Ticks = std::min<int64_t>(Seconds * 100, 1120);
    EXPECT_EQ(Line, "ok: " + DemoClockText(Ticks, 10) + ", " + std::to_string(Ticks) + " ticks, cut short")
        << Where;
    EXPECT_EQ(DemoCutShort(ReadDemoFile(CutFile)),
              "The demo was cut short at " + DemoClockText(Ticks, 10) + ".");
  }
}

// A disk that fills while a demo records: the file is cut back to its last whole write and closed, the
// message says how much of it is kept, and what is kept plays; a header that does not fit leaves no file.
TEST(DemoRecording, ADiskThatFillsKeepsTheDemoUpToItsLastWholeSecond) {
  for (const int Fireballs : {0, 300}) {
    const TemporaryFolder Small(16 * 1024);
    if (!Small.Mounted()) GTEST_SKIP() << "no right to mount a small file system";
    const std::string File = Small.File("full.vdemo");
    TSimulation Sim(4);
    AddFireballs(Sim, Fireballs);  // 300 make a header larger than the disk
    Sim.StartRecording(std::make_unique<TDemoRecorder>(File, 10), "Virelune 4.6", 10, 2, 4);
    std::string Message;
    try {
      Sim.Recorder()->Sync();
      for (int F = 0; F < 5000; F += 50) {
        Play(Sim, Everything, 50);
        Sim.Recorder()->Flush();
      }
    } catch (const std::runtime_error& Error) {
      Message = Error.what();
    }
    Sim.StopRecording()->Finish();  // closed already: nothing more is written
    EXPECT_EQ(Message.rfind("The demo \"" + File + "\" could not be written: No space left on device. ", 0),
              0u)
        << Message;
    if (Fireballs > 0) {
      EXPECT_NE(Message.find("Nothing of it is kept."), std::string::npos) << Message;
      EXPECT_FALSE(FileExists(File));
      continue;
    }
    const size_t At = Message.find("It is kept up to 0:");
    ASSERT_NE(At, std::string::npos) << Message;
    const TDemo Demo = ReadDemoFile(File);
    EXPECT_TRUE(Demo.CutShort);
    EXPECT_GT(Demo.Ticks, 0);
    EXPECT_EQ(Message.substr(At), "It is kept up to " + DemoClockText(Demo.Ticks, 10) + ".");
    std::string Line;
    EXPECT_TRUE(CheckDemoFile(File, "Virelune 4.6", Line)) << Line;
  }
}

// The size guard counts what is still in memory and a route record before it is added, and the state that
// repeats it: route records come each second while they leave room, the recording ends when the guard
// says it is full (as the window's flush does every second), and the demo is one the reader takes.
TEST(DemoRecording, ARouteRecordIsCountedBeforeItIsAdded) {
  const TemporaryFolder Folder;
  const std::string File = Folder.File("routes.vdemo");
  TSimulation Sim(2);
  Sim.StartRecording(std::make_unique<TDemoRecorder>(File, 10), "Virelune 4.6", 10, 2, 2);
  TRouteState Route;
  Route.Checkpoints.resize(1);
  Route.Loaded = true;
  int Taken = 0, Seconds = 0;
  for (; Seconds < 30 && !Sim.Recorder()->Full(); ++Seconds) {
    // A route of 8 MB, another each second (a label as long as a route file's may be, near).
    Route.Checkpoints[0].Name.assign(size_t(8) << 20, char('a' + Seconds));
    const TDemoEvent Record{.Kind = EKind::Route, .Route = std::make_shared<const TRouteState>(Route)};
    if (Seconds < 10 && Sim.Recorder()->TakesRoute(DemoEventText(Record).size())) {
      Sim.Input(Record);
      ++Taken;
    }
    Play(Sim, Everything, 50);
    Sim.Recorder()->Flush();
  }
  EXPECT_EQ(Taken, 6);
  EXPECT_EQ(Seconds, 10) << "full once the state of the tenth second holds the route";
  Sim.StopRecording()->Finish();
  std::string Line;
  EXPECT_TRUE(CheckDemoFile(File, "Virelune 4.6", Line)) << Line;
}

// A scene whose state is as large as a demo may hold (a crafted demo's, played) is counted from the start:
// its first full state would repeat it, so the recording ends at once and stays one the reader takes.
TEST(DemoRecording, AStartStateIsCountedAsTheStateThatRepeatsIt) {
  const TemporaryFolder Folder;
  const std::string File = Folder.File("large.vdemo");
  TSimulation Sim(3);
  TRouteState Route;
  Route.Checkpoints.resize(3);
  for (TRteInfo& P : Route.Checkpoints) P.Name.assign(size_t(14) << 20, 'r');
  Sim.SetRoute(Route);
  Sim.StartRecording(std::make_unique<TDemoRecorder>(File, 10), "Virelune 4.6", 10, 2, 3);
  Sim.Recorder()->Sync();
  int Seconds = 0;
  for (; Seconds < 12 && !Sim.Recorder()->Full(); ++Seconds) {
    Play(Sim, Everything, 50);
    Sim.Recorder()->Flush();
  }
  EXPECT_EQ(Seconds, 0);
  Sim.StopRecording()->Finish();
  std::string Line;
  EXPECT_TRUE(CheckDemoFile(File, "Virelune 4.6", Line)) << Line;
}

// A hostile demo is refused, or replays harmlessly: the state it reaches is one a demo can hold (no NaN, no
// infinity, no value beyond its range), so the next demo recorded from there reads back. Run under the
// sanitizers too: no undefined behaviour on the way.
TEST(HostileDemos, WhatTheReaderTakesReplaysToAStateADemoCanHold) {
  // A minute of frames with shots, as the events every case plays after its own.
  std::vector<TDemoEvent> Minute;
  for (int F = 0; F < 3000; ++F) {
    if (F % 40 == 0) Minute.push_back(Key(EKind::KeyDown, VK::Space));
    Minute.push_back({.Kind = EKind::Ticks, .A = 2});
    Minute.push_back({.Kind = EKind::Frame});
  }
  const auto Mouse = [](EKind Kind, int X, int Y) {
    return TDemoEvent{.Kind = Kind, .A = X, .B = Y, .C = ssRight};
  };
  struct TCase {
    const char* What;
    std::function<void(TSceneSnapshot&, std::vector<TDemoEvent>&)> Edit;
    bool Refused;
  };
  const TCase kCases[] = {
      {"a fireball with a life of 0",
       [](TSceneSnapshot& S, auto&) {
         TEff P;
         P.Kind = TParticleKind::Fireball;
         P.MaxLife = 0;
         P.CurLife = 40;
         S.Particles.push_back(P);
       },
       true},
      {"a climb of mouse records without a frame",
       [&](TSceneSnapshot&, std::vector<TDemoEvent>& E) {
         E.push_back(Mouse(EKind::MouseDown, 0, 0));
         for (int i = 0; i < 3000; ++i)
           E.push_back(Mouse(EKind::MouseMove, 0, i % 2 ? 1'000'000 : -1'000'000));
       },
       false},
      {"the targets in one place at the largest speeds",
       [](TSceneSnapshot& S, auto&) {
         for (TTargetState& T : S.Targets) T = {.Pos = {0, 0, 500}, .Del = {1e15, -1e15, 1e15}, .Gra = 1e15};
         S.GFloor = true;
       },
       false},
      {"the camera far outside, flying a route of far checkpoints",
       [](TSceneSnapshot& S, std::vector<TDemoEvent>& E) {
         S.Camera.Src = S.Camera.Dst = {1e15, -1e15, 1e15};
         S.Camera.VelFw = S.Camera.VelLt = S.Camera.VelVt = 1'000'000;
         S.Camera.KeyUp = true;
         TRouteState Route;
         for (double V : {1e15, -1e15, 0.0})
           Route.Checkpoints.push_back({.Src = {V, V, V}, .Dst = {-V, V, 0}});
         Route.Loaded = true;
         E.push_back({.Kind = EKind::Route, .Route = std::make_shared<const TRouteState>(Route)});
         E.push_back(Key(EKind::KeyDown, VK::F5));
       },
       false},
      {"particles far outside at the largest speeds",
       [](TSceneSnapshot& S, auto&) {
         for (TParticleKind Kind : {TParticleKind::Fireball, TParticleKind::Shot, TParticleKind::Splash}) {
           TEff P;
           P.Kind = Kind;
           P.Pos = {1e15, -1e15, 1e15};
           P.Del = {-1e15, 1e15, 1e15};
           P.Col = {1e15f, -1e15f, 1e15f, 1};
           P.MaxLife = P.CurLife = 1'000'000;
           S.Particles.push_back(P);
         }
       },
       false},
      {"a fireball with less than no life left",
       [](TSceneSnapshot& S, auto&) {
         TEff P;
         P.Kind = TParticleKind::Fireball;
         P.Col = {1e15f, 1e15f, 1e15f, 1};
         P.MaxLife = 1;
         P.CurLife = -1'000'000;
         S.Particles.push_back(P);
       },
       true},
      {"more shots within a frame than the scene holds particles",
       [&](TSceneSnapshot& S, std::vector<TDemoEvent>& E) {
         S.Shots = UINT32_MAX;
         E.assign(MaxParticles + 10, Key(EKind::KeyDown, VK::Space));
         E.push_back({.Kind = EKind::Ticks, .A = 1});
       },
       false},
      {"a fireball with more life left than its life",
       [](TSceneSnapshot& S, auto&) {
         TEff P;
         P.Kind = TParticleKind::Fireball;
         P.Col = {1e15f, 1e15f, 1e15f, 1};
         P.MaxLife = 1;
         P.CurLife = 1'000'000;
         S.Particles.push_back(P);
       },
       true},
  };
  for (const TCase& Case : kCases) {
    TSimulation Recorder(6);
    TSceneSnapshot Start = Recorder.Snapshot();
    Start.Draws = 0;  // a start's numbers are drawn afresh
    std::vector<TDemoEvent> Events;
    Case.Edit(Start, Events);
    TDemo Demo;
    try {
      Demo = ParseDemo(DemoHeaderText("Virelune 4.6", 10, 2, Start) + DemoEndText(0));
    } catch (const std::runtime_error& Error) {
      EXPECT_TRUE(Case.Refused) << Case.What << ": " << Error.what();
      continue;
    }
    EXPECT_FALSE(Case.Refused) << Case.What;
    // A minute of play, but for a case of a very many particles: its first tick shows it.
    if (Events.size() < MaxParticles) Events.insert(Events.end(), Minute.begin(), Minute.end());
    Demo.Events = Events;
    TSimulation Sim(Demo.Start.Seed);
    Sim.Restore(Demo.Start);
    TDemoPlayer Player(std::move(Demo), Case.What);
    Player.PlayToEnd(Sim);
    TSceneSnapshot Reached = Sim.Snapshot();
    Reached.Draws = 0;
    EXPECT_NO_THROW(ParseDemo(DemoHeaderText("Virelune 4.6", 10, 2, Reached) + DemoEndText(0))) << Case.What;
  }
}

// Seeking is exact: after a seek to any frame, backward or forward, across a state the demo holds or from
// where the play stands, at the very start and the very end, the scene is the one a play from the start
// reaches there (the digests after every frame of a plain replay, made here without the player).
TEST(DemoSeeking, ASeekReachesTheSceneOfAPlayFromTheStart) {
  for (const char* Name : {"fly-and-look", "shots-and-hits", "joystick", "route-flight"}) {
    SCOPED_TRACE(Name);
    const TDemo Demo = ReadDemoFile(std::string(DEMO_FIXTURES "/") + Name + ".vdemo");
    // After frame N (N from 0, the start) and what follows it before the next tick, as a step leaves it.
    std::vector<uint64_t> AfterFrame;
    {
      TSimulation Plain(Demo.Start.Seed);
      Plain.Restore(Demo.Start);
      bool Owed = true;  // the start's, at the first tick
      for (const TDemoEvent& E : Demo.Events) {
        if (E.Kind == EKind::Ticks && Owed) AfterFrame.push_back(Plain.Digest()), Owed = false;
        if (E.Kind == EKind::Ticks)
          for (int i = 0; i < E.A; ++i) Plain.Tick();
        else if (E.Kind == EKind::Frame)
          Plain.Frame(), Owed = true;
        else if (E.Kind != EKind::Digest && E.Kind != EKind::State)
          Plain.Replay(E);
      }
      if (Owed) AfterFrame.push_back(Plain.Digest());
    }
    TSimulation Sim(Demo.Start.Seed);
    Sim.Restore(Demo.Start);
    TDemoPlayer Player(Demo, Name);
    ASSERT_EQ(Player.Frames() + 1, AfterFrame.size());
    const size_t Last = Player.Frames();
    // States at 10 s, 20 s, 30 s: frames 500, 1000, 1500 (two ticks a frame).
    std::vector<size_t> Targets = {Last, 0,    499,      500, 501, 1,   1000, 999,
                                   2,    Last, Last - 1, 750, 750, 751, 250};
    std::mt19937 Random(7);
    for (int i = 0; i < 25; ++i) Targets.push_back(Random() % (Last + 1));
    for (const size_t Target : Targets) {
      const TDemoStep Step = Player.SeekToFrame(Sim, Target);
      ASSERT_FALSE(Step.WentItsOwnWay) << Target << ": " << Step.Text();
      EXPECT_EQ(Player.Frame(), Target);
      EXPECT_EQ(Sim.Digest(), AfterFrame[Target]) << "after a seek to frame " << Target;
    }
    // Played on from a seek, the demo follows its digests to its end.
    Player.SeekToFrame(Sim, 600);
    EXPECT_FALSE(Player.PlayToEnd(Sim).WentItsOwnWay);
    EXPECT_EQ(Sim.Digest(), AfterFrame[Last]);

    // A play stepped as the window steps it (a frame each 20 ms), then a frame back and on again: the scene
    // it stood at, the input recorded after the frame included.
    for (const size_t Frame : {size_t(1), size_t(137), size_t(501), size_t(1499)}) {
      TSimulation Stepped(Demo.Start.Seed);
      Stepped.Restore(Demo.Start);
      TDemoPlayer Play(Demo, Name);
      while (Play.Frame() < Frame) Play.Step(Stepped, 20);
      const uint64_t Played = Stepped.Digest();
      EXPECT_EQ(Played, AfterFrame[Frame]) << Frame;
      Play.SeekToFrame(Stepped, Frame - 1);
      Play.SeekToFrame(Stepped, Frame);
      EXPECT_EQ(Stepped.Digest(), Played) << "a frame back and on, at " << Frame;
    }
  }
}

// A state the demo holds that is not the one its digest names (damaged, crafted) is no place to seek from:
// a seek past it is exact all the same, and a state of other targets does not stop it.
TEST(DemoSeeking, AStateThatDoesNotMatchItsDigestIsNotSoughtFrom) {
  const TDemo Demo = ReadDemoFile(DEMO_FIXTURES "/route-flight.vdemo");
  const auto Reached = [](const TDemo& D, size_t Frame) {
    TSimulation Sim(D.Start.Seed);
    Sim.Restore(D.Start);
    TDemoPlayer Player(D, "seek");
    const TDemoStep Step = Player.SeekToFrame(Sim, Frame);
    EXPECT_FALSE(Step.WentItsOwnWay) << Step.Text();
    return Sim.Digest();
  };
  const uint64_t Whole = Reached(Demo, 700);
  const std::function<void(TSceneSnapshot&)> kDamages[] = {
      [](TSceneSnapshot& S) { S.Targets[1].Pos.X += 50; },
      [](TSceneSnapshot& S) { S.Targets.pop_back(); },
  };
  for (const auto& Damage : kDamages) {
    TDemo Damaged = Demo;
    for (TDemoEvent& E : Damaged.Events)
      if (E.Kind == EKind::State) {
        TSceneSnapshot State = *E.State;
        Damage(State);
        E.State = std::make_shared<const TSceneSnapshot>(State);
        break;  // the first, at 0:10
      }
    EXPECT_EQ(Reached(Damaged, 700), Whole);
  }
}

}  // namespace

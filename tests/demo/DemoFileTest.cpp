// The demo text: what is written reads back exactly, a demo of the first format still reads, a damaged demo
// is refused naming its line, and a file that is too large, a folder or a missing file is refused naming
// the file.
#include "demo/DemoFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "tests/platform/TemporaryFolder.h"

namespace {

using EKind = TDemoEvent::EKind;

// Values for the fields, the ones a text loses most easily among them: 0.1, the smallest magnitudes and
// the largest a demo takes, -0.0 (which compares equal to the 0.0 a field that was never read keeps).
class TValues {
 public:
  double D() {
    static constexpr double Hard[] = {0.1, 1e-300, -0.0, 4.9406564584124654e-324, -1e15, 1.0 / 3, -2.5e14};
    return Hard[FN++ % std::size(Hard)];
  }
  float F() {
    static constexpr float Hard[] = {0.1f, -0.0f, 1.4e-45f, 1e15f, -1.0f / 3, 1e-38f, -1e15f};
    return Hard[FN++ % std::size(Hard)];
  }
  int32_t I() {
    static constexpr int32_t Hard[] = {-1'000'000, 1'000'000, -1, 12345};
    return Hard[FN++ % std::size(Hard)];
  }
  uint32_t U() {
    static constexpr uint32_t Hard[] = {UINT32_MAX, 1, 4000000000u, 77};
    return Hard[FN++ % std::size(Hard)];
  }

 private:
  size_t FN = 0;
};

// A list's length, as a field of its own.
struct TCount {
  size_t N;
  bool operator==(const TCount&) const = default;
};

// Fills the first of a pair of fields; the pair is one record twice.
struct TFill {
  TValues& V;
  void operator()(double& A, const double&, const char*) { A = V.D(); }
  void operator()(float& A, const float&, const char*) { A = V.F(); }
  void operator()(int32_t& A, const int32_t&, const char*) { A = V.I(); }
  void operator()(uint32_t& A, const uint32_t&, const char*) { A = V.U(); }
  void operator()(uint8_t& A, const uint8_t&, const char*) { A = uint8_t(V.U()); }
  void operator()(bool& A, const bool&, const char*) { A = true; }  // false is what a lost flag reads
  void operator()(std::optional<double>& A, const std::optional<double>&, const char*) { A = V.D(); }
  void operator()(uint64_t& A, const uint64_t&, const char*) { A = V.U() * 0x100000001ull; }
  void operator()(std::string&, const std::string&, const char*) {}
  void operator()(TParticleKind&, const TParticleKind&, const char*) {}
  void operator()(EKind&, const EKind&, const char*) {}
  void operator()(TCount, TCount, const char*) {}
};

// Compares a pair of fields, numbers by their bits.
struct TCompare {
  template <typename T>
  void operator()(const T& Want, const T& Got, const char* Name) {
    if constexpr (std::is_same_v<T, double>)
      EXPECT_EQ(std::bit_cast<uint64_t>(Want), std::bit_cast<uint64_t>(Got))
          << Name << ": " << Want << " " << Got;
    else if constexpr (std::is_same_v<T, float>)
      EXPECT_EQ(std::bit_cast<uint32_t>(Want), std::bit_cast<uint32_t>(Got))
          << Name << ": " << Want << " " << Got;
    else if constexpr (std::is_same_v<T, std::optional<double>>) {
      EXPECT_EQ(Want.has_value(), Got.has_value()) << Name;
      (*this)(Want.value_or(0), Got.value_or(0), Name);
    } else if constexpr (std::is_enum_v<T>)
      EXPECT_EQ(int(Want), int(Got)) << Name;
    else if constexpr (std::is_same_v<T, TCount>)
      EXPECT_EQ(Want.N, Got.N) << Name;
    else
      EXPECT_EQ(Want, Got) << Name;
  }
};

// Every field of a record, for a pair of records; listed here apart from the file's own list.
#define FIELD(X) Do(A.X, B.X, #X)
template <typename F, typename T>
void EachField(F& Do, T& A, T& B);

template <typename F, typename T>
void EachOf(F& Do, std::vector<T>& A, std::vector<T>& B, const char* Name) {
  Do(TCount{A.size()}, TCount{B.size()}, Name);
  for (size_t i = 0; i < std::min(A.size(), B.size()); ++i) {
    SCOPED_TRACE(std::string(Name) + " " + std::to_string(i));
    EachField(Do, A[i], B[i]);
  }
}

template <typename F, typename T>
void EachField(F& Do, T& A, T& B) {
  if constexpr (std::is_same_v<T, TVertex>) {
    FIELD(X), FIELD(Y), FIELD(Z);
  } else if constexpr (std::is_same_v<T, TLightState>) {
    FIELD(On);
    for (int i = 0; i < 4; ++i) FIELD(Position[i]);
    for (int i = 0; i < 3; ++i) FIELD(Direction[i]), FIELD(Specular[i]), FIELD(Diffuse[i]), FIELD(Ambient[i]);
  } else if constexpr (std::is_same_v<T, TTargetState>) {
    EachField(Do, A.Pos, B.Pos), EachField(Do, A.Del, B.Del), FIELD(Gra), FIELD(Points);
  } else if constexpr (std::is_same_v<T, TEff>) {
    EachField(Do, A.Pos, B.Pos), EachField(Do, A.Del, B.Del);
    FIELD(Rot.Ang), FIELD(Rot.X), FIELD(Rot.Y), FIELD(Rot.Z), FIELD(Col.R), FIELD(Col.G), FIELD(Col.B),
        FIELD(Col.A);
    FIELD(Par), FIELD(MaxLife), FIELD(CurLife), FIELD(Kind);
  } else if constexpr (std::is_same_v<T, TRteInfo>) {
    FIELD(Name), EachField(Do, A.Src, B.Src), EachField(Do, A.Dst, B.Dst), FIELD(AngH), FIELD(AngV);
  } else if constexpr (std::is_same_v<T, TRouteState>) {
    EachOf(Do, A.Checkpoints, B.Checkpoints, "checkpoint");
    FIELD(Ptr), EachField(Do, A.RteSrcMod, B.RteSrcMod), EachField(Do, A.RteDst, B.RteDst);
    EachField(Do, A.RteDstMod, B.RteDstMod), FIELD(Loaded), FIELD(Playing), FIELD(Display);
  } else if constexpr (std::is_same_v<T, TCameraState>) {
    for (auto Member : {&TCameraState::Src, &TCameraState::Dst, &TCameraState::Mdl, &TCameraState::Dir})
      EachField(Do, A.*Member, B.*Member);
    FIELD(AngV), FIELD(AngH), FIELD(Dist), FIELD(VelFw), FIELD(VelLt), FIELD(VelVt);
    FIELD(KeyUp), FIELD(KeyDw), FIELD(KeyLf), FIELD(KeyRg), FIELD(TrackMouse), FIELD(MouX), FIELD(MouY),
        FIELD(MouZ);
    FIELD(JoyX), FIELD(JoyY), FIELD(JoyZ), FIELD(JoyR), FIELD(Button1), FIELD(Button2), FIELD(FixedCam);
    FIELD(JoyEnabled), EachField(Do, A.Pose.Src, B.Pose.Src), EachField(Do, A.Pose.Dir, B.Pose.Dir);
    EachField(Do, A.Fixed.Src, B.Fixed.Src), FIELD(Fixed.AngV), FIELD(Fixed.AngH), FIELD(Fixed.Dist);
    EachField(Do, A.Route, B.Route);
  } else if constexpr (std::is_same_v<T, TSceneSnapshot>) {
    FIELD(Seed), FIELD(Draws), EachOf(Do, A.Targets, B.Targets, "target");
    EachOf(Do, A.Particles, B.Particles, "particle");
    for (int i = 0; i < DemoLights; ++i) EachField(Do, A.Lights[i], B.Lights[i]);
    FIELD(Shots), FIELD(Btn1Cnt), FIELD(Btn2Cnt), FIELD(EffectFreeCnt), FIELD(LandFreeCnt), FIELD(CubeCnt);
    FIELD(WorkPause), FIELD(EffectPause), FIELD(LandPause), FIELD(GFloor), FIELD(ShowSight), FIELD(WireFrame);
    FIELD(HintDone), EachField(Do, A.Camera, B.Camera);
  } else if constexpr (std::is_same_v<T, TDemoEvent>) {
    FIELD(Kind), FIELD(A), FIELD(B), FIELD(C), FIELD(Joy.X), FIELD(Joy.Y), FIELD(Joy.Z), FIELD(Joy.R);
    FIELD(Joy.Buttons), FIELD(Joy.POV), FIELD(Digest);
    ASSERT_EQ(bool(A.Route), bool(B.Route));
    if (A.Route) {
      TRouteState RouteA = *A.Route, RouteB = *B.Route;
      EachField(Do, RouteA, RouteB);
    }
    ASSERT_EQ(bool(A.State), bool(B.State));
    if (A.State) {
      TSceneSnapshot StateA = *A.State, StateB = *B.State;
      EachField(Do, StateA, StateB);
    }
  } else {
    static_assert(sizeof(T) == 0, "a record without its fields");
  }
}
#undef FIELD

template <typename T>
void ExpectSame(T Want, T Got) {
  TCompare Compare;
  EachField(Compare, Want, Got);
}

TRteInfo Checkpoint(const std::string& Name, TValues& V) {
  TRteInfo P;
  TFill Fill{V};
  EachField(Fill, P, P);
  P.Name = Name;
  return P;
}

// A route with named checkpoints: spaces inside and around a name, and no name at all.
TRouteState Route(TValues& V, int Ptr) {
  TRouteState R;
  TFill Fill{V};
  EachField(Fill, R, R);
  for (const char* Name : {"Old Mill Gate", "", " lead and trail "})
    R.Checkpoints.push_back(Checkpoint(Name, V));
  R.Ptr = Ptr;
  return R;
}

// Every field set, two targets, a particle of each kind.
TSceneSnapshot FullSnapshot() {
  TValues V;
  TFill Fill{V};
  TSceneSnapshot S;
  S.Targets.resize(2);
  S.Particles.resize(5);
  EachField(Fill, S, S);
  for (size_t i = 0; i < S.Particles.size(); ++i) {
    S.Particles[i].Kind = TParticleKind(i + 1);
    // A whole life of 1 at least, a life left from 0 to that.
    S.Particles[i].MaxLife = i % 2 ? 1 : 1'000'000;
    S.Particles[i].CurLife = i % 2 ? 0 : 1'000'000;
  }
  S.Particles[0].Par = 255;
  S.Draws = 1'000'000'000;       // the most random numbers a demo's state may have drawn
  S.Camera.Route = Route(V, 3);  // a flight past its last checkpoint
  // The steering's readings at the ends of their ranges.
  S.Camera.JoyX = -0.5, S.Camera.JoyY = 0.5, S.Camera.JoyZ = 1, S.Camera.JoyR = -0.0;
  return S;
}

TDemoEvent Event(EKind Kind, int32_t A = 0, int32_t B = 0, int32_t C = 0) {
  TDemoEvent E;
  E.Kind = Kind;
  E.A = A, E.B = B, E.C = C;
  return E;
}

// One event of each kind, each number at the ends of its range.
std::vector<TDemoEvent> EveryEvent() {
  TValues V;
  std::vector<TDemoEvent> Events = {
      Event(EKind::Ticks, 1),
      Event(EKind::Ticks, 5),
      Event(EKind::Ticks, 59'994),  // a minute of ticks at 1 ms since the start: the most without a frame
      Event(EKind::Frame),
      Event(EKind::KeyDown, 1, 0xFFFF),
      Event(EKind::KeyDown, 'K', 0, 2),
      Event(EKind::KeyUp, 0xFFFF, 0),
      Event(EKind::MouseDown, -1'000'000, 1'000'000, 0xFFFF),
      Event(EKind::MouseMove, 1'000'000, -1'000'000, 0),
      Event(EKind::MouseUp, 0, 0, 0xFFFF),
      Event(EKind::Wheel, -1'000'000),
      Event(EKind::Wheel, 1'000'000),
  };
  TDemoEvent Joy = Event(EKind::Joystick);
  Joy.Joy = {.X = 0.1, .Y = -0.0, .Z = 1e-300, .R = -0.5, .Buttons = UINT32_MAX, .POV = 0};
  Events.push_back(Joy);
  Joy.Joy = {.X = -0.5, .Y = 4.9406564584124654e-324, .Z = std::nullopt, .R = std::nullopt, .Buttons = 0};
  Events.push_back(Joy);
  TDemoEvent Flown = Event(EKind::Route);
  Flown.Route = std::make_shared<const TRouteState>(Route(V, 0));
  Events.push_back(Flown);
  TDemoEvent Empty = Event(EKind::Route);  // a route with no checkpoints
  Empty.Route = std::make_shared<const TRouteState>();
  Events.push_back(Empty);
  for (uint64_t Digest : {uint64_t(0), uint64_t(0x0123456789abcdef), UINT64_MAX}) {
    TDemoEvent D = Event(EKind::Digest);
    D.Digest = Digest;
    Events.push_back(D);
  }
  TDemoEvent State = Event(EKind::State);  // a full state among the events, then a small one
  State.State = std::make_shared<const TSceneSnapshot>(FullSnapshot());
  Events.push_back(State);
  State.State = std::make_shared<const TSceneSnapshot>();
  Events.push_back(State);
  Events.push_back(Event(EKind::Ticks, 1));
  Events.push_back(Event(EKind::Digest));  // a whole demo ends on a digest
  return Events;
}

std::string DemoText(const std::string& Program, const TSceneSnapshot& Start,
                     const std::vector<TDemoEvent>& Events, int64_t Ticks) {
  std::string Text = DemoHeaderText(Program, 1, 100, Start);
  for (const TDemoEvent& E : Events) Text += DemoEventText(E);
  return Text + DemoEndText(Ticks);
}

TEST(DemoFile, EverythingWrittenReadsBackExactly) {
  TSceneSnapshot Start = FullSnapshot();
  Start.Draws = 0;  // a start's random numbers start afresh
  const std::vector<TDemoEvent> Events = EveryEvent();
  const TDemo Demo = ParseDemo(DemoText("Virelune 1.2 (test build)", Start, Events, 60'001));

  EXPECT_EQ(Demo.Format, 2);
  EXPECT_EQ(Demo.Program, "Virelune 1.2 (test build)");
  EXPECT_EQ(Demo.TickMs, 1u);
  EXPECT_EQ(Demo.FrameDiv, 100u);
  EXPECT_EQ(Demo.Ticks, 60'001);
  ExpectSame(Start, Demo.Start);
  ASSERT_EQ(Demo.Events.size(), Events.size());
  for (size_t i = 0; i < Events.size(); ++i) {
    SCOPED_TRACE("event " + std::to_string(i));
    ExpectSame(Events[i], Demo.Events[i]);
  }
  // The values that matter most, said plainly.
  EXPECT_EQ(Demo.Start.Camera.Route.Checkpoints.at(0).Name, "Old Mill Gate");
  EXPECT_EQ(Demo.Start.Camera.Route.Checkpoints.at(2).Name, " lead and trail ");
  EXPECT_TRUE(std::signbit(Demo.Events.at(12).Joy.Y));
  EXPECT_FALSE(Demo.Events.at(13).Joy.Z.has_value());
  EXPECT_EQ(Demo.Events.at(5).C, 2) << "a light key keeps the state it switched to";
  EXPECT_EQ(Demo.Events.at(19).State->Draws, 1'000'000'000u);
  EXPECT_EQ(Demo.Events.at(19).State->Camera.Route.Checkpoints.at(2).Name, " lead and trail ");
  EXPECT_EQ(Demo.Events.at(21).Kind, EKind::Ticks) << "the events go on after a state";
}

TEST(DemoFile, ShortFormsOfTicksAndJoystick) {
  const std::string Header = DemoHeaderText("", 10, 2, TSceneSnapshot{});
  const TDemo Demo =
      ParseDemo(Header + "J\nT 5\nJ 0.1 -0 1 1e-300 0 0.25 3 9000\nT\nJ\nD 0000000000000000\nend 6\n");
  ASSERT_EQ(Demo.Events.size(), 6u);
  EXPECT_EQ(Demo.Ticks, 6);
  EXPECT_EQ(Demo.Events[1].A, 5);
  EXPECT_EQ(Demo.Events[3].A, 1);
  // Before any reading, a bare "J" is the reading of no joystick; after one, it repeats it.
  EXPECT_EQ(Demo.Events[0].Joy, TJoyReading{});
  const TJoyReading Read{.X = 0.1, .Y = -0.0, .Z = 1e-300, .R = std::nullopt, .Buttons = 3, .POV = 9000};
  EXPECT_EQ(Demo.Events[2].Joy, Read);
  EXPECT_EQ(Demo.Events[4].Joy, Read);
  EXPECT_EQ(Demo.Events[4].Kind, EKind::Joystick);
}

// A small valid demo, the lines its damaged copies change.
enum : int { kFirst = 1, kClock = 3, kSeed, kScene, kLight = 6, kTarget = 10, kParticle, kCamera, kRoute };
enum : int { kCheckpoint = 14, kEvents = 16, kTicks, kKey, kJoy, kDigest, kEnd };

// A text's lines, each with its end.
std::vector<std::string> LinesOf(const std::string& Text) {
  std::vector<std::string> Lines;
  for (size_t At = 0, End; At < Text.size(); At = End + 1) {
    End = Text.find('\n', At);
    Lines.push_back(Text.substr(At, End + 1 - At));
  }
  return Lines;
}

std::string TextOf(const std::vector<std::string>& Lines) {
  std::string Text;
  for (const std::string& L : Lines) Text += L;
  return Text;
}

std::vector<std::string> ValidLines() {
  TSceneSnapshot S;
  S.Seed = 4500;
  S.Targets.resize(1);
  S.Particles.resize(1);
  S.Particles[0].Kind = TParticleKind::Splash;
  S.Particles[0].MaxLife = S.Particles[0].CurLife = 25;
  S.Camera.Route.Checkpoints.resize(2);
  S.Camera.Route.Checkpoints[0].Name = "a";
  std::vector<TDemoEvent> Events = {Event(EKind::Ticks, 5), Event(EKind::KeyDown, 65), Event(EKind::Joystick),
                                    Event(EKind::Digest)};
  return LinesOf(DemoHeaderText("test", 10, 2, S) + DemoEventText(Events[0]) + DemoEventText(Events[1]) +
                 DemoEventText(Events[2]) + DemoEventText(Events[3]) + DemoEndText(5));
}

std::string& Line(std::vector<std::string>& Lines, int N) {
  return Lines.at(size_t(N - 1));
}
const std::string& Line(const std::vector<std::string>& Lines, int N) {
  return Lines.at(size_t(N - 1));
}

// Field I of line N (0 the record's name) becomes Value.
void SetField(std::vector<std::string>& Lines, int N, size_t I, const std::string& Value) {
  std::string& L = Line(Lines, N);
  size_t Start = 0;
  for (size_t i = 0; i < I; ++i) Start = L.find(' ', Start) + 1;
  const size_t End = L.find_first_of(" \n", Start);
  L.replace(Start, End - Start, Value);
}

// The last Count fields of line N go.
void DropFields(std::vector<std::string>& Lines, int N, int Count) {
  std::string& L = Line(Lines, N);
  for (int i = 0; i < Count; ++i) L.erase(L.rfind(' ')), L += '\n';
}

// The lines of a state among the events: one target and no particle, a route of one checkpoint.
std::vector<std::string> StateLines() {
  TSceneSnapshot S;
  S.Targets.resize(1);
  S.Camera.Route.Checkpoints.resize(1);
  return LinesOf(DemoEventText({.Kind = EKind::State, .State = std::make_shared<const TSceneSnapshot>(S)}));
}

struct TDamage {
  const char* What;
  std::function<void(std::vector<std::string>&)> Edit;
  int Line;          // the line the message names
  const char* Word;  // in the reason
};

const std::vector<TDamage> kDamages = {
    {"empty", [](auto& L) { L.clear(); }, 1, "cut short"},
    {"another version", [](auto& L) { Line(L, kFirst) = "Virelune demo 3\n"; }, 1, "another version"},
    {"not a demo", [](auto& L) { Line(L, kFirst) = "P3\n"; }, 1, "not a demo"},
    {"cut in the header", [](auto& L) { L.resize(kLight + 1); }, kLight + 2, "cut short"},
    {"cut inside a line", [](auto& L) { L.resize(kCamera), Line(L, kCamera).resize(20); }, kCamera,
     "cut short"},
    {"letters for a number", [](auto& L) { SetField(L, kClock, 1, "ten"); }, kClock, "whole number"},
    {"a fraction for a whole number", [](auto& L) { SetField(L, kKey, 1, "65.0"); }, kKey, "whole number"},
    {"a field that is empty", [](auto& L) { SetField(L, kKey, 1, ""); }, kKey, "whole number"},
    {"not a number", [](auto& L) { SetField(L, kTarget, 7, "nan"); }, kTarget, "not a number"},
    {"beyond a double", [](auto& L) { SetField(L, kCamera, 2, "1e309"); }, kCamera, "not a number"},
    {"beyond the scene's numbers", [](auto& L) { SetField(L, kCamera, 2, "1.5e15"); }, kCamera,
     "-1e+15 to 1e+15"},
    {"beyond a float", [](auto& L) { SetField(L, kLight, 2, "1e39"); }, kLight, "not a number"},
    {"a lever beyond its travel", [](auto& L) { SetField(L, kJoy, 1, "0.75"); }, kJoy, "-0.5 to 0.5"},
    {"a speed beyond the steering's", [](auto& L) { SetField(L, kCamera, 16, "2147483647"); }, kCamera,
     "-1000000 to 1000000"},
    {"a decimal comma", [](auto& L) { SetField(L, kTarget, 1, "0,5"); }, kTarget, "not a number"},
    {"particle kind 9", [](auto& L) { SetField(L, kParticle, 1, "9"); }, kParticle, "kind 9"},
    {"a particle's life 0", [](auto& L) { SetField(L, kParticle, 17, "0"); }, kParticle, "1 to 1000000"},
    {"more life left than its life", [](auto& L) { SetField(L, kParticle, 18, "26"); }, kParticle,
     "more life left"},
    {"a life left below 0", [](auto& L) { SetField(L, kParticle, 18, "-1"); }, kParticle, "0 to 1000000"},
    {"tick count 0", [](auto& L) { Line(L, kTicks) = "T 0\n"; }, kTicks, "1 to 1000000"},
    {"key 0", [](auto& L) { SetField(L, kKey, 1, "0"); }, kKey, "1 to 65535"},
    {"flag 2", [](auto& L) { SetField(L, kScene, 7, "2"); }, kScene, "0 to 1"},
    {"unknown record", [](auto& L) { Line(L, kKey) = "X 65 0\n"; }, kKey, "not a record"},
    {"an empty line", [](auto& L) { Line(L, kTicks) = "\n"; }, kTicks, "empty line"},
    {"a field missing", [](auto& L) { Line(L, kKey) = "K 65 0\n"; }, kKey, "missing"},
    {"a field too many in an event", [](auto& L) { Line(L, kKey) = "K 65 0 0 0\n"; }, kKey, "more fields"},
    {"a light's state 3", [](auto& L) { Line(L, kKey) = "K 75 0 3\n"; }, kKey, "0 to 2"},
    {"a field too many in the header", [](auto& L) { SetField(L, kLight, 1, "0 0"); }, kLight, "more fields"},
    {"a checkpoint more than follow", [](auto& L) { SetField(L, kRoute, 14, "3"); }, kEvents,
     "\"checkpoint\""},
    {"a flight before the route", [](auto& L) { SetField(L, kRoute, 1, "-1"); }, kRoute, "not on the route"},
    {"more events than a demo holds",
     [](auto& L) { L.insert(L.begin() + kTicks - 1, 1'800'000, std::string("F\n")); }, kTicks + 1'800'000,
     "more events"},
    {"a digest too short", [](auto& L) { Line(L, kDigest) = "D 123\n"; }, kDigest, "digest"},
    {"a digest with a sign", [](auto& L) { Line(L, kDigest) = "D -123456789abcdef\n"; }, kDigest, "digest"},
    {"end with other ticks", [](auto& L) { Line(L, kEnd) = "end 6\n"; }, kEnd, "other ticks"},
    {"a line after the end", [](auto& L) { L.push_back("F\n"); }, kEnd + 1, "after the end"},
    {"a null byte among the events of a whole demo", [](auto& L) { Line(L, kKey)[2] = '\0'; }, kKey,
     "null byte"},
    {"null bytes, then a line, after the end", [](auto& L) { L.push_back(std::string(8, '\0') + "\nF\n"); },
     kEnd + 1, "null byte"},
    {"a seed without its draws", [](auto& L) { Line(L, kSeed) = "seed 4500\n"; }, kSeed, "missing"},
    {"more draws than a demo takes", [](auto& L) { SetField(L, kSeed, 2, "1000000001"); }, kSeed,
     "0 to 1000000000"},
    {"a start with random numbers drawn", [](auto& L) { SetField(L, kSeed, 2, "7"); }, kSeed, "afresh"},
    {"a minute of ticks without a frame", [](auto& L) { Line(L, kTicks) = "T 6001\n"; }, kTicks,
     "without a frame"},
    {"the last ticks without a digest", [](auto& L) { Line(L, kEnd) = "T\n", L.push_back("end 6\n"); },
     kEnd + 1, "no digest"},
    {"the fixed camera's distance missing", [](auto& L) { DropFields(L, kCamera, 1); }, kCamera, "missing"},
    {"a state cut before its route",
     [](auto& L) {
       const std::vector<std::string> State = StateLines();  // S, scene, 4 lights, target, camera, route, ...
       L.insert(L.end() - 1, State.begin(), State.begin() + 8);
     },
     kEnd + 8, "\"route\" expected"},
    {"a carriage return", [](auto& L) { Line(L, kTicks) = "T 5\r\n"; }, kTicks, "carriage return"},
    {"a null byte", [](auto& L) { Line(L, kClock)[6] = '\0'; }, kClock, "null byte"},
};

// Each damaged copy of Valid is refused, the message naming its line and saying why.
void ExpectEachRefused(const std::vector<std::string>& Valid, const std::vector<TDamage>& Damages) {
  for (const TDamage& Case : Damages) {
    std::vector<std::string> Lines = Valid;
    Case.Edit(Lines);
    try {
      ParseDemo(TextOf(Lines));
      ADD_FAILURE() << Case.What << ": read";
    } catch (const std::runtime_error& Error) {
      const std::string Message = Error.what();
      EXPECT_EQ(Message.rfind("line " + std::to_string(Case.Line) + ": ", 0), 0u)
          << Case.What << ": " << Message;
      EXPECT_NE(Message.find(Case.Word), std::string::npos) << Case.What << ": " << Message;
    }
  }
}

TEST(DemoFile, DamagedDemosAreRefusedNamingTheLine) {
  const std::vector<std::string> Valid = ValidLines();
  ASSERT_EQ(Line(Valid, kFirst), std::string(DemoFormatLine) + "\n");
  ASSERT_EQ(Line(Valid, kSeed), "seed 4500 0\n");
  ASSERT_EQ(Line(Valid, kEvents), "events\n");
  ASSERT_EQ(Line(Valid, kEnd), "end 5\n");
  ASSERT_EQ(Valid.size(), size_t(kEnd));
  ASSERT_NO_THROW(ParseDemo(TextOf(Valid)));
  ExpectEachRefused(Valid, kDamages);
}

// A demo whose text ends among its events (the program stopped, the disk ran full) is read up to its last
// digest, wherever the text ends: inside a line, a route record or a state, before the first digest; a text
// that ends in the header is no demo.
TEST(DemoFile, ADemoCutShortIsReadToItsLastDigest) {
  TSceneSnapshot S;
  S.Targets.resize(2);
  TRouteState Route;
  Route.Checkpoints.resize(3);
  Route.Checkpoints[1].Name = "gate";
  const auto Shared = [](auto Value) { return std::make_shared<const decltype(Value)>(Value); };
  const std::vector<TDemoEvent> Events = {Event(EKind::Ticks, 100),
                                          Event(EKind::Frame),
                                          Event(EKind::Digest),
                                          {.Kind = EKind::Route, .Route = Shared(Route)},
                                          Event(EKind::Ticks, 100),
                                          Event(EKind::KeyDown, 65),
                                          Event(EKind::Frame),
                                          Event(EKind::Digest),
                                          {.Kind = EKind::State, .State = Shared(S)},
                                          Event(EKind::Ticks, 37),
                                          Event(EKind::Frame)};
  const std::string Header = DemoHeaderText("test", 10, 2, S);
  std::string Text = Header;
  std::vector<size_t> Ends;  // where each event's lines end
  for (const TDemoEvent& E : Events) Ends.push_back((Text += DemoEventText(E)).size());
  for (size_t Cut = 0; Cut < Text.size(); ++Cut) {
    const std::string Cutted = Text.substr(0, Cut);
    if (Cut < Header.size()) {
      EXPECT_THROW(ParseDemo(Cutted), std::runtime_error) << Cut;
      EXPECT_THROW(ParseDemo(Cutted + std::string(64, '\0') + "\n"), std::runtime_error) << Cut;
      continue;
    }
    size_t Whole = 0, Ticks = 0;  // the events up to the last digest written whole, and their ticks
    for (size_t i = 0, T = 0; i < Events.size() && Ends[i] <= Cut; ++i) {
      if (Events[i].Kind == EKind::Ticks) T += size_t(Events[i].A);
      if (Events[i].Kind == EKind::Digest) Whole = i + 1, Ticks = T;
    }
    // Cut, or its end filled with null bytes as a machine that stopped may leave it: the same.
    for (const std::string& Ended : {Cutted, Cutted + std::string(64, '\0') + "\nT\n"}) {
      const TDemo Demo = ParseDemo(Ended);
      EXPECT_TRUE(Demo.CutShort) << Cut;
      EXPECT_EQ(Demo.Events.size(), Whole) << Cut;
      EXPECT_EQ(Demo.Ticks, int64_t(Ticks)) << Cut;
    }
  }
  const std::string Whole = Text + DemoEventText(Event(EKind::Digest)) + DemoEndText(237);
  EXPECT_FALSE(ParseDemo(Whole).CutShort);
  // A whole demo with a zero-filled tail after its end is whole.
  EXPECT_FALSE(ParseDemo(Whole + std::string(16, '\0') + "\n" + std::string(4, '\0')).CutShort);
}

// The valid demo as the first format wrote it: no random numbers drawn at the start, no fixed camera.
std::vector<std::string> Format1Lines() {
  std::vector<std::string> Lines = ValidLines();
  Line(Lines, kFirst) = std::string(DemoFormat1Line) + "\n";
  DropFields(Lines, kSeed, 1);
  DropFields(Lines, kCamera, 6);
  return Lines;
}

// Demos of the first format still play: they read as the same start with nothing drawn and the fixed
// camera at its start; what only the second format writes is refused in them.
TEST(DemoFile, TheFirstFormatIsStillRead) {
  const std::vector<std::string> Lines = Format1Lines();
  ASSERT_EQ(Line(Lines, kSeed), "seed 4500\n");
  const TDemo Old = ParseDemo(TextOf(Lines)), New = ParseDemo(TextOf(ValidLines()));
  EXPECT_EQ(Old.Format, 1);
  EXPECT_EQ(New.Format, 2);
  EXPECT_EQ(Old.Start.Seed, 4500u);
  EXPECT_EQ(Old.Start.Draws, 0u);
  EXPECT_EQ(Old.Start.Camera.Fixed.AngH, FixedStart.AngH);
  ExpectSame(New.Start, Old.Start);
  ASSERT_EQ(Old.Events.size(), New.Events.size());
  for (size_t i = 0; i < Old.Events.size(); ++i) ExpectSame(New.Events[i], Old.Events[i]);

  const std::vector<TDamage> kSecondFormatRecords = {
      {"draws at the start", [](auto& L) { Line(L, kSeed) = "seed 4500 0\n"; }, kSeed, "more fields"},
      {"a fixed camera", [](auto& L) { Line(L, kCamera) = Line(ValidLines(), kCamera); }, kCamera,
       "more fields"},
      {"a state among the events", [](auto& L) { L.insert(L.end() - 1, StateLines().front()); }, kEnd,
       "format 1"},
  };
  ExpectEachRefused(Lines, kSecondFormatRecords);
}

// The message of ReadDemoFile, or "" when it reads.
std::string ReadMessage(const std::string& FileName) {
  try {
    ReadDemoFile(FileName);
  } catch (const std::runtime_error& Error) {
    return Error.what();
  }
  return "";
}

TEST(DemoFile, FileIsReadOrRefusedNamingIt) {
  TemporaryFolder Folder;
  const std::string Good = Folder.File("good.vdemo"), Damaged = Folder.File("damaged.vdemo");
  const std::string Text = TextOf(ValidLines());
  WriteBytes(Good, Text);
  WriteBytes(Damaged, Text + "F\n");
  EXPECT_EQ(ReadDemoFile(Good).Events.size(), 4u);
  EXPECT_EQ(ReadMessage(Damaged),
            "The demo \"" + Damaged + "\" cannot be read: line 22: a line after the end");

  // Too large: refused by its size, before a byte is read (it would read as one line cut short).
  const std::string Large = Folder.File("large.vdemo");
  WriteBytes(Large, "");
  ASSERT_EQ(::truncate(Large.c_str(), off_t(MaxDemoBytes) + 1), 0);
  const std::pair<std::string, std::string> kRefused[] = {
      {Large, "larger than 64 MB"},
      {Folder.Path(), "directory"},
      {Folder.File("missing.vdemo"), "No such file"},
  };
  for (const auto& [FileName, Why] : kRefused) {
    const std::string Message = ReadMessage(FileName);
    EXPECT_NE(Message.find("\"" + FileName + "\""), std::string::npos) << Message;
    EXPECT_NE(Message.find(Why), std::string::npos) << Message;
  }
}

TEST(DemoFile, DemoFileNamesEndInTheExtensionInAnyCase) {
  const std::pair<const char*, bool> kNames[] = {
      {"a.vdemo", true},      {"/x/Flight.VDemo", true}, {".vdemo", false},
      {"a.vdemo.txt", false}, {"avdemo", false},
  };
  for (const auto& [Name, IsDemo] : kNames) EXPECT_EQ(IsDemoFileName(Name), IsDemo) << Name;
}

}  // namespace

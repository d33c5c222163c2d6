#include "demo/DemoFile.h"

#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <stdexcept>
#include <string_view>

#include "platform/TextLinesFile.h"

namespace {
// What a demo may hold at most, so that a damaged or hostile file cannot ask for memory without end.
constexpr size_t MaxTargets = 64;  // the particles: the scene's own MaxParticles
// A route file of 16 MB holds at most about 900 000 checkpoints.
constexpr size_t MaxCheckpoints = 1'000'000;
// A route file's label has no limit of its own but the file's size.
constexpr size_t MaxNameBytes = MaxTextFileBytes;

// The largest magnitude a demo's numbers may have, a route file's too: a larger value could overflow the
// whole numbers the scene makes of its positions and angles.
constexpr double MaxMagnitude = MaxSceneMagnitude;
// The random numbers drawn before a state: a generator is put back by drawing as many again, a few
// seconds for the most. A demo's start draws none: its numbers start afresh.
constexpr int64_t MaxDraws = 1'000'000'000;
// The same for the steering's whole numbers: speeds, mouse places, particles' lives.
constexpr int32_t MaxWhole = 1'000'000;

// Writes the fields of a record: numbers in their shortest form that reads back exactly, in any locale;
// flags as 0/1.
class TFieldWriter {
 public:
  explicit TFieldWriter(std::string& Out) : FOut(Out) {}
  static constexpr int Format = 2;
  void operator()(const char*, double& V) { Append(V); }
  void operator()(const char*, float& V) { Append(V); }
  void operator()(const char*, int32_t& V) { Append(V); }
  void operator()(const char*, uint32_t& V) { Append(V); }
  void operator()(const char*, uint64_t& V) { Append(V); }
  void operator()(const char*, bool& V) { FOut += V ? " 1" : " 0"; }
  void operator()(const char*, TVertex& V) {
    Append(V.X);
    Append(V.Y);
    Append(V.Z);
  }
  template <typename T>
  void Bounded(const char*, T& V, T, T) {
    Append(V);
  }

 private:
  template <typename T>
  void Append(T V) {
    char Text[40];
    const auto Result = std::to_chars(Text, Text + sizeof Text, V);
    FOut += ' ';
    FOut.append(Text, Result.ptr);
  }
  std::string& FOut;
};

// Reads the fields of a record in the order they were written; any that is missing, not a number, not
// finite or out of its type's range throws.
class TFieldReader {
 public:
  TFieldReader(const std::string& Line, size_t From, int Format = 2)
      : Format(Format), FLine(Line), FAt(From) {}
  const int Format;  // of the demo read
  void operator()(const char*, double& V) { V = Number<double>(-MaxMagnitude, MaxMagnitude); }
  void operator()(const char*, float& V) { V = Number<float>(-MaxMagnitude, MaxMagnitude); }
  void Bounded(const char*, double& V, double Low, double High) { V = Number<double>(Low, High); }
  void Bounded(const char*, int32_t& V, int32_t Low, int32_t High) { V = int32_t(Whole(Low, High)); }
  void operator()(const char*, int32_t& V) { V = int32_t(Whole(INT32_MIN, INT32_MAX)); }
  void operator()(const char*, uint32_t& V) { V = uint32_t(Whole(0, UINT32_MAX)); }
  void operator()(const char*, uint64_t& V) { V = uint64_t(Whole(0, INT64_MAX)); }
  void operator()(const char*, bool& V) { V = Whole(0, 1) == 1; }
  void operator()(const char* Name, TVertex& V) {
    (*this)(Name, V.X);
    (*this)(Name, V.Y);
    (*this)(Name, V.Z);
  }
  int64_t Whole(int64_t Low, int64_t High) {
    const std::string Field = Next();
    int64_t V = 0;
    const auto [End, Error] = std::from_chars(Field.data(), Field.data() + Field.size(), V);
    if (Error != std::errc() || End != Field.data() + Field.size() || V < Low || V > High)
      throw std::runtime_error("'" + Field + "' is not a whole number from " + std::to_string(Low) + " to " +
                               std::to_string(High));
    return V;
  }
  uint64_t Hex() {
    const std::string Field = Next();
    uint64_t V = 0;
    const auto [End, Error] = std::from_chars(Field.data(), Field.data() + Field.size(), V, 16);
    if (Field.size() != 16 || Field.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos ||
        Error != std::errc() || End != Field.data() + Field.size())
      throw std::runtime_error("'" + Field + "' is not a digest of 16 hexadecimal digits");
    return V;
  }
  // The rest of the line after one blank, as it stands (a checkpoint's name).
  std::string Rest() {
    if (FAt >= FLine.size()) return {};
    std::string Text = FLine.substr(FAt + 1);
    FAt = FLine.size();
    return Text;
  }
  bool AtEnd() const { return FAt >= FLine.size(); }
  void ExpectEnd() const {
    if (!AtEnd()) throw std::runtime_error("more fields than the record holds");
  }

 private:
  template <typename T>
  T Number(double Low, double High) {
    const std::string Field = Next();
    T V = 0;
    const auto [End, Error] = std::from_chars(Field.data(), Field.data() + Field.size(), V);
    if (Error != std::errc() || End != Field.data() + Field.size() || !std::isfinite(V) || V < Low ||
        V > High)
      throw std::runtime_error("'" + Field + "' is not a number from " + Shortest(Low) + " to " +
                               Shortest(High));
    return V;
  }
  static std::string Shortest(double V) {
    char Text[40];
    return std::string(Text, std::to_chars(Text, Text + sizeof Text, V).ptr);
  }
  std::string Next() {
    if (FAt >= FLine.size() || FLine[FAt] != ' ') throw std::runtime_error("a field is missing");
    const size_t Start = FAt + 1, End = FLine.find(' ', Start);
    FAt = End == std::string::npos ? FLine.size() : End;
    return FLine.substr(Start, FAt - Start);
  }
  const std::string& FLine;
  size_t FAt;
};

// Each record's fields with their names, once for writing, reading, the digest and the naming of a
// difference.
template <typename IO>
void Fields(IO& F, TLightState& L) {
  static constexpr const char* Position[] = {"position, x", "position, y", "position, z", "position, w"};
  static constexpr const char* Direction[] = {"direction, x", "direction, y", "direction, z"};
  static constexpr const char* Specular[] = {"specular red", "specular green", "specular blue"};
  static constexpr const char* Diffuse[] = {"diffuse red", "diffuse green", "diffuse blue"};
  static constexpr const char* Ambient[] = {"ambient red", "ambient green", "ambient blue"};
  F("switch", L.On);
  for (int i = 0; i < 4; ++i) F(Position[i], L.Position[i]);
  for (int i = 0; i < 3; ++i) F(Direction[i], L.Direction[i]);
  for (int i = 0; i < 3; ++i) F(Specular[i], L.Specular[i]);
  for (int i = 0; i < 3; ++i) F(Diffuse[i], L.Diffuse[i]);
  for (int i = 0; i < 3; ++i) F(Ambient[i], L.Ambient[i]);
}

template <typename IO>
void Fields(IO& F, TTargetState& T) {
  F("position", T.Pos);
  F("motion", T.Del);
  F("gravity", T.Gra);
  F("points", T.Points);
}

template <typename IO>
void Fields(IO& F, TEff& P) {
  int32_t Kind = int32_t(P.Kind), Par = P.Par;
  F("kind", Kind);
  F("position", P.Pos);
  F("motion", P.Del);
  F("turn", P.Rot.Ang);
  F("turn's axis, x", P.Rot.X);
  F("turn's axis, y", P.Rot.Y);
  F("turn's axis, z", P.Rot.Z);
  F("red", P.Col.R);
  F("green", P.Col.G);
  F("blue", P.Col.B);
  F("opacity", P.Col.A);
  F("tag", Par);
  // A life of 0 or less would make the light that follows a fireball or a shot 0/0.
  F.Bounded("life", P.MaxLife, 1, MaxWhole);
  // A living particle's life left never falls below 0 (a shot that hit, the particles paused).
  F.Bounded("life left", P.CurLife, 0, MaxWhole);
  if (Kind < int32_t(TParticleKind::Fireball) || Kind > int32_t(TParticleKind::Lightning))
    throw std::runtime_error("particle kind " + std::to_string(Kind) + " is not one of 1 to 5");
  if (Par < 0 || Par > 255) throw std::runtime_error("a particle's tag is not 0 to 255");
  P.Kind = TParticleKind(Kind);
  P.Par = uint8_t(Par);
}

// A joystick reading as the steering makes it: levers and rudder -0.5..0.5, the throttle 0..1.
template <typename IO>
void Fields(IO& F, TJoyReading& J) {
  F.Bounded("lever x", J.X, -0.5, 0.5);
  F.Bounded("lever y", J.Y, -0.5, 0.5);
  bool HasZ = J.Z.has_value(), HasR = J.R.has_value();
  double Z = J.Z.value_or(0), R = J.R.value_or(0);
  F("throttle present", HasZ);
  F.Bounded("throttle", Z, 0.0, 1.0);
  F("rudder present", HasR);
  F.Bounded("rudder", R, -0.5, 0.5);
  F("buttons", J.Buttons);
  F("hat", J.POV);
  J.Z = HasZ ? std::optional<double>(Z) : std::nullopt;
  J.R = HasR ? std::optional<double>(R) : std::nullopt;
}

template <typename IO>
void Fields(IO& F, TCameraState& C) {
  F("position", C.Src);
  F("aim", C.Dst);
  F("middle", C.Mdl);
  F("direction", C.Dir);
  F("tilt", C.AngV);
  F("heading", C.AngH);
  F("aim's distance", C.Dist);
  F.Bounded("forward speed", C.VelFw, -MaxWhole, MaxWhole);
  F.Bounded("sideways speed", C.VelLt, -MaxWhole, MaxWhole);
  F.Bounded("climbing speed", C.VelVt, -MaxWhole, MaxWhole);
  F("Up key", C.KeyUp);
  F("Down key", C.KeyDw);
  F("Left key", C.KeyLf);
  F("Right key", C.KeyRg);
  F("mouse drag", C.TrackMouse);
  F.Bounded("mouse x", C.MouX, -MaxWhole, MaxWhole);
  F.Bounded("mouse y", C.MouY, -MaxWhole, MaxWhole);
  F.Bounded("mouse z", C.MouZ, -MaxWhole, MaxWhole);
  F.Bounded("joystick lever x", C.JoyX, -0.5, 0.5);
  F.Bounded("joystick lever y", C.JoyY, -0.5, 0.5);
  F.Bounded("joystick throttle", C.JoyZ, 0.0, 1.0);
  F.Bounded("joystick rudder", C.JoyR, -0.5, 0.5);
  F("joystick button 1", C.Button1);
  F("joystick button 2", C.Button2);
  F("view from the fixed camera", C.FixedCam);
  F("joystick switch", C.JoyEnabled);
  F("shot's position", C.Pose.Src);
  F("shot's direction", C.Pose.Dir);
  if (F.Format < 2) return;
  F("fixed camera's position", C.Fixed.Src);
  F("fixed camera's tilt", C.Fixed.AngV);
  F("fixed camera's heading", C.Fixed.AngH);
  F("fixed camera's distance", C.Fixed.Dist);
}

template <typename IO>
void Fields(IO& F, TRouteState& R) {
  F("checkpoint flown to", R.Ptr);
  F("flight's motion", R.RteSrcMod);
  F("flight's aim", R.RteDst);
  F("flight's aim's motion", R.RteDstMod);
  F("loaded", R.Loaded);
  F("flight", R.Playing);
  F("display", R.Display);
}

template <typename IO>
void Fields(IO& F, TRteInfo& P) {
  F("position", P.Src);
  F("aim", P.Dst);
  F("heading", P.AngH);
  F("tilt", P.AngV);
}

template <typename IO>
void Fields(IO& F, TSceneSnapshot& S) {
  F("shots left", S.Shots);
  F("joystick button 1's count", S.Btn1Cnt);
  F("joystick button 2's count", S.Btn2Cnt);
  F("particles' step count", S.EffectFreeCnt);
  F("room's frame count", S.LandFreeCnt);
  F("cube's angle", S.CubeCnt);
  F("targets' pause", S.WorkPause);
  F("particles' pause", S.EffectPause);
  F("room's pause", S.LandPause);
  F("gravity", S.GFloor);
  F("sight", S.ShowSight);
  F("wire frame", S.WireFrame);
  F("hint's end", S.HintDone);
}

// Every value of a record as its line writes them: Each(Record, Name, Axis, Value), Record naming
// the record ("target 3", "" for the scene's own), Axis a vertex's ('x', 'y', 'z') or '\0', Value as a
// double (every field's value is one exactly).
template <typename Each>
class TValueWalker {
 public:
  explicit TValueWalker(Each& E) : FEach(E) {}
  static constexpr int Format = 2;
  std::string Record;
  template <typename T>
  void operator()(const char* Name, T& V) {
    FEach(Record, Name, '\0', double(V));
  }
  void operator()(const char* Name, TVertex& V) {
    FEach(Record, Name, 'x', V.X);
    FEach(Record, Name, 'y', V.Y);
    FEach(Record, Name, 'z', V.Z);
  }
  template <typename T>
  void Bounded(const char* Name, T& V, T, T) {
    (*this)(Name, V);
  }

 private:
  Each& FEach;
};

// Walks the state, what a difference most likely starts from first: the targets, the particles, the
// camera and its route, the lights, the scene's own fields, the random numbers. The counts of the lists
// come before their records.
template <typename Each>
void WalkState(const TSceneSnapshot& State, Each&& E) {
  TSceneSnapshot S = State;
  TValueWalker<Each> W(E);
  uint64_t Count = S.Targets.size();
  W("targets", Count);
  for (size_t i = 0; i < S.Targets.size(); ++i) {
    W.Record = "target " + std::to_string(i + 1);
    Fields(W, S.Targets[i]);
  }
  W.Record.clear();
  Count = S.Particles.size();
  W("particles", Count);
  for (size_t i = 0; i < S.Particles.size(); ++i) {
    W.Record = "particle " + std::to_string(i + 1);
    Fields(W, S.Particles[i]);
  }
  W.Record = "the camera";
  Fields(W, S.Camera);
  W.Record = "the route";
  Fields(W, S.Camera.Route);
  Count = S.Camera.Route.Checkpoints.size();
  W("checkpoints", Count);
  for (size_t i = 0; i < S.Camera.Route.Checkpoints.size(); ++i) {
    W.Record = "checkpoint " + std::to_string(i + 1);
    Fields(W, S.Camera.Route.Checkpoints[i]);
  }
  static constexpr const char* Lights[DemoLights] = {"the room light", "the camera light", "the shot light",
                                                     "the fire light"};
  for (int i = 0; i < DemoLights; ++i) {
    W.Record = Lights[i];
    Fields(W, S.Lights[i]);
  }
  W.Record.clear();
  Fields(W, S);
  W("random numbers' seed", S.Seed);
  W("random numbers drawn", S.Draws);
}

template <typename T>
std::string Line(const char* Tag, T& Record) {
  std::string Text = Tag;
  TFieldWriter Writer(Text);
  Fields(Writer, Record);
  return Text + '\n';
}

std::string ShortestText(double V) {
  char Text[40];
  return std::string(Text, std::to_chars(Text, Text + sizeof Text, V).ptr);
}

std::string RouteText(const char* Tag, const TRouteState& Route) {
  TRouteState Copy = Route;
  std::string Text = Line(Tag, Copy);
  Text.pop_back();
  Text += ' ' + std::to_string(Route.Checkpoints.size()) + '\n';
  for (TRteInfo P : Route.Checkpoints) {
    std::string Point = Line("checkpoint", P);
    Point.pop_back();
    Text += Point + ' ' + P.Name + '\n';
  }
  return Text;
}

// A state's lines: "<Tag> seed draws", the scene, the lights, targets, particles, camera and route.
std::string StateText(const char* Tag, const TSceneSnapshot& State) {
  TSceneSnapshot S = State;
  std::string Text = std::string(Tag) + ' ' + std::to_string(S.Seed) + ' ' + std::to_string(S.Draws) + '\n';
  Text += Line("scene", S);
  for (int i = 0; i < DemoLights; ++i) Text += Line("light", S.Lights[i]);
  for (TTargetState& T : S.Targets) Text += Line("target", T);
  for (TEff& P : S.Particles) Text += Line("particle", P);
  Text += Line("camera", S.Camera);
  return Text + RouteText("route", S.Camera.Route);
}

// The text ran out before the demo's end: a recording cut short (the program stopped, the disk full).
struct TTextEnds : std::runtime_error {
  TTextEnds() : std::runtime_error("the demo ends here, cut short") {}
};

// The lines of a text, each without its end; a last line without an end is no line (the demo was cut).
class TLines {
 public:
  explicit TLines(const std::string& Text) : FText(Text) {}
  // The next line; throws TTextEnds at the end of the text.
  const std::string& Next() {
    const size_t End = FText.find('\n', FAt);
    if (End == std::string::npos) {
      ++FNumber;
      throw TTextEnds();
    }
    FLine.assign(FText, FAt, End - FAt);
    FAt = End + 1;
    ++FNumber;
    // A machine that stopped while a demo was written may leave the file's end filled with null bytes;
    // with a whole demo's end after them, they are damage.
    if (NullEndsText && FLine.find('\0') != std::string::npos &&
        FText.find("\nend ", FAt - 1) == std::string::npos)
      throw TTextEnds();
    if (FLine.find('\r') != std::string::npos || FLine.find('\0') != std::string::npos)
      throw std::runtime_error("a carriage return or a null byte in the line");
    return FLine;
  }
  // Among the events: a null byte is where the text that was written ends.
  bool NullEndsText = false;
  bool AtEnd() const { return FAt >= FText.size(); }
  // Whether all that is left is null bytes and line ends: the file's end, filled by a machine that stopped.
  bool OnlyNullsLeft() const {
    return FText.find_first_not_of(std::string_view("\0\n", 2), FAt) == std::string::npos;
  }
  size_t Number() const { return FNumber; }

 private:
  const std::string& FText;
  size_t FAt = 0, FNumber = 0;
  std::string FLine;
};

// A line "<Tag> fields...": the reader of its fields; throws when the tag differs.
TFieldReader Expect(const std::string& Line, const std::string& Tag, int Format = 2) {
  if (Line.compare(0, Tag.size(), Tag) != 0 || (Line.size() > Tag.size() && Line[Tag.size()] != ' '))
    throw std::runtime_error("\"" + Tag + "\" expected");
  return TFieldReader(Line, Tag.size(), Format);
}

template <typename T>
void ReadRecord(const std::string& Line, const std::string& Tag, T& Record, int Format = 2) {
  TFieldReader Reader = Expect(Line, Tag, Format);
  Fields(Reader, Record);
  Reader.ExpectEnd();
}

TRouteState ReadRoute(TLines& Lines, const std::string& First, const std::string& Tag) {
  TRouteState Route;
  TFieldReader Reader = Expect(First, Tag);
  Fields(Reader, Route);
  const size_t Count = size_t(Reader.Whole(0, MaxCheckpoints));
  Reader.ExpectEnd();
  // A flight may stand past the route's end (it starts over from there), never before its start.
  if (Route.Ptr < 0)
    throw std::runtime_error("the flight's checkpoint " + std::to_string(Route.Ptr) + " is not on the route");
  Route.Checkpoints.reserve(Count);
  for (size_t i = 0; i < Count; ++i) {
    TRteInfo P;
    TFieldReader Point = Expect(Lines.Next(), "checkpoint");
    Fields(Point, P);
    P.Name = Point.Rest();
    if (P.Name.size() > MaxNameBytes) throw std::runtime_error("a checkpoint's name is too long");
    Route.Checkpoints.push_back(std::move(P));
  }
  return Route;
}

// A state's lines after its first, "<Tag> seed [draws]" (format 1 draws none before its start).
TSceneSnapshot ReadState(TLines& Lines, const std::string& First, const char* Tag, int Format) {
  TSceneSnapshot S;
  {
    TFieldReader Random = Expect(First, Tag, Format);
    Random("seed", S.Seed);
    if (Format >= 2) S.Draws = uint64_t(Random.Whole(0, MaxDraws));
    Random.ExpectEnd();
    if (std::string(Tag) == "seed" && S.Draws != 0)
      throw std::runtime_error("the start's random numbers are not drawn afresh");
  }
  ReadRecord(Lines.Next(), "scene", S, Format);
  for (int i = 0; i < DemoLights; ++i) ReadRecord(Lines.Next(), "light", S.Lights[i], Format);
  std::string Next = Lines.Next();
  for (; Next.rfind("target", 0) == 0; Next = Lines.Next()) {
    if (S.Targets.size() == MaxTargets) throw std::runtime_error("more targets than a scene holds");
    ReadRecord(Next, "target", S.Targets.emplace_back(), Format);
  }
  for (; Next.rfind("particle", 0) == 0; Next = Lines.Next()) {
    if (S.Particles.size() == MaxParticles) throw std::runtime_error("more particles than a demo may hold");
    TEff& P = S.Particles.emplace_back();
    ReadRecord(Next, "particle", P, Format);
    // The light that follows a fireball or a shot is its colour times the part of its life left.
    if (P.CurLife > P.MaxLife) throw std::runtime_error("a particle with more life left than its life");
  }
  ReadRecord(Next, "camera", S.Camera, Format);
  S.Camera.Route = ReadRoute(Lines, Lines.Next(), "route");
  return S;
}

TDemoEvent ReadEvent(TLines& Lines, const std::string& Text, TJoyReading& LastJoy, int Format) {
  using EKind = TDemoEvent::EKind;
  TDemoEvent Event;
  if (Text.empty()) throw std::runtime_error("an empty line");
  TFieldReader Reader(Text, 1);
  switch (Text[0]) {
    case 'T':
      Event.Kind = EKind::Ticks;
      Event.A = Reader.AtEnd() ? 1 : int32_t(Reader.Whole(1, 1'000'000));
      break;
    case 'F':
      Event.Kind = EKind::Frame;
      break;
    case 'K':
    case 'U':
      Event.Kind = Text[0] == 'K' ? EKind::KeyDown : EKind::KeyUp;
      Event.A = int32_t(Reader.Whole(1, 0xFFFF));
      Event.B = int32_t(Reader.Whole(0, 0xFFFF));
      if (Event.Kind == EKind::KeyDown) Event.C = int32_t(Reader.Whole(0, 2));
      break;
    case 'M':
    case 'V':
      Event.Kind = Text[0] == 'M' ? EKind::MouseDown : EKind::MouseMove;
      Event.A = int32_t(Reader.Whole(-1'000'000, 1'000'000));
      Event.B = int32_t(Reader.Whole(-1'000'000, 1'000'000));
      Event.C = int32_t(Reader.Whole(0, 0xFFFF));
      break;
    case 'R':
      Event.Kind = EKind::MouseUp;
      Event.C = int32_t(Reader.Whole(0, 0xFFFF));
      break;
    case 'W':
      Event.Kind = EKind::Wheel;
      Event.A = int32_t(Reader.Whole(-1'000'000, 1'000'000));
      break;
    case 'J':
      Event.Kind = EKind::Joystick;
      if (!Reader.AtEnd()) Fields(Reader, LastJoy);
      Event.Joy = LastJoy;
      break;
    case 'L':
      Event.Kind = EKind::Route;
      Event.Route = std::make_shared<const TRouteState>(ReadRoute(Lines, Text, "L"));
      return Event;
    case 'D':
      Event.Kind = EKind::Digest;
      Event.Digest = Reader.Hex();
      break;
    case 'S':
      if (Format < 2) throw std::runtime_error("\"S\" is not a record of a demo of format 1");
      Event.Kind = EKind::State;
      Event.State = std::make_shared<const TSceneSnapshot>(ReadState(Lines, Text, "S", Format));
      return Event;
    default:
      throw std::runtime_error("\"" + Text.substr(0, 20) + "\" is not a record of a demo");
  }
  if (Text.size() > 1 && Text[1] != ' ')
    throw std::runtime_error("\"" + Text.substr(0, 20) + "\" is not a record of a demo");
  Reader.ExpectEnd();
  return Event;
}
}  // namespace

uint32_t TicksPerDigest(uint32_t TickMs) {
  return std::max<uint32_t>(1, 1000 / std::max<uint32_t>(1, TickMs));
}

std::string DemoClockText(int64_t Ticks, uint32_t TickMs) {
  const int64_t Seconds = std::max<int64_t>(0, Ticks) * TickMs / 1000;
  char Text[32];
  std::snprintf(Text, sizeof Text, "%lld:%02lld", (long long)(Seconds / 60), (long long)(Seconds % 60));
  return Text;
}

std::string DemoHeaderText(const std::string& Program, uint32_t TickMs, uint32_t FrameDiv,
                           const TSceneSnapshot& Start) {
  std::string Text = std::string(DemoFormatLine) + '\n';
  Text += "program " + Program + '\n';
  Text += "clock " + std::to_string(TickMs) + ' ' + std::to_string(FrameDiv) + '\n';
  return Text + StateText("seed", Start) + "events\n";
}

uint64_t StateDigest(const TSceneSnapshot& State) {
  uint64_t Hash = 0xcbf29ce484222325ull;
  WalkState(State, [&Hash](const std::string&, const char*, char, double Value) {
    uint64_t Bits = 0;
    std::memcpy(&Bits, &Value, sizeof Bits);
    for (int i = 0; i < 8; ++i) Hash = (Hash ^ ((Bits >> (8 * i)) & 0xFF)) * 0x100000001b3ull;
  });
  return Hash;
}

std::string FirstDifference(const TSceneSnapshot& Recorded, const TSceneSnapshot& Now) {
  struct TValue {
    std::string Record;
    const char* Name;
    char Axis;
    double Value;
  };
  std::vector<TValue> Values;
  WalkState(Recorded, [&Values](const std::string& Record, const char* Name, char Axis, double Value) {
    Values.push_back({Record, Name, Axis, Value});
  });
  size_t At = 0;
  std::string Found;
  WalkState(Now, [&](const std::string& Record, const char* Name, char Axis, double Value) {
    if (!Found.empty() || At >= Values.size()) return;
    const TValue& Then = Values[At++];
    // Bit for bit: -0 and 0 are other states too, as they may divide differently.
    if (std::memcmp(&Then.Value, &Value, sizeof Value) == 0) return;
    Found = (Record.empty() ? "the " : Record + "'s ") + Name + (Axis ? std::string(", ") + Axis : "") + " " +
            ShortestText(Then.Value) + " recorded, " + ShortestText(Value) + " now";
  });
  return Found;
}

std::string DemoEventText(const TDemoEvent& Event) {
  using EKind = TDemoEvent::EKind;
  char Text[160];
  switch (Event.Kind) {
    case EKind::Ticks:
      if (Event.A == 1) return "T\n";
      std::snprintf(Text, sizeof Text, "T %d\n", Event.A);
      return Text;
    case EKind::Frame:
      return "F\n";
    case EKind::KeyDown:
    case EKind::KeyUp:
      if (Event.Kind == EKind::KeyDown)
        std::snprintf(Text, sizeof Text, "K %d %d %d\n", Event.A, Event.B, Event.C);
      else
        std::snprintf(Text, sizeof Text, "U %d %d\n", Event.A, Event.B);
      return Text;
    case EKind::MouseDown:
    case EKind::MouseMove:
      std::snprintf(Text, sizeof Text, "%c %d %d %d\n", Event.Kind == EKind::MouseDown ? 'M' : 'V', Event.A,
                    Event.B, Event.C);
      return Text;
    case EKind::MouseUp:
      std::snprintf(Text, sizeof Text, "R %d\n", Event.C);
      return Text;
    case EKind::Wheel:
      std::snprintf(Text, sizeof Text, "W %d\n", Event.A);
      return Text;
    case EKind::Joystick: {
      std::string Line = "J";
      TFieldWriter Writer(Line);
      TJoyReading Joy = Event.Joy;
      Fields(Writer, Joy);
      return Line + '\n';
    }
    case EKind::Route:
      return Event.Route ? RouteText("L", *Event.Route) : std::string();
    case EKind::Digest:
      std::snprintf(Text, sizeof Text, "D %016" PRIx64 "\n", Event.Digest);
      return Text;
    case EKind::State:
      return Event.State ? StateText("S", *Event.State) : std::string();
  }
  return {};
}

std::string DemoEndText(int64_t Ticks) {
  return "end " + std::to_string(Ticks) + '\n';
}

TDemo ParseDemo(const std::string& Text) {
  TLines Lines(Text);
  try {
    TDemo Demo;
    const std::string& First = Lines.Next();
    if (First == DemoFormatLine) {
      Demo.Format = 2;
    } else if (First == DemoFormat1Line) {
      Demo.Format = 1;
    } else {
      if (Text.rfind("Virelune demo ", 0) == 0)
        throw std::runtime_error("a demo of another version of the format");
      throw std::runtime_error("not a demo (the first line is not \"" + std::string(DemoFormatLine) + "\")");
    }
    Demo.Program = Expect(Lines.Next(), "program").Rest();
    {
      TFieldReader Clock = Expect(Lines.Next(), "clock");
      Demo.TickMs = uint32_t(Clock.Whole(1, 1000));
      Demo.FrameDiv = uint32_t(Clock.Whole(1, 100));
      Clock.ExpectEnd();
    }
    Demo.Start = ReadState(Lines, Lines.Next(), "seed", Demo.Format);
    if (Lines.Next() != "events") throw std::runtime_error("\"events\" expected");
    Lines.NullEndsText = true;
    // Ticks are bounded in all, between two frames (where the dead particles go) and between two digests,
    // so that checking a demo ends in the time its length says; a whole demo ends on its last digest.
    const int64_t TicksPerSecond = std::max<int64_t>(1, 1000 / Demo.TickMs);
    int64_t SinceFrame = 0, SinceDigest = 0;

    TJoyReading LastJoy;
    // Where the events stood at the last digest: a demo cut short plays to there.
    size_t EventsAtDigest = 0;
    int64_t TicksAtDigest = 0;
    try {
      for (;;) {
        const std::string& Line = Lines.Next();
        if (Line.rfind("end", 0) == 0) {
          TFieldReader End = Expect(Line, "end");
          if (End.Whole(0, INT64_MAX) != Demo.Ticks)
            throw std::runtime_error("the end counts other ticks than the events hold");
          End.ExpectEnd();
          break;
        }
        if (Demo.Events.size() == MaxDemoEvents) throw std::runtime_error("more events than a demo may hold");
        TDemoEvent Event = ReadEvent(Lines, Line, LastJoy, Demo.Format);
        if (Event.Kind == TDemoEvent::EKind::Ticks) {
          Demo.Ticks += Event.A;
          SinceFrame += Event.A;
          SinceDigest += Event.A;
          if (Demo.Ticks > MaxDemoSeconds * TicksPerSecond)
            throw std::runtime_error("more ticks than a demo may hold");
          if (SinceFrame > MaxSecondsWithoutFrame * TicksPerSecond)
            throw std::runtime_error("a minute of ticks without a frame");
          if (SinceDigest > MaxSecondsWithoutFrame * TicksPerSecond)
            throw std::runtime_error("a minute of ticks without a digest");
        }
        if (Event.Kind == TDemoEvent::EKind::Frame) SinceFrame = 0;
        const bool IsDigest = Event.Kind == TDemoEvent::EKind::Digest;
        Demo.Events.push_back(std::move(Event));
        if (IsDigest) {
          SinceDigest = 0;
          EventsAtDigest = Demo.Events.size();
          TicksAtDigest = Demo.Ticks;
        }
      }
    } catch (const TTextEnds&) {
      // Everything up to the last digest was written whole and is checked as it plays; what came after it
      // is dropped, a line cut in two among it.
      Demo.Events.resize(EventsAtDigest);
      Demo.Ticks = TicksAtDigest;
      Demo.CutShort = true;
      return Demo;
    }
    if (SinceDigest > 0) throw std::runtime_error("the last ticks have no digest");
    if (!Lines.OnlyNullsLeft()) {
      Lines.NullEndsText = false;
      Lines.Next();
      throw std::runtime_error("a line after the end");
    }
    return Demo;
  } catch (const std::runtime_error& Error) {
    throw std::runtime_error("line " + std::to_string(Lines.Number()) + ": " + Error.what());
  }
}

bool IsDemoFileName(const std::string& FileName) {
  const size_t N = sizeof DemoExtension - 1;
  if (FileName.size() <= N) return false;
  for (size_t i = 0; i < N; ++i)
    if (std::tolower(static_cast<unsigned char>(FileName[FileName.size() - N + i])) != DemoExtension[i])
      return false;
  return true;
}

TDemo ReadDemoFile(const std::string& FileName) {
  std::string Text;
  try {
    Text = ReadFileBytes(FileName, MaxDemoBytes);
  } catch (const std::exception& Error) {
    throw std::runtime_error(Error.what());
  }
  try {
    return ParseDemo(Text);
  } catch (const std::exception& Error) {
    throw std::runtime_error("The demo \"" + FileName + "\" cannot be read: " + Error.what());
  }
}

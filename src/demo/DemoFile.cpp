#include "demo/DemoFile.h"

#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>

#include "platform/TextLinesFile.h"

namespace {
// What a demo may hold at most, so that a damaged or hostile file cannot ask for memory without end.
constexpr size_t MaxTargets = 64, MaxParticles = 200000;
// A route file of 16 MB holds at most about 900 000 checkpoints.
constexpr size_t MaxCheckpoints = 1'000'000;
// A route file's label has no limit of its own but the file's size.
constexpr size_t MaxNameBytes = MaxTextFileBytes;

// The largest magnitude a demo's numbers may have: the room spans a few thousand units; a larger value
// could overflow the whole numbers the scene makes of its positions and angles.
constexpr double MaxMagnitude = 1e15;
// The same for the steering's whole numbers: speeds, mouse places, particles' lives.
constexpr int32_t MaxWhole = 1'000'000;

// Writes the fields of a record: numbers in their shortest form that reads back exactly, in any locale;
// flags as 0/1.
class TFieldWriter {
 public:
  explicit TFieldWriter(std::string& Out) : FOut(Out) {}
  void operator()(double& V) { Append(V); }
  void operator()(float& V) { Append(V); }
  void operator()(int32_t& V) { Append(V); }
  void operator()(uint32_t& V) { Append(V); }
  void operator()(bool& V) { FOut += V ? " 1" : " 0"; }
  void operator()(TVertex& V) {
    (*this)(V.X);
    (*this)(V.Y);
    (*this)(V.Z);
  }
  template <typename T>
  void Bounded(T& V, T, T) {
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
  explicit TFieldReader(const std::string& Line, size_t From) : FLine(Line), FAt(From) {}
  void operator()(double& V) { V = Number<double>(-MaxMagnitude, MaxMagnitude); }
  void operator()(float& V) { V = Number<float>(-MaxMagnitude, MaxMagnitude); }
  void Bounded(double& V, double Low, double High) { V = Number<double>(Low, High); }
  void Bounded(int32_t& V, int32_t Low, int32_t High) { V = int32_t(Whole(Low, High)); }
  void operator()(int32_t& V) { V = int32_t(Whole(INT32_MIN, INT32_MAX)); }
  void operator()(uint32_t& V) { V = uint32_t(Whole(0, UINT32_MAX)); }
  void operator()(bool& V) { V = Whole(0, 1) == 1; }
  void operator()(TVertex& V) {
    (*this)(V.X);
    (*this)(V.Y);
    (*this)(V.Z);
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

// Each record's fields, once for both directions.
template <typename IO>
void Fields(IO& F, TLightState& L) {
  F(L.On);
  for (float& V : L.Position) F(V);
  for (float& V : L.Direction) F(V);
  for (float& V : L.Specular) F(V);
  for (float& V : L.Diffuse) F(V);
  for (float& V : L.Ambient) F(V);
}

template <typename IO>
void Fields(IO& F, TTargetState& T) {
  F(T.Pos);
  F(T.Del);
  F(T.Gra);
  F(T.Points);
}

template <typename IO>
void Fields(IO& F, TEff& P) {
  int32_t Kind = int32_t(P.Kind), Par = P.Par;
  F(Kind);
  F(P.Pos);
  F(P.Del);
  F(P.Rot.Ang);
  F(P.Rot.X);
  F(P.Rot.Y);
  F(P.Rot.Z);
  F(P.Col.R);
  F(P.Col.G);
  F(P.Col.B);
  F(P.Col.A);
  F(Par);
  F.Bounded(P.MaxLife, -MaxWhole, MaxWhole);
  F.Bounded(P.CurLife, -MaxWhole, MaxWhole);
  if (Kind < int32_t(TParticleKind::Fireball) || Kind > int32_t(TParticleKind::Lightning))
    throw std::runtime_error("particle kind " + std::to_string(Kind) + " is not one of 1 to 5");
  if (Par < 0 || Par > 255) throw std::runtime_error("a particle's tag is not 0 to 255");
  P.Kind = TParticleKind(Kind);
  P.Par = uint8_t(Par);
}

// A joystick reading as the steering makes it: levers and rudder -0.5..0.5, the throttle 0..1.
template <typename IO>
void Fields(IO& F, TJoyReading& J) {
  F.Bounded(J.X, -0.5, 0.5);
  F.Bounded(J.Y, -0.5, 0.5);
  bool HasZ = J.Z.has_value(), HasR = J.R.has_value();
  double Z = J.Z.value_or(0), R = J.R.value_or(0);
  F(HasZ);
  F.Bounded(Z, 0.0, 1.0);
  F(HasR);
  F.Bounded(R, -0.5, 0.5);
  F(J.Buttons);
  F(J.POV);
  J.Z = HasZ ? std::optional<double>(Z) : std::nullopt;
  J.R = HasR ? std::optional<double>(R) : std::nullopt;
}

template <typename IO>
void Fields(IO& F, TCameraState& C) {
  F(C.Src);
  F(C.Dst);
  F(C.Mdl);
  F(C.Dir);
  F(C.AngV);
  F(C.AngH);
  F(C.Dist);
  F.Bounded(C.VelFw, -MaxWhole, MaxWhole);
  F.Bounded(C.VelLt, -MaxWhole, MaxWhole);
  F.Bounded(C.VelVt, -MaxWhole, MaxWhole);
  F(C.KeyUp);
  F(C.KeyDw);
  F(C.KeyLf);
  F(C.KeyRg);
  F(C.TrackMouse);
  F.Bounded(C.MouX, -MaxWhole, MaxWhole);
  F.Bounded(C.MouY, -MaxWhole, MaxWhole);
  F.Bounded(C.MouZ, -MaxWhole, MaxWhole);
  F.Bounded(C.JoyX, -0.5, 0.5);
  F.Bounded(C.JoyY, -0.5, 0.5);
  F.Bounded(C.JoyZ, 0.0, 1.0);
  F.Bounded(C.JoyR, -0.5, 0.5);
  F(C.Button1);
  F(C.Button2);
  F(C.FixedCam);
  F(C.JoyEnabled);
  F(C.Pose.Src);
  F(C.Pose.Dir);
}

template <typename IO>
void Fields(IO& F, TRouteState& R) {
  F(R.Ptr);
  F(R.RteSrcMod);
  F(R.RteDst);
  F(R.RteDstMod);
  F(R.Loaded);
  F(R.Playing);
  F(R.Display);
}

template <typename IO>
void Fields(IO& F, TRteInfo& P) {
  F(P.Src);
  F(P.Dst);
  F(P.AngH);
  F(P.AngV);
}

template <typename IO>
void Fields(IO& F, TSceneSnapshot& S) {
  F(S.Shots);
  F(S.Btn1Cnt);
  F(S.Btn2Cnt);
  F(S.EffectFreeCnt);
  F(S.LandFreeCnt);
  F(S.CubeCnt);
  F(S.WorkPause);
  F(S.EffectPause);
  F(S.LandPause);
  F(S.GFloor);
  F(S.ShowSight);
  F(S.WireFrame);
  F(S.HintDone);
}

template <typename T>
std::string Line(const char* Tag, T& Record) {
  std::string Text = Tag;
  TFieldWriter Writer(Text);
  Fields(Writer, Record);
  return Text + '\n';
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

// The lines of a text, each without its end; a last line without an end is no line (the demo was cut).
class TLines {
 public:
  explicit TLines(const std::string& Text) : FText(Text) {}
  // The next line; throws at the end of the text.
  const std::string& Next() {
    const size_t End = FText.find('\n', FAt);
    if (End == std::string::npos) {
      ++FNumber;
      throw std::runtime_error("the demo ends here, cut short");
    }
    FLine.assign(FText, FAt, End - FAt);
    FAt = End + 1;
    ++FNumber;
    if (FLine.find('\r') != std::string::npos || FLine.find('\0') != std::string::npos)
      throw std::runtime_error("a carriage return or a null byte in the line");
    return FLine;
  }
  bool AtEnd() const { return FAt >= FText.size(); }
  size_t Number() const { return FNumber; }

 private:
  const std::string& FText;
  size_t FAt = 0, FNumber = 0;
  std::string FLine;
};

// A line "<Tag> fields...": the reader of its fields; throws when the tag differs.
TFieldReader Expect(const std::string& Line, const std::string& Tag) {
  if (Line.compare(0, Tag.size(), Tag) != 0 || (Line.size() > Tag.size() && Line[Tag.size()] != ' '))
    throw std::runtime_error("\"" + Tag + "\" expected");
  return TFieldReader(Line, Tag.size());
}

template <typename T>
void ReadRecord(const std::string& Line, const std::string& Tag, T& Record) {
  TFieldReader Reader = Expect(Line, Tag);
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

TDemoEvent ReadEvent(TLines& Lines, const std::string& Text, TJoyReading& LastJoy) {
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
  TSceneSnapshot S = Start;
  std::string Text = std::string(DemoFormatLine) + '\n';
  Text += "program " + Program + '\n';
  Text += "clock " + std::to_string(TickMs) + ' ' + std::to_string(FrameDiv) + '\n';
  Text += "seed " + std::to_string(S.Seed) + '\n';
  Text += Line("scene", S);
  for (int i = 0; i < DemoLights; ++i) Text += Line("light", S.Lights[i]);
  for (TTargetState& T : S.Targets) Text += Line("target", T);
  for (TEff& P : S.Particles) Text += Line("particle", P);
  Text += Line("camera", S.Camera);
  Text += RouteText("route", S.Camera.Route);
  return Text + "events\n";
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
    if (Lines.Next() != DemoFormatLine) {
      if (Lines.Number() == 1 && Text.rfind("Virelune demo ", 0) == 0)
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
    {
      TFieldReader Seed = Expect(Lines.Next(), "seed");
      Seed(Demo.Start.Seed);
      Seed.ExpectEnd();
    }
    TSceneSnapshot& S = Demo.Start;
    ReadRecord(Lines.Next(), "scene", S);
    for (int i = 0; i < DemoLights; ++i) ReadRecord(Lines.Next(), "light", S.Lights[i]);
    std::string Next = Lines.Next();
    for (; Next.rfind("target", 0) == 0; Next = Lines.Next()) {
      if (S.Targets.size() == MaxTargets) throw std::runtime_error("more targets than a scene holds");
      ReadRecord(Next, "target", S.Targets.emplace_back());
    }
    for (; Next.rfind("particle", 0) == 0; Next = Lines.Next()) {
      if (S.Particles.size() == MaxParticles) throw std::runtime_error("more particles than a demo may hold");
      ReadRecord(Next, "particle", S.Particles.emplace_back());
    }
    ReadRecord(Next, "camera", S.Camera);
    S.Camera.Route = ReadRoute(Lines, Lines.Next(), "route");
    if (Lines.Next() != "events") throw std::runtime_error("\"events\" expected");

    TJoyReading LastJoy;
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
      TDemoEvent Event = ReadEvent(Lines, Line, LastJoy);
      if (Event.Kind == TDemoEvent::EKind::Ticks) Demo.Ticks += Event.A;
      Demo.Events.push_back(std::move(Event));
    }
    if (!Lines.AtEnd()) {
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

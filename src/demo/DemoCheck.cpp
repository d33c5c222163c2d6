/*
 * Replays each demo on a fresh simulation restored from its recorded start, and turns a mismatch
 * or an exception into a line of text, so the files after it are still checked.
 */
#include "demo/DemoCheck.h"

#include <exception>

#include "demo/DemoPlayer.h"
#include "sim/TSimulation.h"

bool CheckDemoFile(const std::string& FileName, const std::string& Program, std::string& Line) {
  try {
    TDemo Demo = ReadDemoFile(FileName);
    // Copied before Demo is moved into the player; at 10 ms, 19000 ticks make 190 s, shown as
    // 3:10.
    const uint32_t TickMs = Demo.TickMs;
    TSimulation Sim(Demo.Start.Seed);
    Sim.Restore(Demo.Start);
    TDemoPlayer Player(std::move(Demo), FileName);
    const TDemoStep Step = Player.PlayToEnd(Sim);
    if (!Step.WentItsOwnWay && Player.AtEnd()) {
      const int64_t Ticks = Player.TicksDone();
      Line = "ok: " + DemoClockText(Ticks, TickMs) + ", " + std::to_string(Ticks) + " ticks";
      // Parsing dropped what followed the last digest, so the ticks counted end there.
      if (Player.Demo().CutShort) Line += ", cut short";
      return true;
    }
    Line = Step.Text();
    if (Player.Demo().Program != Program) Line += " (recorded by " + Player.Demo().Program + ")";
  } catch (const std::exception& Error) {
    Line = Error.what();
  }
  return false;
}

int CheckDemoFiles(const std::vector<std::string>& FileNames, const std::string& Program, std::FILE* Out) {
  int Status = 0;
  for (const std::string& FileName : FileNames) {
    std::string Line;
    // One failure keeps the status at 1, whatever follows.
    if (!CheckDemoFile(FileName, Program, Line)) Status = 1;
    std::fprintf(Out, "%s: %s\n", FileName.c_str(), Line.c_str());
    std::fflush(Out);
  }
  return Status;
}

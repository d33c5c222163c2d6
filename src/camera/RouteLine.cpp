#include "camera/RouteLine.h"

#include <cmath>
#include <stdexcept>

#include "render/NumberText.h"

namespace {
// The next number field of a route line. A field that is not a finite number stops the load: a NaN or
// an infinity in a pose would stay in the camera for good; so does a number no demo could hold.
double NextNumber(std::string& Line) {
  const std::string Field = NextField(Line);
  const std::optional<double> Value = ParseNum(FixDecimalSep(Field));
  if (!Value) throw std::runtime_error("'" + TrimBlanks(Field) + "' is not a valid floating point value");
  if (std::abs(*Value) > MaxSceneMagnitude)
    throw std::runtime_error("'" + TrimBlanks(Field) + "' is beyond the scene's numbers (\u00b11e15)");
  return *Value;
}

}  // namespace

TRteInfo ParseRouteLine(std::string Line) {
  TRteInfo P;
  P.Name = TrimBlanks(NextField(Line));  // a label alone on its line comes untrimmed
  for (double* Value : {&P.Src.X, &P.Src.Y, &P.Src.Z, &P.Dst.X, &P.Dst.Y, &P.Dst.Z, &P.AngH, &P.AngV})
    *Value = NextNumber(Line);
  return P;
}

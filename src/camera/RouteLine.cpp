#include "camera/RouteLine.h"

#include <stdexcept>

#include "render/NumberText.h"

namespace {
// The next number field of a route line. A field that is not a finite number stops the load: a NaN or
// an infinity in a pose would stay in the camera for good.
double NextNumber(std::string& Line) {
  const std::string Field = NextField(Line);
  if (const std::optional<double> Value = ParseNum(FixDecimalSep(Field)); Value) return *Value;
  throw std::runtime_error("'" + TrimBlanks(Field) + "' is not a valid floating point value");
}

}  // namespace

TRteInfo ParseRouteLine(std::string Line) {
  TRteInfo P;
  P.Name = TrimBlanks(NextField(Line));  // a label alone on its line comes untrimmed
  for (double* Value : {&P.Src.X, &P.Src.Y, &P.Src.Z, &P.Dst.X, &P.Dst.Y, &P.Dst.Z, &P.AngH, &P.AngV})
    *Value = NextNumber(Line);
  return P;
}

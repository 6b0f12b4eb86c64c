/*
 * Turns a run's values and stored results into the view that a results file is written from. Both
 * functions that list the values walk the parameter indices in file order and use the two pointer
 * accessors to tell integers, reals and the shape apart. DescribeRun adds the traces, the method
 * and the energy of each trace, and embeds the exact parameter text, so the view holds the values
 * both as typed entries and as file text.
 */
#include "parameters/ResultsFileContent.h"

#include "engine/RunTraces.h"

#include <cstdio>

#include "engine/FieldTraces.h"
#include "engine/SimulationResults.h"
#include "parameters/ParameterFile.h"

namespace {

// The eight plot flags are not in the table and take the last return, as would a parameter added
// without an entry here.
const char* UnitOf(const std::string& name) {
  struct Entry {
    const char* name;
    const char* unit;
  };
  static constexpr Entry kUnits[] = {
      {"samples", "count"},        {"steps", "count"},           {"traces", "count"},
      {"alpha", "1/m"},            {"gamma", "1/(W m)"},         {"beta2", "(unit of T0)^2/m"},
      {"beta3", "(unit of T0)^3/m"}, {"shape", "name"},          {"chirp", "1"},
      {"width", "unit of T0"},     {"timescale", "unit of T0"},  {"power", "W"},
      {"distance", "m"},           {"raman", "unit of T0"},      {"steepening", "unit of T0"},
  };
  for (const Entry& entry : kUnits)
    if (name == entry.name) return entry.unit;
  return "plot check box, 0 or 1";
}

// Seventeen significant digits identify a double uniquely. The longest result, with sign, point
// and a three-digit exponent, has 24 characters and fits the buffer.
std::string Exact(double value) {
  char text[40];
  std::snprintf(text, sizeof text, "%.17g", value);
  return text;
}

}  // namespace

std::string ExactParameterFileText(const SolverValues& values) {
  // The accessors need a non-const object, hence the copy.
  SolverValues copy = values;
  std::string text;
  for (int index = 0; index < kParameterCount; ++index) {
    if (const int* integer = IntegerParameter(copy, index)) {
      text += std::to_string(*integer);
    } else if (const double* real = RealParameter(copy, index)) {
      text += Exact(*real);
    } else {
      // Both accessors return nullptr for the shape alone, so this branch writes its numeric code.
      text += std::to_string(ShapeCode(copy.m_shape));
    }
    text += '\n';
  }
  return text;
}

std::size_t FieldBytes(const SolverValues& values) {
  return FieldTraces::BytesFor(values.m_numSamples, values.m_numTraces);
}

ResultsView DescribeRun(const SolverValues& values, StepMethod method, const ResultsStore& results,
                        const FieldTraces* fields, const std::string& version, const std::string& intensityReason) {
  ResultsView view;
  view.traces = TracesOfStore(results, fields);
  // The reason is set only when the view has no complex fields to offer.
  if (!view.traces.HasFields()) view.intensityReason = intensityReason;
  SolverValues copy = values;
  for (int index = 0; index < kParameterCount; ++index) {
    ResultsParameter parameter;
    parameter.name = ParameterName(index);
    parameter.unit = UnitOf(parameter.name);
    if (const int* integer = IntegerParameter(copy, index)) {
      parameter.kind = ResultsParameter::Kind::integer;
      parameter.integer = *integer;
    } else if (const double* real = RealParameter(copy, index)) {
      parameter.kind = ResultsParameter::Kind::real;
      parameter.real = *real;
    } else {
      parameter.kind = ResultsParameter::Kind::text;
      // The view carries the shape's name, while the parameter text carries its code.
      parameter.text = copy.m_shape;
    }
    view.parameters.push_back(std::move(parameter));
  }
  view.method = method == StepMethod::rk4ip ? "rk4ip" : "split-step";
  view.steps = values.m_numSteps;
  view.version = version;
  view.parameterFileText = ExactParameterFileText(values);
  // Energy of each trace: the sum of |A|^2 over the grid times dT.
  if (results.sampleCount >= 2 && results.timeTraces != nullptr) {
    // The spacing comes from the first two points, which is why two samples are required, and it
    // is taken as uniform. With dT 0.5 and intensities 1, 2, 1 the energy is 2. Otherwise
    // view.energy stays empty.
    const double dT = results.timeAxis[1] - results.timeAxis[0];
    for (int r = 0; r < results.traceCount; ++r) {
      double sum = 0.0;
      for (int k = 0; k < results.sampleCount; ++k) sum += results.timeTraces[r][k];
      view.energy.push_back(sum * dT);
    }
  }
  return view;
}

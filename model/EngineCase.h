#pragma once
// The program's own model as a special case of the general one: a run that
// asks for nothing beyond beta2, beta3, a constant loss, a constant gamma, the
// linear Raman time T_R and a shock time s, one of the program's three pulse
// shapes and no noise, is the program's run with values in ps, m and W. With
// a fixed number of steps it goes through the program's own engine, so that
// it gives the same bits as the parameter file of the same values.
#include <optional>
#include <string>

#include "model/RunDescription.h"

struct EngineCase {
  int samples = 0;
  int steps = 0;
  int traces = 0;
  double gamma = 0, beta2 = 0, beta3 = 0, alpha = 0;  // 1/(W m), ps^2/m, ps^3/m, 1/m
  std::string shapeName;                              // "Secant", "Gaussian", "Super-Guassian m=3"
  double width = 0;       // T0, ps
  double peakPower = 0;   // W
  double chirp = 0;
  double timeScale = 0;   // half the window, ps
  double distance = 0;    // m
  double ramanTime = 0;   // T_R, ps
  double selfSteepening = 0;  // s, the shock time in ps
  bool rk4ip = false;     // the engine's fixed-step RK4IP instead of its split step
};

// The engine's values for run, or nullopt with why not in *reason (naming
// the key that asks for more than the program's model).
std::optional<EngineCase> AsEngineCase(const RunDescription& run, std::string* reason = nullptr);

#pragma once
// The values of the solver window, free of widgets: what the controls show,
// the three counts set by Advanced Options, and the start values.
#include <string>

struct SolverValues {
  double m_gamma = 9;
  double m_beta2 = -1;
  double m_beta3 = 0;
  double m_alpha = 0;
  std::string m_shape = "Secant";
  double m_width = 1;
  double m_peakPower = 1;
  double m_chirp = 0;
  double m_timeScale = 10;
  double m_distance = 1.570796326795;
  int m_animatedTime = 0;
  int m_surfaceTime = 0;
  int m_waterfallTime = 1;
  int m_ioTime = 0;
  int m_ioFreq = 0;
  int m_surfaceFreq = 0;
  int m_waterfallFreq = 0;
  int m_animatedFreq = 0;
  double m_ramanResponse = 0;
  double m_selfSteepening = 0;
  int m_numSteps = 1000;
  int m_numSamples = 1024;
  int m_numTraces = 50;
};

// The four shape names, exactly as the list shows them.
inline constexpr const char* kShapeSecant = "Secant";
inline constexpr const char* kShapeGaussian = "Gaussian";
inline constexpr const char* kShapeSuperGaussian = "Super-Guassian m=3";
inline constexpr const char* kShapeFromFile = "From File";

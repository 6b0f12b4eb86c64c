#pragma once
// Physical constants in the units of the fibre model (ps, nm, m, W), for
// every layer that converts between them. The program's own engine keeps its
// truncated pi (3.14159265359), which its results' bits depend on.

inline constexpr double kSpeedOfLightNmPerPs = 299792.458;    // c, nm/ps
inline constexpr double kSpeedOfLightMPerPs = 2.99792458e-4;  // c, m/ps
inline constexpr double kSpeedOfLightCmPerPs = 2.99792458e-2;  // c, cm/ps (wavenumbers in 1/cm)
inline constexpr double kReducedPlanckWPs2 = 1.054571817e-10;  // hbar in W ps^2 (so hbar w, w in rad/ps, is W ps)
inline constexpr double kPi = 3.14159265358979323846;

#pragma once
// The texts of the plots, formatted as sprintf does it.
#include <string>

std::string TickLabelText(double value);                 // "%3.2f"
std::string ReadoutText(double abscissa, double ordinate);  // "(%3.2f,%3.2f)"
std::string DistanceText(double z);                      // "z = %3.3f m"
std::string AnglesText(double theta, double phi);        // "theta = %3.2f, phi = %3.2f"

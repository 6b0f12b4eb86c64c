#pragma once
// How a run integrates the pulse equation along the fibre.
enum class StepMethod {
  splitStep,  // the program's split-step Fourier method (CPropagator)
  rk4ip,      // fourth-order Runge-Kutta in the interaction picture (Rk4ipPropagator)
};

// The order p in the step size h that an error estimate by step doubling
// assumes (the error of a run then falls as h^p). The split step is first
// order in both of its steps: the generalized step holds the self-steepening
// and Raman factor fixed over a whole step, and the Kerr step, symmetric
// splitting as it is, starts from the input without the leading half
// nonlinear step, a phase error of g P0 h / 2 that the field carries along
// (at a soliton's recurrence the error happens to cancel to second order).
inline int MethodOrder(StepMethod method) { return method == StepMethod::rk4ip ? 4 : 1; }

inline const char* MethodName(StepMethod method) {
  return method == StepMethod::rk4ip ? "rk4ip" : "split-step";
}

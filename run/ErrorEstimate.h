#pragma once
// How far to trust a run with a fixed number of steps: the estimated error
// of its output trace from the same run with half the step.
class ResultsStore;

// The estimated error of the output trace of a run (coarse) from the same
// run with half the step (fine), as a fraction of the output's peak, in each
// domain: the largest difference of the two outputs times 2^p / (2^p - 1),
// which for an error falling as h^p is the error of the coarse run itself.
// Non-finite when either run is (a blown-up run is not trusted).
struct ErrorEstimate {
  double time = 0.0;
  double frequency = 0.0;
  int order = 1;
  double Largest() const;  // the larger of the two, NaN if either is
};

ErrorEstimate EstimateError(const ResultsStore& coarse, const ResultsStore& fine, int order);

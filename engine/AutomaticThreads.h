#pragma once
// The thread count a run uses when none is asked for, per integrator, from
// whole runs measured on 1, 2, 4 and 8 threads (bench_threads, bench_model;
// the measurements are in AutomaticThreads.cpp). The bits do not depend on it.
#include <cstddef>

// The work a run's threads share: it decides how long a pass lasts at a
// given grid size, and so from which size sharing it pays.
enum class SharedWork {
  splitStep,           // the engine's split step (Kerr, or with self-steepening and Raman)
  rk4ip,               // the engine's fixed-step RK4IP
  interactionPicture,  // the general model's adaptive ERK4(3)-IP and its fixed-step RK4IP
};

// The count for one run of `samples` samples on `cores` processors: the
// largest of 1, 2, 4, 8 within `cores` that the measurements show faster
// than one thread at that size (a grid too small for any runs on one).
unsigned AutomaticThreadCount(std::size_t samples, SharedWork work, unsigned cores);
// The same on the processors this process may use (UsableCores).
unsigned AutomaticThreadCount(std::size_t samples, SharedWork work);
// The count for each shot of an ensemble whose shots run side by side,
// `coresPerShot` cores each: every core is busy, so the shots' threads
// contend for cores and memory with each other; a shot shares its loops only
// from the grid at which a single run gained at least twice on that count.
unsigned AutomaticShotThreadCount(std::size_t samples, SharedWork work, unsigned coresPerShot);

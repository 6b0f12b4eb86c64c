#pragma once
// The test program's own global operator new and delete (the language's
// replaceable allocation functions), so that an allocation deep inside the
// program can be refused on purpose: the engine's arrays come from the
// nothrow form, the plot window's copies from the throwing form. Nothing in
// the program itself changes.
//
// While no refusal is armed every allocation is an ordinary malloc.
#include <cstddef>

namespace failing_heap {

enum class Form { nothrow, throwing };

// Refuses the nth allocation (1-based) of the given form whose size is at
// least minBytes, counted from now; later ones succeed again. The nothrow
// form then returns nullptr, the throwing form throws std::bad_alloc.
void RefuseNth(Form form, long nth, std::size_t minBytes = 0);
// Counts, from now, the allocations of the form of at least minBytes (no
// refusal).
void Count(Form form, std::size_t minBytes = 0);
// Ends refusing and counting.
void Disarm();

// Allocations that matched since RefuseNth or Count, and refusals made.
long Matched();
long Refused();
// Blocks that matched and have not been given back yet.
long MatchedAlive();

// Arms a refusal for the length of a scope.
class Refusal {
 public:
  Refusal(Form form, long nth, std::size_t minBytes = 0) { RefuseNth(form, nth, minBytes); }
  ~Refusal() { Disarm(); }
  Refusal(const Refusal&) = delete;
  Refusal& operator=(const Refusal&) = delete;
};

}  // namespace failing_heap

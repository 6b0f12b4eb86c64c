#pragma once
// The sign a message box shows beside its text. Shared by the engine (which
// reports failures through a sink), the platform (which draws the box) and
// the plot model (whose commands answer with a box); it depends on nothing.
enum class MessageIcon {
  error,        // the stop / error sign
  exclamation,  // the warning triangle
  information,
};

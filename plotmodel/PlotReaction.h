#pragma once
// What a plot window must do after the model has handled an event: the model
// functions change the state and hand this back; the window carries it out.
#include <string>
#include <vector>

#include "common/MessageIcon.h"
#include "res/ResourceIds.h"  // the menu commands, res::kCommandZoom ...


enum class Repaint {
  none,
  withoutErasing,  // the margins keep their last picture
  withErasing,     // the whole client area is filled with the dialog background first
};

enum class MenuAction { check, uncheck, gray, enable };

struct MenuChange {
  int command = 0;
  MenuAction action = MenuAction::check;
  friend bool operator==(const MenuChange&, const MenuChange&) = default;
};

struct PlotMessage {
  std::string text;  // exactly as shown, "\n\r" line pairs included
  std::string caption;
  MessageIcon icon = MessageIcon::information;
  friend bool operator==(const PlotMessage&, const PlotMessage&) = default;
};

enum class TimerChange {
  none,
  started,  // the animation timer was started through the caller's function
  stop,     // the window must kill the animation timer
};

struct PlotReaction {
  Repaint repaint = Repaint::none;
  std::vector<MenuChange> menu;       // in the order they are to be applied
  std::vector<PlotMessage> messages;  // shown one after the other, modal to the plot window
  TimerChange timer = TimerChange::none;
  bool crossHair = false;  // show the cross-hair pointer (tracking a rubber band or the cursor)
};

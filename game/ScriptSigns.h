// The signs a whole-game test's input script waits on (wait-until, until):
// states the game shows anyway, answered from the game's own objects so a
// script moves on when the game has got there, however fast frames come.
//
//   gui-still             no bar is sliding and no window fading
//   shown NAME            the window or widget NAME is visible and wholly
//                         on the screen (a bar slid in, a window open)
//   ghost                 a bought structure or item waits to be put down
//   layout                a task area is being laid out on the ground
//   paused                the game is held (a hint, a menu, a summary)
//   present TYPE N        the world holds at least N entities of the class
//                         TYPE ("Worker_Foreman", "ConstructionPhaser")
//   ordered TYPE N        as many, counting those hired or leased that have
//                         not come yet
//   busy TYPE N           at least N people of the class TYPE carry out an
//                         order (idling and breaks are none), as the
//                         inspector's current task shows
//   seated TYPE N         at least N people of the class TYPE sit in a
//                         machine
//   selected TYPE         the HUD's selection is of the class TYPE: a
//                         worker on foot, or a machine or its driver by
//                         the machine's class
//   selected idle TYPE    a worker on foot of the class TYPE who carries
//                         out no order
//   not SIGN              the sign does not hold
#pragma once

#include "platform/win32/InputScript.h"

#include <string>

class Game;

win32::SignState AnswerScriptSign(Game& game, const std::string& sign);

#pragma once
// The character's action settings: one record per action, each with whether the action is
// used and the gamepad-style button that asks for it. Buttons read from the keyboard through
// input_key(), so a script or a desk player can drive every action.

#include <string_view>

#include "engine/core/class_info.h"
#include "engine/core/reflection.h"

namespace bt {

enum class InputName {
  A = 0, B = 1, X = 2, Y = 3, RB = 4, LB = 5, RT = 6, LT = 7,
  LeftStickClick = 8, RightStickClick = 9, Start = 10, Back = 11
};

// The key that stands for a button: A "E", B "Q", X "Space", Y "C", RB "F", LB "R", RT "G",
// LT "T", LeftStickClick "LeftShift", RightStickClick "Tab", Start "Return", Back "Backspace".
std::string_view input_key(InputName input);

struct vActionInput {
  bool use = true;
  InputName input = InputName::A;
  BT_RECORD(vActionInput)
};

// An action that spends stamina and holds back its recovery for a while.
struct vStaminaAction {
  bool use = true;
  InputName input = InputName::B;
  float staminaCost = 0;
  float recoveryDelay = 0;  // seconds after the action before stamina recovers again
  BT_RECORD(vStaminaAction)
};

struct vCrouchAction {
  bool use = true;
  InputName input = InputName::Y;
  bool pressToCrouch = true;  // true: a press toggles; false: crouch while held
  BT_RECORD(vCrouchAction)
};

struct vJumpAction {
  bool use = true;
  InputName input = InputName::X;
  bool airControl = true;    // steer while in the air
  float jumpForward = 4;     // forward speed of a moving jump, units/s
  float jumpForce = 0.55f;   // seconds the jump rises: take-off speed is jumpForce × |gravity|
  float staminaCost = 30;
  float recoveryDelay = 1;
  BT_RECORD(vJumpAction)
};

}  // namespace bt

BT_ENUM_NAMES(bt::InputName, {"A", 0}, {"B", 1}, {"X", 2}, {"Y", 3}, {"RB", 4}, {"LB", 5}, {"RT", 6},
              {"LT", 7}, {"LeftStickClick", 8}, {"RightStickClick", 9}, {"Start", 10}, {"Back", 11})

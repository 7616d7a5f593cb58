/*
 * Maps gamepad-style buttons to keyboard key names and registers the fields of the action records
 * for reflection. The controller passes a record's input through input_key() and asks the input
 * system about the resulting key, so changing a key here changes it for every action bound to that
 * button.
 */
#include "engine/character/action_settings.h"

namespace bt {

// Has no default case, so a compiler that checks switches over enums can point out an enumerator
// added without a key. The views refer to string literals and stay valid for the whole run.
std::string_view input_key(InputName input) {
  switch (input) {
    case InputName::A: return "E";
    case InputName::B: return "Q";
    case InputName::X: return "Space";
    case InputName::Y: return "C";
    case InputName::RB: return "F";
    case InputName::LB: return "R";
    case InputName::RT: return "G";
    case InputName::LT: return "T";
    case InputName::LeftStickClick: return "LeftShift";
    case InputName::RightStickClick: return "Tab";
    case InputName::Start: return "Return";
    case InputName::Back: return "Backspace";
  }
  // Reached only by a value that is none of the enumerators, such as a number cast to InputName.
  return "";
}

BT_REGISTER_RECORD(vActionInput)
void vActionInput::reflect(RecordBuilder<vActionInput>& r) {
  r.field("use", &vActionInput::use).field("input", &vActionInput::input);
}

// A field has to be listed here to be reachable by name; adding a member to the struct alone does
// not do that.
BT_REGISTER_RECORD(vStaminaAction)
void vStaminaAction::reflect(RecordBuilder<vStaminaAction>& r) {
  r.field("use", &vStaminaAction::use)
      .field("input", &vStaminaAction::input)
      .field("staminaCost", &vStaminaAction::staminaCost)
      .field("recoveryDelay", &vStaminaAction::recoveryDelay);
}

BT_REGISTER_RECORD(vCrouchAction)
void vCrouchAction::reflect(RecordBuilder<vCrouchAction>& r) {
  r.field("use", &vCrouchAction::use)
      .field("input", &vCrouchAction::input)
      .field("pressToCrouch", &vCrouchAction::pressToCrouch);
}

BT_REGISTER_RECORD(vJumpAction)
void vJumpAction::reflect(RecordBuilder<vJumpAction>& r) {
  r.field("use", &vJumpAction::use)
      .field("input", &vJumpAction::input)
      .field("airControl", &vJumpAction::airControl)
      .field("jumpForward", &vJumpAction::jumpForward)
      .field("jumpForce", &vJumpAction::jumpForce)
      .field("staminaCost", &vJumpAction::staminaCost)
      .field("recoveryDelay", &vJumpAction::recoveryDelay);
}

}  // namespace bt

#pragma once
// Content names of the tween enumerations, for components that keep them in editor fields.
// Include in the .cpp that reflects such a field (it brings nlohmann/json with reflection.h).

#include "engine/core/reflection.h"
#include "engine/tween/tween.h"

BT_ENUM_NAMES(bt::Ease, {"Linear", 0}, {"InSine", 1}, {"OutSine", 2}, {"InOutSine", 3}, {"InQuad", 4},
              {"OutQuad", 5}, {"InOutQuad", 6}, {"InCubic", 7}, {"OutCubic", 8}, {"InOutCubic", 9},
              {"InQuart", 10}, {"OutQuart", 11}, {"InOutQuart", 12}, {"InQuint", 13}, {"OutQuint", 14},
              {"InOutQuint", 15}, {"InExpo", 16}, {"OutExpo", 17}, {"InOutExpo", 18}, {"InCirc", 19},
              {"OutCirc", 20}, {"InOutCirc", 21})
BT_ENUM_NAMES(bt::PathType, {"Linear", 0}, {"Curved", 1})
BT_ENUM_NAMES(bt::AxisFlags, {"None", 0}, {"X", 1}, {"Y", 2}, {"Z", 4}, {"XY", 3}, {"XZ", 5}, {"YZ", 6},
              {"XYZ", 7})
BT_ENUM_NAMES(bt::LoopMode, {"Restart", 0}, {"Yoyo", 1})
BT_ENUM_NAMES(bt::RotationMode, {"Shortest", 0}, {"Euler", 1})

#pragma once
// A smooth random signal for camera shakes: Perlin noise sampled along a diagonal that moves
// with its speed, so consecutive samples drift rather than jump.

#include "engine/core/math.h"

namespace bt {
class Random;
}

namespace game {

class Noise {
 public:
  Noise() = default;
  // The seed starts at two independent random values in [0, 1).
  Noise(float speed, bt::Random& random);
  // Moves the seed by (1, 1) x speed x dt and returns the noise there, in [-1, 1].
  float advance(float dt);

  bt::Vec2 seed;
  float speed = 0;
};

}  // namespace game

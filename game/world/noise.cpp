#include "game/world/noise.h"

#define STB_PERLIN_IMPLEMENTATION
#include <stb_perlin.h>

#include <algorithm>

#include "engine/core/random.h"

namespace game {

Noise::Noise(float s, bt::Random& random) : speed(s) {
  // range(0, 1) is inclusive; below 1 keeps the seed in [0, 1).
  seed = {std::min(random.value(), 0.99999994f), std::min(random.value(), 0.99999994f)};
}

float Noise::advance(float dt) {
  seed.x += speed * dt;
  seed.y += speed * dt;
  // Perlin noise in [0, 1] (stb's is centred on 0 in about [-1, 1]), then mapped to [-1, 1].
  float n = std::clamp(stb_perlin_noise3(seed.x, seed.y, 0, 0, 0, 0) * 0.5f + 0.5f, 0.0f, 1.0f);
  return n * 2 - 1;
}

}  // namespace game

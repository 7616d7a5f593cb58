#pragma once
// Audio clips are named in content ({"clip": "horn"}); their lengths come from the clip
// library of the AudioSystem (audio_system.h).

#include "engine/core/assets.h"

namespace bt {

struct AudioClipTag;
using AudioClip = Asset<AudioClipTag>;

}  // namespace bt

#pragma once
// The device's own services the game calls: ending the application and vibrating the phone.
//
//   bt::quit_application(world());  // the exit panel's Quit
//   bt::vibrate(world());           // a camera shake on a crash

namespace bt {

class World;

// Ends the run through World::quit(): the application-quit hooks run once, the trace gets its
// one "app" line "application quit", and world.quit_requested() turns true so that the command
// stops after this frame. A second call does nothing.
void quit_application(World& world);

// Makes the device vibrate once; a run without a device records it (trace kind "vibrate").
void vibrate(World& world);

}  // namespace bt

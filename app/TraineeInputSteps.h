#pragma once
// Scripted trainee steps that act through the world's input only: head and controller poses,
// aiming, trigger, grip and controller buttons, the mouse, touches, clicks on UI elements and keys.
//   headPose        position, rotation = [0,0,0]     sets the head's tracked pose; passes at once
//   controllerPose  hand = right, position, rotation  the same for a controller
//   aim             object, with = head               turns the head or a controller ("left",
//                                                     "right") to the object's centre; passes at once
//   trigger / grip  hand = right, hold = one frame     presses, holds, releases
//   button          hand = right, name, hold           primary, secondary, menu, primary2DAxisClick
//   mouseMove       x, y | object                      moves the mouse (pixels, lower-left origin) or
//                                                     over a UI element's or 3D object's centre
//   mouseButton     button = 0, hold = one frame       presses, holds, releases a mouse button
//   touch           x, y, hold = one frame             one finger down, held, lifted
//   drag            x, y | object, dx = 0, dy = 0,     puts fingers (40 px apart) or the held left
//                   seconds = 0.5, fingers             mouse button down at the point, moves them
//                                                     evenly by (dx, dy) over the seconds, lifts
//                                                     them; fingers 0 is the mouse, and the default
//                                                     is one finger on "Cardboard" and "iOS", the
//                                                     mouse elsewhere
//   click           object, timeout = 1                moves the mouse over a UI element, clicks, and
//                                                     passes once the click reached the element (or
//                                                     its click handler): through the event system,
//                                                     or through the 3D pointer that picked it
//   key             key, hold = 0.1                    a key by name ("space", "a", "return")
// Object paths are those of findScriptObjects; a missing or inactive object fails the step.

namespace vrs {

// Registers the steps above with ScriptedTrainee; calling it again registers them afresh.
void registerInputSteps();

} // namespace vrs

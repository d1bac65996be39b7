#pragma once

// The phone views' component types: the stereo switch and its window controller, the stereo-choice
// scene, the launch button, the phone state, the older stereo toggler, and the return from a module.
void registerPhoneViewTypes();

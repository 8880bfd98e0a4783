#pragma once

#include "engine/core/Callback.h"

class Goal;

// Moments of a run that the rules, the display and the feel of the game react
// to. The pieces of the play field raise them; nothing here decides anything.
struct PlayEvents {
    // A receiver caught its first parcel; the run's score already counts it.
    static inline engine::Event<Goal&> OnCatch;
    // A receiver can no longer be reached by any aim and is still empty; a
    // plain one costs its heart when the truck's front has passed it.
    static inline engine::Event<Goal&> OnReceiverMissed;
    // A heart was lost; the argument is the number of hearts left.
    static inline engine::Event<int> OnHeartLost;
    // The truck fired a parcel.
    static inline engine::Event<> OnShot;
};

// Sees the Escape and Enter keys that programs report to the desktop's accessibility bus
// (AT-SPI). GTK programs report every key they handle there, so this sees the keys of the
// office's own GTK dialogs, which the office's toolkit does not pass to its key handlers. Only
// those two keys are asked for: no other key of any program reaches the calculator.
//
// Without a session bus, or where no program reports its keys, nothing is seen; the bus is
// spoken to on a thread of the witness's own, so a slow bus never holds up the caller.
#pragma once

#include <functional>
#include <memory>

class CAtspiKeyWitness {
public:
    enum class Key { Escape, Enter };
    using Seen = std::function<void(Key)>;

    // Watches until the returned holder goes; seen then runs no more. seen runs on the
    // witness's thread, before the program that reported the key goes on with it. Returns once
    // the bus listens, or has not answered for a while. One watch at a time: a new one ends the
    // one before.
    static std::shared_ptr<void> Watch(Seen seen);
};

// What of the input an output goes without, for one line on stderr.
#pragma once

#include <string>
#include <vector>

struct LeftOut {
    // Short names of what the output's format has no place for ("the
    // IPTC data", "16-bit samples (narrowed to 8 bits)").
    std::vector<std::string> cannotHold;
    // What is left out for a fault of its own, and why ({"the colour
    // profile", "it is damaged: ..."}).
    struct Dropped {
        std::string what, why;
    };
    std::vector<Dropped> dropped;
    bool empty() const { return cannotHold.empty() && dropped.empty(); }
};

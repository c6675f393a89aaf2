// One line per compared case: ours, the peer (or the limit), the ratio, the goal and whether it is met.
#pragma once

#include <cstdio>
#include <string>

// Every line starts with "goal:" so that scripts/bench can gather them at the end, and ends with
// "met" or "NOT MET". Times and sizes are printed in the unit given, as the caller measured them.

// The ratio ours / peer against the highest ratio the goal allows. Interleaved rounds pass the
// median of their per-round ratios as `ratio`; otherwise it is ours / peer.
inline bool print_ratio_goal(const std::string& what, double ours, const std::string& peer_name, double peer,
                             const char* unit, double goal, double ratio = -1) {
    if (ratio < 0) ratio = peer > 0 ? ours / peer : 0;
    const bool met = peer > 0 && ratio > 0 && ratio <= goal;
    std::printf("goal: %s: ours %.3g %s, %s %.3g %s, ratio %.2f, goal <= %.2f: %s\n", what.c_str(), ours, unit,
                peer_name.c_str(), peer, unit, ratio, goal, met ? "met" : "NOT MET");
    std::fflush(stdout);
    return met;
}

// An absolute figure of ours against the largest the goal allows.
inline bool print_limit_goal(const std::string& what, double ours, const char* unit, double limit) {
    const bool met = ours <= limit;
    std::printf("goal: %s: ours %.3g %s, goal <= %.3g %s: %s\n", what.c_str(), ours, unit, limit, unit,
                met ? "met" : "NOT MET");
    std::fflush(stdout);
    return met;
}

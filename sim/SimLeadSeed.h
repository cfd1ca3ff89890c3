#pragma once

namespace sim {

class SimStore;

// The demo leads. "demo" has eight lead types (1 买车, 2 卖车, 3 置换, 4 评估, 5 贷款, 6 询底价,
// 7 预约看车, 100 求购; 5 is a type without a last-seen key on the phone), every other account
// four (1, 2, 6, 7). Each type has own leads (26 and 22 for the first two types of "demo", so
// that they page) and public leads, over the catalogue's models and the city list, with the
// newest three of each list pending and older ones handled, expired or lost.
class SimLeadSeed
{
public:
    static void seed(SimStore &store);
};

} // namespace sim

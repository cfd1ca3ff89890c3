#pragma once

#include <QByteArray>
#include <QList>

namespace sim {

class SimStore;

// The demo stock of each dealership: "demo" gets 45 listings (24 on sale, 5 off shelf,
// 4 drafts, 6 sold, 3 problem, 3 pending review), every other account 12 (6, 1, 2, 1, 1, 1).
// Titles, prices and mileages come from the catalogue; every listing but one draft has four
// photos painted by SimPhotoPainter and served by the service.
class SimListingSeed
{
public:
    static void seed(SimStore &store);

    // The painted photos, made once per process: 8 body colours x 3 outside views, then the
    // light and the dark interior.
    static const QList<QByteArray> &photoSet();
};

} // namespace sim

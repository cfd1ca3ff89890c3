#pragma once

#include <QString>

namespace sim {

class SimRouter;
class SimStore;

// Route registration: one function per area, each in its own file (sim/<Area>Routes.cpp).
// HOW TO ADD AN AREA: write `void registerFooRoutes(SimRouter &router, SimStore &store)` in
// sim/FooRoutes.cpp, declare it below, and add one call to registerAllRoutes() in
// sim/SimRoutes.cpp (the one list of registrations). Seed the area's data there when
// store.area("foo") is still undefined.

void registerAccountRoutes(SimRouter &router,
                           SimStore &store); // gettoken, Login, version, city, ad, web desk
void registerUploadRoutes(SimRouter &router, SimStore &store); // photo upload
void registerCatalogueRoutes(SimRouter &router, SimStore &store); // pinggu/cartype.ashx getb/gets/getc
void registerStaticRoutes(SimRouter &router, SimStore &store); // stored photos, ad images, pages

// A fresh web-desk sign-in code (the JSON text the web desk shows as a 2-D code); the web-desk
// sign-in accepts each code's client id once.
QString issueWebDeskCode(SimStore &store);
// Moves the issue time of every web-desk code back past the codes' lifetime.
void expireAllWebDeskCodes(SimStore &store);

// Further areas (listings, publish, outbox send, statistics, leads, contacts, templates):
// declare here.
void registerContactRoutes(SimRouter &router, SimStore &store); // linkman getlist/edit, template get/save
void registerListingRoutes(
    SimRouter &router, SimStore &store); // getcarlist, detail, price, ctconfig, refresh, state, public page
void registerPublishRoutes(SimRouter &router, SimStore &store); // publish.api, AddOrUpdateDadi.api
void registerLeadRoutes(SimRouter &router, SimStore &store); // GetBusinessList, UpdateBusinessState
void registerStatisticsRoutes(SimRouter &router, SimStore &store); // Account/getstatistics

// Calls every function above, in order.
void registerAllRoutes(SimRouter &router, SimStore &store);

} // namespace sim

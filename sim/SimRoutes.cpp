#include "SimRoutes.h"

#include "SimRouter.h"
#include "SimStore.h"

namespace sim {

// The one list of route registrations. Add a call per area file.
void registerAllRoutes(SimRouter &router, SimStore &store)
{
    registerAccountRoutes(router, store);
    registerUploadRoutes(router, store);
    registerCatalogueRoutes(router, store);
    registerStaticRoutes(router, store);
    registerContactRoutes(router, store);
    registerListingRoutes(router, store);
    registerPublishRoutes(router, store);
    registerLeadRoutes(router, store);
    registerStatisticsRoutes(router, store);
}

} // namespace sim

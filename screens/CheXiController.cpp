/*
 * Lists the series of one brand. A chosen series ends the pick at once when the options stop at
 * series. Otherwise it opens the model list, whose choice comes back here with the series added
 * and is passed on by relay.
 */
#include "CheXiController.h"

#include "CheXingController.h"
#include "core/CatalogueOperations.h"

CheXiController::CheXiController(const QString &pinpaiID, const CataloguePickerOptions &options,
                                 QObject *parent)
    : CataloguePickerOf(options, parent), m_pinpaiID(pinpaiID)
{ }

void CheXiController::request(ResultBlock<QList<CatalogueSeriesGroup>> done)
{
    CatalogueOperations::getChexiCarList(m_pinpaiID, std::move(done), this);
}

void CheXiController::choose(const CatalogueSeries &series)
{
    if (options().stopsAtSeries) {
        finish(CheXingChoice().withSeries(series));
        return;
    }
    auto *models = new CheXingController(series.id, options());
    // The model screen may call back after this screen is gone; the guard drops that choice.
    QPointer<CheXiController> self(this);
    models->chooseCheXing([self, series](const CheXingChoice &choice) {
        if (self)
            self->relay(choice.withSeries(series));
    });
    pushNext(models);
}

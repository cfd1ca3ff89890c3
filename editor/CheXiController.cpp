/*
 * Series picker for one brand. request asks the catalogue service for the series of m_pinpaiID,
 * and groupsFrom keeps the reply's dictionaries as the groups. choose either finishes at the
 * chosen series or pushes a model picker that carries the same options.
 */
#include "CheXiController.h"

#include "CatalogueGroups.h"
#include "CheXingController.h"
#include "core/CatalogueOperations.h"

CheXiController::CheXiController(const QString &pinpaiID, const CataloguePickerOptions &options,
                                 QObject *parent)
    : CataloguePicker(options, parent), m_pinpaiID(pinpaiID)
{ }

void CheXiController::request(ResultBlock<QVariantList> done)
{
    CatalogueOperations::getChexiCarList(m_pinpaiID, std::move(done), this);
}

QVariantList CheXiController::groupsFrom(const QVariant &data) const
{
    return CatalogueGroups::seriesGroups(data);
}

void CheXiController::choose(const QVariantMap &series)
{
    if (options().stopsAtSeries) {
        finish(CheXingChoice().withSeries(series));
        return;
    }
    auto *models = new CheXingController(series.value(QStringLiteral("SerialID")).toString(), options());
    // The guard drops the model picker's answer if this screen is already gone; otherwise the
    // model choice gets this series added before it is relayed upward.
    QPointer<CheXiController> self(this);
    models->chooseCheXing([self, series](const CheXingChoice &choice) {
        if (self)
            self->relay(choice.withSeries(series));
    });
    pushNext(models);
}

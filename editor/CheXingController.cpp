/*
 * Model picker for one series. It fetches the models of m_chexiID, groups them by car_YearType,
 * and finishes with a model-only choice; the series picker that pushed it adds its series.
 */
#include "CheXingController.h"

#include "CatalogueGroups.h"
#include "core/CatalogueOperations.h"

CheXingController::CheXingController(const QString &chexiID, const CataloguePickerOptions &options,
                                     QObject *parent)
    : CataloguePicker(options, parent), m_chexiID(chexiID)
{ }

void CheXingController::request(ResultBlock<QVariantList> done)
{
    CatalogueOperations::getChexingCarList(m_chexiID, std::move(done), this);
}

QVariantList CheXingController::groupsFrom(const QVariant &data) const
{
    return CatalogueGroups::modelGroups(data);
}

void CheXingController::choose(const QVariantMap &model)
{
    finish(CheXingChoice::modelOnly(model));
}

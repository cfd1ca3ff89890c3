/*
 * Lists the models of one series, grouped by model year, and ends the chain with the chosen model
 * alone; the screens that opened it add the series and brand on the way back.
 */
#include "CheXingController.h"

#include "core/CatalogueOperations.h"

CheXingController::CheXingController(const QString &chexiID, const CataloguePickerOptions &options,
                                     QObject *parent)
    : CataloguePickerOf(options, parent), m_chexiID(chexiID)
{ }

void CheXingController::request(ResultBlock<QList<CatalogueModelGroup>> done)
{
    CatalogueOperations::getChexingCarList(
        m_chexiID,
        [done = std::move(done)](const Result<QList<CatalogueModel>> &result) {
            if (result)
                done(Result<QList<CatalogueModelGroup>>::ok(CatalogueEntries::modelsByYear(result.value()),
                                                            result.message()));
            else
                done(Result<QList<CatalogueModelGroup>>::failed(result.failure()));
        },
        this);
}

void CheXingController::choose(const CatalogueModel &model)
{
    finish(CheXingChoice::modelOnly(model));
}

/*
 * The brand step of the catalogue picker. It loads brand groups through CatalogueOperations, gives
 * a section index of the group titles, and on a brand pushes a series screen. The series screen's
 * choice is relayed back with the brand attached.
 */
#include "PinPaiController.h"

#include "CheXiController.h"
#include "core/CatalogueOperations.h"
#include "ui/TableView.h"

PinPaiController::PinPaiController(const CataloguePickerOptions &options, QObject *parent)
    : CataloguePickerOf(options, parent)
{ }

void PinPaiController::viewDidLoad()
{
    CataloguePickerOf::viewDidLoad();
    // The button finishes at once with the dealer-named choice, without going into series.
    if (options().offersNewModel) {
        rightBarButtomItemWithTitle(CheXingChoice::DealerNamedText,
                                    [this]() { finish(CheXingChoice::dealerNamed()); });
    }
}

void PinPaiController::request(ResultBlock<QList<CatalogueBrandGroup>> done)
{
    CatalogueOperations::getMainCarList(std::move(done), this);
}

QStringList PinPaiController::sectionIndexTitles(ui::TableView *)
{
    QStringList titles;
    // One index title per group, in group order.
    for (int group = 0; group < groupCount(); ++group)
        titles.append(groupTitle(group));
    return titles;
}

int PinPaiController::sectionForSectionIndexTitle(ui::TableView *, const QString &, int index)
{
    // The title text is ignored; only its position maps to a section, so the titles must stay in
    // group order.
    return sectionOfGroup(index);
}

void PinPaiController::choose(const CatalogueBrand &brand)
{
    auto *series = new CheXiController(brand.id, options());
    // The guard drops the series' answer if this screen is gone; the brand is captured by value.
    QPointer<PinPaiController> self(this);
    series->chooseCheXing([self, brand](const CheXingChoice &choice) {
        if (self)
            self->relay(choice.withBrand(brand));
    });
    pushNext(series);
}

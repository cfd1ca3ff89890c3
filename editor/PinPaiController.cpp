/*
 * The brand screen of the catalogue picker. It requests the main car list, groups it into brands
 * and offers one side-index title per group. Choosing a brand pushes a CheXiController for that
 * brand's series. When the series screen answers, the choice is relayed back with the brand
 * attached. When options allow a new model, a bar button finishes the picker with a dealer-named
 * choice instead.
 */
#include "PinPaiController.h"

#include "CatalogueGroups.h"
#include "CheXiController.h"
#include "core/CatalogueOperations.h"
#include "platform/ui/TableView.h"

PinPaiController::PinPaiController(const CataloguePickerOptions &options, QObject *parent)
    : CataloguePicker(options, parent)
{ }

void PinPaiController::viewDidLoad()
{
    CataloguePicker::viewDidLoad();
    if (options().offersNewModel) {
        // This button skips the catalogue and returns the dealer-named choice directly.
        rightBarButtomItemWithTitle(CheXingChoice::DealerNamedText,
                                    [this]() { finish(CheXingChoice::dealerNamed()); });
    }
}

void PinPaiController::request(ResultBlock<QVariantList> done)
{
    CatalogueOperations::getMainCarList(std::move(done), this);
}

QVariantList PinPaiController::groupsFrom(const QVariant &data) const
{
    return CatalogueGroups::brandGroups(data);
}

QStringList PinPaiController::sectionIndexTitles(ui::TableView *)
{
    QStringList titles;
    for (int group = 0; group < groupCount(); ++group)
        titles.append(groupTitle(group));
    return titles;
}

int PinPaiController::sectionForSectionIndexTitle(ui::TableView *, const QString &, int index)
{
    // The tapped index is treated as a group number, and sectionOfGroup gives the table section
    // that holds it.
    return sectionOfGroup(index);
}

void PinPaiController::choose(const QVariantMap &brand)
{
    // The series screen is keyed by the brand's "bs_Id" and inherits this picker's options.
    auto *series = new CheXiController(brand.value(QStringLiteral("bs_Id")).toString(), options());
    // The series screen may answer after this picker has been destroyed. The QPointer drops the
    // relay in that case.
    QPointer<PinPaiController> self(this);
    series->chooseCheXing([self, brand](const CheXingChoice &choice) {
        if (self)
            self->relay(choice.withBrand(brand));
    });
    pushNext(series);
}

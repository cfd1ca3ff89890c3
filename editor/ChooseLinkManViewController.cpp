/*
 * Contact picker that allows at most two ticks, held as contact ids in the slots m_id1 and m_id2.
 * viewDidLoad fetches the dealership's contacts, stores them as rows, and empties any slot whose
 * id is not in the list. cellForRow ticks a row whose id sits in a slot. didSelectRow frees or
 * fills a slot. footerViewSelected turns the slots back into contacts, first slot first, and hands
 * them to the block before popping.
 */
#include "ChooseLinkManViewController.h"

#include "SelectTableViewCell.h"
#include "core/ContactOperations.h"
#include "screens/Toast.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

#include <QPointer>
#include <QSet>

ChooseLinkManViewController::ChooseLinkManViewController(const QString &firstLinkManId,
                                                         const QString &secondLinkManId, QObject *parent)
    : ChooseTableViewController(parent), m_id1(firstLinkManId), m_id2(secondLinkManId)
{ }

void ChooseLinkManViewController::viewDidLoad()
{
    ChooseTableViewController::viewDidLoad();
    const LoadingWait wait = showLoadingView(QStringLiteral("获取联系人..."), true);
    // The reply may arrive after the screen is gone; the guard makes the callback do nothing then.
    QPointer<ChooseLinkManViewController> self(this);
    ContactOperations::linkmanList(
        [self, wait](const Result<QList<AdressListBeanPtr>> &result) {
            if (!self)
                return;
            // The wait is dismissed on both the failure path and the success path.
            self->dismissLoadingView(wait);
            // On failure the service's message is shown, the no-info view replaces the table, and
            // no rows are set.
            if (!result) {
                Toast::makeToast(self->view(), result.message());
                self->noInfoViewInit(NoInfoNetworkFailure);
                self->ListTableView()->hide();
                return;
            }
            QVariantList rows;
            QSet<QString> listed;
            for (const AdressListBeanPtr &contact : result.value()) {
                // Rows are stored as the base bean pointer; contactAt casts each one back.
                rows.append(QVariant::fromValue(BeanPtr(contact)));
                listed.insert(contact->DVLId());
            }
            // A contact the dealership no longer has cannot be shown, unticked or sent: its slot
            // is freed for one of the listed contacts.
            for (QString *slot : {&self->m_id1, &self->m_id2}) {
                // A stale slot is cleared before the table shows, so it can neither tick a row nor
                // block a new choice.
                if (!slot->isEmpty() && !listed.contains(*slot))
                    slot->clear();
            }
            self->setDataArray(rows);
            self->ListTableViewReloadData();
        },
        this);
}

AdressListBeanPtr ChooseLinkManViewController::contactAt(int row) const
{
    // An out-of-range row gives an invalid variant and so a null pointer; a bean of another type
    // also casts to null.
    return dataArray().value(row).value<BeanPtr>().dynamicCast<AdressListBean>();
}

ui::TableViewCell *ChooseLinkManViewController::cellForRow(ui::TableView *table,
                                                           const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<SelectTableViewCell *>(table->dequeueReusableCell(CellIdentifier));
    if (!cell)
        cell = new SelectTableViewCell(ui::TableViewCell::Default, CellIdentifier);
    const AdressListBeanPtr contact = contactAt(indexPath.row);
    const QString id = contact ? contact->DVLId() : QString();
    cell->textLabel()->setText(contact ? contact->LinkmanName() : QString());
    // The id check stops an empty slot from ticking a contact whose id is empty.
    cell->setIsSelected(!id.isEmpty() && (id == m_id1 || id == m_id2));
    return cell;
}

void ChooseLinkManViewController::didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    const AdressListBeanPtr contact = contactAt(indexPath.row);
    // A contact without an id cannot fill a slot.
    if (!contact || contact->DVLId().isEmpty())
        return;
    const QString id = contact->DVLId();
    auto *cell = static_cast<SelectTableViewCell *>(table->cellForRow(indexPath));
    // Tapping a ticked row frees its slot. A new tick fills m_id1 first, then m_id2: with slots
    // ("", "B"), tapping A gives ("A", "B"). A third contact is refused with a toast, and no tick
    // changes.
    const bool ticked = id == m_id1 || id == m_id2;
    if (ticked) {
        if (id == m_id1)
            m_id1.clear();
        else
            m_id2.clear();
    } else if (!m_id1.isEmpty() && !m_id2.isEmpty()) {
        Toast::makeToast(view(), QStringLiteral("添加联系人数量过多"));
        return;
    } else if (m_id1.isEmpty()) {
        m_id1 = id;
    } else {
        m_id2 = id;
    }
    // The cell is null when the row is off screen; cellForRow later ticks it from the slots.
    if (cell)
        cell->setIsSelected(!ticked);
}

void ChooseLinkManViewController::footerViewSelected()
{
    // With both slots empty the screen stays open and nothing is handed back.
    if (m_id1.isEmpty() && m_id2.isEmpty()) {
        Toast::makeToast(view(), QStringLiteral("您尚未选择联系人"));
        return;
    }
    QList<AdressListBeanPtr> chosen;
    // Every row whose id matches a slot is added, first slot before second; an id no longer listed
    // adds nothing.
    for (const QString &slot : {m_id1, m_id2}) {
        if (slot.isEmpty())
            continue;
        for (int row = 0; row < dataArray().size(); ++row) {
            const AdressListBeanPtr contact = contactAt(row);
            if (contact && contact->DVLId() == slot)
                chosen.append(contact);
        }
    }
    if (m_chooseLinkManBlock) {
        // The block is called through a copy, so it stays valid even if the callback replaces
        // m_chooseLinkManBlock.
        const ChooseLinkManBlock block = m_chooseLinkManBlock;
        block(chosen);
    }
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

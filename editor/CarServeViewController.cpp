/*
 * Shows the dealership's stored service list as rows with ticks and edits the listing's text of
 * "1" and "0" flags, where a character's position in the text matches a service's position in the
 * list. The constructor keeps the flag text and reads the service array from the session once.
 * viewDidLoad fills the rows with each service's BName. cellForRow and didSelectRow look up both
 * sides by row index through isOffered and mayChange. footerViewSelected pads the text to the
 * list's length, hands it to the block, then pops the screen.
 */
#include "CarServeViewController.h"

#include "SelectTableViewCell.h"
#include "core/Session.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"

namespace {

// BStatus comes as the number 1 or the text "1".
bool statusIsOn(const QJsonValue &status)
{
    // A number must equal exactly 1. Any other JSON type goes through toString, which gives an
    // empty text for a bool or null, so the service counts as locked.
    if (status.isDouble())
        return status.toDouble() == 1.0;
    // Trimming lets " 1" count as on.
    return status.toString().trimmed() == QLatin1String("1");
}

} // namespace

CarServeViewController::CarServeViewController(const QString &dealerBusiness, QObject *parent)
    : ChooseTableViewController(parent), m_dealerBusiness(dealerBusiness),
      m_services(Session::business().toArray())
{ }

void CarServeViewController::viewDidLoad()
{
    ChooseTableViewController::viewDidLoad();
    QVariantList rows;
    for (const QJsonValue service : m_services)
        rows.append(service.toObject().value(QStringLiteral("BName")).toString());
    setDataArray(rows);
    ListTableViewReloadData();
}

bool CarServeViewController::isOffered(int index) const
{
    // A position past the text's end reads as not offered: text "10" with index 2 gives false.
    return index >= 0 && index < m_dealerBusiness.size() && m_dealerBusiness.at(index) == QLatin1Char('1');
}

bool CarServeViewController::mayChange(int index) const
{
    // The range check keeps at() within the array for any row index passed in.
    return index >= 0 && index < m_services.size() &&
           statusIsOn(m_services.at(index).toObject().value(QStringLiteral("BStatus")));
}

ui::TableViewCell *CarServeViewController::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    auto *cell = static_cast<SelectTableViewCell *>(table->dequeueReusableCell(CellIdentifier));
    if (!cell)
        cell = new SelectTableViewCell(ui::TableViewCell::Default, CellIdentifier);
    cell->textLabel()->setText(
        m_services.at(indexPath.row).toObject().value(QStringLiteral("BName")).toString());
    cell->setEnableSelect(mayChange(indexPath.row));
    cell->setIsSelected(isOffered(indexPath.row));
    return cell;
}

void CarServeViewController::didSelectRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    const int index = indexPath.row;
    // Locked rows ignore taps, just as cellForRow disables selection on their cells.
    if (!mayChange(index))
        return;
    const bool offered = isOffered(index);
    // A short text is filled up with "0" (not offered) to reach the changed position.
    if (m_dealerBusiness.size() <= index)
        m_dealerBusiness = m_dealerBusiness.leftJustified(index + 1, QLatin1Char('0'));
    // With text "1" and index 3, leftJustified(4, '0') first gives "1000", and this line then
    // flips the last character to give "1001".
    m_dealerBusiness[index] = offered ? QLatin1Char('0') : QLatin1Char('1');
    // Only a cell on screen is updated here; a cell built later takes its tick from isOffered in
    // cellForRow.
    if (auto *cell = static_cast<SelectTableViewCell *>(table->cellForRow(indexPath)))
        cell->setIsSelected(!offered);
}

void CarServeViewController::footerViewSelected()
{
    // Three services with text "1" give "100"; a text at least as long as the list is passed on
    // whole, extra characters included.
    const QString text = m_dealerBusiness.size() < m_services.size()
                             ? m_dealerBusiness.leftJustified(m_services.size(), QLatin1Char('0'))
                             : m_dealerBusiness;
    if (m_chooseServeBlock) {
        // Calling a copy keeps the callable alive even if the block itself replaces
        // m_chooseServeBlock.
        const ChooseServeBlock block = m_chooseServeBlock;
        block(text);
    }
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

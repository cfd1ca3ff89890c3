/*
 * Base of the choice lists. After the table view loads, it shortens the table by 44 points and
 * puts a "确定" bar in the space freed below. A tap on the bar calls the virtual footerViewSelected,
 * which each subclass fills with its own hand-back.
 */
#include "ChooseTableViewController.h"

#include "screens/Color16.h"
#include "screens/PQLabel.h"
#include "ui/Fonts.h"
#include "ui/TableView.h"
#include "ui/TapRecognizer.h"

const QString ChooseTableViewController::CellIdentifier = QStringLiteral("cellname");

ChooseTableViewController::ChooseTableViewController(QObject *parent) : MTableViewController(parent) { }

void ChooseTableViewController::viewDidLoad()
{
    MTableViewController::viewDidLoad();
    ui::TableView *table = ListTableView();
    QRect frame = table->geometry();
    // The 44 points removed here are the bar's height.
    frame.setHeight(frame.height() - 44);
    table->setGeometry(frame);
    // QRect::bottom() is top + height − 1, so +1 starts the bar on the first row below the table.
    // The bar is a fixed 320 wide.
    m_confirmBar = new PQLabel(QRectF(0, frame.bottom() + 1, 320, 44), view());
    m_confirmBar->setObjectName(QStringLiteral("ConfirmBar"));
    m_confirmBar->setBackgroundColor(colorWithInt(0xFFEDE9EA));
    m_confirmBar->setTextColor(Qt::black);
    m_confirmBar->setFont(ui::Fonts::system(17));
    m_confirmBar->setTextAlignment(Qt::AlignCenter);
    m_confirmBar->setText(QStringLiteral("确定"));
    // The recognizer is parented to the bar, so it is destroyed with it.
    auto *tap = new ui::TapRecognizer(m_confirmBar);
    tap->attach(m_confirmBar);
    connect(tap, &ui::TapRecognizer::tapped, this, [this]() { footerViewSelected(); });
}

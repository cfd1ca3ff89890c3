/*
 * Builds the list screen's table once the view loads, and switches between that table and a
 * placeholder. ListTableViewReloadData picks the placeholder kind from whether dataArray is empty,
 * and noInfoViewInit rebuilds the placeholder each time.
 */
#include "MTableViewController.h"

#include "Color16.h"
#include "PQLabel.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/NavigationBar.h"
#include "ui/TableView.h"
#include "ui/View.h"
#include "ui/ViewTree.h"

MTableViewController::MTableViewController(QObject *parent) : UIBaseViewController(parent)
{
    // This list screen hides the bottom bar of the stack it is pushed onto.
    setHidesBottomBarWhenPushed(true);
}

void MTableViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    ui::View *v = view();
    // The view loses the navigation bar's height first, and the table then takes the shortened
    // rect.
    v->resize(v->width(), v->height() - ui::NavigationBar::Height);
    m_table = new ui::TableView(QRectF(v->rect()), ui::TableView::Plain);
    m_table->setDataSource(this);
    m_table->setDelegate(this);
    m_table->setBackgroundColor(Qt::transparent);
    m_table->setSeparatorStyle(ui::TableView::SeparatorNone);
    ui::addSubview(v, m_table);
}

void MTableViewController::ListTableViewReloadData()
{
    // Before viewDidLoad, or after the table is destroyed, nothing happens, and no placeholder is
    // made either.
    if (!m_table)
        return;
    if (m_dataArray.isEmpty()) {
        noInfoViewInit(NoInfoNothingFound);
        m_table->hide();
        return;
    }
    noInfoViewInit(NoInfoNone);
    m_table->show();
    m_table->reloadData();
}

void MTableViewController::noInfoViewInit(int kind)
{
    // The old placeholder is always removed and deleted, so the screen holds at most one.
    if (m_noInfoView) {
        ui::removeFromSuperview(m_noInfoView);
        m_noInfoView->deleteLater();
        m_noInfoView = nullptr;
    }
    if (kind == NoInfoNone)
        return;
    // 320 × 140 at (0, 90), made taller when its label reaches below: a view cannot draw its
    // subviews outside itself as the phone does, and the label would be cut off.
    auto *placeholder = new ui::View(QRectF(0, 90, 320, 140));
    placeholder->setObjectName(QStringLiteral("NoInfoView"));
    auto *image = new ui::ImageView(placeholder);
    QString text;
    if (kind == NoInfoNothingFound) {
        image->setFrame(QRectF(0, 0, 320, 118));
        image->setImageNamed(QStringLiteral("img_error_noinfo"));
        text = QStringLiteral("抱歉~没有找到相关的内容哦~");
    } else if (kind == NoInfoNetworkFailure) {
        image->setFrame(QRectF(115, 19, 90, 90));
        image->setImageNamed(QStringLiteral("errorImage"));
        text = QStringLiteral("网络好像有问题哦!~");
    } else {
        image->setFrame(QRectF(0, 0, 320, 0));
    }
    // The label top comes from the picture's height, not its bottom. For example, the
    // nothing-found picture puts the label at 118.
    const qreal labelTop = m_pictureBand > 0 ? m_pictureBand : image->height();
    auto *label = new PQLabel(QRectF(0, labelTop, 320, 55), placeholder);
    // The label's bottom is 172, so the view grows to 173. An empty kind gives a label bottom of
    // 54, so the view keeps its 140.
    placeholder->resize(320, qMax(140, label->geometry().bottom() + 1));
    label->setNumberOfLines(3);
    label->setTextColor(colorWithInt(0xFF999999));
    label->setTextAlignment(Qt::AlignHCenter);
    label->setFont(ui::Fonts::system(16));
    label->setText(text);
    ui::addSubview(view(), placeholder);
    // Over the table, the placeholder lets mouse events fall through. Behind the table, it goes to
    // the back so that the clear table shows it.
    if (m_placement == PlaceholderPlacement::OverTable) {
        placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
        placeholder->raise();
    } else {
        ui::sendToBack(placeholder);
    }
    m_noInfoView = placeholder;
}

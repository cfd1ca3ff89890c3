/*
 * Holds the lead query behind a four-button bar and edits it in place. Two buttons slide a table
 * out from behind the bar listing lead types or handling states; the other two push the place and
 * car pickers, whose answers come back through callbacks guarded against the bar being gone. Each
 * edit that changes the query ends in changed(), which runs the owner's callback. While a
 * drop-down is open the view spans its controller's screen so a tap outside closes it, and closing
 * shrinks it back to the bar. m_open decides what the table lists and what a row tap does.
 */
#include "SJOptionView.h"

#include "SJProvinceViewController.h"

#include "core/EntityHelper.h"
#include "core/RecordKinds.h"
#include "core/Session.h"
#include "platform/TextMeasure.h"
#include "screens/CheXingChoice.h"
#include "screens/Color16.h"
#include "screens/PinPaiController.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/TableView.h"
#include "ui/TableViewCell.h"
#include "ui/ViewController.h"
#include "ui/ViewTree.h"

#include <QJsonArray>
#include <QMouseEvent>

// The row order is the state code: row 0 sends state "0", row 1 sends "1", row 2 sends "2" (see
// didSelectRow).
const QStringList SJOptionView::StateTitles = {QStringLiteral("全部"), QStringLiteral("待处理"),
                                               QStringLiteral("已处理")};

namespace {
const QString kCityTitle = QStringLiteral("城市");
const QString kCarTitle = QStringLiteral("车型");
// The value every place and car id takes when its filter is cleared or reset.
const QString kAll = QStringLiteral("0");
const QString kNewMark = QStringLiteral("有更新");
} // namespace

SJOptionView::SJOptionView(const QRectF &frame, ui::ViewController *target)
    : ui::View(frame), m_superViewController(target)
{
    // This dim fill shows over the list while the view spans the screen with a drop-down open.
    QColor dim = QColor::fromRgbF(0.2f, 0.2f, 0.2f, 0.7f);
    setBackgroundColor(dim);
    m_bgImageView = new ui::ImageView(QRectF(0, 0, frame.width(), frame.height()), this);
    m_bgImageView->setImageNamed(QStringLiteral("img_bg_optionBar"));
    // Lead types are the dictionaries of the stored list; anything else in it is left out.
    QJsonArray stored;
    for (const QJsonValue &type : Session::businessTypes().toArray()) {
        if (type.isObject())
            stored.append(type);
    }
    m_types = EntityHelper::getPropDict<BusinessTypeBean>(stored);
    // Drops null entries the conversion leaves, so later dereferences of m_types entries meet an
    // object.
    m_types.removeAll(BusinessTypeBeanPtr());
    buttonInit();

    // Starts with zero height at the bar's bottom edge, behind the buttons; openDropDownFor slides
    // it out from there.
    m_tableview = new ui::TableView(QRectF(0, BarHeight, 320, 0), ui::TableView::Plain, this);
    m_tableview->setBackgroundColor(Qt::transparent);
    m_tableview->setSeparatorInsetLeft(0);
    m_tableview->setDataSource(this);
    m_tableview->setDelegate(this);
    ui::sendToBack(m_tableview);
}

SJOptionView::~SJOptionView() = default;

void SJOptionView::buttonInit()
{
    const qreal w = width(), h = height();
    // Four buttons share the width less three 1-point gaps: at width 323, a is 80 and the buttons
    // start at x 0, 81, 162 and 243.
    const qreal a = (w - 3) / 4;
    ui::Button **buttons[] = {&m_typeButton, &m_cityButton, &m_chexingButton, &m_chuliButton};
    for (int i = 0; i < 4; ++i) {
        auto *button = new ui::Button(QRectF(i * (a + 1), 0, a, h), this);
        button->setTitleFont(ui::Fonts::system(14));
        button->setTitleColor(colorWithInt(0xff396896), ui::Button::Normal);
        button->setBackgroundImage(QStringLiteral("buttonbg_option_select"), ui::Button::Highlighted);
        button->setBackgroundImage(QStringLiteral("buttonbg_option_select"), ui::Button::Selected);
        *buttons[i] = button;
        // A 1×18 separator sits just right of each button, 11 points down.
        auto *separator = new ui::View(QRectF(i * (a + 1) + a, 11, 1, 18), this);
        separator->setBackgroundColor(colorWithInt(0xffdddddd));
    }
    connect(m_typeButton, &ui::Button::clicked, this, [this] { typeButtonPressed(); });
    connect(m_cityButton, &ui::Button::clicked, this, [this] { cityButtonPressed(); });
    connect(m_chexingButton, &ui::Button::clicked, this, [this] { chexingButtonPressed(); });
    connect(m_chuliButton, &ui::Button::clicked, this, [this] { chuliButtonPressed(); });
}

void SJOptionView::setSJType(int kind)
{
    // Must run before setBeanDefault(0), so that the default type is the first one left.
    if (kind == 1) {
        ui::setHidden(m_chuliButton, true);
        if (!m_types.isEmpty())
            m_types.removeFirst();
    }
    setBeanDefault(0);
    hasNewShangJi();
}

void SJOptionView::setBeanDefault(int index)
{
    // Reset first so no filter of the previous type survives; an index outside m_types gives a
    // null type through value().
    m_repBean = BusinessRepBean();
    m_typeBean = m_types.value(index);
    const bool any = !m_typeBean.isNull();
    for (ui::Button *button : {m_typeButton, m_cityButton, m_chexingButton, m_chuliButton})
        button->setEnabled(any);
    if (!any) {
        // No lead type to ask for: the bar shows its titles and stays inactive.
        m_typeButton->setTitle(QStringLiteral("类型"));
        m_cityButton->setTitle(kCityTitle);
        m_chexingButton->setTitle(kCarTitle);
        m_chuliButton->setTitle(StateTitles.at(1));
        return;
    }
    // The default query: the type's id as text, every place and car at kAll, and state "1", which
    // matches the "待处理" title set below.
    m_repBean.setType(QString::number(m_typeBean->bidValue()));
    m_repBean.setProvinceId(kAll);
    m_repBean.setCityId(kAll);
    m_repBean.setMbID(kAll);
    m_repBean.setSerialId(kAll);
    m_repBean.setCarID(kAll);
    m_repBean.setState(QStringLiteral("1"));
    m_typeButton->setTitle(m_typeBean->BName());
    m_cityButton->setTitle(kCityTitle);
    m_chexingButton->setTitle(kCarTitle);
    m_chuliButton->setTitle(StateTitles.at(1));
}

QStringList SJOptionView::titleArray() const
{
    // Types lists names in m_types order, so table rows and m_types indexes match; with nothing
    // open the list is empty and the table has no rows.
    if (m_open == DropDown::States)
        return StateTitles;
    QStringList names;
    if (m_open == DropDown::Types) {
        for (const BusinessTypeBeanPtr &type : m_types)
            names << type->BName();
    }
    return names;
}

void SJOptionView::buttonNormal()
{
    for (ui::Button *button : {m_typeButton, m_cityButton, m_chexingButton, m_chuliButton})
        button->setSelected(false);
}

void SJOptionView::openDropDownFor(DropDown which, ui::Button *button, int ms)
{
    // Pressing the button of the open drop-down closes it instead.
    if (button->isSelected()) {
        buttonNormal();
        tableViewHidden();
        return;
    }
    buttonNormal();
    button->setSelected(true);
    // Without a controller view the area is 320 by the bar height, and the clamp below then leaves
    // the table no height.
    ui::View *screen = m_superViewController ? m_superViewController->view() : nullptr;
    const QSize area = screen ? screen->size() : QSize(320, int(BarHeight));
    setFrame(QRectF(0, 0, area.width(), area.height()));
    ui::bringToFront(this);
    m_open = which;
    m_tableview->reloadData();
    if (which == DropDown::Types) {
        // The chosen lead type's row shows selected.
        for (int row = 0; row < m_types.size(); ++row) {
            // The query keeps the type as text, so it is read back as a number to find the
            // matching row.
            if (m_types.at(row)->bidValue() == recordIntValue(m_repBean.type()))
                m_tableview->selectRow(ui::IndexPath(0, row));
        }
    }
    const int rows = int(titleArray().size());
    // Each row is 44 tall: 3 states give 132; 12 types give 528, which on a 480-tall screen is cut
    // to 440.
    qreal height = rows * DropDownRowHeight;
    if (height + BarHeight > area.height())
        height = area.height() - BarHeight;
    // Parks the table just above the bar's bottom edge at its current height, so it moves down
    // into the target frame over ms milliseconds.
    m_tableview->setFrame(QRectF(0, BarHeight - m_tableview->height(), width(), m_tableview->height()));
    ui::Animation::moveTo(m_tableview, ui::frameRect(0, BarHeight, width(), height), ms);
}

void SJOptionView::typeButtonPressed()
{
    openDropDownFor(DropDown::Types, m_typeButton, TypeDropDownMs);
}

void SJOptionView::chuliButtonPressed()
{
    openDropDownFor(DropDown::States, m_chuliButton, StateDropDownMs);
}

void SJOptionView::tableViewHidden()
{
    // Shrinking back to the bar stops the view from catching taps over the list.
    setFrame(QRectF(0, 0, 320, BarHeight));
    m_open = DropDown::None;
    const qreal h = m_tableview->height();
    // Moves the table back up until its bottom meets the bar's bottom edge, out of sight behind
    // the buttons.
    ui::Animation::moveTo(m_tableview, ui::frameRect(0, BarHeight - h, 320, h), CloseMs);
}

void SJOptionView::cityButtonPressed()
{
    buttonNormal();
    tableViewHidden();
    ui::NavigationController *nav =
        m_superViewController ? m_superViewController->navigationController() : nullptr;
    // Without a navigation controller no picker opens, but the drop-down is already closed.
    if (!nav)
        return;
    auto *provinces = new SJProvinceViewController;
    // The bar may be destroyed before the picker answers; the guard drops the answer then.
    QPointer<SJOptionView> self(this);
    provinces->chooseCityFinish([self](const std::optional<PlaceChoice> &place) {
        if (self)
            self->choosePlace(place);
    });
    nav->pushViewController(provinces, true);
}

void SJOptionView::chexingButtonPressed()
{
    buttonNormal();
    tableViewHidden();
    ui::NavigationController *nav =
        m_superViewController ? m_superViewController->navigationController() : nullptr;
    if (!nav)
        return;
    // The brand picker gets lead-filter options built from the current type text.
    auto *brands = new PinPaiController(CataloguePickerOptions::leadFilter(m_repBean.type()));
    QPointer<SJOptionView> self(this);
    brands->chooseCheXing([self](const CheXingChoice &choice) {
        if (self)
            self->chooseCar(choice);
    });
    nav->pushViewController(brands, true);
}

void SJOptionView::choosePlace(const std::optional<PlaceChoice> &place)
{
    m_cityButton->setSelected(false);
    if (place) {
        m_repBean.setProvinceId(place->provinceId);
        m_repBean.setCityId(place->cityId);
        m_cityButton->setTitle(place->cityName);
    } else {
        m_repBean.setProvinceId(kAll);
        m_repBean.setCityId(kAll);
        m_cityButton->setTitle(kCityTitle);
    }
    changed();
}

void SJOptionView::chooseCar(const CheXingChoice &choice)
{
    m_chexingButton->setSelected(false);
    // An empty brand clears all three car ids together.
    if (choice.pinpai().isEmpty()) {
        m_repBean.setMbID(kAll);
        m_repBean.setSerialId(kAll);
        m_repBean.setCarID(kAll);
        m_chexingButton->setTitle(kCarTitle);
    } else {
        m_repBean.setMbID(choice.brandId());
        m_repBean.setSerialId(choice.seriesId());
        m_repBean.setCarID(choice.modelId());
        // The title is the most specific name given: model, else series, else brand.
        QString title = choice.modelName();
        if (title.isEmpty())
            title = choice.seriesName();
        if (title.isEmpty())
            title = choice.brandName();
        // A long name is cut at its tail.
        const QStringList lines = TextMeasure::lines(
            title, m_chexingButton->titleFont(), m_chexingButton->width() - 6, LineBreak::TruncateTail, 1);
        // Falls back to the uncut title when measuring returns no line.
        m_chexingButton->setTitle(lines.value(0, title));
    }
    changed();
}

void SJOptionView::changed()
{
    if (m_optionInfoChangeBlock) {
        // A copy runs, so a callback that replaces m_optionInfoChangeBlock while running keeps
        // itself alive.
        const auto block = m_optionInfoChangeBlock;
        block();
    }
}

void SJOptionView::hasNewShangJi()
{
    const QString kind = m_repBean.sjtype();
    // No dot for an empty kind or kind "1"; cellForRow hides the "有更新" mark under the same "1"
    // rule.
    if (kind.isEmpty() || kind == QLatin1String("1"))
        return;
    bool anyNew = false;
    for (const BusinessTypeBeanPtr &type : m_types) {
        if (type->haveNewBusiness()) {
            anyNew = true;
            break;
        }
    }
    if (anyNew) {
        if (!m_newSJImageView) {
            // Built once and kept on the type button while any type has news.
            m_newSJImageView = new ui::ImageView(QRectF(65, 2, 13, 13), m_typeButton);
            m_newSJImageView->setImageNamed(QStringLiteral("img_point"));
            ui::setUserInteractionEnabled(m_newSJImageView, false);
        }
        ui::addSubview(m_typeButton, m_newSJImageView);
    } else if (m_newSJImageView) {
        // Removed and deleted when no type has news; clearing the pointer makes the next news
        // build a fresh one.
        ui::removeFromSuperview(m_newSJImageView);
        m_newSJImageView->deleteLater();
        m_newSJImageView = nullptr;
    }
}

int SJOptionView::numberOfRows(ui::TableView *, int)
{
    return int(titleArray().size());
}

ui::TableViewCell *SJOptionView::cellForRow(ui::TableView *table, const ui::IndexPath &indexPath)
{
    static const QString identifier = QStringLiteral("cellname");
    ui::TableViewCell *cell = table->dequeueReusableCell(identifier);
    if (!cell)
        cell = new ui::TableViewCell(ui::TableViewCell::Value1, identifier);
    // Every property is set on each call because a reused cell keeps the previous row's look and
    // text.
    cell->setBackgroundColor(Qt::white);
    cell->textLabel()->setFont(ui::Fonts::system(16));
    cell->detailTextLabel()->setFont(ui::Fonts::system(12));
    cell->detailTextLabel()->setTextColor(colorWithInt(0xffe69026));
    if (m_open == DropDown::Types) {
        const BusinessTypeBeanPtr type = m_types.value(indexPath.row);
        cell->textLabel()->setText(type ? type->BName() : QString());
        const bool mark = type && m_repBean.sjtype() != QLatin1String("1") && type->haveNewBusiness();
        cell->detailTextLabel()->setText(mark ? kNewMark : QString());
    } else {
        cell->textLabel()->setText(StateTitles.value(indexPath.row));
        cell->detailTextLabel()->setText(QString());
    }
    // Relays out after the texts change so the Value1 detail text sits at the right.
    cell->layoutSubviews();
    return cell;
}

void SJOptionView::didSelectRow(ui::TableView *, const ui::IndexPath &indexPath)
{
    const DropDown which = m_open;
    if (which == DropDown::Types) {
        const BusinessTypeBeanPtr type = m_types.value(indexPath.row);
        if (!type)
            return;
        // Picking the current type only closes the drop-down: the query stays as it is and no
        // reload runs.
        if (m_typeBean && type->bidValue() == m_typeBean->bidValue()) {
            buttonNormal();
            tableViewHidden();
            return;
        }
        // setBeanDefault replaces the whole query, so sjtype is saved here and restored after it.
        const QString kind = m_repBean.sjtype();
        // A new type resets place, car and state to their defaults and retitles every button.
        setBeanDefault(indexPath.row);
        m_repBean.setSjtype(kind);
        buttonNormal();
        tableViewHidden();
        changed();
        hasNewShangJi();
    } else if (which == DropDown::States) {
        m_chuliButton->setTitle(StateTitles.value(indexPath.row));
        // The row index becomes the state code, matching StateTitles.
        m_repBean.setState(QString::number(indexPath.row));
        buttonNormal();
        tableViewHidden();
        changed();
        hasNewShangJi();
    }
}

void SJOptionView::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press makes Qt send the release here, and keeps taps on the dimmed area from
    // reaching the list below.
    event->accept();
}

void SJOptionView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    // A release with no drop-down open does nothing more.
    if (m_open == DropDown::None)
        return;
    buttonNormal();
    tableViewHidden();
}

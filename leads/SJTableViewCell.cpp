/*
 * Builds one lead row of fixed width 320 with a divider, a bottom rule and a PhoneButton of
 * PhoneButtonWidth at the right edge, whose click runs phoneButtonPressed. Subclasses call
 * layoutCommon to create the title, time and state-mark views through addLabel. setBean stores the
 * lead and, when it is not null, runs fillTitles and then fillMark. fillMark reads DealStatus to
 * choose the mark, grey the labels and allow or block calling. phoneButtonPressed checks the
 * button, the device and the number in turn, then logs the event, opens a tel: address and runs
 * the call block only when the opener succeeds.
 */
#include "SJTableViewCell.h"

#include "PhoneButton.h"

#include "core/EntityHelper.h"
#include "core/RecordKinds.h"
#include "platform/AnalyticsClient.h"
#include "platform/PhoneNumbers.h"
#include "platform/UrlOpener.h"
#include "screens/Color16.h"
#include "screens/CurrentDevice.h"
#include "screens/Toast.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ViewTree.h"

#include <QList>

const QString SJTableViewCell::CannotCallText = QStringLiteral("该信息无法拨打电话");
const QString SJTableViewCell::NotAPhoneText = QStringLiteral("当前设备不支持拨打电话功能");
const QString SJTableViewCell::BadNumberText = QStringLiteral("电话号码无效,无法拨打");
const QString SJTableViewCell::CallFailedText = QStringLiteral("拨打电话失败");
const QString SJTableViewCell::CallEvent = QStringLiteral("businessCall");

namespace {
// The layout's mark for a state the rows do not name.
const QString kDefaultMarkImage = QStringLiteral("img_yichuli");
const QString kDefaultMarkText = QStringLiteral("已处理");
constexpr quint32 kDefaultMarkColor = 0xffe69024;
const QString kTimeIcon = QStringLiteral("img_shangji_time");
constexpr qreal kLeft = 12;
constexpr qreal kContentWidth = 230;
} // namespace

SJTableViewCell::SJTableViewCell(qreal rowHeight, const QString &reuseIdentifier, QWidget *parent)
    : ui::TableViewCell(ui::TableViewCell::Default, reuseIdentifier, nullptr), m_rowHeight(rowHeight)
{
    // Built before it joins a parent: a cell resized inside a shown parent lays out at once.
    if (parent)
        setParent(parent);
    // The content view gets the same frame, so every child below is placed in row coordinates,
    // with x running 0 to 320.
    setFrame(QRectF(0, 0, 320, rowHeight));
    setSelectionStyle(SelectionNone);
    setBackgroundColor(Qt::white);
    contentView()->setFrame(QRectF(0, 0, 320, rowHeight));

    // The divider sits one point left of the button and is inset 8 points top and bottom: with
    // rowHeight 80 it spans y 8 to 72.
    auto *line = new ui::View(QRectF(320 - PhoneButtonWidth - 1, 8, 1, rowHeight - 16), contentView());
    line->setBackgroundColor(colorWithInt(0xffeeeeee));
    auto *bottom = new ui::View(QRectF(0, rowHeight - 1, 320, 1), contentView());
    bottom->setBackgroundColor(colorWithInt(0xffe8e8e8));

    m_phoneButton =
        new PhoneButton(QRectF(320 - PhoneButtonWidth, 0, PhoneButtonWidth, rowHeight), contentView());
    // The outcome that phoneButtonPressed returns is dropped on a click; only direct callers read
    // it.
    connect(m_phoneButton, &ui::Button::clicked, this, [this] { phoneButtonPressed(); });
}

SJTableViewCell::~SJTableViewCell() = default;

ui::Label *SJTableViewCell::addLabel(const QRectF &frame, int fontSize, quint32 colour, int lines)
{
    // Every label hangs on contentView and takes no touches itself.
    auto *label = new ui::Label(frame, contentView());
    label->setFont(ui::Fonts::system(fontSize));
    label->setTextColor(colorWithInt(colour));
    label->setNumberOfLines(lines);
    ui::setUserInteractionEnabled(label, false);
    return label;
}

// This must run before setBean: until it does, these pointers are null and the fill steps skip
// those views. The time icon sits 2 points below bottomLineY so the 12-point icon lines up with
// the 16-point time label.
void SJTableViewCell::layoutCommon(qreal titleHeight, int titleLines, qreal bottomLineY)
{
    m_titleLabel1 = addLabel(QRectF(kLeft, 8, kContentWidth, titleHeight), 15, TitleColor, titleLines);
    m_timeImageView = new ui::ImageView(QRectF(kLeft, bottomLineY + 2, 12, 12), contentView());
    m_timeImageView->setImageNamed(kTimeIcon);
    m_timeLabel = addLabel(QRectF(kLeft + 16, bottomLineY, 110, 16), 12, TimeColor);
    m_yichuliImageView = new ui::ImageView(QRectF(172, bottomLineY, 14, 14), contentView());
    m_yichuliImageView->setImageNamed(kDefaultMarkImage);
    m_yichuliLabel = addLabel(QRectF(189, bottomLineY - 1, 52, 16), 12, kDefaultMarkColor);
    m_yichuliLabel->setText(kDefaultMarkText);
}

QList<ui::Label *> SJTableViewCell::greyedLabels() const
{
    // Either entry may be null when a kind skipped layoutCommon; fillMark skips null entries.
    return {m_titleLabel1, m_timeLabel};
}

void SJTableViewCell::setBean(const BusinessShowBeanPtr &bean)
{
    m_bean = bean;
    // A null lead is stored but the views keep the previous lead's text, and a later press then
    // finds no number and reports BadNumber.
    if (!bean)
        return;
    fillTitles(*bean);
    fillMark(*bean);
}

void SJTableViewCell::fillTitles(const BusinessShowBean &bean)
{
    if (m_titleLabel1) {
        m_titleLabel1->setText(bean.Title());
        // The colours are set again because a reused row may still be greyed from an expired or
        // lost lead.
        m_titleLabel1->setTextColor(colorWithInt(TitleColor));
    }
    if (m_timeLabel) {
        m_timeLabel->setText(EntityHelper::DateStr(bean.Time()));
        m_timeLabel->setTextColor(colorWithInt(TimeColor));
    }
    m_phoneButton->nameLabel()->setBtnText(bean.LinkName());
}

void SJTableViewCell::fillMark(const BusinessShowBean &bean)
{
    const int state = recordIntValue(bean.DealStatus());
    if (m_yichuliImageView && m_yichuliLabel) {
        // The layout's mark first: a row shown again for another lead starts from it.
        ui::setHidden(m_yichuliImageView, false);
        ui::setHidden(m_yichuliLabel, false);
        m_yichuliImageView->setImageNamed(kDefaultMarkImage);
        m_yichuliLabel->setText(kDefaultMarkText);
        m_yichuliLabel->setTextColor(colorWithInt(kDefaultMarkColor));
        // State 1 hides the mark, 4 and 5 swap the image, text and colour, and 2 or any other
        // value keeps the layout's mark; for example, state 3 shows the default mark.
        switch (state) {
        case 1:
            ui::setHidden(m_yichuliImageView, true);
            ui::setHidden(m_yichuliLabel, true);
            break;
        case 2:
            m_yichuliImageView->setImageNamed(QStringLiteral("img_yichuli"));
            m_yichuliLabel->setText(QStringLiteral("已处理"));
            m_yichuliLabel->setTextColor(colorWithInt(0xffe69024));
            break;
        case 4:
            m_yichuliImageView->setImageNamed(QStringLiteral("img_guoqi"));
            m_yichuliLabel->setText(QStringLiteral("已过期"));
            m_yichuliLabel->setTextColor(colorWithInt(0xff8a8a8a));
            break;
        case 5:
            m_yichuliImageView->setImageNamed(QStringLiteral("img_diushi"));
            m_yichuliLabel->setText(QStringLiteral("已丢失"));
            m_yichuliLabel->setTextColor(colorWithInt(0xffc12909));
            break;
        default:
            break; // the layout's mark
        }
    }
    // The time icon is reset first so that a reused row drops the clock image left by an earlier
    // expired lead.
    const bool gone = state == 4 || state == 5;
    if (m_timeImageView)
        m_timeImageView->setImageNamed(kTimeIcon);
    if (gone) {
        if (m_timeImageView)
            m_timeImageView->setImageNamed(QStringLiteral("img_guoqi_clock"));
        for (ui::Label *label : greyedLabels()) {
            if (label)
                label->setTextColor(colorWithInt(GreyedColor));
        }
    }
    // Calling is enabled before the check so that a reused row does not keep the blocked state of
    // its previous lead.
    m_phoneButton->setCanCallPhone(true);
    if (gone)
        m_phoneButton->setCanCallPhone(false);
}

QString SJTableViewCell::dialNumber(const QString &phone)
{
    return PhoneNumbers::dialNumber(phone);
}

bool SJTableViewCell::isDialableNumber(const QString &phone)
{
    return !dialNumber(phone).isEmpty();
}

QUrl SJTableViewCell::dialAddress(const QString &phone)
{
    const QString number = dialNumber(phone);
    // An empty QUrl is invalid, which phoneButtonPressed turns into BadNumber.
    if (number.isEmpty())
        return QUrl();
    // In StrictMode a number that does not parse gives an invalid URL, so it also ends in
    // BadNumber.
    return QUrl(QStringLiteral("tel:") + number, QUrl::StrictMode);
}

SJTableViewCell::CallOutcome SJTableViewCell::phoneButtonPressed()
{
    // Each failed check shows its toast and returns at once, so nothing is logged or opened until
    // the address is valid.
    if (!m_phoneButton->canCallPhone()) {
        Toast::makeToast(this, CannotCallText);
        return CallOutcome::NotAllowed;
    }
    if (!CurrentDevice::isPhone()) {
        Toast::makeToast(this, NotAPhoneText);
        return CallOutcome::NotAPhone;
    }
    const QUrl address = dialAddress(m_bean ? m_bean->Phone() : QString());
    if (!address.isValid()) {
        Toast::makeToast(this, BadNumberText);
        return CallOutcome::BadNumber;
    }
    // The event is logged before opening, so a call the opener fails to place (NotPlaced) is still
    // counted.
    AnalyticsClient::instance()->event(CallEvent);
    if (!UrlOpener::open(address)) {
        Toast::makeToast(this, CallFailedText);
        return CallOutcome::NotPlaced;
    }
    if (m_callPhoneBlock) {
        // The block is copied before it runs, so it stays alive even if it calls CallPhone on this
        // row and replaces m_callPhoneBlock while running.
        const CallBlock block = m_callPhoneBlock;
        block();
    }
    return CallOutcome::Placed;
}

/*
 * Builds the table cells of the leads list, one class per lead type: each lays out the shared
 * labels through layoutCommon, adds its own labels and images, returns its labels from
 * greyedLabels, and after the base fill puts the bean's Title2 and Title3 into its extra labels.
 * The LeadCells functions map a type number to row height, reuse identifier and a new cell; types
 * other than 1 to 5 get the plain layout, and each height and identifier equals what that cell's
 * constructor passes to SJTableViewCell.
 */
#include "LeadCells.h"

#include "screens/Color16.h"
#include "ui/ImageView.h"
#include "ui/Label.h"

namespace {
// Left edge and width of every label these cells add.
constexpr qreal kLeft = 12;
constexpr qreal kWidth = 230;

// Text and colour are set together, so each fill leaves the label in the given colour whatever
// colour it held before.
void setTextAndColour(ui::Label *label, const QString &text, quint32 colour)
{
    label->setText(text);
    label->setTextColor(colorWithInt(colour));
}
} // namespace

// ---- 1: a customer who wants to buy ------------------------------------------------------------

PurchaseCell::PurchaseCell(QWidget *parent) : SJTableViewCell(54, QStringLiteral("PurchaseCell"), parent)
{
    // The third argument is 22 below the row height when the second is 1 (54 → 32) and 24 below
    // when it is 2 (130 → 106); a height change here needs the same change in
    // LeadCells::rowHeight.
    layoutCommon(20, 1, 32);
}

// ---- 2: a car for sale or trade ------------------------------------------------------------------

PermuteUsedCarCell::PermuteUsedCarCell(QWidget *parent)
    : SJTableViewCell(130, QStringLiteral("PermuteUsedCarCell"), parent)
{
    layoutCommon(40, 2, 106);
    // The second title sits at y 54 and is 44 high, ending at 98.
    m_titleLabel2 = addLabel(QRectF(kLeft, 54, kWidth, 44), 14, TitleColor, 2);
}

QList<ui::Label *> PermuteUsedCarCell::greyedLabels() const
{
    return {titleLabel1(), m_titleLabel2, timeLabel()};
}

void PermuteUsedCarCell::fillTitles(const BusinessShowBean &bean)
{
    SJTableViewCell::fillTitles(bean);
    setTextAndColour(m_titleLabel2, bean.Title2(), TitleColor);
}

// ---- 3: a booked visit ---------------------------------------------------------------------------

OrderVisitCell::OrderVisitCell(QWidget *parent)
    : SJTableViewCell(100, QStringLiteral("OrderVisitCell"), parent)
{
    layoutCommon(20, 1, 78);
    m_detailTitleLabel1 = addLabel(QRectF(kLeft, 32, kWidth, 18), 13, DetailColor);
    // The booking label starts 18 right of the 14-wide icon, a 4-point gap, and loses the same 18
    // in width, so its right edge stays at kLeft + kWidth = 242.
    m_yuyueImageView = new ui::ImageView(QRectF(kLeft, 56, 14, 14), contentView());
    m_yuyueImageView->setImageNamed(QStringLiteral("img_yuyue"));
    m_yuyueLabel = addLabel(QRectF(kLeft + 18, 55, kWidth - 18, 16), 13, YuyueColor);
}

QList<ui::Label *> OrderVisitCell::greyedLabels() const
{
    // The booking label is left out of this list.
    return {titleLabel1(), m_detailTitleLabel1, timeLabel()};
}

void OrderVisitCell::fillTitles(const BusinessShowBean &bean)
{
    SJTableViewCell::fillTitles(bean);
    setTextAndColour(m_detailTitleLabel1, bean.Title2(), DetailColor);
    // Only the text changes; Title3 keeps the label's own colour.
    m_yuyueLabel->setText(bean.Title3());
}

// ---- 4: other requests (valuation, price, loan) --------------------------------------------------

SJOtherTypeCell::SJOtherTypeCell(QWidget *parent)
    : SJTableViewCell(78, QStringLiteral("SJOtherTypeCell"), parent)
{
    layoutCommon(20, 1, 56);
    m_detailTitleLabel1 = addLabel(QRectF(kLeft, 32, kWidth, 18), 13, DetailColor);
}

QList<ui::Label *> SJOtherTypeCell::greyedLabels() const
{
    return {titleLabel1(), m_detailTitleLabel1, timeLabel()};
}

void SJOtherTypeCell::fillTitles(const BusinessShowBean &bean)
{
    SJTableViewCell::fillTitles(bean);
    setTextAndColour(m_detailTitleLabel1, bean.Title2(), DetailColor);
}

// ---- 5: a trade-in towards another car -----------------------------------------------------------

OrderPermuteCell::OrderPermuteCell(QWidget *parent)
    : SJTableViewCell(145, QStringLiteral("OrderPermuteCell"), parent)
{
    layoutCommon(40, 2, 121);
    // The frames stack downward: detail from 52 to 88, second title from 92 to 112.
    m_detailTitleLabel1 = addLabel(QRectF(kLeft, 52, kWidth, 36), 13, DetailColor, 2);
    m_titleLabel2 = addLabel(QRectF(kLeft, 92, kWidth, 20), 14, TitleColor);
}

QList<ui::Label *> OrderPermuteCell::greyedLabels() const
{
    return {titleLabel1(), m_titleLabel2, m_detailTitleLabel1, timeLabel()};
}

void OrderPermuteCell::fillTitles(const BusinessShowBean &bean)
{
    SJTableViewCell::fillTitles(bean);
    setTextAndColour(m_detailTitleLabel1, bean.Title2(), DetailColor);
    setTextAndColour(m_titleLabel2, bean.Title3(), TitleColor);
}

// ---- a layout the phone does not know: every text, plainly ---------------------------------------

PlainLeadCell::PlainLeadCell(QWidget *parent) : SJTableViewCell(145, QStringLiteral("PlainLeadCell"), parent)
{
    // Same frames as OrderPermuteCell, but the third text takes the detail style, size 13 and
    // DetailColor, not the title style.
    layoutCommon(40, 2, 121);
    m_detailTitleLabel1 = addLabel(QRectF(kLeft, 52, kWidth, 36), 13, DetailColor, 2);
    m_detailTitleLabel2 = addLabel(QRectF(kLeft, 92, kWidth, 20), 13, DetailColor);
}

QList<ui::Label *> PlainLeadCell::greyedLabels() const
{
    return {titleLabel1(), m_detailTitleLabel1, m_detailTitleLabel2, timeLabel()};
}

void PlainLeadCell::fillTitles(const BusinessShowBean &bean)
{
    SJTableViewCell::fillTitles(bean);
    setTextAndColour(m_detailTitleLabel1, bean.Title2(), DetailColor);
    setTextAndColour(m_detailTitleLabel2, bean.Title3(), DetailColor);
}

namespace LeadCells {

// Must match the height each cell passes to SJTableViewCell; type 5 and unknown types share 145
// through the default.
qreal rowHeight(int btype)
{
    switch (btype) {
    case 1:
        return 54;
    case 2:
        return 130;
    case 3:
        return 100;
    case 4:
        return 78;
    default:
        return 145;
    }
}

// Each identifier is the one the matching cell passes to SJTableViewCell, so reuse by identifier
// finds cells of the class create() makes for that type.
QString reuseIdentifier(int btype)
{
    switch (btype) {
    case 1:
        return QStringLiteral("PurchaseCell");
    case 2:
        return QStringLiteral("PermuteUsedCarCell");
    case 3:
        return QStringLiteral("OrderVisitCell");
    case 4:
        return QStringLiteral("SJOtherTypeCell");
    case 5:
        return QStringLiteral("OrderPermuteCell");
    default:
        return QStringLiteral("PlainLeadCell");
    }
}

// Any type outside 1 to 5, 0 and negatives included, gets a PlainLeadCell, which shows Title2 and
// Title3 in the detail style.
SJTableViewCell *create(int btype, QWidget *parent)
{
    switch (btype) {
    case 1:
        return new PurchaseCell(parent);
    case 2:
        return new PermuteUsedCarCell(parent);
    case 3:
        return new OrderVisitCell(parent);
    case 4:
        return new SJOtherTypeCell(parent);
    case 5:
        return new OrderPermuteCell(parent);
    default:
        return new PlainLeadCell(parent);
    }
}

} // namespace LeadCells

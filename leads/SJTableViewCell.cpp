#include "SJTableViewCell.h"

#include "PhoneButton.h"

#include "core/EntityHelper.h"
#include "core/RecordKinds.h"
#include "platform/AnalyticsClient.h"
#include "platform/UrlOpener.h"
#include "screens/Color16.h"
#include "screens/CurrentDevice.h"
#include "screens/Toast.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/ViewTree.h"

#include <QList>
#include <QStringList>
#include <QStringView>

#include <utility>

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
    setFrame(QRectF(0, 0, 320, rowHeight));
    setSelectionStyle(SelectionNone);
    setBackgroundColor(Qt::white);
    contentView()->setFrame(QRectF(0, 0, 320, rowHeight));

    auto *line = new ui::View(QRectF(320 - PhoneButtonWidth - 1, 8, 1, rowHeight - 16), contentView());
    line->setBackgroundColor(colorWithInt(0xffeeeeee));
    auto *bottom = new ui::View(QRectF(0, rowHeight - 1, 320, 1), contentView());
    bottom->setBackgroundColor(colorWithInt(0xffe8e8e8));

    m_phoneButton =
        new PhoneButton(QRectF(320 - PhoneButtonWidth, 0, PhoneButtonWidth, rowHeight), contentView());
    connect(m_phoneButton, &ui::Button::clicked, this, [this] { phoneButtonPressed(); });
}

SJTableViewCell::~SJTableViewCell() = default;

ui::Label *SJTableViewCell::addLabel(const QRectF &frame, int fontSize, quint32 colour, int lines)
{
    auto *label = new ui::Label(frame, contentView());
    label->setFont(ui::Fonts::system(fontSize));
    label->setTextColor(colorWithInt(colour));
    label->setNumberOfLines(lines);
    ui::setUserInteractionEnabled(label, false);
    return label;
}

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
    return {m_titleLabel1, m_timeLabel};
}

void SJTableViewCell::setBean(const BusinessShowBeanPtr &bean)
{
    m_bean = bean;
    if (!bean)
        return;
    fillTitles(*bean);
    fillMark(*bean);
}

void SJTableViewCell::fillTitles(const BusinessShowBean &bean)
{
    if (m_titleLabel1) {
        m_titleLabel1->setText(bean.Title());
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
    m_phoneButton->setCanCallPhone(true);
    if (gone)
        m_phoneButton->setCanCallPhone(false);
}

namespace {
// The marks people put between the digits of a number to group them: dashes (ASCII, typographic
// and full-width), dots and brackets. Spaces of any kind are taken out apart (QChar::isSpace).
bool isGroupingMark(QChar c)
{
    switch (c.unicode()) {
    case u'-':
    case u'.':
    case u'(':
    case u')':
    case 0x2010: // hyphen
    case 0x2011: // non-breaking hyphen
    case 0x2012: // figure dash
    case 0x2013: // en dash
    case 0x2212: // minus sign
    case 0xFF08: // full-width (
    case 0xFF09: // full-width )
    case 0xFF0D: // full-width -
    case 0xFF0E: // full-width .
        return true;
    default:
        return false;
    }
}

// What stands between two numbers of a list: commas, slashes, the enumeration comma and
// semicolons, ASCII and full-width.
bool isListSeparator(QChar c)
{
    switch (c.unicode()) {
    case u',':
    case u'/':
    case u';':
    case 0x3001: // 、
    case 0xFF0C: // full-width ,
    case 0xFF0F: // full-width /
    case 0xFF1B: // full-width ;
        return true;
    default:
        return false;
    }
}

// Full-width digits and "+" (Chinese input methods type them) read as their ASCII forms.
QChar halfWidth(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= 0xFF10 && u <= 0xFF19)
        return QChar(char16_t(u'0' + (u - 0xFF10)));
    if (u == 0xFF0B)
        return QLatin1Char('+');
    return c;
}

bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The words that put an extension after a number: "转" (transfer to), "分机" (extension) and
// "ext" ("ext.", "extn", "extension"), followed by an optional colon.
const QStringList &extensionWords()
{
    static const QStringList words{
        QStringLiteral("extension"), QStringLiteral("extn"), QStringLiteral("ext"), QStringLiteral("转"),
        QStringLiteral("轉"),        QStringLiteral("分机"), QStringLiteral("分機")};
    return words;
}

// The longest number dialled: the international numbering plan's 15 digits, two more when the
// international call is written with a leading "00".
constexpr qsizetype kMaxDigits = 15;
constexpr qsizetype kMaxDigitsAfter00 = 17;
// A run of at most this many digits after a complete number is its extension.
constexpr qsizetype kMaxExtensionDigits = 6;

// One group of digits as written, and whether a "+" stands in front of it.
struct DigitRun
{
    QString digits;
    bool plus = false;
};

// The digit groups of one number's text. False when anything but digits, spaces, grouping
// marks and a "+" in front of a group (at the start or after a space) is in it.
bool digitRuns(QStringView text, QList<DigitRun> &runs)
{
    bool inRun = false;
    bool plus = false; // a "+" waiting for its digits
    bool spaced = true; // the start, or a space since the last digit
    for (QChar c : text) {
        c = halfWidth(c);
        if (isAsciiDigit(c)) {
            if (!inRun)
                runs.append({QString(), std::exchange(plus, false)});
            runs.last().digits += c;
            inRun = true;
            spaced = false;
        } else if (c == QLatin1Char('+')) {
            if (plus || !spaced)
                return false;
            plus = true;
        } else if (c.isSpace()) {
            inRun = false;
            spaced = true;
        } else if (isGroupingMark(c)) {
            inRun = false;
        } else {
            return false;
        }
    }
    return !plus && !runs.isEmpty();
}

// Whether the digits are a whole number as written in China, so that what follows them is not
// more of the same number: a mobile (11 digits from "1"), a landline with its area code (11 or
// 12 digits from "0"), a 400/800 service line (10 digits) or a local line (7 or 8 digits from
// 2-9). After "+86" the national number: a mobile, or a landline without its "0" (Beijing's
// "10" and "2x" take 10 digits, the other area codes 10 or 11). Other international numbers
// and numbers written with "00" are whole only where they end.
bool isCompleteNumber(const QString &digits, bool plus)
{
    if (plus) {
        if (!digits.startsWith(QLatin1String("86")))
            return false;
        const QString national = digits.mid(2);
        const qsizetype n = national.size();
        if (national.startsWith(QLatin1String("10")))
            return n == 10;
        if (national.startsWith(QLatin1Char('1')))
            return n == 11;
        if (national.startsWith(QLatin1Char('2')))
            return n == 10;
        return !national.startsWith(QLatin1Char('0')) && (n == 10 || n == 11);
    }
    const qsizetype n = digits.size();
    if (digits.startsWith(QLatin1String("00")))
        return false;
    if (digits.startsWith(QLatin1Char('0')))
        return n == 11 || n == 12;
    if (digits.startsWith(QLatin1Char('1')))
        return n == 11;
    if (digits.startsWith(QLatin1String("400")) || digits.startsWith(QLatin1String("800")))
        return n == 10;
    return n == 7 || n == 8;
}

// Whether the groups from `from` on begin with a complete number (or with a "+").
bool beginsWithNumber(const QList<DigitRun> &runs, qsizetype from)
{
    if (runs.at(from).plus)
        return true;
    QString digits;
    for (qsizetype k = from; k < runs.size() && digits.size() <= kMaxDigitsAfter00; ++k) {
        if (k > from && runs.at(k).plus)
            break;
        digits += runs.at(k).digits;
        if (isCompleteNumber(digits, false))
            return true;
    }
    return false;
}

// The first number of the groups: they are read as one number until it is complete; what then
// follows must be an extension (one short group) or another number, which is not dialled.
QString firstNumber(const QList<DigitRun> &runs)
{
    const bool plus = runs.first().plus;
    QString digits;
    for (qsizetype k = 0; k < runs.size(); ++k) {
        digits += runs.at(k).digits;
        const qsizetype next = k + 1;
        if (next == runs.size() || runs.at(next).plus)
            break;
        if (!isCompleteNumber(digits, plus))
            continue;
        const bool extension = next + 1 == runs.size() && runs.at(next).digits.size() <= kMaxExtensionDigits;
        if (extension || beginsWithNumber(runs, next))
            break;
        return QString(); // more digits after a whole number
    }
    const bool international = !plus && digits.startsWith(QLatin1String("00"));
    if (digits.size() > (international ? kMaxDigitsAfter00 : kMaxDigits))
        return QString();
    return plus ? QLatin1Char('+') + digits : digits;
}

// One item of a list: a number, perhaps with an extension word and the extension's digits.
QString itemNumber(QStringView item)
{
    QStringView number = item;
    for (const QString &word : extensionWords()) {
        const qsizetype at = item.indexOf(word, 0, Qt::CaseInsensitive);
        if (at < 0)
            continue;
        number = item.left(at);
        QStringView extension = item.mid(at + word.size());
        if (extension.startsWith(QLatin1Char('.')))
            extension = extension.mid(1);
        extension = extension.trimmed();
        if (extension.startsWith(QLatin1Char(':')) || extension.startsWith(QChar(0xFF1A))) // ":" "："
            extension = extension.mid(1);
        QList<DigitRun> extensionRuns;
        if (!digitRuns(extension, extensionRuns) || extensionRuns.first().plus)
            return QString();
        break;
    }
    QList<DigitRun> runs;
    if (!digitRuns(number, runs))
        return QString();
    return firstNumber(runs);
}
} // namespace

QString SJTableViewCell::dialNumber(const QString &phone)
{
    // A list dials its first number, and only when every item of it is a number.
    const QStringView text(phone);
    QString first;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isListSeparator(text.at(i)))
            continue;
        const QStringView item = text.mid(from, i - from);
        from = i + 1;
        if (item.trimmed().isEmpty())
            continue;
        const QString number = itemNumber(item);
        if (number.isEmpty())
            return QString();
        if (first.isEmpty())
            first = number;
    }
    return first;
}

bool SJTableViewCell::isDialableNumber(const QString &phone)
{
    return !dialNumber(phone).isEmpty();
}

QUrl SJTableViewCell::dialAddress(const QString &phone)
{
    const QString number = dialNumber(phone);
    if (number.isEmpty())
        return QUrl();
    return QUrl(QStringLiteral("tel:") + number, QUrl::StrictMode);
}

SJTableViewCell::CallOutcome SJTableViewCell::phoneButtonPressed()
{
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
    AnalyticsClient::instance()->event(CallEvent);
    if (!UrlOpener::open(address)) {
        Toast::makeToast(this, CallFailedText);
        return CallOutcome::NotPlaced;
    }
    if (m_callPhoneBlock) {
        const CallBlock block = m_callPhoneBlock;
        block();
    }
    return CallOutcome::Placed;
}

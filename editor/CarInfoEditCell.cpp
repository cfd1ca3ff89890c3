/*
 * Builds and drives one row of the listing form in one of five styles: a picker row with a
 * right-hand value, a switch, a number or free-text field, a photo grid with an add button, or a
 * description box with a template button. The constructor runs one build step chosen by style, and
 * only that style's views exist, so later methods check m_style or a null pointer before touching
 * them. Values come in through setData and leave through changeData to the infoChange callback.
 * The switch reports at once; the text field and description box report when editing ends. The
 * photo grid is updated in place when it can be, otherwise rebuilt.
 */
#include "CarInfoEditCell.h"

#include "core/EntityHelper.h"
#include "platform/AnalyticsClient.h"
#include "platform/TextMeasure.h"
#include "screens/Color16.h"
#include "screens/DLImageView.h"
#include "screens/PQLabel.h"
#include "screens/Toast.h"
#include "ui/ActionSheet.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Keyboard.h"
#include "ui/Switch.h"
#include "ui/TableView.h"
#include "ui/TextField.h"
#include "ui/TextView.h"
#include "ui/ViewTree.h"

#include <QRegularExpression>

#include <cmath>

namespace {

const QColor kLineColor = colorWithInt(0xFFC8C8C8);
const QColor kHintGrey = colorWithInt(0xFF999999);
const QColor kEmptyGrey = colorWithInt(0xFFC2C2C2);
const QColor kValueBlue = colorWithInt(0xFF157EFB);
const QColor kDisabledTitle = colorWithInt(0xFFB7B7B7);
const QColor kDisabledGround = colorWithInt(0xFFF4F4F4);

// The leading number of a text, as the C library reads it (0 when there is none).
double leadingNumber(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("^\\s*([0-9]*\\.?[0-9]*)"));
    const QString digits = number.match(text).captured(1);
    bool ok = false;
    const double value = digits.toDouble(&ok);
    return ok ? value : 0.0;
}

// Shows a photo of the grid in its slot: its small copy or the photo itself, the photo placeholder
// while it is still on its way (so the grid shows where every photo will be), the placeholder with
// the failure mark for a photo that could not be loaded.
void showPhoto(DLImageView *thumb, const PicEditItem &item)
{
    // The failure mark is set first, so it also holds when an image is drawn.
    thumb->setLoadFailed(item.loadFailed);
    // The small copy is preferred; the full image is used only when no small copy exists.
    const QImage &image = item.thumbnail.isNull() ? item.image : item.thumbnail;
    if (!image.isNull()) {
        thumb->setImage(image);
        return;
    }
    ui::ImageView *shown = thumb->imageView();
    shown->setContentMode(ui::ImageView::AspectFill);
    // A photo that is neither loading nor failed and has no image gets an empty image name, which
    // leaves its slot blank.
    shown->setImageNamed(item.loading || item.loadFailed ? QStringLiteral("image_carDefault") : QString());
}

} // namespace

// Picks the base layout by style: DetailStyle gets Value1 for the right-hand value, TextStyle gets
// Subtitle for the hint line under the title, and every other style gets Default.
CarInfoEditCell::CarInfoEditCell(int style, const QString &reuseIdentifier, QWidget *parent)
    : ui::TableViewCell(style == DetailStyle ? Value1 : (style == TextStyle ? Subtitle : Default),
                        reuseIdentifier, parent),
      m_style(style)
{
    setSelectionStyle(SelectionNone);
    // The separator is made before the build step, so addLine can move it into contentView. Styles
    // that never call addLine get it parented to the cell itself below, where it stays hidden.
    m_lineView = new ui::View(QRectF(10, 0, 300, 0.5));
    m_lineView->setObjectName(QStringLiteral("lineView"));
    m_lineView->setBackgroundColor(kLineColor);
    switch (style) {
    case DetailStyle:
        buildDetail();
        break;
    case SwitchStyle:
        buildSwitch();
        break;
    case TextStyle:
        buildText();
        break;
    case PhotoGridStyle:
        buildPhotoGrid();
        break;
    case DescriptionStyle:
        buildDescription();
        break;
    default:
        break;
    }
    if (!m_lineView->parent())
        m_lineView->setParent(this);
    m_lineView->hide();
    // Only the detail, switch and text styles show the separator.
    if (style == DetailStyle || style == SwitchStyle || style == TextStyle)
        m_lineView->show();
    // Every cell starts enabled; this also sets the title colour and the background for the style.
    setEnableSelect(true);
}

CarInfoEditCell::~CarInfoEditCell() = default;

void CarInfoEditCell::addLine()
{
    m_lineView->setParent(contentView());
}

void CarInfoEditCell::buildDetail()
{
    setAccessoryType(DisclosureIndicator);
    textLabel()->setFont(ui::Fonts::system(16));
    detailTextLabel()->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The grey placeholder stays until setData brings a non-empty value.
    detailTextLabel()->setText(QStringLiteral("请选择"));
    detailTextLabel()->setTextColor(kEmptyGrey);
    addLine();
}

void CarInfoEditCell::buildSwitch()
{
    textLabel()->setFont(ui::Fonts::system(16));
    m_switch = new ui::Switch(contentView());
    m_switch->setObjectName(QStringLiteral("Button_switch"));
    // A turn reports "1" or "0" at once. setData and setEnableSelect block this signal, so only
    // the dealer's own turns report.
    connect(m_switch, &ui::Switch::valueChanged, this, [this](bool on) {
        Q_EMIT dealerBegan();
        changeData(on ? QStringLiteral("1") : QStringLiteral("0"));
    });
    addLine();
}

void CarInfoEditCell::buildText()
{
    textLabel()->setFont(ui::Fonts::system(16));
    m_detailBgView = new ui::ImageView(QRectF(11, 25, 150, 14), contentView());
    m_detailBgView->setObjectName(QStringLiteral("detailBgView"));
    m_detailBgView->setImageNamed(QStringLiteral("tongkuanjia"));
    // Kept beneath the other views; layoutSubviews raises the subtitle label onto this bubble.
    m_detailBgView->lower();
    m_detailBgView->hide();

    m_textField = new ui::TextField(contentView());
    m_textField->setObjectName(QStringLiteral("textField"));
    m_textField->setTextAlignment(Qt::AlignRight);
    m_textField->setPlaceholderText(QStringLiteral("请输入"));
    m_textField->setTextColor(Qt::black);
    m_textField->setFont(ui::Fonts::system(16));
    m_textField->setKeyboardType(ui::TextField::KeyboardType::DecimalPad);
    // A change the dealer makes reaches textEdited before textChanged: m_acceptedText still
    // holds the text before it.
    connect(m_textField, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_acceptedText = text; });
    connect(m_textField, &QLineEdit::textEdited, this, &CarInfoEditCell::textEdited);
    connect(m_textField, &ui::TextField::editingBegan, this, &CarInfoEditCell::dealerBegan);
    connect(m_textField, &ui::TextField::editingEnded, this, &CarInfoEditCell::textEditingEnded);
    // Every text-style cell hears every keyboard show and hide; the handlers skip cells that are
    // hidden or not in a table.
    connect(&ui::Keyboard::instance(), &ui::Keyboard::willShow, this, &CarInfoEditCell::keyboardWillShow);
    connect(&ui::Keyboard::instance(), &ui::Keyboard::willHide, this, &CarInfoEditCell::keyboardWillHide);
    addLine();
}

void CarInfoEditCell::buildPhotoGrid()
{
    // The add button starts in the grid's first slot. The two labels beside it show only while the
    // list is empty.
    m_addImageButton = new ui::Button(QRectF(14, 12, 52, 52), contentView());
    m_addImageButton->setObjectName(QStringLiteral("addImageButton"));
    m_addImageButton->setImage(QStringLiteral("矩形-5"));
    connect(m_addImageButton, &QAbstractButton::clicked, this, [this] {
        if (m_addImage)
            m_addImage(m_addImageButton);
    });
    // Placed 10 points right of the add button: 14 + 52 + 10 = 76.
    m_pointLabel = new PQLabel(QRectF(14 + 52 + 10, 12, 15, 52), contentView());
    m_pointLabel->setObjectName(QStringLiteral("pointLabel"));
    m_pointLabel->setFont(ui::Fonts::boldSystem(19));
    m_pointLabel->setTextColor(kHintGrey);
    m_pointLabel->setTextAlignment(Qt::AlignCenter);
    m_pointLabel->setText(QStringLiteral("···"));
    m_tishiLabel = new PQLabel(QRectF(14 + 52 + 10 + 15 + 20, 12, 200, 52), contentView());
    m_tishiLabel->setObjectName(QStringLiteral("tishiLabel"));
    m_tishiLabel->setFont(ui::Fonts::system(16));
    m_tishiLabel->setTextColor(kHintGrey);
    m_tishiLabel->setNumberOfLines(0);
    m_tishiLabel->setText(QStringLiteral("车源照片最少上传4张，最多上传15张"));
}

void CarInfoEditCell::buildDescription()
{
    auto *panel = new ui::View(QRectF(0, 0, 320, 120), contentView());
    panel->setObjectName(QStringLiteral("descriptionPanel"));
    panel->setBackgroundColor(Qt::white);
    m_textView = new ui::TextView(QRectF(14, 5, 292, 110), panel);
    m_textView->setObjectName(QStringLiteral("textView"));
    m_textView->setFont(ui::Fonts::system(17));
    // A hint drawn over the empty text box; because it ignores mouse events, taps reach the text
    // view beneath it.
    m_tishiLabel = new PQLabel(QRectF(16, 6, 288, 30), panel);
    m_tishiLabel->setObjectName(QStringLiteral("tishiLabel"));
    m_tishiLabel->setFont(ui::Fonts::system(17));
    m_tishiLabel->setTextColor(kHintGrey);
    m_tishiLabel->setText(QStringLiteral("车辆描述（限%1字内）").arg(DescriptionLimit));
    m_tishiLabel->setAttribute(Qt::WA_TransparentForMouseEvents);

    m_templateButton = new ui::Button(QRectF(16, 125, 115, 32), contentView());
    m_templateButton->setObjectName(QStringLiteral("templateButton"));
    m_templateButton->setTitle(QStringLiteral(" 我的模板"));
    m_templateButton->setTitleFont(ui::Fonts::system(14));
    m_templateButton->setTitleColor(colorWithInt(0xFF666666));
    m_templateButton->setBackgroundImage(QStringLiteral("m_demo"));
    m_templateButton->setImage(QStringLiteral("m_plus"));
    connect(m_templateButton, &QAbstractButton::clicked, this, &CarInfoEditCell::showTemplateSheet);

    // Every change runs the length check, the cut text included, which m_cutting stops from
    // looping.
    connect(m_textView, &QPlainTextEdit::textChanged, this, &CarInfoEditCell::descriptionChanged);
    connect(m_textView, &ui::TextView::editingBegan, this, [this] {
        Q_EMIT dealerBegan();
        m_tishiLabel->hide();
        if (ui::TableView *table = tableView()) {
            // Scrolls without animation so the row's bottom sits 246 points above the table's
            // bottom: row bottom 900 and table height 500 give offset 646, which puts the row's
            // bottom at 254 of 500.
            const QRectF row = ui::frameIn(this, table->contentView());
            table->setContentOffset(QPointF(0, row.bottom() - table->height() + 246), false);
        }
    });
    connect(m_textView, &ui::TextView::editingEnded, this, [this] {
        // The hint returns only when the box is left empty; the text is reported either way.
        if (m_textView->text().isEmpty())
            m_tishiLabel->show();
        changeData(m_textView->text());
    });
}

void CarInfoEditCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    // Toward the bottom edge; toAlignedRect widens to whole pixels, so a 44-high cell gets a
    // 1-pixel line at y = 43.
    m_lineView->setGeometry(QRectF(10, height() - 0.5, 300, 0.5).toAlignedRect());
    if (m_switch)
        m_switch->move(width() - 65, 6);
    // Right-aligned 10 points from the cell's right edge, 160 wide.
    if (m_textField)
        m_textField->setGeometry(width() - 10 - 160, 6, 160, 32);
    if (m_style == TextStyle && detailTextLabel()) {
        // The subtitle line sits on the hint bubble.
        detailTextLabel()->setGeometry(QRectF(16, 25, 150, 14).toAlignedRect());
        detailTextLabel()->raise();
    }
}

void CarInfoEditCell::setData(const QVariant &value)
{
    // A value that IsEmptyValue accepts becomes the empty text, so detail rows fall back to the
    // placeholder.
    const QString text = IsEmptyValue(value) ? QString() : value.toString();
    switch (m_style) {
    case DetailStyle:
        if (text.isEmpty()) {
            detailTextLabel()->setText(QStringLiteral("请选择"));
            detailTextLabel()->setTextColor(kEmptyGrey);
        } else {
            detailTextLabel()->setText(text);
            detailTextLabel()->setTextColor(kValueBlue);
        }
        break;
    case SwitchStyle: {
        // Blocks valueChanged, so a value set from the record neither reports back nor emits
        // dealerBegan.
        const QSignalBlocker quiet(m_switch);
        m_switch->setOn(text == QStringLiteral("1"));
        break;
    }
    case TextStyle:
        // The text being typed is the dealer's: it reaches the record when editing ends.
        if (m_textField->isEditing())
            break;
        m_textField->setText(text);
        // A long value shows from its beginning, as the dealer reads it.
        m_textField->setCursorPosition(0);
        break;
    case DescriptionStyle:
        // The box shows what the listing holds, an empty description too (with its hint); the
        // text being typed is the dealer's and reaches the listing when editing ends.
        if (!m_textView->isEditing()) {
            // Equal text is left alone. Changed text is set with textChanged blocked, so
            // descriptionChanged does not run for it.
            if (m_textView->text() != text) {
                const QSignalBlocker quiet(m_textView);
                m_textView->setText(text);
            }
            m_tishiLabel->setVisible(text.isEmpty());
        }
        break;
    case PhotoGridStyle:
        // The photo list travels inside the QVariant and goes to the list overload.
        setData(value.value<QList<PicEditItemPtr>>());
        break;
    default:
        break;
    }
}

// Works in three passes: first the same photo pointers in the same order with the same deleted
// flags; then a thumbnail for each shown photo and no shown image turned null; then only the
// changed images and upload states are redrawn.
bool CarInfoEditCell::refreshGrid(const QList<PicEditItemPtr> &photos)
{
    // An empty m_thumbnails always forces a rebuild, including a grid last laid out with no shown
    // photo.
    if (photos.size() != m_gridPhotos.size() || m_thumbnails.isEmpty())
        return false;
    for (qsizetype i = 0; i < photos.size(); ++i) {
        const PicEditItemPtr &item = photos.at(i);
        // A null entry also forces a rebuild.
        if (!item || item.data() != m_gridPhotos.at(i) || item->isDeleted() != m_gridDeleted.at(i))
            return false;
    }
    // All checks finish before any view changes, so a false result leaves the grid untouched.
    qsizetype shown = 0;
    for (const PicEditItemPtr &item : photos) {
        if (item->isDeleted())
            continue;
        // value() gives null past the end of the list, which forces a rebuild.
        DLImageView *thumb = m_thumbnails.value(shown);
        if (!thumb)
            return false;
        const QImage &image = item->thumbnail.isNull() ? item->image : item->thumbnail;
        // A thumbnail that loses its image is laid out again.
        if (image.cacheKey() != m_gridImages.at(shown) && image.isNull())
            return false;
        ++shown;
    }
    shown = 0;
    for (const PicEditItemPtr &item : photos) {
        if (item->isDeleted())
            continue;
        DLImageView *thumb = m_thumbnails.at(shown);
        const QImage &image = item->thumbnail.isNull() ? item->image : item->thumbnail;
        // A null image is redrawn on every call, so its placeholder follows the loading and
        // failure flags.
        if (image.cacheKey() != m_gridImages.at(shown) || image.isNull()) {
            showPhoto(thumb, *item);
            m_gridImages[shown] = image.cacheKey();
        }
        // The progress state is set only when it differs from the item's canUpdate.
        if (thumb->progressState() != item->canUpdate)
            thumb->setProgressState(item->canUpdate);
        ++shown;
    }
    return true;
}

void CarInfoEditCell::setData(const QList<PicEditItemPtr> &photos)
{
    if (m_style != PhotoGridStyle)
        return;
    // Photos arriving or their uploads moving on leave the grid's views in place.
    if (refreshGrid(photos))
        return;
    // A QPointer whose thumbnail is already gone yields null, and deleting null does nothing.
    for (const QPointer<DLImageView> &thumb : std::as_const(m_thumbnails))
        delete thumb.data();
    m_thumbnails.clear();
    m_gridPhotos.clear();
    m_gridDeleted.clear();
    m_gridImages.clear();

    // With no photos, the add button sits alone in the first slot, with the two labels beside it.
    if (photos.isEmpty()) {
        m_addImageButton->setFrame(QRectF(15, 12, 52, 52));
        m_addImageButton->show();
        m_pointLabel->show();
        m_tishiLabel->show();
        return;
    }
    m_pointLabel->hide();
    m_tishiLabel->hide();
    int shown = 0;
    for (int i = 0; i < photos.size(); ++i) {
        const PicEditItemPtr &item = photos.at(i);
        // Every entry is recorded, null and deleted ones too, because refreshGrid compares against
        // the whole list.
        m_gridPhotos.append(item.data());
        m_gridDeleted.append(item && item->isDeleted());
        if (!item || item->isDeleted())
            continue;
        // Five slots per row, 60 points apart: the eighth shown photo (shown = 7) lands at column
        // 2, row 1, which is (134, 70).
        const QRectF frame(14 + 60 * (shown % 5), 10 + 60 * (shown / 5), 52, 52);
        auto *thumb = new DLImageView(frame, contentView());
        const QImage &image = item->thumbnail.isNull() ? item->image : item->thumbnail;
        showPhoto(thumb, *item);
        m_gridImages.append(image.cacheKey());
        // The tag uses i, the index in the whole list, so deleted photos leave gaps between tags.
        thumb->setTag(PhotoTagBase + i);
        thumb->setProgressState(item->canUpdate);
        thumb->TouchImage([this, thumb] {
            if (m_chooseImage)
                m_chooseImage(thumb);
        });
        // The head mark goes only to the list's first entry; if that entry is deleted or null, no
        // thumbnail gets the mark.
        if (i == 0)
            thumb->HeadImage()->show();
        thumb->show();
        m_thumbnails.append(thumb);
        ++shown;
    }
    // The add button takes the next free slot while fewer than MaxPhotos (15) photos are shown.
    if (shown < MaxPhotos) {
        m_addImageButton->setFrame(QRectF(14 + 60 * (shown % 5), 10 + 60 * (shown / 5), 52, 52));
        m_addImageButton->show();
    } else {
        m_addImageButton->hide();
    }
}

QList<DLImageView *> CarInfoEditCell::thumbnails() const
{
    QList<DLImageView *> out;
    // Thumbnails that were already destroyed are skipped.
    for (const QPointer<DLImageView> &thumb : m_thumbnails)
        if (thumb)
            out.append(thumb.data());
    return out;
}

void CarInfoEditCell::setDetailTitle(const QString &text)
{
    if (m_style != TextStyle)
        return;
    const QFont font = ui::Fonts::system(11);
    detailTextLabel()->setFont(font);
    detailTextLabel()->setText(text);
    detailTextLabel()->setBackgroundColor(Qt::transparent);
    m_detailBgView->show();
    // The bubble is the text's unbounded single-line width plus 10. The layout pass then puts the
    // subtitle label onto it.
    const qreal width =
        EntityHelper::sizeWithString(text, font, QSizeF(TextMeasure::Unbounded, TextMeasure::Unbounded))
            .width() +
        10;
    QRectF frame = m_detailBgView->geometry();
    frame.setWidth(width);
    m_detailBgView->setFrame(frame);
    layoutSubviews();
}

void CarInfoEditCell::setEnableSelect(bool enable)
{
    m_enableSelect = enable;
    // Styles 0 to 2 are the detail, switch and text rows; only these get the title colour.
    if (m_style >= DetailStyle && m_style <= TextStyle) {
        textLabel()->setTextColor(enable ? QColor(Qt::black) : kDisabledTitle);
        textLabel()->setFont(ui::Fonts::system(16));
    }
    if (m_style == DescriptionStyle)
        setBackgroundColor(Qt::transparent);
    else
        setBackgroundColor(enable ? QColor(Qt::white) : kDisabledGround);
    // A disabled cell ignores mouse events, so taps pass through to the view beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents, !enable);
    // Re-enabling restores only colours and touch; the detail text and the switch keep what
    // disabling set until the next setData.
    if (enable)
        return;
    if (m_style == DetailStyle) {
        detailTextLabel()->setText(QStringLiteral("不可选"));
        detailTextLabel()->setTextColor(kEmptyGrey);
    } else if (m_style == SwitchStyle) {
        const QSignalBlocker quiet(m_switch);
        m_switch->setOn(false);
    }
}

void CarInfoEditCell::setEditType(int editType)
{
    // A cell taken for another row while the dealer types in it first hands the text to the
    // row it was typed for (its change callback is still that row's).
    if (editType != m_editType) {
        if (m_textField && m_textField->isEditing())
            m_textField->resignFirstResponder();
        if (m_textView && m_textView->isEditing())
            m_textView->resignFirstResponder();
    }
    // When the code is unchanged, nothing is resigned.
    m_editType = editType;
}

void CarInfoEditCell::addTextToTextView(AddTextBlock block)
{
    m_addText = std::move(block);
    // The event is recorded every time the block is set.
    AnalyticsClient::instance()->event(QStringLiteral("clickMyTemplate"));
}

void CarInfoEditCell::changeData(const QString &text)
{
    if (m_infoChange)
        m_infoChange(text);
}

CarInfoEditCell::InputVerdict CarInfoEditCell::checkTextChange(int editType, const QString &current,
                                                               const QString &replacement)
{
    // Free text is accepted while under 20 characters, and deletions are always accepted. The
    // length counted is the text before the change, not with the replacement.
    if (editType == FreeTextEditType) {
        if (current.size() < FreeTextLimit || replacement.isEmpty())
            return InputVerdict::Accept;
        return InputVerdict::RefuseWithToast;
    }
    // A number field at 10 characters refuses any insertion with a toast; deletions pass this
    // check.
    if (current.size() >= NumberLimit && !replacement.isEmpty())
        return InputVerdict::RefuseWithToast;
    static const QRegularExpression digits(QStringLiteral("^[0-9]+(\\s+[0-9]+)*$"));
    // Accepts groups of digits separated by whitespace: "12" + "3" is accepted, while "12" + "a"
    // is refused without a toast.
    if (replacement.isEmpty() || digits.match(replacement).hasMatch())
        return InputVerdict::Accept;
    // One dot is accepted only while the text has none.
    if (replacement == QStringLiteral(".") && !current.contains(QLatin1Char('.')))
        return InputVerdict::Accept;
    return InputVerdict::Refuse;
}

QString CarInfoEditCell::normalizedNumber(const QString &text)
{
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    // Without a dot, leading zeros and trailing non-digits go: "007" gives "7". Empty text stays
    // empty.
    if (dot < 0)
        return text.isEmpty() ? text : QString::number(leadingNumber(text), 'f', 0);
    // Keeps at most two decimals by cutting, not rounding: "12.345" gives decimals 2 and left(5) =
    // "12.34". A lone "." gives leadingNumber 0 and so "0".
    const int decimals = int(qMin<qsizetype>(text.size() - dot - 1, 2));
    return QString::number(leadingNumber(text.left(dot + 3)), 'f', decimals);
}

qreal CarInfoEditCell::photoRowHeight(const QList<PicEditItemPtr> &photos)
{
    // The empty grid holds the add button and its hint.
    if (photos.isEmpty())
        return 76;
    int shown = 0;
    for (const PicEditItemPtr &item : photos)
        if (item && !item->isDeleted())
            ++shown;
    // The add button's slot counts while fewer than 15 are shown: 7 photos give 8 places, (8 + 4)
    // / 5 = 2 rows, 12 + 120 = 132. 15 photos give 3 rows, 192.
    const int places = shown < MaxPhotos ? shown + 1 : shown;
    return 12 + 60 * ((places + 4) / 5);
}

void CarInfoEditCell::textEdited(const QString &text)
{
    // The change is what lies between the common start and the common end of the two texts.
    const QString before = m_acceptedText;
    qsizetype head = 0;
    const qsizetype shorter = qMin(before.size(), text.size());
    // Example: "123" changed to "1293" gives head 2 and tail 1, so the replacement is "9".
    while (head < shorter && before.at(head) == text.at(head))
        ++head;
    qsizetype tail = 0;
    // Tail is capped at shorter - head, so the two ends never overlap.
    while (tail < shorter - head && before.at(before.size() - 1 - tail) == text.at(text.size() - 1 - tail))
        ++tail;
    const QString replacement = text.mid(head, text.size() - head - tail);

    const InputVerdict verdict = checkTextChange(m_editType, before, replacement);
    if (verdict == InputVerdict::Accept)
        return;
    // The field is still inside its own change: put the text back once it has finished.
    const int cursor = int(head);
    QMetaObject::invokeMethod(
        m_textField,
        [field = m_textField, before, cursor] {
            field->setText(before);
            // The cursor goes back to where the refused change began.
            field->setCursorPosition(cursor);
        },
        Qt::QueuedConnection);
    if (verdict == InputVerdict::RefuseWithToast)
        toast(QStringLiteral("您输入的字符长度超出上限"));
}

void CarInfoEditCell::textEditingEnded()
{
    // Number rows are normalised before reporting; the text is set only when normalising changed
    // it.
    if (m_editType != FreeTextEditType) {
        const QString normal = normalizedNumber(m_textField->text());
        if (normal != m_textField->text())
            m_textField->setText(normal);
    }
    // Free-text rows report their text unchanged.
    changeData(m_textField->text());
}

void CarInfoEditCell::descriptionChanged()
{
    // setText below fires textChanged again; the flag makes that nested call return.
    if (m_cutting)
        return;
    const QString text = m_textView->text();
    if (text.size() <= DescriptionLimit)
        return;
    m_cutting = true;
    m_textView->setText(text.left(DescriptionLimit));
    // The cursor moves to the end of the cut text.
    m_textView->moveCursor(QTextCursor::End);
    m_cutting = false;
    toast(QStringLiteral("字符串长度不得大于%1个字符").arg(DescriptionLimit));
}

void CarInfoEditCell::showTemplateSheet()
{
    Q_EMIT dealerBegan();
    auto *sheet = new ui::ActionSheet(QString(), QStringLiteral("取消"), QString(),
                                      {QStringLiteral("使用模板内容"), QStringLiteral("编辑我的模板")});
    // The guard drops the choice if the cell is destroyed while the sheet is open; otherwise the
    // chosen index goes to the addTextToTextView block.
    sheet->showInView(this, [guard = QPointer<CarInfoEditCell>(this)](int index) {
        if (guard && guard->m_addText)
            guard->m_addText(index);
    });
}

void CarInfoEditCell::keyboardWillShow(const QRect &frame)
{
    ui::TableView *table = tableView();
    if (!table || !isVisible())
        return;
    const QRectF row = ui::frameIn(this, table->contentView());
    const qreal bottomInSight = row.bottom() - table->contentOffset().y();
    // Scrolls only when the row's bottom is below the keyboard's top. Table 500, keyboard 260, row
    // bottom 900 at offset 300 sits at 600 > 240, so the offset becomes 660.
    if (bottomInSight > table->height() - frame.height())
        table->setContentOffset(QPointF(0, row.bottom() - table->height() + frame.height()), true);
}

void CarInfoEditCell::keyboardWillHide()
{
    ui::TableView *table = tableView();
    if (!table || !isVisible())
        return;
    const qreal end = table->contentSize().height() - table->height();
    // Once the keyboard goes, an offset that shows space past the content's end is pulled back to
    // the end, never below 0.
    if (table->contentOffset().y() + table->height() > table->contentSize().height())
        table->setContentOffset(QPointF(0, qMax<qreal>(0, end)), true);
}

void CarInfoEditCell::toast(const QString &message)
{
    QWidget *form = tableView();
    // The toast shows over the table when the cell has one, otherwise over the cell itself.
    Toast::makeToast(form ? form : static_cast<QWidget *>(this), message);
}

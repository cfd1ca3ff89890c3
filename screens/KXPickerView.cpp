/*
 * Builds the sheet as a tool bar over a one-column wheel, with the sheet serving as the wheel's
 * data source. hidden moves the sheet in and out along the bottom of its superview. "完成" first
 * starts the slide-out and then hands the chosen value to the stored block.
 */
#include "KXPickerView.h"

#include "Color16.h"
#include "PQLabel.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/Screen.h"
#include "ui/ViewTree.h"

#include <QPointer>

// This frame lies below a 568-point window, and hidden(false) moves the sheet to its superview's
// bottom edge before sliding.
KXPickerView::KXPickerView() : ui::View(QRectF(0, 1110, 320, 206))
{
    setObjectName(QStringLiteral("KXPickerView"));
    setBackgroundColor(Qt::white);
    m_toolBar = new ui::View(QRectF(0, 0, 320, 44), this);
    toolbarInit();
    m_pickerView = new ui::PickerView(QRectF(0, 44, 320, 162), this);
    m_pickerView->setShowsSelectionIndicator(true);
    m_pickerView->setDataSource(this);
}

void KXPickerView::toolbarInit()
{
    m_cancel = new ui::Button(QRectF(10, 6, 50, 31), m_toolBar);
    m_cancel->setTitle(QStringLiteral("取消"));
    m_cancel->setTitleColor(colorWithInt(0xFF358DD1));
    m_cancel->setTitleFont(ui::Fonts::system(15));
    // The tool bar stays in reach while the sheet slides out: only the tap that closed it counts.
    connect(m_cancel, &ui::Button::clicked, this, [this]() {
        if (!m_hidden)
            cancelButtonPressed();
    });
    m_done = new ui::Button(QRectF(260, 6, 50, 31), m_toolBar);
    m_done->setTitle(QStringLiteral("完成"));
    m_done->setTitleColor(colorWithInt(0xFF358DD1));
    m_done->setTitleFont(ui::Fonts::system(15));
    connect(m_done, &ui::Button::clicked, this, [this]() {
        if (!m_hidden)
            doneButtonPressed();
    });
    m_titleLabel = new PQLabel(QRectF(60, 6, 200, 31), m_toolBar);
    m_titleLabel->setTextColor(colorWithInt(0xFFB8B8B8));
    m_titleLabel->setFont(ui::Fonts::system(15));
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);
}

void KXPickerView::setDataArray(const QVariantList &rows)
{
    m_dataArray = rows;
    // A later setRowNum larger than the list shows empty titles past its end, because value()
    // returns an empty QVariant there.
    m_rowNum = int(rows.size());
    m_pickerView->reloadAllComponents();
}

void KXPickerView::setRowNum(int rows)
{
    // A negative count is clamped to 0, which leaves the wheel empty.
    m_rowNum = qMax(0, rows);
    m_pickerView->reloadAllComponents();
}

void KXPickerView::setSelectedRow(int row)
{
    m_pickerView->selectRow(row, 0, false);
}

void KXPickerView::setTitle(const QString &title)
{
    m_titleLabel->setText(title);
}

QString KXPickerView::title() const
{
    return m_titleLabel->text();
}

QString KXPickerView::titleForRow(ui::PickerView *, int row, int)
{
    if (!m_dataArray.isEmpty())
        return m_dataArray.value(row).toString();
    // Without a data array, row 0 shows "1".
    return QString::number(row + 1);
}

void KXPickerView::hidden(bool hide)
{
    // m_hidden starts true, so a first hidden(true) does nothing.
    if (hide == m_hidden)
        return;
    m_hidden = hide;
    QWidget *super = parentWidget();
    const int superHeight = super ? super->height() : ui::Screen::height();
    if (!hide) {
        // The sheet jumps to just below the superview and slides up until its bottom meets the
        // superview's bottom. For a 504-point superview, y goes from 504 to 298.
        setGeometry(x(), superHeight, width(), height());
        ui::setHidden(this, false);
        raise();
        ui::Animation::moveTo(this, QRect(x(), superHeight - height(), width(), height()), SlideMs,
                              ui::Animation::EaseInOut);
        return;
    }
    QPointer<KXPickerView> self(this);
    ui::Animation::moveTo(this, QRect(x(), superHeight, width(), height()), SlideMs, ui::Animation::EaseInOut,
                          [self](bool finished) {
                              // A hidden(false) during the slide-out sets m_hidden back to false,
                              // so the sheet stays.
                              if (self && finished && self->m_hidden)
                                  ui::removeFromSuperview(self);
                          });
}

void KXPickerView::cancelButtonPressed()
{
    hidden(true);
}

void KXPickerView::doneButtonPressed()
{
    hidden(true);
    // The wheel still holds the selection after hidden(true) has started the slide.
    const int row = m_pickerView->selectedRow(0);
    const QVariant chosen =
        !m_dataArray.isEmpty() ? m_dataArray.value(row) : QVariant(QString::number(row + 1));
    // A sheet given no block just closes.
    if (m_chooseDataBlock) {
        // The block is copied first, so a block that calls chooseData does not destroy the
        // function that is running.
        ChooseBlock block = m_chooseDataBlock;
        block(chosen);
    }
}

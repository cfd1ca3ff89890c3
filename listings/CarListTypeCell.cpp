/*
 * Builds a listing row whose tool-bar strip of action buttons sits in the background view and, for
 * rows in the local outbox, a translucent overlay over the whole cell with controls for the row's
 * outbox state. setCarInfo drives it all: it passes the record's outbox state to setSubmitType,
 * which either keeps the current overlay or tears it down with removeOverlay and rebuilds it,
 * observing upload progress through addKVO while the row is being sent. Overlay actions change the
 * outbox through OutboxStore and ask the delegate list to reload only when the move or delete
 * succeeded. Tool-bar and edit presses go instead to the block set by buttonPressed. The progress
 * connection is cut on reuse, on every rebuild and on destruction, so no progress reaches a row
 * that shows something else.
 */
#include "CarListTypeCell.h"

#include "ZDProgressView.h"

#include "core/OutboxStore.h"
#include "core/PublishOperations.h"
#include "core/SubmitJindu.h"
#include "screens/Color16.h"
#include "ui/AlertView.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/View.h"
#include "ui/ViewTree.h"

namespace {

// Frame of the button strip in the background view; the overlay's strip reuses it, shifted by the
// background view's position.
constexpr qreal StripX = 8, StripY = 74, StripWidth = 284, StripHeight = 36;

// A failed row whose last send may have reached the service.
bool mayHaveBeenSent(const CarListBeanPtr &row)
{
    // A null row counts as not sent, so its failed label falls back to the plain failure text.
    return row && row->isHandedOver();
}

QString failedLabelText(const CarListBeanPtr &row)
{
    return mayHaveBeenSent(row) ? CarListTypeCell::MayHaveBeenSentText : QStringLiteral("发布失败");
}

} // namespace

const QString CarListTypeCell::MayHaveBeenSentText = QStringLiteral("结果未知");

CarListTypeCell::CarListTypeCell(const QString &reuseIdentifier, QWidget *parent)
    : KXTableViewCell(reuseIdentifier, parent)
{
    // The tool-bar view lies at the strip's place inside the background view, so the overlay strip
    // built later covers it exactly.
    m_toolBarView = new ui::View(QRectF(StripX, StripY, StripWidth, StripHeight), bgView());
    m_toolBarView->setBackgroundColor(Qt::transparent);
    bgView()->resize(bgView()->width(), bgView()->height() + 39);
}

CarListTypeCell::~CarListTypeCell()
{
    // Stops SubmitJindu from calling showProgress on a cell that no longer exists.
    QObject::disconnect(m_progressConnection);
}

void CarListTypeCell::setCarInfo(const CarListBeanPtr &carInfo)
{
    KXTableViewCell::setCarInfo(carInfo);
    // A null record counts as Service, which removes any overlay the reused cell still had.
    setSubmitType(carInfo ? carInfo->outboxState() : OutboxState::Service);
}

void CarListTypeCell::setDelegate(CarListTypeCellDelegate *delegate)
{
    m_delegate = delegate;
    // The guard is null when the delegate is not a QObject, and it turns null when that object is
    // destroyed; askListToReload only calls the delegate while it is set.
    m_delegateGuard = dynamic_cast<QObject *>(delegate);
}

void CarListTypeCell::prepareForReuse()
{
    KXTableViewCell::prepareForReuse();
    // The next setCarInfo reconnects the progress if the new record is still being sent.
    QObject::disconnect(m_progressConnection);
}

void CarListTypeCell::layoutSubviews()
{
    KXTableViewCell::layoutSubviews();
    // The overlay is built at a fallback width before the cell has a size; this makes it follow
    // the cell's real width.
    if (m_submitView && width() > 0)
        m_submitView->resize(width(), ToolBarRowHeight);
}

void CarListTypeCell::removeOverlay()
{
    QObject::disconnect(m_progressConnection);
    if (m_submitView) {
        ui::removeFromSuperview(m_submitView);
        // Deletion is deferred because this can run from a click handler of a button inside the
        // overlay.
        m_submitView->deleteLater();
    }
    // The buttons and labels are children of the overlay, so every pointer is cleared with it;
    // later code tests them for null.
    m_submitView = nullptr;
    m_submitButton = nullptr;
    m_reSubmitButton = nullptr;
    m_submitTypeLabel = nullptr;
    m_submitEditButton = nullptr;
    m_cannelButton = nullptr;
    m_percentLabel = nullptr;
}

ui::Button *CarListTypeCell::overlayButton(const QString &title, qreal x, qreal width, const QString &normal,
                                           const QString &selected, QWidget *strip)
{
    auto *button = new ui::Button(strip);
    button->setFrame(QRectF(x, 0, width, StripHeight));
    button->setTitle(title);
    button->setTitleColor(Qt::white);
    button->setTitleFont(ui::Fonts::system(15));
    button->setBackgroundImage(normal, ui::Button::Normal);
    button->setBackgroundImage(selected, ui::Button::Selected);
    return button;
}

void CarListTypeCell::setSubmitType(OutboxState submitType)
{
    // A reused row that shows the same kind of outbox row keeps its overlay (its buttons act on
    // the row's record as it is when pressed); only the sending row's progress starts afresh.
    if (m_submitView && submitType == m_submitType && submitType != OutboxState::Sending) {
        QObject::disconnect(m_progressConnection);
        if (submitType == OutboxState::Failed && m_submitTypeLabel)
            m_submitTypeLabel->setText(failedLabelText(carInfo()));
        return;
    }
    m_submitType = submitType;
    removeOverlay();
    // Runs before the overlay exists; showProgress does nothing while the progress view is
    // missing.
    addKVO();
    if (submitType == OutboxState::Service)
        return;

    // Width 320 is used until the cell has a width; layoutSubviews resizes it later.
    auto *overlay = new ui::View(QRectF(0, 0, width() > 0 ? width() : 320, ToolBarRowHeight), this);
    overlay->setObjectName(QStringLiteral("submitView"));
    overlay->setBackgroundColor(colorWithInt(0x77F8F8F8));
    overlay->show();
    overlay->raise();
    m_submitView = overlay;

    // The overlay's origin is the cell's, so adding the background view's position lands the strip
    // over the tool-bar view.
    const QRectF stripFrame(bgView()->x() + StripX, bgView()->y() + StripY, StripWidth, StripHeight);
    auto makeStrip = [&](const QString &pattern) -> QWidget * {
        auto *strip = new ui::ImageView(stripFrame, overlay);
        strip->setImageNamed(pattern);
        // Lets the strip take presses itself, so a press between its buttons does not reach the
        // tool bar beneath.
        strip->setAttribute(Qt::WA_TransparentForMouseEvents, false);
        return strip;
    };
    auto makeLabel = [&](QWidget *strip, const QString &text, const QRectF &frame) {
        auto *label = new ui::Label(frame, strip);
        label->setText(text);
        label->setTextColor(Qt::white);
        label->setFont(ui::Fonts::system(15));
        // The label made last is the one the reuse path in setSubmitType updates.
        m_submitTypeLabel = label;
    };

    switch (submitType) {
    case OutboxState::NotSubmitted:
    case OutboxState::Waiting: {
        QWidget *strip = makeStrip(QStringLiteral("lightGray"));
        makeLabel(strip, QStringLiteral("等待发布"), QRectF(20, 5, 100, 26));
        // A waiting row has only a cancel button; a row never submitted also gets a send-now
        // button, which goes through reSubmit.
        if (submitType == OutboxState::NotSubmitted) {
            m_submitButton = overlayButton(QStringLiteral("立即发布"), 150, 80, QStringLiteral("lightGray"),
                                           QStringLiteral("darkGray"), strip);
            connect(m_submitButton, &ui::Button::clicked, this, [this] { reSubmit(); });
        }
        m_cannelButton = overlayButton(QStringLiteral("取消"), 230, 55, QStringLiteral("lightGray"),
                                       QStringLiteral("darkGray"), strip);
        connect(m_cannelButton, &ui::Button::clicked, this, [this] { cancelSubmit(); });
        break;
    }
    case OutboxState::Sending: {
        auto *strip = new ui::View(stripFrame, overlay);
        strip->setBackgroundColor(Qt::white);
        // The only overlay without buttons; showProgress updates this view.
        m_percentLabel = new ZDProgressView(QRectF(0, 0, StripWidth, StripHeight), strip);
        m_percentLabel->setText(QStringLiteral("正在发布"));
        m_percentLabel->setProgress(0);
        m_percentLabel->setNoColor(Qt::white);
        m_percentLabel->setPrsColor(colorWithInt(0xff92c3eb));
        break;
    }
    case OutboxState::Failed: {
        QWidget *strip = makeStrip(QStringLiteral("lightRed"));
        // The wider x of 10 and the narrow width of 60 leave room for the send-again button at 90.
        makeLabel(strip, failedLabelText(carInfo()), QRectF(10, 5, 60, 26));
        m_reSubmitButton = overlayButton(QStringLiteral("重新发布"), 90, 80, QStringLiteral("lightRed"),
                                         QStringLiteral("darkRed"), strip);
        m_reSubmitButton->setBackgroundColor(colorWithInt(0xffc51718));
        // The tags let the list tell these buttons apart when a press is reported.
        m_reSubmitButton->setTag(SendAgain);
        connect(m_reSubmitButton, &ui::Button::clicked, this, [this] { sendAgainPressed(); });
        m_submitEditButton = overlayButton(QStringLiteral("编辑"), 170, 60, QStringLiteral("lightRed"),
                                           QStringLiteral("darkRed"), strip);
        m_submitEditButton->setTag(EditOutbox);
        // Editing is not done here: the press goes to the list through the buttonPressed block,
        // carrying the EditOutbox tag.
        connect(m_submitEditButton, &ui::Button::clicked, this, [this] { failEdit(m_submitEditButton); });
        m_cannelButton = overlayButton(QStringLiteral("取消"), 230, 55, QStringLiteral("lightRed"),
                                       QStringLiteral("darkRed"), strip);
        connect(m_cannelButton, &ui::Button::clicked, this, [this] { cancelSubmit(); });
        break;
    }
    case OutboxState::Sent:
    case OutboxState::Unknown:
    case OutboxState::Service:
        break; // the wash alone
    }
}

void CarListTypeCell::addKVO()
{
    // Only a sending row has a progress view to feed.
    if (m_submitType != OutboxState::Sending)
        return;
    const QString key = jinduKey();
    // An empty key means the row's list has no progress to show, so nothing is observed.
    if (key.isEmpty())
        return;
    m_progressConnection =
        SubmitJindu::sharedSubmitJindu()->observe(key, this, [this](double value) { showProgress(value); });
}

void CarListTypeCell::showProgress(double value)
{
    if (!m_percentLabel)
        return;
    // Truncates, so 0.456 shows 45; exactly 1.0 gives 100, which shows 99% while the bar is drawn
    // full.
    const int percent = int(value * 100);
    if (percent == 100) {
        m_percentLabel->setText(QStringLiteral("正在发布99%"));
        m_percentLabel->setProgress(1.0);
    } else {
        m_percentLabel->setText(QStringLiteral("正在发布%1%").arg(percent));
        m_percentLabel->setProgress(value);
    }
}

void CarListTypeCell::askListToReload()
{
    // Both checks are needed: the raw pointer to call through, and the guard to know the object
    // still exists.
    if (m_delegate && m_delegateGuard)
        m_delegate->refreshTableView();
}

void CarListTypeCell::cancelSubmit()
{
    const CarListBeanPtr row = carInfo();
    if (!row)
        return;
    const QString rowId = row->id();
    // Cancelling a waiting row only marks it Failed; nothing is deleted, so no confirmation is
    // asked.
    if (m_submitType == OutboxState::NotSubmitted || m_submitType == OutboxState::Waiting) {
        // Only a row that still waits: one the sender took meanwhile goes on.
        OutboxStore::moveSubmitType(rowId, {OutboxState::NotSubmitted, OutboxState::Waiting},
                                    OutboxState::Failed, this, [this](const Result<bool> &moved) {
                                        // The reload runs only when the store really moved the
                                        // row, not when it had already left those states.
                                        if (moved && moved.value())
                                            askListToReload();
                                    });
        return;
    }
    // Cancelling a failed row deletes the listing and its photos: ask first.
    QPointer<CarListTypeCell> self(this);
    auto *alert = new ui::AlertView(QString(), QStringLiteral("取消后该车源及其照片将从本机删除,是否确认?"),
                                    QStringLiteral("取消"), {QStringLiteral("确定")});
    alert->show(this, [self, rowId](int index) {
        // Index 1 is the "确定" button; index 0 is the cancel button and does nothing.
        if (index != 1)
            return;
        // Deleted also when the row is gone from the screen by then.
        OutboxStore::deleteRow(rowId, {}, [self](const Result<void> &deleted) {
            // The row id was copied before the alert, so the delete does not depend on the cell
            // still showing that row.
            if (deleted && self)
                self->askListToReload();
        });
    });
}

void CarListTypeCell::sendAgainPressed()
{
    const CarListBeanPtr row = carInfo();
    // A row that surely never reached the service is queued again at once, without asking.
    if (!mayHaveBeenSent(row)) {
        reSubmit();
        return;
    }
    // The listing may be on the service already: the dealer looks first, then decides.
    QPointer<CarListTypeCell> self(this);
    // It names the list the listing would be in, where the dealer looks.
    auto *alert = new ui::AlertView(
        QString(), PublishOperations::sendAgainQuestion(ListingState::fromId(row->DadiStatus().toInt())),
        QStringLiteral("取消"), {QStringLiteral("确定")});
    // The record pointer from the press is captured so the callback can check that the cell still
    // shows the same row.
    alert->show(this, [self, row](int index) {
        // Still the same outbox row (a reload meanwhile gives the cell its record anew).
        if (index != 1 || !self || !self->carInfo() || self->carInfo()->id() != row->id())
            return;
        self->reSubmit();
    });
}

void CarListTypeCell::reSubmit()
{
    const CarListBeanPtr row = carInfo();
    if (!row)
        return;
    // Only a row that was never submitted or that failed is queued; a row the sender already took
    // stays as it is.
    OutboxStore::moveSubmitType(row->id(), {OutboxState::NotSubmitted, OutboxState::Failed},
                                OutboxState::Waiting, this, [this](const Result<bool> &moved) {
                                    if (moved && moved.value())
                                        askListToReload();
                                });
}

void CarListTypeCell::failEdit(ui::Button *button)
{
    // Editing a failed row is reported like any tool-bar press; the button's EditOutbox tag names
    // the action.
    report(button);
}

void CarListTypeCell::report(ui::Button *button)
{
    // Without a block set through buttonPressed, presses are dropped.
    if (m_buttonPressedBlock)
        m_buttonPressedBlock(this, button);
}

ui::Button *CarListTypeCell::toolBarButton(const QString &title, int tag, const QRectF &frame)
{
    auto *button = new ui::Button(toolBarView());
    button->setFrame(frame);
    button->setTitle(title);
    button->setTitleColor(colorWithInt(0xff1b71a4));
    button->setTitleFont(ui::Fonts::system(15));
    button->setBackgroundImage(QStringLiteral("图层-7-拷贝-4"));
    button->setTag(tag);
    return button;
}

void CarListTypeCell::layOutEvenly(const QList<ui::Button *> &buttons)
{
    // With two buttons w is 142: frames at x 0.5 and 142.5, each 141.5 wide, so the half-point
    // gaps separate them.
    const qreal w = StripWidth / buttons.size();
    for (int i = 0; i < buttons.size(); ++i)
        buttons.at(i)->setFrame(QRectF(i * w + 0.5, 0, w - 0.5, StripHeight));
}

QList<ui::Button *> CarListTypeCell::addToolBarButtons(const QList<std::pair<QString, int>> &titledTags)
{
    QList<ui::Button *> buttons;
    for (const auto &[title, tag] : titledTags) {
        // The empty frame is replaced by layOutEvenly once every button exists.
        ui::Button *button = toolBarButton(title, tag, QRectF());
        // The button is captured so the handler, which subclasses may override, gets the pressed
        // button and its tag.
        connect(button, &ui::Button::clicked, this, [this, button] { toolBarButtonPressed(button); });
        buttons.append(button);
    }
    layOutEvenly(buttons);
    return buttons;
}

#pragma once

#include "KXTableViewCell.h"
#include "ZDProgressView.h"

#include "core/OutboxState.h"
#include "ui/Button.h"
#include "ui/Label.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <utility>

// What a row asks of its list after it changed the outbox: reload the current page.
class CarListTypeCellDelegate
{
public:
    virtual ~CarListTypeCellDelegate() = default;
    virtual void refreshTableView() = 0;
};

// A listing row with a strip of action buttons under the photo. A press reports the row and
// the pressed button, whose tag names the action; the list decides what it does. A row that
// stands for a listing in the local outbox (an outbox state, not Service) lies under a translucent overlay
// with the controls of its outbox state: send now, cancel, send again, edit, or the progress of
// the upload while it is being sent.
class CarListTypeCell : public KXTableViewCell
{
    Q_OBJECT
public:
    static constexpr int ToolBarRowHeight = 127;
    // A failed row whose last send may have reached the service shows this in place of
    // "发布失败", and "重新发布" on it first asks PublishOperations::sendAgainQuestion (naming
    // the row's list).
    static const QString MayHaveBeenSentText;

    // Row action tags.
    enum Action {
        Edit = 20000,
        Sell = 20001,
        Share = 20002,
        Refresh = 20003,
        Relist = 20004,
        Publish = 20005,
        Delete = 20006,
        EditOutbox = 20007,
        SendAgain = 20008,
    };

    using ButtonPressed = std::function<void(CarListTypeCell *cell, ui::Button *button)>;

    explicit CarListTypeCell(const QString &reuseIdentifier = QString(), QWidget *parent = nullptr);
    ~CarListTypeCell() override;

    void setCarInfo(const CarListBeanPtr &carInfo) override;
    // Stores the outbox state and rebuilds the overlay.
    void setSubmitType(OutboxState submitType);
    OutboxState submitType() const { return m_submitType; }

    // The list, not owned; it is told only while it exists.
    void setDelegate(CarListTypeCellDelegate *delegate);
    void buttonPressed(ButtonPressed block) { m_buttonPressedBlock = std::move(block); }

    ui::View *toolBarView() const { return m_toolBarView; }
    ui::View *submitView() const { return m_submitView; }
    ui::Button *submitButton() const { return m_submitButton; }
    ui::Button *ReSubmitButton() const { return m_reSubmitButton; }
    ui::Button *submitEditButton() const { return m_submitEditButton; }
    ui::Button *cannelButton() const { return m_cannelButton; }
    ui::Label *submitTypeLabel() const { return m_submitTypeLabel; }
    ZDProgressView *PercentLabel() const { return m_percentLabel; }
    bool isObservingProgress() const { return bool(m_progressConnection); }

    // The overlay's actions. "重新发布" asks first when the row's last send may have reached the
    // service (sendAgainPressed), then queues it again (reSubmit).
    void cancelSubmit();
    void sendAgainPressed();
    virtual void reSubmit();
    void failEdit(ui::Button *button);

    void prepareForReuse() override;
    void layoutSubviews() override;

protected:
    // The progress key of the row's list (SubmitJindu); empty: no progress.
    virtual QString jinduKey() const = 0;
    // Observes the upload progress while the row shows a listing being sent.
    void addKVO();
    // Reports a press to the list.
    void report(ui::Button *button);
    void askListToReload();
    // A strip button of the tool-bar rows: title in 0xff1b71a4 on "图层-7-拷贝-4".
    ui::Button *toolBarButton(const QString &title, int tag, const QRectF &frame);
    // Lays the buttons out over the strip's width in equal parts with half-point gaps.
    void layOutEvenly(const QList<ui::Button *> &buttons);
    // The strip's buttons, titled and tagged in order from the left, laid out evenly; a press
    // goes to toolBarButtonPressed.
    QList<ui::Button *> addToolBarButtons(const QList<std::pair<QString, int>> &titledTags);
    // A press of a strip button made by addToolBarButtons: reported to the list.
    virtual void toolBarButtonPressed(ui::Button *button) { report(button); }

private:
    void removeOverlay();
    void showProgress(double value);
    ui::Button *overlayButton(const QString &title, qreal x, qreal width, const QString &normal,
                              const QString &selected, QWidget *strip);

    ui::View *m_toolBarView = nullptr;
    QPointer<ui::View> m_submitView;
    QPointer<ui::Button> m_submitButton;
    QPointer<ui::Button> m_reSubmitButton;
    QPointer<ui::Label> m_submitTypeLabel;
    QPointer<ui::Button> m_submitEditButton;
    QPointer<ui::Button> m_cannelButton;
    QPointer<ZDProgressView> m_percentLabel;
    ButtonPressed m_buttonPressedBlock;
    OutboxState m_submitType = OutboxState::Service;
    CarListTypeCellDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateGuard;
    QMetaObject::Connection m_progressConnection;
};

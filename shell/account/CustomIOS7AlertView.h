#pragma once

#include "ui/View.h"

#include <QPointer>
#include <QStringList>

#include <functional>

class CustomIOS7AlertView;
namespace ui {
class ImageView;
class TextField;
class TextView;
} // namespace ui

// Told which button of a dialog was tapped (0 for the first title); the dialog is already
// closing, its inputs still readable.
class CustomIOS7AlertViewDelegate
{
public:
    virtual ~CustomIOS7AlertViewDelegate() = default;
    virtual void customIOS7dialogButtonTouchUpInside(CustomIOS7AlertView *alertView, int buttonIndex) = 0;
};

// A modal dialog drawn by the application: a dimmed layer over the whole window holding a box
// with a stretchable background, its content and a row of buttons; it zooms in and fades in,
// keeps clear of the keyboard, and closes on any button, then tells its delegate (of the first
// tap only). The settings screen shows its feedback form: "意见反馈", a text area, a phone
// field, "取消" and "提交".
class CustomIOS7AlertView : public ui::View, public CustomIOS7AlertViewDelegate
{
    Q_OBJECT
public:
    static constexpr int ButtonWidth = 84;
    static constexpr int AnimationMs = 200;

    // delegate: not retained (a QObject delegate that goes away is simply not told).
    CustomIOS7AlertView(const QString &title, const QString &detailTitle,
                        CustomIOS7AlertViewDelegate *delegate, const QStringList &buttonTitles);
    ~CustomIOS7AlertView() override;

    // Lays out the feedback form, shows it and puts the keyboard on the text area.
    void showFeedbackForm();
    // The screen the dialog belongs to, named by its view or any view inside it: the dialog goes
    // with that screen, at once and without telling its delegate, once the screen leaves the
    // window (popped, dismissed, replaced) or is destroyed.
    void setOwner(QWidget *owner);
    // Closes (animated) and removes the dialog.
    void close();
    // The action of every button: closes the dialog and tells the delegate; a tap on a dialog
    // already closing does nothing.
    void customIOS7dialogButtonTouchUpInside(int buttonIndex);
    // A dialog that is its own delegate only closes.
    void customIOS7dialogButtonTouchUpInside(CustomIOS7AlertView *alertView, int buttonIndex) override;

    // The screen size as laid out; also sets the shared button and spacer heights.
    QSize countScreenSize();
    static int buttonHeight();
    static int buttonSpacerHeight();

    ui::ImageView *containerView() const { return m_containerView; }
    QWidget *dialogView() const { return m_dialogView; }
    ui::TextView *textView_fankui() const { return m_textViewFankui; }
    ui::TextField *textfield_phone() const { return m_textfieldPhone; }
    QStringList buttonTitles() const { return m_buttonTitles; }
    QString title() const { return m_title; }
    QString detailTitle() const { return m_detailTitle; }
    qreal SideY() const { return m_sideY; }
    qreal ViewWidth() const { return m_viewWidth; }
    std::function<void(CustomIOS7AlertView *, int)> onButtonTouchUpInside;

Q_SIGNALS:
    // The close animation ended and the dialog is leaving the window.
    void closed();

private:
    ui::ImageView *createFeedbackFormView();
    void addButtonsToView(ui::ImageView *box);
    void showAnimal();
    void keyboardWillShow(const QRect &frame);
    void keyboardWillHide(const QRect &frame);

    CustomIOS7AlertViewDelegate *m_delegate = nullptr;
    QPointer<QObject> m_delegateObject;
    bool m_delegateIsObject = false;
    QStringList m_buttonTitles;
    QString m_title;
    QString m_detailTitle;
    ui::ImageView *m_containerView = nullptr;
    QWidget *m_dialogView = nullptr;
    ui::TextView *m_textViewFankui = nullptr;
    ui::TextField *m_textfieldPhone = nullptr;
    qreal m_sideY = 0;
    qreal m_viewWidth = 0;
    bool m_closing = false;
};

#pragma once

#include "HPNavigationController.h"
#include "core/AccountOperations.h"
#include "screens/PQLabel.h"
#include "screens/UIBaseViewController.h"
#include "ui/ActivityIndicator.h"
#include "ui/Button.h"

#include <QDeadlineTimer>
#include <QPointer>

class HPNavigationController;
class PQLabel;
namespace ui {
class ActivityIndicator;
class AlertView;
class Button;
class TextField;
} // namespace ui

// The sign-in screen: the root of the window's stack for the rest of the process. It signs in
// by itself on its first appearance when stored credentials fill both fields, passes every
// sign-in through the version gate, and on success tells the application (signedIn), which
// hands it the signed-in stack to present (`showSignedInStack`, then `nav`). When it loads it
// fetches the current advertisement for the next launch.
//
// A sign-in runs once at a time: a second press, or Return in the password field, while one
// runs is ignored, and the credentials stored after a success are the ones captured when the
// button was pressed. Its calls (the version check, then the sign-in) take at most the
// SignInDeadlineSeconds setting together, the dealer's time on an update prompt aside: a
// stalled service ends the sign-in with its failure text then.
class LoginViewController : public UIBaseViewController
{
    Q_OBJECT
public:
    // Reminder kinds of reminderType().
    enum Reminder { SigningIn = 1, NetworkBanner = 2, Refused = 3, MissingPassword = 4 };
    static constexpr int LowVersionAlertTag = 40001;
    static constexpr int NewVersionAlertTag = 40002;

    explicit LoginViewController(QObject *parent = nullptr);

    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // The sign-in button's action (also the automatic sign-in and the password field's Return).
    void loginButtonPressed();
    // Shows a reminder of the given kind (clears the previous one first).
    void reminderType(int kind, const QString &message);
    void removieRemindView();
    // A sharing-delegate answer; no sharing starts from this screen.
    bool isDirectShareInIconActionSheet() const { return true; }

    HPNavigationController *nav() const { return m_nav; }
    void setNav(HPNavigationController *nav);
    // Keeps the stack as `nav` and presents it over the sign-in screen, animated.
    void showSignedInStack(HPNavigationController *nav);

    ui::TextField *userIDTextField() const { return m_userIDTextField; }
    ui::TextField *passwordTextField() const { return m_passwordTextField; }
    ui::Button *loginButton() const { return m_loginButton; }
    PQLabel *headerRemindLabel() const { return m_headerRemindLabel; }
    PQLabel *titleLabel() const { return m_titleLabel; }
    bool firstAppear() const { return m_firstAppear; }
    bool isSigningIn() const { return m_signingIn; }
    // The stored credentials have been read into the fields (or found missing).
    bool credentialsLoaded() const { return m_credentialsLoaded; }

Q_SIGNALS:
    // The credentials were read and put into the fields.
    void credentialsFilled();
    // A sign-in attempt was sent to the dealer service (after the version gate).
    void signInRequested(const QString &userName);
    // The dealer is signed in and the credentials are being stored: the signed-in stack is to
    // be shown (before signInFinished).
    void signedIn();
    // A sign-in ended: success, or the message shown.
    void signInFinished(bool ok, const QString &message);
    // The version gate stopped the sign-in with an update prompt.
    void updatePromptShown(int tag);

protected:
    void viewDidLoad() override;
    void setBackButton() override;
    void keyboardWillShow(const QRect &keyboardFrame) override;
    void keyboardWillHide(const QRect &keyboardFrame) override;

private:
    // The steps of viewDidLoad, in order.
    void prefetchNextAdvertisement();
    void buildBackdrop();
    void buildForm();
    void connectFields();
    void loadCredentials();
    void tryAutomaticSignIn();
    void versionArrived(const Result<AppVersionRecord> &result);
    void login(qint64 deadlineMs);
    // The time the next call of the sign-in may take.
    qint64 remainingSignInMs() const;
    void loginFinished(const Result<void> &result);
    void moveView(int y);

    ui::TextField *m_userIDTextField = nullptr;
    ui::TextField *m_passwordTextField = nullptr;
    ui::Button *m_loginButton = nullptr;
    QPointer<PQLabel> m_headerRemindLabel;
    PQLabel *m_titleLabel = nullptr;
    QList<QPointer<ui::ActivityIndicator>> m_indicators;
    QPointer<HPNavigationController> m_nav;

    bool m_firstAppear = false;
    bool m_appearing = false;
    bool m_credentialsLoaded = false;
    bool m_signingIn = false;
    // What is left of the sign-in's time for its calls.
    QDeadlineTimer m_signInDeadline;
    QString m_pendingUserName;
    QString m_pendingPassword;
};

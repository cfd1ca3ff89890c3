/*
 * The sign-in screen builds its backdrop and form on load, reads the stored credentials
 * asynchronously, and signs in by itself once they are loaded, the view is appearing and it is the
 * first appearance. A press runs a chain: loginButtonPressed captures the fields and starts one
 * deadline, versionArrived applies the version gate, login sends the captured credentials, and
 * loginFinished stores them or shows the failure. m_signingIn keeps attempts from overlapping.
 * reminderType and removieRemindView switch the button between its normal and busy looks and show
 * the banner or alerts. Keyboard events slide the whole view up and back.
 */
#include "LoginViewController.h"

#include "HPNavigationController.h"
#include "VersionGate.h"
#include "screens/Color16.h"
#include "screens/PQLabel.h"
#include "screens/StringAdd.h"

#include "core/AccountOperations.h"
#include "platform/ImageCache.h"
#include "platform/SecretStore.h"
#include "platform/Settings.h"
#include "platform/UrlOpener.h"
#include "ui/ActivityIndicator.h"
#include "ui/AlertView.h"
#include "ui/Animation.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TextField.h"
#include "ui/View.h"
#include "ui/ViewTree.h"

#include <QDebug>

namespace {
const QString ButtonTitle = QStringLiteral("登  录");
const QString SigningInTitle = QStringLiteral("  正在登录...");
const QString FailedTitle = QStringLiteral("登录失败");
// How far the view moves up while the keyboard shows, and how long the move takes.
constexpr int KeyboardShift = 80;
constexpr int KeyboardMoveMs = 250;
} // namespace

LoginViewController::LoginViewController(QObject *parent) : UIBaseViewController(parent) { }

void LoginViewController::setBackButton()
{
    // The root of the window's stack has nothing to go back to.
}

// The order matters: connectFields needs the fields that buildForm creates, and loadCredentials
// comes last because its callback writes into those fields and may press the button.
void LoginViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    prefetchNextAdvertisement();
    buildBackdrop();
    buildForm();
    connectFields();
    loadCredentials();
}

// The advertisement for the next launch, with both of its images in the cache.
void LoginViewController::prefetchNextAdvertisement()
{
    AccountOperations::getadinfo(
        [](const Result<Advertisement> &result) {
            // A failed request leaves the cache as it is; otherwise each image address is
            // prefetched so the next launch can show it from the cache.
            if (!result)
                return;
            for (const QString &address : result->imageAddresses())
                ImageCache::instance()->prefetch(QUrl(address));
        },
        this);
}

// The colour, the picture at the bottom, the logo and the title with the version.
void LoginViewController::buildBackdrop()
{
    view()->setBackgroundColor(colorWithInt(0xFF396999));
    // Read by tryAutomaticSignIn and cleared by the first press, so the automatic sign-in happens
    // at most once.
    m_firstAppear = true;

    const int h = ui::Screen::height();
    QWidget *root = view();
    // Anchored to the bottom edge: on a 568-point-high screen the picture spans y 261 to 568.
    auto *background = new ui::ImageView(QRectF(0, h - 307, 320, 307), root);
    background->setImageNamed(QStringLiteral("login_bg"));
    auto *logo = new ui::ImageView(QRectF(120, 80, 80, 80), root);
    logo->setImageNamed(QStringLiteral("logo"));

    m_titleLabel = new PQLabel(QRectF(23, 165, 274, 25), root);
    m_titleLabel->setTextColor(Qt::white);
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);
    m_titleLabel->setFont(ui::Fonts::system(17));
    // The version comes from VersionGate::AppVersion, read as Latin-1 text.
    m_titleLabel->setText(QStringLiteral("Morvaline 版本%1").arg(QLatin1String(VersionGate::AppVersion)));
}

// The two fields with their icons, the line between them and the sign-in button.
void LoginViewController::buildForm()
{
    QWidget *root = view();
    auto *userIcon = new ui::ImageView(QRectF(23, 220, 21, 21), root);
    userIcon->setImageNamed(QStringLiteral("Profile"));
    m_userIDTextField = new ui::TextField(QRectF(60, 220, 240, 21), root);
    m_userIDTextField->setPlaceholderText(QStringLiteral("用户名"));
    m_userIDTextField->setTextColor(Qt::white);
    m_userIDTextField->setBackgroundColor(Qt::transparent);
    m_userIDTextField->setClearButtonWhileEditing(true);
    m_userIDTextField->setReturnKeyType(ui::TextField::ReturnKey::Next);

    auto *passwordIcon = new ui::ImageView(QRectF(24, 264, 19, 24), root);
    passwordIcon->setImageNamed(QStringLiteral("passwordimage"));
    m_passwordTextField = new ui::TextField(QRectF(60, 266, 240, 21), root);
    m_passwordTextField->setPlaceholderText(QStringLiteral("密   码"));
    m_passwordTextField->setSecureTextEntry(true);
    m_passwordTextField->setTextColor(Qt::white);
    m_passwordTextField->setBackgroundColor(Qt::transparent);
    m_passwordTextField->setClearButtonWhileEditing(true);
    m_passwordTextField->setReturnKeyType(ui::TextField::ReturnKey::Done);

    m_loginButton = new ui::Button(QRectF(21, 319, 278, 46), root);
    m_loginButton->setTitle(ButtonTitle);
    m_loginButton->setTitleColor(Qt::white);
    m_loginButton->setBackgroundImage(QStringLiteral("loginbutton_normal"));
    m_loginButton->setBackgroundImage(QStringLiteral("loginbutton"), ui::Button::Highlighted);
    m_loginButton->setBackgroundImage(QStringLiteral("loginbutton"), ui::Button::Selected);
    // Clicking, Return in the password field and the automatic sign-in all end in
    // loginButtonPressed.
    connect(m_loginButton, &ui::Button::clicked, this, &LoginViewController::loginButtonPressed);

    // Sits between the user-name row (y 220 to 241) and the password row (y 266 to 287).
    auto *separator = new ui::View(QRectF(64, 253.5, 234, 1), root);
    separator->setBackgroundColor(Qt::white);
}

// The fields' delegate answers: editing clears the network banner; Return in the user name
// moves to the password, Return in the password signs in.
void LoginViewController::connectFields()
{
    // Both fields share one handler: starting to edit either removes the network banner.
    // m_headerRemindLabel is a QPointer, so it reads null once the deleted label is gone.
    for (ui::TextField *field : {m_userIDTextField, m_passwordTextField}) {
        connect(field, &ui::TextField::editingBegan, this, [this] {
            if (m_headerRemindLabel) {
                ui::removeFromSuperview(m_headerRemindLabel);
                m_headerRemindLabel->deleteLater();
            }
        });
    }
    // Return in the user-name field only moves focus; returning true lets the field handle Return
    // as usual.
    m_userIDTextField->setShouldReturn([this](ui::TextField *field) {
        field->resignFirstResponder();
        m_passwordTextField->becomeFirstResponder();
        return true;
    });
    m_passwordTextField->setShouldReturn([this](ui::TextField *field) {
        field->resignFirstResponder();
        loginButtonPressed();
        return true;
    });
}

// Each step runs in the previous one's callback: legacy credentials are moved first, then the user
// name is read, then the password, whose callback also receives the user-name result. The move's
// result is ignored, so the reads run either way.
void LoginViewController::loadCredentials()
{
    SecretStore *store = SecretStore::instance();
    store->moveLegacyCredentials(this, [this](bool) {
        SecretStore::instance()->readSecret(
            SecretStore::LoginUserName, this, [this](bool okUser, const QString &userName, const QString &) {
                SecretStore::instance()->readSecret(
                    SecretStore::LoginPassword, this,
                    [this, okUser, userName](bool okPassword, const QString &password, const QString &) {
                        // The fields take the stored values unless the dealer typed there meanwhile.
                        if (okUser && m_userIDTextField->text().isEmpty())
                            m_userIDTextField->setText(userName);
                        if (okPassword && m_passwordTextField->text().isEmpty())
                            m_passwordTextField->setText(password);
                        // Set even when both reads failed; tryAutomaticSignIn then stops on the
                        // empty fields.
                        m_credentialsLoaded = true;
                        Q_EMIT credentialsFilled();
                        // Covers the view appearing before the reads finished; viewWillAppear
                        // covers the other order, so whichever comes last starts the sign-in.
                        tryAutomaticSignIn();
                    });
            });
    });
}

void LoginViewController::viewWillAppear(bool animated)
{
    UIBaseViewController::viewWillAppear(animated);
    // The window's stack shows no bar over the sign-in form.
    if (ui::NavigationController *stack = navigationController())
        stack->setNavigationBarHidden(true, false);
    // Cleared again in viewWillDisappear, so credentials arriving while another screen covers this
    // one start nothing.
    m_appearing = true;
    tryAutomaticSignIn();
}

void LoginViewController::viewWillDisappear(bool animated)
{
    UIBaseViewController::viewWillDisappear(animated);
    m_appearing = false;
}

// Needs all three flags and both fields filled; a field the dealer emptied meanwhile stops the
// automatic sign-in.
void LoginViewController::tryAutomaticSignIn()
{
    if (!m_firstAppear || !m_appearing || !m_credentialsLoaded)
        return;
    if (m_userIDTextField->text().isEmpty() || m_passwordTextField->text().isEmpty())
        return;
    loginButtonPressed();
}

void LoginViewController::loginButtonPressed()
{
    if (m_signingIn)
        return; // one sign-in at a time
    // Cleared on any press, even one that fails the checks below, so a later appearance never
    // signs in by itself.
    m_firstAppear = false;
    // Ends editing on the whole view, which hides the keyboard before any alert appears.
    ui::endEditing(view());

    const QString userName = m_userIDTextField->text();
    const QString password = m_passwordTextField->text();
    // Both empty-field cases only show an alert; the button keeps its normal look and no deadline
    // starts.
    if (userName.isEmpty()) {
        reminderType(Refused, QStringLiteral("请输入用户名"));
        return;
    }
    if (password.isEmpty()) {
        reminderType(MissingPassword, QStringLiteral("请输入密码"));
        return;
    }

    // Switches the button to its busy look and disables it before any request goes out.
    reminderType(SigningIn, QString());
    m_signingIn = true;
    // Captured now so typing during the attempt changes neither what is sent nor what is stored
    // afterwards.
    m_pendingUserName = userName;
    m_pendingPassword = password;
    // One deadline covers both the version check and the sign-in call.
    m_signInDeadline.setRemainingTime(Settings::signInDeadlineMs());
    AccountOperations::getVerson([this](const Result<AppVersionRecord> &result) { versionArrived(result); },
                                 this, remainingSignInMs());
}

void LoginViewController::versionArrived(const Result<AppVersionRecord> &result)
{
    if (!result) {
        login(remainingSignInMs()); // a failed version request lets the sign-in go on
        return;
    }
    // The version record drives the note, the update address and the gate's decision.
    const AppVersionRecord &ios = result.value();
    const QString note = VersionGate::updateNote(ios);
    const QString url = VersionGate::updateUrl(ios);
    switch (VersionGate::decide(ios)) {
    case VersionGate::Blocked: {
        // No sign-in with this version; the button keeps its signing-in state.
        m_pendingPassword.clear();
        auto *alert = new ui::AlertView(QStringLiteral("您的版本过低"), shownText(note), QString(),
                                        {QStringLiteral("确定")});
        alert->setTag(LowVersionAlertTag);
        // The alert has a single button; whichever index is reported, it opens the update address.
        alert->show(view(), [url](int) { UrlOpener::openWeb(url); });
        Q_EMIT updatePromptShown(LowVersionAlertTag);
        return;
    }
    case VersionGate::OfferUpdate: {
        auto *alert = new ui::AlertView(QStringLiteral("有新的版本"), shownText(note), QStringLiteral("取消"),
                                        {QStringLiteral("确定")});
        alert->setTag(NewVersionAlertTag);
        // The alert's callback can run after the controller is gone, so it holds a guarded pointer
        // and checks it first.
        QPointer<LoginViewController> self(this);
        alert->show(view(), [self, url](int index) {
            if (!self)
                return;
            // Index 0 continues the sign-in with a fresh deadline; any other index opens the
            // update address instead.
            if (index == 0) {
                // The time the dealer took to choose is not the service's.
                self->m_signInDeadline.setRemainingTime(Settings::signInDeadlineMs());
                self->login(self->remainingSignInMs());
                return;
            }
            UrlOpener::openWeb(url);
            // The dealer chose to update: the button is usable again.
            self->m_signingIn = false;
            self->m_pendingPassword.clear();
            self->removieRemindView();
        });
        Q_EMIT updatePromptShown(NewVersionAlertTag);
        return;
    }
    case VersionGate::Proceed:
        // No prompt: the sign-in goes on with whatever time the version check left.
        login(remainingSignInMs());
        return;
    }
}

// Sends the credentials captured at the press, not the fields' current text; signInRequested goes
// out before the call starts.
void LoginViewController::login(qint64 deadlineMs)
{
    Q_EMIT signInRequested(m_pendingUserName);
    AccountOperations::login(
        m_pendingUserName, m_pendingPassword, [this](const Result<void> &result) { loginFinished(result); },
        this, deadlineMs);
}

// For example, with 20 000 ms left and a per-call limit of 15 000 ms the call gets 15 000 ms; with
// 4 000 ms left it gets 4 000; once the deadline has passed it gets 1.
qint64 LoginViewController::remainingSignInMs() const
{
    // Never more than any call may take, and at least 1 ms (0 would leave the call its own,
    // longer deadline): with no time left the call fails at once with its failure text.
    return qBound<qint64>(1, m_signInDeadline.remainingTime(), Settings::requestDeadlineMs());
}

void LoginViewController::loginFinished(const Result<void> &result)
{
    // Cleared before either branch, so a new press is accepted from here on.
    m_signingIn = false;
    if (!result) {
        m_pendingPassword.clear();
        // The alert's title says that the sign-in failed; its body is the service's message.
        const QString message = textBelowTitle(FailedTitle, result.message());
        // The Refused reminder first clears the busy look, then shows the alert with this message.
        reminderType(Refused, message);
        Q_EMIT signInFinished(false, message);
        return;
    }
    removieRemindView();

    // The credentials that signed in are the ones captured at the press.
    SecretStore *store = SecretStore::instance();
    // Both writes complete asynchronously; a failed write is only logged, and the sign-in still
    // counts as a success.
    store->writeSecret(SecretStore::LoginUserName, m_pendingUserName, this,
                       [](bool ok, const QString &error) {
                           if (!ok)
                               qWarning().noquote() << "the user name could not be stored:" << error;
                       });
    store->writeSecret(SecretStore::LoginPassword, m_pendingPassword, this,
                       [](bool ok, const QString &error) {
                           if (!ok)
                               qWarning().noquote() << "the password could not be stored:" << error;
                       });
    // No password stays in the controller once the attempt has ended.
    m_pendingPassword.clear();

    // signedIn comes before signInFinished, as the application's listeners expect.
    Q_EMIT signedIn();
    Q_EMIT signInFinished(true, result.message());
}

void LoginViewController::setNav(HPNavigationController *nav)
{
    // Setting the same stack again does nothing, so the current stack is never scheduled for
    // deletion.
    if (m_nav == nav)
        return;
    HPNavigationController *old = m_nav;
    m_nav = nav;
    // The previous stack is off screen (signed out) by now; it goes with its screens.
    if (old && old->parent() == this && !old->isVisible())
        old->deleteLater();
}

void LoginViewController::showSignedInStack(HPNavigationController *nav)
{
    // A null stack is ignored; otherwise setNav may release the previous stack before the new one
    // is presented.
    if (!nav)
        return;
    setNav(nav);
    presentViewController(nav, true);
}

void LoginViewController::reminderType(int kind, const QString &message)
{
    // Every reminder replaces the previous one, and an unknown kind just clears it.
    removieRemindView();
    switch (kind) {
    case SigningIn: {
        m_loginButton->setTitle(SigningInTitle);
        m_loginButton->setEnabled(false);
        m_loginButton->setSelected(true);
        auto *indicator = new ui::ActivityIndicator(ui::ActivityIndicator::White, m_loginButton);
        // Placed at x 75 and centred vertically: the button is 46 high, so y is (46 − 20) / 2 =
        // 13.
        indicator->setGeometry(75, (m_loginButton->height() - 20) / 2, 20, 20);
        indicator->show();
        indicator->startAnimating();
        // Kept as guarded pointers so removieRemindView skips indicators that have already been
        // deleted.
        m_indicators.append(indicator);
        break;
    }
    case NetworkBanner: {
        // A 320-wide red banner at y 20; starting to edit a field or the next reminder removes it.
        m_headerRemindLabel = new PQLabel(QRectF(0, 20, 320, 44), view());
        m_headerRemindLabel->setBackgroundColor(Qt::red);
        m_headerRemindLabel->setTextColor(Qt::white);
        m_headerRemindLabel->setTextAlignment(Qt::AlignHCenter);
        m_headerRemindLabel->setFont(ui::Fonts::system(14));
        m_headerRemindLabel->setText(QStringLiteral("登录失败，请检查您的网络连接"));
        m_headerRemindLabel->show();
        break;
    }
    case Refused:
    case MissingPassword: {
        // Both kinds show the same alert with the failure title and a single button; only the
        // message differs.
        auto *alert = new ui::AlertView(FailedTitle, shownText(message), QStringLiteral("我知道了"));
        alert->show(view());
        break;
    }
    default:
        break;
    }
}

void LoginViewController::removieRemindView()
{
    if (m_headerRemindLabel) {
        ui::removeFromSuperview(m_headerRemindLabel);
        m_headerRemindLabel->deleteLater();
        m_headerRemindLabel = nullptr;
    }
    // The label above is cleared first, so the call still works when no button exists.
    if (!m_loginButton)
        return;
    m_loginButton->setTitle(ButtonTitle);
    m_loginButton->setEnabled(true);
    m_loginButton->setSelected(false);
    // std::as_const keeps the loop from detaching the shared list.
    for (const QPointer<ui::ActivityIndicator> &indicator : std::as_const(m_indicators)) {
        if (indicator) {
            indicator->stopAnimating();
            indicator->deleteLater();
        }
    }
    m_indicators.clear();
}

void LoginViewController::keyboardWillShow(const QRect &keyboardFrame)
{
    UIBaseViewController::keyboardWillShow(keyboardFrame);
    // Negative values move the view up: the form rises by KeyboardShift points.
    moveView(-KeyboardShift);
}

void LoginViewController::keyboardWillHide(const QRect &keyboardFrame)
{
    UIBaseViewController::keyboardWillHide(keyboardFrame);
    // Returning the top to 0 puts the view back where it was.
    moveView(0);
}

void LoginViewController::moveView(int y)
{
    // The 640 x 1136-pixel screen has room for the form above the keyboard.
    if (ui::Screen::height() == 568)
        return;
    // Only the top edge changes; the size stays and the move is animated over KeyboardMoveMs.
    QRect frame = view()->geometry();
    frame.moveTop(y);
    ui::Animation::moveTo(view(), frame, KeyboardMoveMs);
}

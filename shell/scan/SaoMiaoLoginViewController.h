#pragma once

#include "ScannedText.h"

#include "screens/UIBaseViewController.h"
#include "ui/Button.h"
#include "ui/ImageView.h"
#include "ui/Label.h"
#include "ui/Scheduler.h"
#include "ui/WebView.h"

#include <QPointer>

// The scan result ("Morvaline"): decides once, when it loads, what the scanned text is and shows
//  - a web-desk sign-in code: the sign-in panel (picture, state line, the authorise button);
//  - a web address (http or https): the page in a web view, titled after the page once it loaded,
//    with "更多" (share, open in the browser) for the platform's shareable pages;
//  - any other text: the text under the bar;
//  - nothing read: only the bar.
// Its back button, and the panel after a successful sign-in, return to the home screen.
class SaoMiaoLoginViewController : public UIBaseViewController
{
    Q_OBJECT
public:
    // The panel's three states, told by the button's title.
    static QString readyTitle() { return QStringLiteral("我授权登录PC端Morvaline"); }
    static QString failedTitle() { return QStringLiteral("授权失败"); }
    static QString authorisedTitle() { return QStringLiteral("授权成功"); }
    static QString preparingText() { return QStringLiteral("正在准备登录Morvaline"); }
    static QString authorisedText() { return QStringLiteral("授权登陆Morvaline成功"); }
    static constexpr int ReturnAfterSuccessMs = 2000;

    explicit SaoMiaoLoginViewController(QObject *parent = nullptr);
    ~SaoMiaoLoginViewController() override;

    // The scanned text; set before the screen is shown.
    void setWebUrl(const QString &text) { m_webUrl = text; }
    QString webUrl() const { return m_webUrl; }

    void viewWillDisappear(bool animated) override;

    // What the text was taken for (valid once the view loaded).
    const ScannedText &scanned() const { return m_scanned; }
    int showScanType() const { return m_scanned.kind(); }

    // The panel's button: authorise (ready or failed), return home (authorised).
    void loginClick();
    // Back to the home screen (the root of the signed-in stack).
    void back() override;
    // The "更多" sheet of a shareable page, and its two actions.
    void clickMoreBtn();
    void clickShare();
    void clickSafari();

    ui::ImageView *pcImageView() const { return m_pcImageView; }
    ui::Label *stateLabel() const { return m_stateLabel; }
    ui::Button *loginButton() const { return m_loginButton; }
    ui::Label *showTextLabel() const { return m_showTextLabel; }
    WebView *showWebView() const { return m_showWebView; }
    QString shareTitle() const { return m_shareTitle; }
    // Whether the 2.0 s return after a successful sign-in is pending.
    bool isReturnPending() const { return m_returnTimer != 0; }

Q_SIGNALS:
    // The web desk's sign-in was authorised (true) or refused / failed (false, the message shown).
    void webDeskSignInFinished(bool ok, const QString &message);

protected:
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void initData();
    void initializeView();
    void createLoginView();
    void createShowTextView();
    void createShowWebView();
    // A page that did not load: the popup goes, the failure text shows, the web view stays.
    void didFailLoad();
    // The page's title becomes the screen's and the shared one (a page that loaded only).
    void applyPageTitle();
    void initLoginHttpRequest();
    void succesLogin();
    void failedLogin();
    void cancelReturn();
    // Places the content for the view's current size (the views follow it as constraints would).
    void layoutContent();

    QString m_webUrl;
    ScannedText m_scanned;
    QString m_shareTitle;
    QString m_pageTitle; // the web view's latest title
    bool m_pageLoaded = false; // the page shown is one that loaded
    QPointer<WebView> m_showWebView;
    QPointer<ui::Label> m_showTextLabel;
    QPointer<ui::ImageView> m_pcImageView;
    QPointer<ui::Label> m_stateLabel;
    QPointer<ui::Button> m_loginButton;
    ui::Scheduler::Id m_returnTimer = 0;
    bool m_requesting = false;
    LoadingWait m_pageWait; // the popup until the scanned page has loaded
    LoadingWait m_signInWait; // the popup of the web-desk sign-in under way
};

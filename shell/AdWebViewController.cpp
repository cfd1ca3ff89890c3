/*
 * Advertisement page controller. viewDidLoad records the open time in Session and saves it at
 * once. It places a web view under the 65-point top area and loads the trimmed address only if it
 * is a web address. It then builds the back, title and more controls, each wired to a click
 * method. Title and address are read in viewDidLoad, so setWebUrl and setADTitle must be called
 * before the view loads. The more button goes through WebPage::showMoreSheet to clickShare or
 * clickSafari, both built from m_webUrl and m_adTitle.
 */
#include "AdWebViewController.h"

#include "screens/Color16.h"
#include "screens/PQLabel.h"
#include "screens/WebPage.h"

#include "core/EntityHelper.h"
#include "core/Session.h"
#include "platform/UrlOpener.h"
#include "ui/Button.h"
#include "ui/Fonts.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/WebView.h"

namespace {
constexpr int TopAreaHeight = 65;
}

AdWebViewController::AdWebViewController(QObject *parent) : UIBaseViewController(parent) { }

int AdWebViewController::webViewHeight()
{
    // 503 on the 640 x 1136-pixel screen, 415 on the others.
    return ui::Screen::height() == 568 ? 503 : 415;
}

void AdWebViewController::setBackButton()
{
    // The page has its own back button in its top area.
}

void AdWebViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    Session::setAdLastDate(EntityHelper::nowDate());
    Session::synchronize();

    m_webView = WebView::create(view());
    // Fixed 320-point width; the top 65 points stay free for the back, title and more controls.
    m_webView->setGeometry(0, TopAreaHeight, 320, webViewHeight());
    // Only a web address is loaded; anything else the reply carried stays unopened.
    WebPage::load(m_webView, QUrl(m_webUrl.trimmed(), QUrl::StrictMode));

    view()->setBackgroundColor(QColor::fromRgbF(0.224f, 0.408f, 0.592f, 1.0f));

    // The top area: back, title, more.
    m_backBtn = new ui::Button(QRectF(0, 20, 64, 44), view());
    m_backBtn->setImage(QStringLiteral("mfanhui"));
    m_backBtn->setTitle(QStringLiteral("返回"));
    m_backBtn->setTitleColor(Qt::white);
    m_backBtn->setTitleColor(colorWithInt(0xFF81838D), ui::Button::Highlighted);
    m_backBtn->setTitleFont(ui::Fonts::system(15));
    // Highlighted titles switch colour while pressed; the image plus title form the back control
    // at the top-left.
    connect(m_backBtn, &ui::Button::clicked, this, &AdWebViewController::clickBackBtn);

    m_titleLabel = new PQLabel(QRectF(70, 20, 180, 44), view());
    m_titleLabel->setText(m_adTitle);
    m_titleLabel->setTextColor(colorWithInt(0xFFFCFCFC));
    m_titleLabel->setFont(ui::Fonts::boldSystem(17));
    m_titleLabel->setTextAlignment(Qt::AlignHCenter);

    m_moreBtn = new ui::Button(QRectF(262, 20, 54, 44), view());
    m_moreBtn->setTitle(QStringLiteral("更多"));
    m_moreBtn->setTitleColor(Qt::white);
    m_moreBtn->setTitleColor(colorWithInt(0xFF81838D), ui::Button::Highlighted);
    m_moreBtn->setTitleFont(ui::Fonts::system(15));
    connect(m_moreBtn, &ui::Button::clicked, this, &AdWebViewController::clickMoreBtn);
}

void AdWebViewController::viewWillAppear(bool animated)
{
    UIBaseViewController::viewWillAppear(animated);
    // Opened at launch the page is the window's root, so the bar is left alone; pushed on a stack
    // it hides the bar while shown, and willDisappear restores it for the screen below.
    if (!m_backLoginView) {
        if (ui::NavigationController *nav = navigationController())
            nav->setNavigationBarHidden(true, animated);
    }
}

void AdWebViewController::viewWillDisappear(bool animated)
{
    UIBaseViewController::viewWillDisappear(animated);
    if (!m_backLoginView) {
        if (ui::NavigationController *nav = navigationController())
            nav->setNavigationBarHidden(false, animated);
    }
}

void AdWebViewController::clickBackBtn()
{
    // At launch there is nothing to pop; AppDelegate answers the signal by restoring showMain and
    // handing over to the sign-in stack.
    if (m_backLoginView) {
        Q_EMIT backToSignInRequested();
        return;
    }
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void AdWebViewController::clickMoreBtn()
{
    // The lambdas capture this; passing this as owner lets the sheet drop the choice once the
    // controller is deleted.
    WebPage::showMoreSheet(
        view(), this, [this] { clickShare(); }, [this] { clickSafari(); });
}

void AdWebViewController::clickSafari()
{
    // Opens the stored address outside the app.
    UrlOpener::openWeb(m_webUrl);
}

void AdWebViewController::clickShare()
{
    // sheetImage is left null, so the share sheet shows no picture.
    WebPage::Shared page;
    page.address = m_webUrl;
    // With title "Sale" the Weibo text is "Sale @Morvaline 链接：" followed by the page address.
    page.sinaText = QStringLiteral("%1 @Morvaline 链接：%2").arg(m_adTitle, m_webUrl);
    page.smsText = m_adTitle;
    page.sheetText = m_adTitle;
    WebPage::share(this, page);
}

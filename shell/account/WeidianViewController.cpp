#include "WeidianViewController.h"

#include "screens/Toast.h"
#include "screens/WebPage.h"

#include "core/DefaultsKeys.h"
#include "platform/UrlOpener.h"
#include "platform/UserDefaults.h"
#include "ui/ImageView.h"
#include "ui/Images.h"
#include "ui/NavigationController.h"
#include "ui/Screen.h"
#include "ui/TapRecognizer.h"
#include "ui/View.h"
#include "ui/ViewTree.h"
#include "ui/WebView.h"

WeidianViewController::WeidianViewController(QObject *parent) : UIBaseViewController(parent) { }

void WeidianViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("我的微店"));
    rightBarButtomItemWithTitle(QStringLiteral("更多"), [this] { clickMoreBtn(); });
    // The page stays usable while it loads.
    m_pageWait = showLoadingView(QStringLiteral("请稍候"), false);

    const int height = ui::Screen::height() - ui::Screen::StatusBarHeight - ui::Screen::NavigationBarHeight;
    m_webView = WebView::create(view());
    m_webView->setGeometry(0, 0, ui::Screen::width(), height);
    connect(m_webView, &WebView::loadFinished, this, [this](bool ok) {
        if (ok)
            webViewDidFinishLoad();
        else
            didFailLoad();
    });
    // An address the view refuses never finishes a load: it fails at once instead.
    if (!WebPage::load(m_webView, QUrl(m_webUrl.trimmed(), QUrl::StrictMode)))
        after(0, [this] { didFailLoad(); });

    const int screenHeight = ui::Screen::height();
    m_moreView = new ui::View(QRectF(0, screenHeight * 3 / 4.0, ui::Screen::width(), screenHeight / 4.0));
    m_moreView->setBackgroundColor(QColor::fromRgbF(0.933f, 0.933f, 0.933f, 1.0f));
    ui::addSubview(view(), m_moreView);
    ui::setAlpha(m_moreView, 0);

    // The screen's tap (while the keyboard shows) leaves the page's own editing alone.
    if (ui::TapRecognizer *tap = tapGestrueRecognizer()) {
        disconnect(tap, &ui::TapRecognizer::tapped, this, &UIBaseViewController::hideKeyBoard);
        connect(tap, &ui::TapRecognizer::tapped, this, &WeidianViewController::hideMorePanel);
    }
}

void WeidianViewController::onBack()
{
    dismissLoadingView(m_pageWait);
    if (ui::NavigationController *nav = navigationController())
        nav->popViewController(true);
}

void WeidianViewController::didFailLoad()
{
    dismissLoadingView(m_pageWait);
    Toast::makeToast(view(), QStringLiteral("加载失败"));
    Q_EMIT pageLoaded(false);
}

void WeidianViewController::webViewDidFinishLoad()
{
    dismissLoadingView(m_pageWait);
    if (!UserDefaults::standardUserDefaults().boolForKey(DefaultsKeys::FirstWeidian) && !m_firstBaseView) {
        m_firstBaseView = new ui::View(QRectF(view()->rect()));
        m_firstBaseView->setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.8f));
        auto *tap = new ui::TapRecognizer(m_firstBaseView);
        tap->attach(m_firstBaseView);
        connect(tap, &ui::TapRecognizer::tapped, this, &WeidianViewController::dismissImage);
        m_firstImage = new ui::ImageView(QRectF(155, 0, 137, 110));
        m_firstImage->setImageNamed(QStringLiteral("yd2.png"));
        ui::addSubview(m_firstBaseView, m_firstImage);
        ui::addSubview(view(), m_firstBaseView);
    }
    Q_EMIT pageLoaded(true);
}

void WeidianViewController::dismissImage()
{
    if (m_firstBaseView) {
        ui::removeFromSuperview(m_firstBaseView);
        m_firstBaseView->deleteLater();
        m_firstBaseView = nullptr;
    }
    UserDefaults::standardUserDefaults().setString(QStringLiteral("1"), DefaultsKeys::FirstWeidian);
}

void WeidianViewController::hideMorePanel()
{
    if (m_moreView)
        ui::setAlpha(m_moreView, 0);
}

void WeidianViewController::clickMoreBtn()
{
    WebPage::showMoreSheet(
        view(), this, [this] { clickShare(); }, [this] { clickSafari(); });
}

void WeidianViewController::clickShare()
{
    WebPage::Shared page;
    page.address = m_webUrl;
    page.sinaText = QStringLiteral("【求关注】进入%1的微店 @Morvaline 链接：%2").arg(m_companyName, m_webUrl);
    page.smsText = QStringLiteral("【求关注】进入%1的微店,详情见地址:%2").arg(m_companyName, m_webUrl);
    page.sheetText = QStringLiteral("[求关注]进入%1的微店").arg(m_companyName);
    page.sheetImage = ui::Images::largest(QStringLiteral("weid.png")).toImage();
    WebPage::share(this, page);
}

void WeidianViewController::clickSafari()
{
    UrlOpener::openWeb(m_webUrl);
}

/*
 * Launch screen controller. viewDidLoad marks the advertisement as presented in Session and
 * decides m_hasAdInfo from Session's stored adinfo. It then draws the launch logo and name and
 * adds a full-screen image view, which the image cache fills asynchronously. hasAdInfo forces the
 * view to load so the answer exists before the screen appears. A tap, attached only when PicUrl is
 * a web address, clears the presented flag and emits advertisementOpened. presentVC emits
 * handOverRequested only while that flag is still set, so after a tap it asks for nothing.
 */
#include "ADInfoViewController.h"

#include "screens/Color16.h"
#include "screens/DeviceResolution.h"
#include "screens/PQLabel.h"

#include "core/EntityHelper.h"
#include "core/Session.h"
#include "platform/AnalyticsClient.h"
#include "platform/ImageCache.h"
#include "platform/UrlOpener.h"
#include "ui/Fonts.h"
#include "ui/ImageView.h"
#include "ui/Screen.h"
#include "ui/TapRecognizer.h"

ADInfoViewController::ADInfoViewController(QObject *parent) : UIBaseViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

bool ADInfoViewController::hasAdInfo()
{
    // Touching view() runs viewDidLoad on first use; without it m_hasAdInfo would still be its
    // default false.
    view(); // decided when the view loads
    return m_hasAdInfo;
}

bool ADInfoViewController::isCurrentAdvertisement(const QJsonObject &adinfo, const QString &now)
{
    if (IsEmptyValue(QJsonValue(adinfo)))
        return false;
    const QJsonValue end = adinfo.value(QStringLiteral("endDate"));
    // A non-string or absent endDate becomes an empty text, which the interval treats as long
    // past, so such an advertisement is never current.
    const QString endText = end.isString() ? end.toString() : QString();
    // A missing or unreadable end reads as the reference instant of 2001: long past.
    return DateStrInterval(now, endText) <= 0;
}

void ADInfoViewController::setBackButton()
{
    // The first screen of the window has nothing to go back to.
}

void ADInfoViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    // Set before anything else, so presentVC can hand over even when no advertisement is current.
    Session::setAdPresented(true);

    const QJsonObject adinfo = Session::adinfo();
    m_hasAdInfo = isCurrentAdvertisement(adinfo, EntityHelper::nowDate());

    // What shows while there is no advertisement image: the application's launch picture.
    const int h = ui::Screen::height();
    view()->setBackgroundColor(colorWithInt(0xFF396999));
    auto *logo = new ui::ImageView(QRectF(120, h / 2 - 90, 80, 80), view());
    logo->setImageNamed(QStringLiteral("logo"));
    auto *name = new PQLabel(QRectF(0, h / 2 - 2, 320, 30), view());
    name->setText(QStringLiteral("Morvaline"));
    name->setTextColor(Qt::white);
    name->setFont(ui::Fonts::boldSystem(20));
    name->setTextAlignment(Qt::AlignHCenter);

    // Created after the logo and name so the image covers them; ScaleToFill stretches it over the
    // full 320-point width and the screen height.
    m_adImageview = new ui::ImageView(QRectF(0, 0, 320, h), view());
    m_adImageview->setContentMode(ui::ImageView::ScaleToFill);

    // Without a current advertisement the launch picture stays, no image is fetched and no tap is
    // attached.
    if (!m_hasAdInfo)
        return;
    // The image key depends on the device resolution; only value 3 picks the second image.
    const QString key = DeviceResolution::currentResolution() == 3 ? QStringLiteral("img_iphone_2")
                                                                   : QStringLiteral("img_iphone_1");
    m_imageAddress = adinfo.value(key).toString();
    // The load completes later; the QPointer skips a view already deleted, and a null image keeps
    // the launch picture visible.
    QPointer<ui::ImageView> imageView = m_adImageview;
    ImageCache::instance()->load(QUrl(m_imageAddress), m_adImageview, [imageView](const QImage &image) {
        if (imageView && !image.isNull())
            imageView->setImage(image);
    });

    // A tap opens the advertisement's page, when it has one that is a web address.
    if (UrlOpener::isWebAddress(QUrl(adinfo.value(QStringLiteral("PicUrl")).toString().trimmed()))) {
        // Parented to the controller, so the recognizer lives as long as the screen; isTappable
        // reports whether it was made.
        m_tap = new ui::TapRecognizer(this);
        m_tap->attach(view());
        connect(m_tap, &ui::TapRecognizer::tapped, this, &ADInfoViewController::showWebView);
    }
}

void ADInfoViewController::showWebView()
{
    AnalyticsClient::instance()->event(QStringLiteral("clickAd"));
    // Clearing the flag first means a later presentVC returns without emitting handOverRequested.
    Session::setAdPresented(false);
    Q_EMIT advertisementOpened();
}

void ADInfoViewController::presentVC()
{
    if (!Session::adPresented())
        return;
    Q_EMIT handOverRequested();
}

#pragma once

#include "screens/UIBaseViewController.h"

#include <QJsonObject>

namespace ui {
class ImageView;
class TapRecognizer;
} // namespace ui

// The launch screen: shows the stored advertisement's image while the application starts,
// tells whether a current advertisement is stored (which makes the hand-over to the sign-in
// stack wait 5.0 s), and asks for the advertisement page when tapped. What it asks of the
// application goes out through its signals.
class ADInfoViewController : public UIBaseViewController
{
    Q_OBJECT
public:
    explicit ADInfoViewController(QObject *parent = nullptr);

    // YES until the hand-over to the sign-in stack ran (or the advertisement page opened).
    bool showMain() const { return m_showMain; }
    void setShowMain(bool showMain) { m_showMain = showMain; }
    // A current advertisement is stored (decided when the view loads).
    bool hasAdInfo();
    void setHasAdInfo(bool hasAdInfo) { m_hasAdInfo = hasAdInfo; }

    // The tap's action: analytics "clickAd", `presentBool` NO, then advertisementOpened.
    void showWebView();
    // Asks for the hand-over to the sign-in stack (handOverRequested) when `presentBool` is YES.
    void presentVC();

    ui::ImageView *adImageview() const { return m_adImageview; }
    // The address of the image shown (empty without an advertisement).
    QString imageAddress() const { return m_imageAddress; }
    bool isTappable() const { return m_tap != nullptr; }

    // Whether adinfo is a current advertisement at the time now ("yyyy-MM-dd HH:mm"): not
    // empty, and now not later than its own `endDate` (to the minute; a missing or unreadable
    // end counts as long past). Its start is not consulted.
    static bool isCurrentAdvertisement(const QJsonObject &adinfo, const QString &now);

Q_SIGNALS:
    // The dealer tapped the advertisement: its page is to replace the launch screen.
    void advertisementOpened();
    // The launch screen is done: the sign-in stack is to replace it.
    void handOverRequested();

protected:
    void viewDidLoad() override;
    void setBackButton() override;

private:
    ui::ImageView *m_adImageview = nullptr;
    ui::TapRecognizer *m_tap = nullptr;
    QString m_imageAddress;
    bool m_showMain = true;
    bool m_hasAdInfo = false;
};

#include "StartupProbe.h"

#include "PeakResident.h"

#include "shell/AppDelegate.h"
#include "shell/HomePageButton.h"
#include "shell/HomePageViewController.h"
#include "shell/LoginViewController.h"
#include "shell/account/WeidianViewController.h"

#include "platform/Settings.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QOpenGLContext>
#include <QTimer>

#include <cstdio>

StartupProbe::StartupProbe(AppDelegate *app, QObject *parent)
    : QObject(parent), m_app(app), m_target(Settings::startupExitAt())
{
    bool ok = false;
    int limit = Settings::startupExitAfterMs(&ok);
    if (!ok || limit <= 0)
        limit = 60000;
    QTimer::singleShot(limit, this, [this] { finish("timeout " + m_target, 2); });
    if (m_target == "login")
        watchSignInScreen();
    else if (m_target == "home" || m_target == "shop")
        watchHome();
}

bool StartupProbe::requested()
{
    const QByteArray target = Settings::startupExitAt();
    return target == "login" || target == "home" || target == "shop";
}

void StartupProbe::watchSignInScreen()
{
    connect(m_app, &AppDelegate::signInStackShown, this, [this] {
        if (LoginViewController *login = m_app->login())
            login->view()->installEventFilter(this);
    });
}

bool StartupProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_done) {
        watched->removeEventFilter(this);
        // The frame is out once the event loop turns after painting it.
        QTimer::singleShot(0, this, [this] {
            finish("first-frame login vmhwm-kb=" + QByteArray::number(qlonglong(peakResidentKb())) +
                       " gl-share=" + (QOpenGLContext::globalShareContext() ? "1" : "0"),
                   0);
        });
    }
    return QObject::eventFilter(watched, event);
}

void StartupProbe::watchHome()
{
    LoginViewController *login = m_app->login();
    connect(login, &LoginViewController::signInFinished, this, [this](bool ok, const QString &message) {
        if (!ok) {
            finish("home-failed " + message.toUtf8(), 1);
            return;
        }
        HomePageViewController *home = m_app->homePage();
        if (!home)
            return;
        connect(home, &HomePageViewController::statisticsApplied, this,
                [this, home = QPointer<HomePageViewController>(home)](bool applied) {
                    if (!applied) {
                        finish("home-failed statistics", 1);
                        return;
                    }
                    // Past the presentation's cross-dissolve (0.3 s), the home screen is what shows.
                    QTimer::singleShot(400, this, [this, home] {
                        // The home screen applies its statistics again when they are refreshed:
                        // the run goes on from the first time only.
                        if (!home || m_homeShown)
                            return;
                        m_homeShown = true;
                        if (m_target == "shop") {
                            cycleMicroShop(home, 1);
                            return;
                        }
                        QStringList counts;
                        const QStringList titles = HomePageViewController::tileTitles();
                        for (int i = 0; i < HomePageViewController::TileCount; ++i) {
                            HomePageButton *tile =
                                home->buttonWithTag(HomePageViewController::FirstTileTag + i);
                            counts.append(titles.at(i) + QLatin1Char(':') +
                                          (tile ? tile->Label_Amount()->text() : QString()));
                        }
                        finish("home counts=" + counts.join(QLatin1Char(',')).toUtf8() +
                                   " vmhwm-kb=" + QByteArray::number(qlonglong(peakResidentKb())),
                               0);
                    });
                });
    });
    connect(login, &LoginViewController::updatePromptShown, this,
            [this](int tag) { finish("home-failed update prompt " + QByteArray::number(tag), 1); });
}

void StartupProbe::cycleMicroShop(HomePageViewController *home, int round)
{
    constexpr int Rounds = 5;
    LoginViewController *login = m_app ? m_app->login() : nullptr;
    if (!login || !login->nav()) {
        finish("shop-failed no signed-in stack", 1);
        return;
    }
    // The dealer taps the tool bar's micro-shop entry.
    QElapsedTimer sinceTap;
    sinceTap.start();
    home->buttonWithTag(HomePageViewController::MicroShopTag)->click();
    auto *page = qobject_cast<WeidianViewController *>(login->nav()->topViewController());
    if (!page) {
        finish("shop-failed the page did not open", 1);
        return;
    }
    QPointer<HomePageViewController> guard(home);
    connect(
        page, &WeidianViewController::pageLoaded, this,
        [this, page, guard, round, sinceTap](bool ok) {
            if (!ok) {
                finish("shop-failed the page did not load", 1);
                return;
            }
            if (round == 1)
                m_firstLoadMs = sinceTap.elapsed();
            // Seen for a moment, then the dealer goes back; the page goes with its web view.
            QTimer::singleShot(300, this, [this, page = QPointer<WeidianViewController>(page), guard, round] {
                if (page)
                    page->onBack();
                QTimer::singleShot(1500, this, [this, guard, round] {
                    if (!guard) {
                        finish("shop-failed the home screen went", 1);
                        return;
                    }
                    if (round == 1) {
                        m_firstPeakKb = peakResidentKb();
                        m_firstResidentKb = residentKb();
                    }
                    if (round < Rounds) {
                        cycleMicroShop(guard, round + 1);
                        return;
                    }
                    finish("shop first-kb=" + QByteArray::number(qlonglong(m_firstPeakKb)) +
                               " fifth-kb=" + QByteArray::number(qlonglong(peakResidentKb())) +
                               " rss-first-kb=" + QByteArray::number(qlonglong(m_firstResidentKb)) +
                               " rss-fifth-kb=" + QByteArray::number(qlonglong(residentKb())) +
                               " first-load-ms=" + QByteArray::number(m_firstLoadMs),
                           0);
                });
            });
        },
        Qt::SingleShotConnection);
}

void StartupProbe::finish(const QByteArray &line, int status)
{
    if (m_done)
        return;
    m_done = true;
    const QString shot = Settings::startupSnapshotPath();
    if (!shot.isEmpty() && m_app && m_app->window())
        m_app->window()->snapshot().save(shot);
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    QCoreApplication::exit(status);
}

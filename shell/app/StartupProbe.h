#pragma once

#include <QObject>
#include <QPointer>

class AppDelegate;
class HomePageViewController;

// Reports a point of the application's start on standard output and ends the process there,
// when MORVALINE_EXIT_AT names it (used by the end-to-end test and the start-up benchmark):
//   "login": the first frame of the sign-in screen    -> "first-frame login vmhwm-kb=<KiB>
//            gl-share=<1 when an OpenGL share context exists, 0 without>"
//   "home":  the home screen showing the counts        -> "home counts=<six tiles> vmhwm-kb=<KiB>"
//            (a refused sign-in or statistics request   -> "home-failed <message>", exit status 1)
//   "shop":  from the home screen, the micro-shop page opened (its page loaded) and closed five
//            times -> "shop first-kb=<peak KiB after the first> fifth-kb=<after the fifth>
//            rss-first-kb=<resident KiB after the first> rss-fifth-kb=<after the fifth>
//            first-load-ms=<from the first tap to the first page loaded>"
// MORVALINE_EXIT_AFTER_MS (default 60000) ends a run that never gets there (exit status 2).
// MORVALINE_SNAPSHOT names a PNG file that receives the window's picture at that point.
class StartupProbe : public QObject
{
    Q_OBJECT
public:
    explicit StartupProbe(AppDelegate *app, QObject *parent = nullptr);
    static bool requested();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchSignInScreen();
    void watchHome();
    void finish(const QByteArray &line, int status);
    void cycleMicroShop(HomePageViewController *home, int round);

    QPointer<AppDelegate> m_app;
    QByteArray m_target;
    bool m_done = false;
    bool m_homeShown = false;
    long m_firstPeakKb = 0;
    long m_firstResidentKb = 0;
    qint64 m_firstLoadMs = 0;
};

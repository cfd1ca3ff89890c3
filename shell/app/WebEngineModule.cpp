// The web engine, built as a module that the application loads on its first web view, so
// the engine's libraries cost nothing at start-up. It exports the functions of
// ui/WebEngineEntryPoints.h: one makes a QWebEngineView whose navigation requests (link taps,
// redirects, scripts) are decided by the application and which never launches outside
// applications; the view reports its loads, its title and its page's dialogs to the application.
//
// The application creates no OpenGL share context (Qt::AA_ShareOpenGLContexts is not set): at
// start-up it would load the OpenGL stack, some 50 MB with a software driver, for a web page the
// dealer may never open. Without one, Qt WebEngine renders in software: Qt Quick, which draws the
// page inside the view, is switched to its software adaptation before the first view, and
// Chromium then composites without OpenGL. Qt WebEngine says once, when the module loads, that
// it "seems to be initialized from a plugin": that is this path, and pages render. Under X it
// would still load the OpenGL stack as it starts, asking Qt's OpenGL integration about GLX: the
// application runs without that integration (main.cpp).
//
// The pages of one dealer's session share an off-the-record profile of their own (cookies, site
// storage, cache and visited links live in memory only); a sign-out starts a new session, and
// the profile before it is dropped once its last page has gone.
//
// A tel: link the dealer taps is sent to the application as the page wrote it (its href): the
// number in it would not survive the address being parsed (a number written after "tel://" is a
// host, which QUrl reads as an IPv4 address where it is digits alone). A script in the
// application's own world of every frame (the page's scripts cannot see it) sees the tap once the
// page's handlers have had it, also where one of them stopped it on its way, and where the link is
// a tel: link as they left it (they may change or remove its href, as the engine would follow it
// then), keeps it from being followed and sends that href (Client::callLink). The main frame
// sends it over the page's web channel, which moves nothing in the page; a frame inside it, which
// Qt WebEngine 6.4 gives no channel, goes to an address of the module's own scheme
// (CallLinkScheme) that the module reads back and refuses, as a navigation that starts and is
// refused in that frame alone. (The main frame going to such an address would start and end a
// load of the page itself while the dealer uses it.)
//
// Each press of the dealer on the view lets one call of the page through, whichever way it comes
// (a tapped call link, a tel: address a page's script goes to): a page that has his tap calls
// once, however it calls and however he answers, and only while the press counts as his: not
// after his next input that is no press (letters typed, a scroll of the wheel), nor more than 5 s
// after its release (the engine's user activation of a press lasts as long).
//
// A page opens a window only from the dealer's press, as a browser blocks a pop-up, and a window
// it opened lives only until it has its first address, or until the page opens the next one or
// loads another page.
//
// A page opens no window of the desktop: its alert() and confirm() are shown by the application
// inside the phone (or refused), its prompt(), file and colour choosers and a server's question
// for a password are refused.
#include "ui/WebEngineEntryPoints.h"

#include <QAuthenticator>
#include <QChildEvent>
#include <QColorDialog>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QLoggingCategory>
#include <QOpenGLContext>
#include <QPointer>
#include <QQuickWindow>
#include <QStringList>
#include <QUrl>
#include <QWebChannel>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <cstring>
#include <functional>
#include <memory>
#include <utility>

Q_LOGGING_CATEGORY(lcWeb, "morvaline.web")

namespace WebEngineModule {

// What the call link script of a page's frames calls over the page's web channel ("calls").
class CallLinks : public QObject
{
    Q_OBJECT
public:
    using Tapped = std::function<void(const QString &writtenAddress)>;
    CallLinks(Tapped tapped, QObject *parent) : QObject(parent), m_tapped(std::move(tapped)) { }

public Q_SLOTS:
    void tapped(const QString &writtenAddress) { m_tapped(writtenAddress); }

private:
    Tapped m_tapped;
};

} // namespace WebEngineModule

namespace {
using namespace WebEngineModule;

// The scheme of the address a frame without the web channel hands a call link on as:
// "morvaline-call:" and the href percent-encoded.
const QString CallLinkScheme = QStringLiteral("morvaline-call");

// The script of the application's world in every frame of a page: Qt's web channel client, and
// the tap of a tel: link sent as written.
//
// It decides once the page's handlers have had the tap, on the link as they left it, as the engine
// follows a link then. As a click through an a or area element reaches the window in the capture
// phase (its listener there comes before the page's), it adds a listener of its own to every node
// of the click's path, in both phases, after the page's listeners there: the click's dispatch ends
// at the node where a handler of the page stopped it (stopPropagation; the listener sees
// cancelBubble) or back at the window, and the listener there decides. A tap the page kept for
// itself (preventDefault) is left to it. Otherwise the link the tap follows is read now, the first
// element of the path with an href: where the page's handlers made it a tel: link (another
// number, a number filled in, a web link made a call), the tap is kept from being followed (the
// engine would read the number as parsed) and, when it is the dealer's, that href is sent: in the
// main frame over the channel (a tap before the channel is connected waits for it), in any other
// frame as an address of CallLinkScheme. A link the page's handlers made a web link is followed by
// the engine as any, and one whose href they removed is no link: neither calls. (A handler that
// stops the click before the script's listener on its node can follow it,
// stopImmediatePropagation or a stop on the window as the click goes down, leaves the link to the
// engine: the application then reads the address as parsed.)
//
// A tap is the dealer's when he tapped the link itself (a trusted click), or when a page's click
// on a call link comes while his last tap still counts in the engine (its user activation) and
// is the first call since that tap: each release of his press (pointer, touch, key) lets one
// call through, and a trusted click on a call link uses the one of its own press. So one tap of
// his gives a page that clicks call links by itself one call at most. (The module lets a call
// through only while his press still counts as his: GuardedPage::dealerPressed.)
//
// The href sent is its first CallLinkSentLength characters at most (lone surrogates, which a cut
// may leave, as U+FFFD): the application reads fewer and refuses a longer one, so neither the
// channel nor an address carries more, whatever the page wrote.
QString callLinkScript()
{
    QFile channelClient(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!channelClient.open(QIODevice::ReadOnly)) {
        qCWarning(lcWeb) << "the web channel's client is missing: tel: links are read as parsed";
        return QString();
    }
    return QString::fromUtf8(channelClient.readAll()) + QStringLiteral(R"JS(
(function () {
    'use strict';
    var hasChannel = typeof qt !== 'undefined' && !!qt.webChannelTransport;
    var calls = null;
    var waiting = [];
    if (hasChannel) {
        new QWebChannel(qt.webChannelTransport, function (channel) {
            calls = channel.objects.calls;
            waiting.splice(0).forEach(function (href) { calls.tapped(href); });
        });
    }
    function send(href) {
        if (!hasChannel)
            location.href = '%1:' + encodeURIComponent(href);
        else if (calls)
            calls.tapped(href);
        else
            waiting.push(href);
    }
    // The text with any lone surrogate as U+FFFD.
    function wellFormed(text) {
        return text.replace(/[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g, '\uFFFD');
    }
    // Whether the node is an a or area element: a link, or one a page's handler may make a link.
    function isAnchor(node) {
        return node.nodeType === 1 && (node.localName === 'a' || node.localName === 'area');
    }
    // The first %2 characters of the href of the link a click along the path follows, as the
    // link says now, when it is a tel: link; null otherwise. The link is the first element of the
    // path that is a link (an a or area element with an href), as the engine follows it.
    function telLink(path) {
        for (var i = 0; i < path.length; ++i) {
            var node = path[i];
            if (!isAnchor(node))
                continue;
            var href = node.getAttribute('href');
            if (href === null)
                href = node.getAttributeNS('http://www.w3.org/1999/xlink', 'href');
            if (href === null)
                continue;
            href = wellFormed(href.slice(0, %2));
            var address = href.replace(/^[\u0000-\u0020]+/, '').replace(/[\t\n\r]/g, '');
            return /^tel:/i.test(address) ? href : null;
        }
        return null;
    }
    // The dealer's presses released and not yet used by a call: one at most; -1 after a trusted
    // click that came before its release (a key's click comes as it goes down).
    var taps = 0;
    ['pointerup', 'mouseup', 'touchend', 'keyup'].forEach(function (type) {
        window.addEventListener(type, function (event) {
            if (event.isTrusted)
                taps = Math.min(taps + 1, 1);
        }, true);
    });
    function takesTap(event) {
        if (event.isTrusted) {
            taps = Math.max(taps - 1, -1);
            return true;
        }
        if (taps < 1 || !navigator.userActivation || !navigator.userActivation.isActive)
            return false;
        taps = 0;
        return true;
    }
    // The listeners of each click through a link under way (a page's click may come inside another).
    var underWay = [];
    function forget(entry) {
        entry.path.forEach(function (node) {
            node.removeEventListener('click', entry.decide, true);
            node.removeEventListener('click', entry.decide, false);
        });
        underWay.splice(underWay.indexOf(entry), 1);
    }
    window.addEventListener('click', function (event) {
        // Those of a click whose dispatch has ended undecided (stopped at once) go.
        underWay.filter(function (entry) { return entry.event.eventPhase === Event.NONE; }).forEach(forget);
        var entry = {event: event, path: event.composedPath()};
        if (!entry.path.some(isAnchor))
            return;
        entry.decide = function (e) {
            if (e !== event)
                return;
            var last = e.cancelBubble || (e.currentTarget === window && e.eventPhase === Event.BUBBLING_PHASE);
            if (!last)
                return;
            forget(entry);
            if (e.defaultPrevented)
                return;
            var href = telLink(entry.path);
            if (href === null)
                return;
            e.preventDefault();
            if (takesTap(e))
                send(href);
        };
        entry.path.forEach(function (node) {
            node.addEventListener('click', entry.decide, true);
            node.addEventListener('click', entry.decide, false);
        });
        underWay.push(entry);
    }, true);
})();
)JS")
                                                            .arg(CallLinkScheme)
                                                            .arg(CallLinkSentLength);
}

const QString &callLinkSource()
{
    static const QString source = callLinkScript();
    return source;
}

// A page's dialog while the page waits for its answer.
struct PendingDialog
{
    QEventLoop loop;
    DialogAnswer answer = DialogAnswer::Dismissed;
    bool answered = false;
};

QHash<quint64, PendingDialog *> &pendingDialogs()
{
    static QHash<quint64, PendingDialog *> pending;
    return pending;
}

void answerDialog(quint64 ticket, DialogAnswer answer)
{
    PendingDialog *pending = pendingDialogs().value(ticket);
    if (!pending || pending->answered)
        return;
    pending->answer = answer;
    pending->answered = true;
    pending->loop.quit();
}

// One dealer's web session: the off-the-record profile its pages share. Each page holds its
// session; the profile goes once the session has ended and its last page has gone.
//
// Its pages open a window only from the dealer's press, as a browser blocks a pop-up: with
// JavascriptCanOpenWindows off, the engine's pop-up blocker lets window.open, and a page's own
// click on a link to a new window, through only while the page has his user activation (his tap,
// and a few seconds after it); a link to a new window he taps opens as before. A page that opens
// windows by itself, at load or on a timer, gets none (window.open gives null): each window keeps
// a page of the engine's until it has an address.
class Session
{
public:
    Session() : m_profile(new QWebEngineProfile()) // off the record: nothing is written to disk
    {
        m_profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    }
    ~Session() { m_profile->deleteLater(); } // after the page being destroyed has gone
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;

    QWebEngineProfile *profile() const { return m_profile; }

private:
    QWebEngineProfile *m_profile;
};

// The session of the pages made now.
std::shared_ptr<Session> &currentSession()
{
    static std::shared_ptr<Session> current;
    return current;
}

std::shared_ptr<Session> session()
{
    std::shared_ptr<Session> &current = currentSession();
    if (!current)
        current = std::make_shared<Session>();
    return current;
}

class GuardedPage : public QWebEnginePage
{
public:
    GuardedPage(const Client &client, std::shared_ptr<Session> session, QObject *parent)
        : QWebEnginePage(session->profile(), parent), m_client(client), m_session(std::move(session)),
          m_pressLifespanMs(client.pressLifespanMs)
    {
        connect(this, &QWebEnginePage::loadingChanged, this, &GuardedPage::loadingChanged);
        // An address that asks for a user name and password (HTTP authentication) is refused at
        // once: the page fails to load and says so. (Left alone, the engine answers the server's
        // question with empty names, over and over.)
        connect(this, &QWebEnginePage::authenticationRequired, this, [](const QUrl &, QAuthenticator *auth) {
            *auth = QAuthenticator();
            qCInfo(lcWeb) << "a page's request for a password was refused";
        });
        connect(this, &QWebEnginePage::proxyAuthenticationRequired, this,
                [](const QUrl &, QAuthenticator *auth, const QString &) { *auth = QAuthenticator(); });
        connect(this, &QWebEnginePage::titleChanged, this, [this](const QString &title) {
            if (m_client.titleChanged)
                m_client.titleChanged(m_client.context, title);
        });
        readCallLinksAsWritten();
    }

    bool isInDialog() const { return m_dialogTicket != 0; }

    // The first address of a window the page opened: a call is asked about as a navigation of
    // this page would be, an http or https address loads in this page (through the application's
    // rule like any load). Nothing else: a data: or blob: page the page made is never loaded as
    // the application's own.
    void openedInNewWindow(const QUrl &url)
    {
        const QString scheme = url.scheme().toLower();
        if (isOutsideAddress(url)) {
            if (m_client.navigate && takePress())
                m_client.navigate(m_client.context, url);
        } else if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
            setUrl(url);
        }
    }

    // The dealer pressed in the view (a tap or a click released, a touch ended, Enter or the space
    // bar released). Each press lets one call of the page through, whichever way it comes (a
    // tapped call link over the channel or the module's own scheme, a tel: address the page goes
    // to): the engine's user activation lasts seconds and survives a call, and the call link
    // script's own count sees the page's clicks only, so neither alone keeps a page that calls
    // both ways, or again once the dealer has answered, to one question for his tap. A press that
    // made no call (he scrolled, typed a space, tapped the page's text) lets none through once it
    // no longer counts as his: at his next input that is no press (dealerMovedOn), which the engine
    // would take as a new activation, and the press's lifespan after its release
    // (Client::pressLifespanMs), when the engine's activation of it is over.
    void dealerPressed()
    {
        m_pressUnused = true;
        m_pressCounts.setRemainingTime(m_pressLifespanMs, Qt::PreciseTimer);
    }

    // The dealer's input in the view that is no press (a key that types, a turn of the wheel, text
    // from an input method): a press of his before it no longer counts for a call.
    void dealerMovedOn() { m_pressUnused = false; }

    // The view goes: nothing more reaches the application, and a dialog still up is dismissed.
    // The page is waiting for that dialog inside the engine, deeper in the same call stack, so
    // it must outlive the wait: it is then deleted once the dialog has returned to the engine.
    void viewGone()
    {
        m_client = Client();
        if (!isInDialog())
            return;
        setParent(nullptr);
        m_deleteAfterDialog = true;
        answerDialog(m_dialogTicket, DialogAnswer::Dismissed);
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        bool accepted = false;
        if (url.scheme() == CallLinkScheme) {
            // A call link tapped in a frame, as the page wrote it: the call link script's own
            // navigation, which the engine asks about as a link click (as any script's navigation).
            if (type == NavigationTypeLinkClicked && m_client.callLink && takePress())
                m_client.callLink(m_client.context, url.path(QUrl::FullyDecoded));
        } else if (isOutsideAddress(url)) {
            // The engine asks about an address of another scheme only while the page has the
            // dealer's user activation (the view's policy below), as a link click, whether a link
            // he tapped or a page's script or click right after his tap went to it; it is never
            // followed: the application opens it itself.
            if (type == NavigationTypeLinkClicked && m_client.navigate && takePress())
                m_client.navigate(m_client.context, url);
        } else {
            accepted = m_client.navigate && m_client.navigate(m_client.context, url);
        }
        if (!accepted && isMainFrame)
            m_refused = url;
        return accepted;
    }

    // A window the page asks for from the dealer's press (a link to a new window, window.open; see
    // Session) opens in the same view, as on the phone: the engine gets a page of its own for it,
    // whose first address is then taken here (openedInNewWindow). The page itself stays as it is
    // until then: given this page, the engine would first empty it for the new window, and a call,
    // which loads nothing, would leave it blank. A window that has no address yet goes when the
    // page asks for the next one or starts loading another page: its use is over then, and one
    // that never gets an address (window.open('about:blank') left alone) keeps nothing.
    QWebEnginePage *createWindow(WebWindowType) override;

    void javaScriptAlert(const QUrl &origin, const QString &message) override
    {
        ask(DialogKind::Alert, origin, message);
    }

    bool javaScriptConfirm(const QUrl &origin, const QString &message) override
    {
        // The question before leaving a page (beforeunload) comes here too, in the engine's
        // English: the dealer leaves a page as he asked, without a question.
        if (message == QCoreApplication::translate("QWebEnginePage", "Are you sure you want to leave this "
                                                                     "page? Changes that you made may not "
                                                                     "be saved."))
            return true;
        return ask(DialogKind::Confirm, origin, message) == DialogAnswer::Accepted;
    }

    bool javaScriptPrompt(const QUrl &, const QString &, const QString &, QString *) override
    {
        qCInfo(lcWeb) << "a page's prompt() was refused";
        return false;
    }

    QStringList chooseFiles(FileSelectionMode, const QStringList &, const QStringList &) override
    {
        qCInfo(lcWeb) << "a page's file chooser was refused";
        return {};
    }

private:
    // The call link script in the application's world of every frame, and the channel it sends
    // the taps over.
    void readCallLinksAsWritten()
    {
        if (callLinkSource().isEmpty())
            return;
        auto *calls = new CallLinks(
            [this](const QString &writtenAddress) {
                if (m_client.callLink && takePress())
                    m_client.callLink(m_client.context, writtenAddress);
            },
            this);
        auto *channel = new QWebChannel(this);
        channel->registerObject(QStringLiteral("calls"), calls);
        setWebChannel(channel, QWebEngineScript::ApplicationWorld);
        QWebEngineScript script;
        script.setName(QStringLiteral("morvaline-call-links"));
        script.setSourceCode(callLinkSource());
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::ApplicationWorld);
        script.setRunsOnSubFrames(true);
        scripts().insert(script);
    }

    // An address of another scheme than the pages' own (tel:, mailto:, an application's scheme):
    // never shown in the page.
    static bool isOutsideAddress(const QUrl &url)
    {
        static const QStringList pageSchemes{QStringLiteral("http"), QStringLiteral("https"),
                                             QStringLiteral("about"), QStringLiteral("data"),
                                             QStringLiteral("blob")};
        return !pageSchemes.contains(url.scheme().toLower());
    }

    // A navigation the page did not follow (refused, or an address of another scheme) still starts
    // and ends a load in the engine, though the page stays as it was: its start is not told, and
    // its end tells how the page as it stands had loaded, if its start was told.
    void loadingChanged(const QWebEngineLoadingInfo &info)
    {
        const bool notFollowed = isOutsideAddress(info.url()) || info.url() == m_refused;
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            if (notFollowed)
                return;
            endNewWindow(); // no script of the page that opened it is left to give it an address
            m_startTold = true;
            if (m_client.loadStarted)
                m_client.loadStarted(m_client.context);
            return;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
        case QWebEngineLoadingInfo::LoadStoppedStatus:
        case QWebEngineLoadingInfo::LoadFailedStatus:
            break;
        }
        bool ok = info.status() == QWebEngineLoadingInfo::LoadSucceededStatus;
        if (notFollowed) {
            m_refused.clear();
            if (!m_startTold)
                return;
            ok = m_loaded;
        }
        m_startTold = false;
        m_loaded = ok;
        if (m_client.loadFinished)
            m_client.loadFinished(m_client.context, ok);
    }

    // Shows one dialog of the page and waits for the dealer's answer while the application runs
    // on: the engine asks synchronously, and the page's script is paused meanwhile.
    DialogAnswer ask(DialogKind kind, const QUrl &origin, const QString &message)
    {
        if (!m_client.showDialog || m_dialogsStopped || isInDialog())
            return DialogAnswer::Dismissed;
        static quint64 lastTicket = 0;
        const quint64 ticket = ++lastTicket;
        PendingDialog pending;
        pendingDialogs().insert(ticket, &pending);
        Dialog dialog;
        dialog.kind = kind;
        dialog.origin = origin;
        dialog.message = message;
        dialog.offerStop = m_dialogsShown > 0;
        if (!m_client.showDialog(m_client.context, dialog, &answerDialog, ticket)) {
            pendingDialogs().remove(ticket);
            return DialogAnswer::Dismissed;
        }
        ++m_dialogsShown;
        m_dialogTicket = ticket;
        if (!pending.answered)
            pending.loop.exec();
        pendingDialogs().remove(ticket);
        m_dialogTicket = 0;
        if (pending.answer == DialogAnswer::StopPage)
            m_dialogsStopped = true;
        if (m_deleteAfterDialog)
            deleteLater();
        return pending.answer;
    }

    Client m_client;
    std::shared_ptr<Session> m_session;
    QUrl m_refused; // the last main-frame navigation refused
    bool m_startTold = false; // the application was told of the load under way
    bool m_loaded = false; // how the page as it stands loaded
    int m_dialogsShown = 0;
    bool m_dialogsStopped = false;
    quint64 m_dialogTicket = 0;
    bool m_deleteAfterDialog = false;
    bool m_pressUnused = false;
    QDeadlineTimer m_pressCounts; // until when the unused press counts as the dealer's
    int m_pressLifespanMs = PressLifespanMs;
    QPointer<QWebEnginePage> m_newWindow; // the last window the page opened, until it goes

    // The window the page opened last goes, if it is still there.
    void endNewWindow()
    {
        if (m_newWindow)
            m_newWindow->deleteLater();
        m_newWindow = nullptr;
    }

    // Whether a press of the dealer is left for a call, which then uses it up.
    bool takePress()
    {
        if (std::exchange(m_pressUnused, false) && !m_pressCounts.hasExpired())
            return true;
        qCInfo(lcWeb) << "a page's call was not asked about: no press of the dealer counts for it";
        return false;
    }
};

// The page of a window a page asked for: it loads nothing, it only hands its first address (past
// the blank page a new window begins with) to the page that asked, and goes (or goes before, see
// GuardedPage::createWindow).
class NewWindowPage : public QWebEnginePage
{
public:
    // Its own tel: address is asked about only as the page's is, while it has the dealer's
    // activation (window.open("tel:...") from his tap); one the page that asked sets in it from
    // outside ("w.location = 'tel:...'") is not, and calls nothing.
    explicit NewWindowPage(GuardedPage *opener) : QWebEnginePage(opener->profile(), opener), m_opener(opener)
    {
        settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType, bool isMainFrame) override
    {
        if (!isMainFrame || m_taken || url.scheme() == QLatin1String("about"))
            return false;
        m_taken = true;
        // Decided after the engine's question has returned, and the page goes then.
        QMetaObject::invokeMethod(
            this,
            [this, url] {
                if (m_opener)
                    m_opener->openedInNewWindow(url);
                deleteLater();
            },
            Qt::QueuedConnection);
        return false;
    }

private:
    QPointer<GuardedPage> m_opener;
    bool m_taken = false;
};

QWebEnginePage *GuardedPage::createWindow(WebWindowType)
{
    endNewWindow();
    m_newWindow = new NewWindowPage(this);
    return m_newWindow;
}

class GuardedView : public QWebEngineView, public View
{
public:
    GuardedView(const Client &client, QWidget *parent) : QWebEngineView(parent)
    {
        m_page = new GuardedPage(client, session(), this);
        setPage(m_page);
        // An address of another scheme (tel:, mailto:, an app's scheme) is asked for only while the
        // page has the dealer's user activation (his tap, and for a few seconds what the page does
        // after it: its own clicks and navigations), never else; the page hands none to the
        // desktop: the application opens those itself, through its navigation rule.
        settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::AllowUnknownUrlSchemesFromUserInteraction);
    }
    ~GuardedView() override
    {
        if (m_page)
            m_page->viewGone();
    }

    QWidget *widget() override { return this; }
    void load(const QUrl &url) override { setUrl(url); }
    QUrl url() const override { return QWebEngineView::url(); }
    void stop() override { QWebEngineView::stop(); }

protected:
    // The engine opens a desktop colour dialog under the view for a page's colour input: it is
    // refused as it is about to show (it is whole only then); it never reaches the screen nor
    // blocks the phone.
    void childEvent(QChildEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded && event->child()->isWidgetType())
            event->child()->installEventFilter(this);
        QWebEngineView::childEvent(event);
    }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (m_page && isDealersPress(event))
            m_page->dealerPressed();
        else if (m_page && isDealersOtherInput(event))
            m_page->dealerMovedOn();
        if (event->type() == QEvent::Show) {
            if (auto *dialog = qobject_cast<QColorDialog *>(watched)) {
                dialog->setWindowModality(Qt::NonModal); // blocks nothing meanwhile
                dialog->setAttribute(Qt::WA_DontShowOnScreen);
                QMetaObject::invokeMethod(dialog, &QDialog::reject, Qt::QueuedConnection);
                qCInfo(lcWeb) << "a page's colour chooser was refused";
            }
        }
        return QWebEngineView::eventFilter(watched, event);
    }

private:
    // What ends a press of the dealer on the page (the engine's widget receives the input).
    static bool isDealersPress(const QEvent *event)
    {
        switch (event->type()) {
        case QEvent::MouseButtonRelease:
        case QEvent::TouchEnd:
            return true;
        case QEvent::KeyRelease: {
            const int key = static_cast<const QKeyEvent *>(event)->key();
            return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
        }
        default:
            return false;
        }
    }

    // The dealer's input on the page that is no press and no part of one: a key that types (a key
    // other than Enter or the space bar, as it goes down), a turn of the wheel (a scroll), text
    // from an input method.
    static bool isDealersOtherInput(const QEvent *event)
    {
        switch (event->type()) {
        case QEvent::KeyPress: {
            const int key = static_cast<const QKeyEvent *>(event)->key();
            return key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space;
        }
        case QEvent::Wheel:
        case QEvent::InputMethod:
            return true;
        default:
            return false;
        }
    }

    QPointer<GuardedPage> m_page;
};

QLoggingCategory::CategoryFilter g_previousFilter = nullptr;

// Qt WebEngine 6.4 describes its graphics set-up at info level in "qt.webenginecontext" and
// reads the share context's format for it without checking there is one: with none it crashes
// when the first page starts the engine. That description is turned off.
void withoutContextDescription(QLoggingCategory *category)
{
    if (g_previousFilter)
        g_previousFilter(category);
    if (std::strcmp(category->categoryName(), "qt.webenginecontext") == 0)
        category->setEnabled(QtInfoMsg, false);
}

// Before the first view, once. An embedder that did set up a share context keeps OpenGL.
void prepareRendering()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    if (QOpenGLContext::globalShareContext())
        return;
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    g_previousFilter = QLoggingCategory::installFilter(&withoutContextDescription);
}
} // namespace

extern "C" Q_DECL_EXPORT View *morvalineCreateWebEngineView(QWidget *parent, const Client &client)
{
    prepareRendering();
    return new GuardedView(client, parent);
}

extern "C" Q_DECL_EXPORT void morvalineStartWebSession()
{
    const std::shared_ptr<Session> ended = std::exchange(currentSession(), nullptr);
    if (!ended)
        return;
    // Nothing of it reaches a page of the new session, which has a profile of its own; what the
    // ended session's pages still open hold goes now, the rest with the profile.
    QWebEngineProfile *profile = ended->profile();
    profile->cookieStore()->deleteAllCookies();
    profile->clearHttpCache();
    profile->clearAllVisitedLinks();
}

#include "WebEngineModule.moc"

#pragma once

// The entry points of the web engine module (shell/app/WebEngineModule.cpp), which EngineWebView
// loads on the first web view. The module links Qt WebEngine and nothing of ours: it calls back
// through plain functions with Qt value types, and is called through View.

#include <QString>
#include <QUrl>

class QWidget;

namespace WebEngineModule {

// A dialog a page's script asks for (alert(), confirm()).
enum class DialogKind { Alert, Confirm };

// How the dealer answered a page's dialog. Dismissed is also the answer of a dialog that is not
// shown or whose page went while it was up.
enum class DialogAnswer { Dismissed, Accepted, StopPage };

struct Dialog
{
    DialogKind kind = DialogKind::Alert;
    QUrl origin; // the page that asks
    QString message;
    // The page has asked before: the dealer may keep it from asking again (StopPage).
    bool offerStop = false;
};

// Answers the dialog a ticket names; a ticket already answered, or of a page gone, is ignored.
using AnswerDialog = void (*)(quint64 ticket, DialogAnswer answer);

// The most characters of a tapped call link's href the module sends (Client::callLink): one more
// than the application reads (UrlOpener::MaxCallLinkLength), so that a longer href is refused as
// such, whatever its size.
inline constexpr int CallLinkSentLength = 513;

// How long a press of the dealer lets a call of the page through after its release, at most: the
// engine's user activation of a press (Chromium's transient activation) lasts 5 s.
inline constexpr int PressLifespanMs = 5000;

// What the application does for one view; `context` comes back with every call. No call is made
// once the view has been destroyed.
struct Client
{
    void *context = nullptr;
    // Whether the page may go to `url` (the application's own loads, link taps, redirects,
    // scripts). An address of another scheme (tel:) is asked for only when the dealer tapped a
    // link to it, or a page's script (or a window it opened) went to it right after his tap, and
    // only while that press of his has brought no call yet (callLink() or this) and still counts
    // as his (no input of his since that is no press, letters typed or a scroll, and
    // pressLifespanMs after its release at most); it is never followed. It comes parsed: a page's
    // script's address, or a call link tapped that callLink() could not send as written (below).
    bool (*navigate)(void *context, const QUrl &url) = nullptr;
    // The dealer tapped a tel: link in the page or a frame of it (or the page clicked one while
    // his tap was fresh, once per tap, and only while that press of his has brought no call yet
    // and still counts as his, as for navigate()), `writtenAddress` its href as the page wrote it,
    // or as the page's handlers left it once they were done with the tap (a link they made a tel:
    // link is one, one they made a web link or took the href of is not), unparsed, its first
    // CallLinkSentLength characters at most: the link is not followed, and no navigate() comes
    // for it. A tap the page's own handlers kept for themselves (preventDefault) is not sent; one
    // they only stopped on its way (stopPropagation) is. A tap the module does not see as written
    // (a frame its script does not reach, a handler that stops the click before the script can
    // follow it) goes on as a navigation (navigate()).
    void (*callLink)(void *context, const QString &writtenAddress) = nullptr;
    // A load of the page started and ended. A navigation that was refused, or an address of
    // another scheme, starts and ends no load: the page stays as it was.
    void (*loadStarted)(void *context) = nullptr;
    void (*loadFinished)(void *context, bool ok) = nullptr;
    void (*titleChanged)(void *context, const QString &title) = nullptr;
    // Shows a page's dialog and returns true, then answers it once through `answer(ticket, ...)`;
    // the page waits for that answer (or for its view to go). False refuses it at once.
    bool (*showDialog)(void *context, const Dialog &dialog, AnswerDialog answer, quint64 ticket) = nullptr;
    // How long a press of the dealer counts as his after its release, at most (PressLifespanMs;
    // tests make it shorter).
    int pressLifespanMs = PressLifespanMs;
};

// One web engine view of the module. Deleting its widget() deletes it.
class View
{
public:
    virtual QWidget *widget() = 0;
    virtual void load(const QUrl &url) = 0;
    virtual QUrl url() const = 0;
    virtual void stop() = 0;

protected:
    ~View() = default;
};

// morvalineCreateWebEngineView: a web engine view under `parent` that reports to `client`.
using CreateView = View *(*)(QWidget *parent, const Client &client);
inline constexpr char CreateViewName[] = "morvalineCreateWebEngineView";

// morvalineStartWebSession: the pages made from now on keep nothing of the pages before them
// (cookies, site storage, cache, visited links), which are dropped.
using StartSession = void (*)();
inline constexpr char StartSessionName[] = "morvalineStartWebSession";

} // namespace WebEngineModule

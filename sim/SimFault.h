#pragma once

#include <QByteArray>
#include <QString>

namespace sim {

// A failure a test makes a route produce for its next call, instead of running it.
struct SimFault
{
    enum Kind {
        Html500, // HTTP 500 with an HTML error page
        Empty500, // HTTP 500 with an empty body
        Refusal, // HTTP 200, dealer envelope refusal with `message` as Msg
        RefusalWithoutMsg, // HTTP 200, {"Status":"0"} without Msg
        Stale, // HTTP 200, {"Status":"-2","Msg":...}
        StaleNumber, // HTTP 200, {"Status":-2,"Msg":...} (a JSON number)
        NotJson, // HTTP 200 with a body that is not JSON
        Body, // HTTP `httpStatus` with `body` and `contentType` as given
        Hold, // no answer until DealerSim::releaseHeld() or stop()
        HoldThenAnswer, // no answer until DealerSim::releaseHeld() or stop(), then the route's own
        Huge, // HTTP 200, a dealer refusal of `size` bytes whose Msg is one long word, streamed
        Drip, // HTTP 200, a chunked body of one byte every `intervalMs`, until releaseHeld()/stop()
        HugeToken, // HTTP 200, a sign-in (or token) success whose token is `size` characters
        // The route runs (the service acts: a listing is stored, a car sold), then its answer is
        // replaced: by HTTP `httpStatus` with `body` (a gateway's 502, a cut body), or held until
        // DealerSim::releaseHeld() or stop() and then answered 503: an answer lost after the act.
        ActThenBody,
        ActThenHold
    };

    Kind kind = Html500;
    QString message;
    int httpStatus = 200;
    QByteArray contentType = QByteArrayLiteral("application/json; charset=utf-8");
    QByteArray body;
    qint64 size = 0;
    int intervalMs = 1000;

    static SimFault of(Kind kind)
    {
        SimFault f;
        f.kind = kind;
        return f;
    }
    static SimFault html500() { return of(Html500); }
    static SimFault empty500() { return of(Empty500); }
    static SimFault refusal(const QString &msg)
    {
        SimFault f = of(Refusal);
        f.message = msg;
        return f;
    }
    static SimFault refusalWithoutMsg() { return of(RefusalWithoutMsg); }
    static SimFault stale() { return of(Stale); }
    static SimFault staleNumber() { return of(StaleNumber); }
    static SimFault notJson() { return of(NotJson); }
    static SimFault hold() { return of(Hold); }
    static SimFault holdThenAnswer() { return of(HoldThenAnswer); }
    static SimFault huge(qint64 bytes = 50LL * 1000 * 1000)
    {
        SimFault f = of(Huge);
        f.size = bytes;
        return f;
    }
    static SimFault drip(int intervalMs = 1000)
    {
        SimFault f = of(Drip);
        f.intervalMs = intervalMs;
        return f;
    }
    static SimFault hugeToken(qint64 characters)
    {
        SimFault f = of(HugeToken);
        f.size = characters;
        return f;
    }
    static SimFault
    actThenReply(int status, const QByteArray &body,
                 const QByteArray &contentType = QByteArrayLiteral("application/json; charset=utf-8"))
    {
        SimFault f = reply(status, body, contentType);
        f.kind = ActThenBody;
        return f;
    }
    static SimFault actThenHold() { return of(ActThenHold); }
    static SimFault
    reply(int status, const QByteArray &body,
          const QByteArray &contentType = QByteArrayLiteral("application/json; charset=utf-8"))
    {
        SimFault f = of(Body);
        f.httpStatus = status;
        f.body = body;
        f.contentType = contentType;
        return f;
    }
};

} // namespace sim

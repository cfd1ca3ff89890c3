#pragma once

// Every toast shown in the test program, in the order shown, by its texts. A toast stays on
// screen for about 1.4 s: on a busy machine it can come and go between two looks of a test that
// waits for it, so a test reads what was shown (since the record was last cleared), never only
// what is on screen at the moment it looks. Toast::visibleToasts() is for what must be on screen
// now: the box itself, its layout, a toast that must have gone.
//
// The record watches the whole application (an event filter on the application object) for a
// toast's host joining a window, which happens once per toast, as it is shown, with its texts in
// place; it knows the host, box and labels by the object names screens/Toast gives them. A toast
// that is never shown (no window to show it in, neither text nor picture) is not recorded.
//
// A fixture or init() clears it, so that each test function and data row starts with an empty
// record and a toast of an earlier one never satisfies a later check; a check of "no toast since
// this point" clears it at that point.

#include "ui/Label.h"

#include <QChildEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPointer>
#include <QStringList>

class ToastRecord : public QObject
{
public:
    // Empties the record (and starts recording, at the first call of any of these).
    static void clear() { instance()->m_shown.clear(); }

    // Every text of the toasts shown since the record was cleared, oldest first, a toast's
    // title before its message.
    static QStringList texts()
    {
        QStringList out;
        for (const Shown &toast : std::as_const(instance()->m_shown))
            out += toast.texts;
        return out;
    }

    // The message of the last toast shown since the record was cleared; a null text when none.
    static QString lastMessage()
    {
        const QList<Shown> &all = instance()->m_shown;
        return all.isEmpty() ? QString() : all.last().message;
    }

protected:
    bool eventFilter(QObject *receiver, QEvent *event) override
    {
        if (event->type() != QEvent::ChildAdded || !receiver->isWidgetType())
            return false;
        QObject *child = static_cast<QChildEvent *>(event)->child();
        if (child->objectName() != QLatin1String("ToastHost"))
            return false;
        const QObject *box =
            child->findChild<QObject *>(QStringLiteral("ToastBox"), Qt::FindDirectChildrenOnly);
        if (!box)
            return false;
        Shown toast;
        if (auto *title = box->findChild<ui::Label *>(QStringLiteral("ToastTitle")))
            toast.texts.append(title->text());
        if (auto *message = box->findChild<ui::Label *>(QStringLiteral("ToastMessage"))) {
            toast.texts.append(message->text());
            toast.message = message->text();
        }
        m_shown.append(toast);
        return false;
    }

private:
    // One toast as shown.
    struct Shown
    {
        QStringList texts; // its title's, then its message's
        QString message;
    };

    explicit ToastRecord(QObject *app) : QObject(app) { app->installEventFilter(this); }
    Q_DISABLE_COPY_MOVE(ToastRecord)

    // The record of the application object now: made with it, on the first call, and gone with it.
    static ToastRecord *instance()
    {
        static QPointer<ToastRecord> record;
        if (!record)
            record = new ToastRecord(QCoreApplication::instance());
        return record;
    }

    QList<Shown> m_shown;
};

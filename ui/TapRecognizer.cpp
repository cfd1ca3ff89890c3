#include "TapRecognizer.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QWidget>

namespace ui {

namespace {

// The one application event filter of every attached recognizer. The application calls each of
// its filters for every event it delivers: one filter that hands on only the presses and releases
// keeps a screen of many recognizers (an album of hundreds of photos) from paying for all of them
// on every other event. The recognizers see an event newest first, as the application calls its
// own filters, and the filter goes to the front of the application's filters whenever one
// attaches (where that one's own filter would go).
class TapFilter : public QObject
{
public:
    // The filter (made on first use when asked to); none without an application.
    static TapFilter *instance(bool make = true)
    {
        static QPointer<TapFilter> filter;
        if (!filter && make && qApp)
            filter = new TapFilter(qApp);
        return filter;
    }

    void add(TapRecognizer *recognizer)
    {
        m_recognizers.append(recognizer);
        qApp->removeEventFilter(this);
        qApp->installEventFilter(this);
    }

    void remove(TapRecognizer *recognizer)
    {
        m_recognizers.removeOne(recognizer);
        if (m_recognizers.isEmpty())
            qApp->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
            return false;
        // A tap's handler may take recognizers away (or bring new ones, which see the next event).
        const QList<QPointer<TapRecognizer>> attached(m_recognizers.crbegin(), m_recognizers.crend());
        for (const QPointer<TapRecognizer> &recognizer : attached) {
            if (recognizer && m_recognizers.contains(recognizer.data()))
                static_cast<QObject *>(recognizer.data())->eventFilter(watched, event);
        }
        return false;
    }

private:
    using QObject::QObject;

    QList<TapRecognizer *> m_recognizers;
};

} // namespace

TapRecognizer::TapRecognizer(QObject *parent) : QObject(parent) { }

TapRecognizer::~TapRecognizer()
{
    // Also when the view went first (then nothing detached this recognizer).
    if (TapFilter *filter = TapFilter::instance(false))
        filter->remove(this);
}

void TapRecognizer::attach(QWidget *view)
{
    if (m_view == view)
        return;
    m_view = view;
    m_pressed = false;
    if (TapFilter *filter = TapFilter::instance()) {
        filter->remove(this);
        if (view)
            filter->add(this);
    }
}

bool TapRecognizer::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_view || !m_enabled)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return false;
    auto *w = qobject_cast<QWidget *>(watched);
    if (!w || !(w == m_view || m_view->isAncestorOf(w)))
        return false;
    auto *me = static_cast<QMouseEvent *>(event);
    if (me->button() != Qt::LeftButton)
        return false;
    // A press on a text input is that input's own (it begins editing there); it is no tap.
    bool onTextInput = false;
    for (QWidget *p = w; p && p != m_view; p = p->parentWidget())
        if (qobject_cast<QLineEdit *>(p) || qobject_cast<QPlainTextEdit *>(p))
            onTextInput = true;
    const bool isControl = onTextInput || qobject_cast<QAbstractButton *>(w);
    if (type == QEvent::MouseButtonPress) {
        if (onTextInput || (m_skipControls && isControl))
            return false;
        m_pressed = true;
        m_pressGlobal = me->globalPosition();
        return false;
    }
    if (!m_pressed)
        return false;
    m_pressed = false;
    if ((me->globalPosition() - m_pressGlobal).manhattanLength() > 10)
        return false;
    m_location = m_view->mapFromGlobal(me->globalPosition());
    QPointer<TapRecognizer> self(this);
    Q_EMIT tapped();
    return false;
}

} // namespace ui

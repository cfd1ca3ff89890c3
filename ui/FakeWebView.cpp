/*
 * Stands in for an engine view: it records each requested URL, shows the current one as text, and
 * reports a load finished only through finishLoad() or stop(). clickLink and tapLink run a link
 * through the same shouldStartLoad and callLinkTapped paths an engine view uses.
 */
#include "FakeWebView.h"

#include <QLabel>
#include <QVBoxLayout>

FakeWebView::FakeWebView(QWidget *parent) : WebView(parent), m_label(new QLabel(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    m_label->setWordWrap(true);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setTextInteractionFlags(Qt::NoTextInteraction);
    layout->addWidget(m_label);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void FakeWebView::loadUrl(const QUrl &url)
{
    m_url = url;
    m_loaded.append(url);
    // RemoveUserInfo keeps any user name or password in the URL out of the label.
    m_label->setText(url.toString(QUrl::RemoveUserInfo));
    m_loading = true;
    Q_EMIT loadStarted();
}

void FakeWebView::stop()
{
    // Only a load in progress is ended, so a second stop emits nothing.
    if (m_loading)
        finishLoad(false);
}

void FakeWebView::finishLoad(bool ok)
{
    m_loading = false;
    Q_EMIT loadFinished(ok);
}

bool FakeWebView::clickLink(const QUrl &url)
{
    if (!shouldStartLoad(url))
        return false;
    loadUrl(url);
    return true;
}

bool FakeWebView::tapLink(const QString &href)
{
    // Returns false because a call link loads nothing. The href is passed untrimmed, as written.
    if (href.trimmed().startsWith(QLatin1String("tel:"), Qt::CaseInsensitive)) {
        callLinkTapped(href);
        return false;
    }
    return clickLink(QUrl(href.trimmed()));
}

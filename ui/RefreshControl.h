#pragma once

#include "View.h"

#include <QHash>
#include <QPointer>

#include "ScrollView.h"

namespace ui {

class ActivityIndicator;
class Label;

// Pull-to-refresh over a scroll view (usually a table): pulling the content down past 60 points
// arms it, letting go then starts loading and emits refreshRequested(); the owner calls
// stopAnimating() when done. Each of the three states shows its own title and subtitle.
class RefreshControl : public View
{
    Q_OBJECT
public:
    enum State { Idle, Armed, Loading };
    static constexpr int Threshold = 60;

    explicit RefreshControl(ScrollView *scrollView);

    void setTitle(const QString &title, State state);
    QString title(State state) const { return m_titles.value(state); }
    void setSubtitle(const QString &subtitle, State state);
    QString subtitle(State state) const { return m_subtitles.value(state); }
    void setSubtitleForAllStates(const QString &subtitle);
    void setTextColor(const QColor &color);

    State state() const { return m_state; }
    // Starts loading as if pulled (emits refreshRequested).
    void beginRefreshing();
    // Ends loading at once and lets the content go back up.
    void stopAnimating();

    QString shownTitle() const;
    QString shownSubtitle() const;

Q_SIGNALS:
    void refreshRequested();
    void stateChanged(int state);

private:
    void setState(State state);
    void follow();
    void dragEnded();
    void refreshTexts();

    QPointer<ScrollView> m_scroll;
    State m_state = Idle;
    QHash<int, QString> m_titles;
    QHash<int, QString> m_subtitles;
    Label *m_title = nullptr;
    Label *m_subtitle = nullptr;
    ActivityIndicator *m_spinner = nullptr;
    View *m_arrow = nullptr;
};

} // namespace ui

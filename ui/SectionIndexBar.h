#pragma once

#include <QColor>
#include <QStringList>
#include <QWidget>

namespace ui {

// A table's section index down its right edge: the titles in bold 11 in a column of entries at
// most 16 high, centred vertically. A press or a drag over it reports the entry under the finger.
class SectionIndexBar : public QWidget
{
    Q_OBJECT
public:
    explicit SectionIndexBar(QWidget *parent = nullptr);

    void setTitles(const QStringList &titles);
    QStringList titles() const { return m_titles; }
    void setColor(const QColor &color);
    QColor color() const { return m_color; }

    // The entry at height y of the bar (clamped to the first and last); -1 without titles.
    int entryAt(qreal y) const;

Q_SIGNALS:
    void entryTouched(int entry);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    qreal entryHeight() const;

    QStringList m_titles;
    QColor m_color;
};

} // namespace ui

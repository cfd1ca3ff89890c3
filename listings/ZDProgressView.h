#pragma once

#include "ui/View.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace ui {
class Label;
}

// A two-colour progress bar with a centred text: the text reads in the bar's colour over the
// part still to fill and in the fill's colour over the filled part.
class ZDProgressView : public ui::View
{
    Q_OBJECT
public:
    explicit ZDProgressView(const QRectF &frame, QWidget *parent = nullptr);

    void setProgress(double progress);
    double progress() const { return m_progress; }
    void setText(const QString &text);
    QString text() const { return m_text; }
    void setTextFont(const QFont &font);
    void setNoColor(const QColor &color);
    void setPrsColor(const QColor &color);
    QColor noColor() const { return m_noColor; }
    QColor prsColor() const { return m_prsColor; }
    void setBorderWidth(int width);
    // The filled part's width.
    qreal fillWidth() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutLayers();

    QString m_text;
    double m_progress = 0;
    QColor m_noColor = Qt::white;
    QColor m_prsColor = Qt::blue;
    ui::View *m_twoView = nullptr;
    ui::Label *m_twoLabel = nullptr;
    ui::View *m_oneView = nullptr;
    ui::Label *m_oneLabel = nullptr;
};

#pragma once

#include "ui/Label.h"

// The plain label of the application: clear background, sized to its text on request.
class PQLabel : public ui::Label
{
    Q_OBJECT
public:
    explicit PQLabel(QWidget *parent = nullptr);
    explicit PQLabel(const QRectF &frame, QWidget *parent = nullptr);

    // Sets the text and makes the label exactly as wide as the text on one line (origin and
    // height kept).
    void setTextByAutoWidth(const QString &text);
    // Sets the text, any number of lines, and makes the label as tall as the text at its width.
    void setTextByAutoHeight(const QString &text);
};
